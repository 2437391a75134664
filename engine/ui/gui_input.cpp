/*
 * Routes input events from the tree to controls. Key and text events go to the focused control;
 * pointer events go to the holder of a press, or else down through the hit controls until one
 * consumes the event. Registering as a hook in the constructor and leaving in the destructor means
 * the tree must outlive this object.
 */
#include "engine/ui/gui_input.h"

#include "engine/render/draw_list.h"
#include "engine/render/view.h"
#include "engine/ui/control.h"

namespace engine {

GuiInput::GuiInput(NodeTree& tree, const View* view) : tree_(tree), view_(view) {
  tree_.add_hook(this);
}
GuiInput::~GuiInput() { tree_.remove_hook(this); }

Transform2D GuiInput::to_view(const Control& c) const {
  return view_ ? view_->item_to_view(c) : c.global_transform();
}

namespace {
bool is_pointer(const InputEvent& e) {
  return e.kind == InputKind::PointerButton || e.kind == InputKind::PointerMotion ||
         e.kind == InputKind::Wheel;
}
// Paused trees keep their interface running unless a control is set to stop.
bool takes_input(const Control& c) {
  return c.pause_mode() != PauseMode::Stop || !c.tree()->paused();
}
}  // namespace

Control* GuiInput::control_at(Vec2 p) const {
  auto list = collect_draw_list(tree_.root());
  // The draw list runs from back to front, so walking it backwards meets the topmost control
  // first.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    auto* c = dynamic_cast<Control*>(it->item);
    if (!c || c->mouse_filter() == MouseFilter::Ignore) continue;
    if (c->has_point(to_view(*c).xform_inv(p))) return c;
  }
  return nullptr;
}

bool GuiInput::input(const InputEvent& e) {
  if (!is_pointer(e)) {
    if (e.kind != InputKind::Key && e.kind != InputKind::Text) return false;
    Control* f = Control::focused_in(&tree_);
    if (!f || !takes_input(*f)) return false;
    f->gui_input(e);
    return e.handled;
  }
  // A held press belongs to the control that took it.
  if (Control* held = Object::get<Control>(pressed_)) {
    if (e.kind != InputKind::Wheel && held->is_inside_tree()) {
      InputEvent local = e;
      local.position = to_view(*held).xform_inv(e.position);
      // The hold ends before the handler runs, so the release is the last event delivered through
      // it.
      if (e.kind == InputKind::PointerButton && !e.pressed) pressed_ = {};
      held->gui_input(local);
      return true;
    }
  }
  pressed_ = {};
  auto list = collect_draw_list(tree_.root());
  // Hits are gathered as ids with their positions before any handler runs, because a handler may
  // move or free controls further down.
  std::vector<ObjectId> hits;
  std::vector<Vec2> locals;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    auto* c = dynamic_cast<Control*>(it->item);
    if (!c || c->mouse_filter() == MouseFilter::Ignore || !takes_input(*c)) continue;
    Vec2 local = to_view(*c).xform_inv(e.position);
    if (!c->has_point(local)) continue;
    hits.push_back(c->id());
    locals.push_back(local);
  }
  // Only a stopping control (or one that marked the event handled) keeps it from the nodes
  // and bodies below the interface.
  bool consumed = false;
  for (size_t i = 0; i < hits.size() && !consumed; ++i) {
    auto* c = Object::get<Control>(hits[i]);
    if (!c) continue;  // freed by an earlier handler
    InputEvent local = e;
    local.position = locals[i];
    // Each control starts with a clear flag, so only its own answer counts.
    local.handled = false;
    c->gui_input(local);
    consumed = c->mouse_filter() == MouseFilter::Stop || local.handled;
    // Only the control that consumed the press becomes its holder; one that let it pass gets no
    // hold.
    if (consumed && e.kind == InputKind::PointerButton && e.pressed) pressed_ = c->id();
  }
  if (consumed) e.handled = true;
  return consumed;
}

}  // namespace engine
