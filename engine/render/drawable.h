#pragma once
// The base of everything placed in the world or on a screen layer: a 2D transform relative to
// the parent, visibility, tints, draw order, an effect, and its own drawing.
//
// Draw order: screen layers by layer index (the world is layer 0); inside one, by effective
// z index, and at equal z in tree order, a parent before its children unless a child shows
// behind its parent.
#include "engine/core/node.h"
#include "engine/render/canvas.h"

namespace engine {

const char* effect_name(Effect e);
bool effect_from_name(const std::string& name, Effect& out);

class Drawable : public Node {
  ENGINE_CLASS(Drawable, Node)
 public:
  static void bind(ClassInfo& c);

  // Local transform.
  Vec2 position() const { return position_; }
  virtual void set_position(Vec2 p);
  double rotation() const { return rotation_; }  // radians
  virtual void set_rotation(double r);
  // Degrees read back exactly as set (game rules compare them with stored values), as long
  // as nothing changed the rotation in radians since.
  double rotation_degrees() const {
    return rotation_ == degrees_as_radians_ ? degrees_set_ : rad_to_deg(rotation_);
  }
  void set_rotation_degrees(double d) {
    double before = rotation_;
    set_rotation(deg_to_rad(d));
    if (rotation_ == before && deg_to_rad(d) != before) return;  // refused
    degrees_set_ = d;
    degrees_as_radians_ = rotation_;
  }
  Vec2 scale() const { return scale_; }
  virtual void set_scale(Vec2 s);
  Transform2D transform() const { return Transform2D::make(position_, rotation_, scale_); }
  void set_transform(const Transform2D& t);

  // Global transform: through the drawable ancestors up to the nearest screen layer or root.
  // Kept until this drawable, an ancestor, or the parent changes.
  Transform2D global_transform() const;
  void set_global_transform(const Transform2D& t);
  Vec2 global_position() const { return global_transform().origin; }
  void set_global_position(Vec2 p);
  double global_rotation() const { return global_transform().rotation(); }
  void set_global_rotation(double r);
  Vec2 to_local(Vec2 global) const { return global_transform().xform_inv(global); }
  Vec2 to_global(Vec2 local) const { return global_transform().xform(local); }

  // A top-level drawable ignores its parent's transform (trails, floating labels).
  bool top_level() const { return top_level_; }
  void set_top_level(bool t);

  bool visible() const { return visible_; }
  void set_visible(bool v);  // emits visibility_changed when it changes
  bool is_visible_in_tree() const;
  Color modulate() const { return modulate_; }  // tints this and its children
  void set_modulate(Color c) { modulate_ = c; }
  Color self_modulate() const { return self_modulate_; }  // tints only this
  void set_self_modulate(Color c) { self_modulate_ = c; }
  Color global_modulate() const;  // product of the modulates up the chain

  int z_index() const { return z_index_; }
  void set_z_index(int z) { z_index_ = z; }
  bool z_relative() const { return z_relative_; }
  void set_z_relative(bool r) { z_relative_ = r; }
  int effective_z() const;
  bool show_behind_parent() const { return show_behind_parent_; }
  void set_show_behind_parent(bool b) { show_behind_parent_ = b; }

  Effect effect() const { return effect_; }
  void set_effect(Effect e) { effect_ = e; }

  // Draws this item alone (children draw themselves) in local coordinates; the canvas already
  // carries the global transform, the inherited tint times `self_modulate` and the effect.
  virtual void draw(Canvas& /*canvas*/) {}

  bool has_transform() const final { return true; }
  Transform2D global_transform_2d() const override { return global_transform(); }
  void set_global_transform_2d(const Transform2D& t) override { set_global_transform(t); }

 protected:
  // Subclasses that mirror their transform elsewhere (physics bodies) hook here.
  virtual void on_transform_changed() {}
  // Screen layers: global transforms of what is under them stop here.
  void set_coordinate_root() { coordinate_root_ = true; }

 private:
  friend bool is_coordinate_root(const Node* n);
  void moved();
  Transform2D remember_uncached(const Transform2D& t) const;
  // The cached global transform: valid while this drawable has not moved since (its local
  // version), and the parent, and the parent's own cached transform, are the ones it was
  // made from. A parent that stopped the chain (a screen layer) counts as serial 0.
  mutable Transform2D global_;
  uint64_t local_version_ = 1;
  mutable uint64_t global_version_ = 0;
  mutable uint64_t global_serial_ = 0;  // new for every recomputation
  mutable const Node* global_parent_ = nullptr;
  mutable uint64_t global_parent_serial_ = 0;
  bool coordinate_root_ = false;
  mutable bool marked_ = false;                // the coordinate root mark in the metadata
  mutable uint64_t mark_seen_ = ~uint64_t(0);  // as of this count of metadata changes
  Vec2 position_;
  double rotation_ = 0;
  double degrees_set_ = 0, degrees_as_radians_ = 0;  // the last degrees set, and as radians
  Vec2 scale_{1, 1};
  bool top_level_ = false;
  bool visible_ = true;
  Color modulate_{1, 1, 1, 1};
  Color self_modulate_{1, 1, 1, 1};
  int z_index_ = 0;
  bool z_relative_ = true;
  bool show_behind_parent_ = false;
  Effect effect_ = Effect::None;
};

// A texture member saved as its file path (loaded through the texture cache; "" = none).
template <class T>
void texture_prop(ClassInfo& c, const char* name, Texture T::*member) {
  PropertyInfo p;
  p.name = name;
  p.type = Type::String;
  p.get = [member](const Object& o) { return Value((static_cast<const T&>(o).*member).path()); };
  p.set = [member](Object& o, const Value& v) {
    static_cast<T&>(o).*member = v.as_string().empty() ? Texture() : Texture::load(v.as_string());
  };
  c.add_property(p);
}

// Drawables under a layer use the layer's coordinates; the camera does not move them.
// Screen layers mark themselves so global transforms stop there.
bool is_coordinate_root(const Node* n);

}  // namespace engine
