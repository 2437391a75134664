#include "engine/render/drawable.h"

#include "engine/core/limits.h"
#include "engine/core/log.h"

namespace engine {

ENGINE_REGISTER_CLASS(Drawable);

void Drawable::bind(ClassInfo& c) {
  c.prop("position", &Drawable::position, &Drawable::set_position);
  c.prop("rotation", &Drawable::rotation, &Drawable::set_rotation);
  PropertyInfo deg;
  deg.name = "rotation_degrees";
  deg.type = Type::Real;
  deg.get = [](const Object& o) {
    return Value(static_cast<const Drawable&>(o).rotation_degrees());
  };
  deg.set = [](Object& o, const Value& v) {
    static_cast<Drawable&>(o).set_rotation_degrees(v.as_real());
  };
  deg.stored = false;  // "rotation" carries it
  c.add_property(deg);
  c.prop("scale", &Drawable::scale, &Drawable::set_scale);
  PropertyInfo gpos;
  gpos.name = "global_position";
  gpos.type = Type::Vec2;
  gpos.get = [](const Object& o) {
    return Value(static_cast<const Drawable&>(o).global_position());
  };
  gpos.set = [](Object& o, const Value& v) {
    static_cast<Drawable&>(o).set_global_position(v.as_vec2());
  };
  gpos.stored = false;
  c.add_property(gpos);
  c.prop("visible", &Drawable::visible, &Drawable::set_visible);
  c.prop("modulate", &Drawable::modulate, &Drawable::set_modulate);
  c.prop("self_modulate", &Drawable::self_modulate, &Drawable::set_self_modulate);
  c.prop("z_index", &Drawable::z_index, &Drawable::set_z_index);
  c.prop("z_as_relative", &Drawable::z_relative, &Drawable::set_z_relative);
  c.prop("show_behind_parent", &Drawable::show_behind_parent, &Drawable::set_show_behind_parent);
  c.prop("top_level", &Drawable::top_level, &Drawable::set_top_level);
  PropertyInfo eff;
  eff.name = "effect";
  eff.type = Type::String;
  eff.get = [](const Object& o) {
    return Value(effect_name(static_cast<const Drawable&>(o).effect()));
  };
  eff.set = [](Object& o, const Value& v) {
    Effect e;
    if (effect_from_name(v.as_string(), e))
      static_cast<Drawable&>(o).set_effect(e);
    else
      log_line("drawable: unknown effect \"" + v.as_string() + "\"");
  };
  c.add_property(eff);
  c.add_signal("visibility_changed");
  c.method<Drawable>("show", [](Drawable& d, const Args&) {
    d.set_visible(true);
    return Value();
  });
  c.method<Drawable>("hide", [](Drawable& d, const Args&) {
    d.set_visible(false);
    return Value();
  });
}

namespace {
const std::pair<Effect, const char*> kEffects[] = {{Effect::None, "none"},
                                                   {Effect::Invert, "invert"},
                                                   {Effect::SelectionHighlight, "selection"},
                                                   {Effect::BeamOn, "beam_on"},
                                                   {Effect::BeamOff, "beam_off"},
                                                   {Effect::InvertedOutline, "inverted_outline"}};
}  // namespace

const char* effect_name(Effect e) {
  for (auto& [k, n] : kEffects)
    if (k == e) return n;
  return "none";
}

bool effect_from_name(const std::string& name, Effect& out) {
  for (auto& [k, n] : kEffects)
    if (name == n) {
      out = k;
      return true;
    }
  return false;
}

namespace {
// Every node with a transform is a drawable (has_transform is final there): a virtual call
// in place of a dynamic_cast, which walks the type tree on every ancestor of every step.
const Drawable* as_drawable(const Node* n) {
  return n && n->has_transform() ? static_cast<const Drawable*>(n) : nullptr;
}
}  // namespace

bool is_coordinate_root(const Node* n) {
  if (!n) return false;
  static const std::string kMark = "_coordinate_root";  // marks set on other nodes by hand
  const Drawable* d = as_drawable(n);
  if (!d) return n->has_meta(kMark);
  if (d->coordinate_root_) return true;
  // Every global transform asks this of each ancestor: the lookup is kept until the
  // drawable's metadata changes.
  if (d->mark_seen_ != n->meta_changes()) {
    d->mark_seen_ = n->meta_changes();
    d->marked_ = n->has_meta(kMark);
  }
  return d->marked_;
}

namespace {
// Each recomputation of a cached global transform takes a new serial: a child's cache holds
// while its parent's serial, and its own local transform, are the ones it was made from.
uint64_t g_transform_serial = 0;
}  // namespace

void Drawable::moved() {
  ++local_version_;
  on_transform_changed();
}

void Drawable::set_visible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  emit("visibility_changed");
}

