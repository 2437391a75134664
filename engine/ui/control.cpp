/*
 * Implements size limits, keyboard focus and font lookup for interface controls. Focus is kept
 * outside the controls, in one map from tree to control id, so taking it replaces the former
 * holder in one step. Sizes pass through set_size, which applies the minimum before it compares
 * and notifies.
 */
#include "engine/ui/control.h"

#include <algorithm>
#include <map>

#include "engine/core/node_tree.h"

namespace engine {

ENGINE_REGISTER_CLASS(Control);

namespace {
// Holds ids, not pointers, so an entry may outlive its control; focused_in checks each one it
// reads.
std::map<const NodeTree*, ObjectId>& focus_map() {
  static std::map<const NodeTree*, ObjectId> m;
  return m;
}
FontRef& default_font_ref() {
  static FontRef f;
  return f;
}
}  // namespace

Control::Control() = default;
Control::~Control() = default;

void Control::bind(ClassInfo& c) {
  c.prop("size", &Control::size, &Control::set_size);
  c.prop("min_size", &Control::min_size, &Control::set_min_size);
  PropertyInfo mf;
  mf.name = "mouse_filter";
  mf.type = Type::Int;
  mf.get = [](const Object& o) {
    return Value(static_cast<int>(static_cast<const Control&>(o).mouse_filter()));
  };
  mf.set = [](Object& o, const Value& v) {
    // Out-of-range numbers go to the nearest filter: 7 becomes Ignore and -1 becomes Stop.
    int64_t m = std::clamp<int64_t>(v.as_int(), 0, 2);
    static_cast<Control&>(o).set_mouse_filter(static_cast<MouseFilter>(m));
  };
  c.add_property(mf);
  c.prop("focusable", &Control::focusable, &Control::set_focusable);
  c.add_signal("resized");
  c.add_signal("focus_entered");
  c.add_signal("focus_exited");
  c.method<Control>("grab_focus", [](Control& ctl, const Args&) {
    ctl.grab_focus();
    return Value();
  });
  c.method<Control>("release_focus", [](Control& ctl, const Args&) {
    ctl.release_focus();
    return Value();
  });
}

void Control::set_size(Vec2 s) {
  // With a minimum of 100 by 40, asking for 50 by 60 gives 100 by 60. A request that ends at the
  // present size notifies no one.
  s = {std::max(s.x, min_size_.x), std::max(s.y, min_size_.y)};
  if (s == size_) return;
  size_ = s;
  on_resized();
  emit("resized");
}

void Control::set_min_size(Vec2 s) {
  min_size_ = {std::max(s.x, 0.0), std::max(s.y, 0.0)};
  set_size(size_);
}

bool Control::has_focus() const { return tree() && focused_in(tree()) == this; }

Control* Control::focused_in(const NodeTree* tree) {
  auto it = focus_map().find(tree);
  if (it == focus_map().end()) return nullptr;
  // A control that left the tree no longer holds the focus there.
  Control* c = Object::get<Control>(it->second);
  return c && c->tree() == tree ? c : nullptr;
}

void Control::grab_focus() {
  if (!tree() || has_focus()) return;
  Control* old = focused_in(tree());
  // The map changes before anyone is told, so handlers on both sides already see the new holder.
  // The old control hears first.
  focus_map()[tree()] = id();
  if (old) {
    old->on_focus_changed(false);
    old->emit("focus_exited");
  }
  on_focus_changed(true);
  emit("focus_entered");
}

void Control::release_focus() {
  if (!has_focus()) return;
  focus_map().erase(tree());
  on_focus_changed(false);
  emit("focus_exited");
}

FontRef Control::font() const {
  if (font_) return font_;
  // Ancestors that are not controls are skipped, not treated as the end of the chain.
  for (const Node* p = parent(); p; p = p->parent())
    if (auto* c = dynamic_cast<const Control*>(p))
      if (c->font_) return c->font_;
  return default_font_ref();
}

void Control::copy_state_from(const Node& src) {
  Drawable::copy_state_from(src);
  if (auto* c = dynamic_cast<const Control*>(&src)) font_ = c->font_;
}

void Control::set_default_font(FontRef f) { default_font_ref() = std::move(f); }
FontRef Control::default_font() { return default_font_ref(); }

}  // namespace engine