namespace {
// Placed things end up in the physics world: a value it cannot hold is refused here, once.
bool refuse(const Drawable& d, bool ok, const char* what) {
  if (ok) return false;
  log_line(d.class_name() + " " + d.name() + ": refused a " + what +
           " that is not finite or out of range");
  return true;
}
}  // namespace

void Drawable::set_position(Vec2 p) {
  if (refuse(*this, limits::offset_ok(p), "position")) return;
  position_ = p;
  moved();
}
void Drawable::set_rotation(double r) {
  if (refuse(*this, limits::angle_ok(r), "rotation")) return;
  rotation_ = r;
  moved();
}
void Drawable::set_scale(Vec2 s) {
  if (refuse(*this, limits::scale_ok(s), "scale")) return;
  scale_ = s;
  moved();
}

void Drawable::set_transform(const Transform2D& t) {
  double r = t.rotation();
  Vec2 s = t.scale();
  if (refuse(*this, limits::offset_ok(t.origin) && limits::angle_ok(r) && limits::scale_ok(s),
             "transform"))
    return;
  position_ = t.origin;
  rotation_ = r;
  scale_ = s;
  moved();
}

Transform2D Drawable::global_transform() const {
  if (top_level_) return remember_uncached(transform());
  const Node* p = parent();
  // A drawable parent (or none) caches the chain; other nodes between are walked each time.
  const Drawable* dp = nullptr;
  bool cacheable = !p || (dp = as_drawable(p));
  if (cacheable) {
    bool stops = !dp || is_coordinate_root(dp);
    Transform2D parent_t;
    uint64_t parent_serial = 0;
    if (!stops) {
      parent_t = dp->global_transform();
      parent_serial = dp->global_serial_;
    }
    if (global_version_ == local_version_ && global_parent_ == p &&
        global_parent_serial_ == parent_serial && global_serial_ != 0)
      return global_;
    global_ = stops ? transform() : parent_t * transform();
    global_version_ = local_version_;
    global_parent_ = p;
    global_parent_serial_ = parent_serial;
    global_serial_ = ++g_transform_serial;
    return global_;
  }
  Transform2D t = transform();
  for (; p && !is_coordinate_root(p); p = p->parent()) {
    if (auto* d = as_drawable(p)) {
      t = d->global_transform() * t;
      break;
    }
  }
  return remember_uncached(t);
}

Transform2D Drawable::remember_uncached(const Transform2D& t) const {
  // Computed afresh each time, but children compare serials: a new one whenever it changes.
  if (global_serial_ == 0 || !(t == global_)) {
    global_ = t;
    global_serial_ = ++g_transform_serial;
    global_version_ = 0;  // what the cached path kept no longer holds
  }
  return t;
}

void Drawable::set_global_transform(const Transform2D& t) {
  if (top_level_) {
    set_transform(t);
    return;
  }
  Transform2D parent_t;
  for (const Node* p = parent(); p && !is_coordinate_root(p); p = p->parent())
    if (auto* d = as_drawable(p)) {
      parent_t = d->global_transform();
      break;
    }
  set_transform(parent_t.affine_inverse() * t);
}

void Drawable::set_global_position(Vec2 p) {
  Transform2D g = global_transform();
  g.origin = p;
  set_global_transform(g);
}

void Drawable::set_global_rotation(double r) {
  Transform2D g = global_transform();
  Vec2 s = g.scale();
  set_global_transform(Transform2D::make(g.origin, r, s));
}

void Drawable::set_top_level(bool t) {
  if (t == top_level_) return;
  Transform2D g = global_transform();
  top_level_ = t;
  set_global_transform(g);
}

bool Drawable::is_visible_in_tree() const {
  for (const Node* n = this; n; n = n->parent()) {
    if (auto* d = as_drawable(n))
      if (!d->visible_) return false;
  }
  return true;
}

Color Drawable::global_modulate() const {
  Color c = modulate_;
  for (const Node* p = parent(); p; p = p->parent())
    if (auto* d = as_drawable(p)) c = d->modulate_ * c;
  return c;
}

int Drawable::effective_z() const {
  int z = z_index_;
  if (!z_relative_) return z;
  for (const Node* p = parent(); p; p = p->parent())
    if (auto* d = as_drawable(p)) {
      z += d->z_index_;
      if (!d->z_relative_) break;
    }
  return z;
}

}  // namespace engine
