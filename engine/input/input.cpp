/*
 * Maps raw input events to two named actions and tracks their state for one tree. The Input node
 * sits under the tree's root and hooks itself in when it enters the tree; each event then reaches
 * input(), which works out the action and the source bit and passes them to press or release.
 * Just-pressed and just-released compare a stored tick with a counter that end_of_step advances.
 * The event builders and action tests hold no state, and InputEventRef exposes an event's fields
 * by name to signal handlers.
 */
#include "engine/input/input.h"

namespace engine {

ENGINE_REGISTER_CLASS(Input);

const char* action_name(Action a) { return a == Action::Click ? "ui_click" : "back"; }

bool action_from_name(const std::string& name, Action& out) {
  for (Action a : {Action::Click, Action::Back})
    if (name == action_name(a)) {
      out = a;
      return true;
    }
  // An unknown name leaves the output as it was, so callers must check the result before using it.
  return false;
}

bool event_is_action(const InputEvent& e, Action a) {
  switch (a) {
    case Action::Click:
      // A touch counts whatever its button number; a mouse event has to be button 1.
      return e.kind == InputKind::PointerButton && (e.touch || e.button == 1);
    case Action::Back:
      return e.kind == InputKind::Back ||
             (e.kind == InputKind::Key && (e.key == keys::kEscape || e.key == keys::kAndroidBack));
  }
  return false;
}

bool event_is_action_pressed(const InputEvent& e, Action a) {
  // A back request has no release, so it counts as a press whatever its pressed flag says.
  return event_is_action(e, a) && (e.kind == InputKind::Back || e.pressed);
}

bool event_is_action_released(const InputEvent& e, Action a) {
  return event_is_action(e, a) && e.kind != InputKind::Back && !e.pressed;
}

InputEvent pointer_button_event(Vec2 position, bool pressed, int button) {
  InputEvent e;
  e.kind = InputKind::PointerButton;
  e.position = position;
  e.pressed = pressed;
  e.button = button;
  return e;
}

InputEvent pointer_motion_event(Vec2 position, Vec2 relative) {
  InputEvent e;
  e.kind = InputKind::PointerMotion;
  e.position = position;
  e.relative = relative;
  return e;
}

InputEvent touch_event(Vec2 position, bool pressed, int finger) {
  InputEvent e = pointer_button_event(position, pressed, 1);
  e.touch = true;
  e.pointer = finger;
  return e;
}

InputEvent touch_motion_event(Vec2 position, Vec2 relative, int finger) {
  InputEvent e = pointer_motion_event(position, relative);
  e.touch = true;
  e.pointer = finger;
  return e;
}

InputEvent key_event(int key, bool pressed) {
  InputEvent e;
  e.kind = InputKind::Key;
  e.key = key;
  e.pressed = pressed;
  return e;
}

InputEvent back_event() {
  InputEvent e;
  e.kind = InputKind::Back;
  e.pressed = true;
  return e;
}

// ---- state ----------------------------------------------------------------------------------

Input::~Input() {
  // Covers destruction while still hooked; on_exit_tree clears the pointer, so the hook is not
  // removed twice.
  if (hooked_) hooked_->remove_hook(this);
}

Input* Input::find(const NodeTree& tree) {
  // The search goes by type among the root's direct children, so the node's name does not matter.
  for (Node* c : tree.root()->children())
    if (auto* in = dynamic_cast<Input*>(c)) return in;
  return nullptr;
}

Input* Input::of(NodeTree& tree) {
  if (Input* in = find(tree)) return in;
  Node* root = tree.root();
  auto* in = new Input();
  in->set_name("Input");
  in->set_meta("_internal", true);
  root->add_child(in);
  return in;
}

void Input::on_enter_tree() {
  hooked_ = tree();
  // First in line, so the state also sees events that an interface control consumes.
  hooked_->add_hook_first(this);
}

void Input::on_exit_tree() {
  if (hooked_) hooked_->remove_hook(this);
  hooked_ = nullptr;
}

void Input::inject(const InputEvent& e) {
  // Outside a tree there is no queue to push to, and the event is dropped.
  if (hooked_) hooked_->push_input(e);
}

bool Input::is_action_just_pressed(Action a) const {
  // A press in tick 5 matches until end_of_step moves the counter to 6. Stored ticks start at all
  // ones, so a new action does not match tick 0.
  return state_[index(a)].pressed_tick == ticks_;
}

bool Input::is_action_just_released(Action a) const {
  return state_[index(a)].released_tick == ticks_;
}

void Input::press(Action a, uint32_t source) {
  State& s = state_[index(a)];
  if (s.sources & source) return;  // a repeat of a held key
  s.sources |= source;
  if (!s.held) s.pressed_tick = ticks_;  // a second finger on a held action is no new press
  s.held = true;
}

void Input::release(Action a, uint32_t source) {
  State& s = state_[index(a)];
  // A release whose press was not seen here changes nothing and sets no released tick.
  if (!(s.sources & source)) return;
  s.sources &= ~source;
  // With the mouse and a finger both down, lifting one leaves the other's bit set, so the action
  // stays held until the last source goes.
  if (s.sources) return;
  s.held = false;
  s.released_tick = ticks_;
}

bool Input::input(const InputEvent& e) {
  if (e.kind == InputKind::PointerButton || e.kind == InputKind::PointerMotion)
    pointer_ = e.position;
  // Sources: mouse buttons in the low bits, fingers from bit 8, keys in bits 30 and 31.
  uint32_t source = 0;
  // The masks keep the ranges apart: mouse button 1 gives bit 1, finger 0 bit 8 and finger 15 bit
  // 23.
  if (e.kind == InputKind::PointerButton)
    source = e.touch ? 1u << (8 + (e.pointer & 15)) : 1u << (e.button & 7);
  else if (e.kind == InputKind::Key)
    source = e.key == keys::kEscape ? 1u << 30 : 1u << 31;
  for (Action a : {Action::Click, Action::Back}) {
    if (!event_is_action(e, a)) continue;
    if (e.kind == InputKind::Back) {  // a request: pressed and released at once
      // Held and sources stay untouched, so a request shows only in the just-pressed and
      // just-released checks.
      State& s = state_[index(a)];
      s.pressed_tick = s.released_tick = ticks_;
    } else if (e.pressed) {
      press(a, source);
    } else {
      release(a, source);
    }
  }
  return false;
}

// ---- event objects --------------------------------------------------------------------------

ENGINE_REGISTER_CLASS(InputEventRef);

void InputEventRef::bind(ClassInfo& c) {
  // Registers a read-only property: it has a getter but no setter, and is marked as not stored.
  // The cast relies on the object being an InputEventRef.
  auto ro = [&c](const char* name, Type t, std::function<Value(const InputEvent&)> get) {
    PropertyInfo p;
    p.name = name;
    p.type = t;
    p.get = [get](const Object& o) { return get(static_cast<const InputEventRef&>(o).event()); };
    p.stored = false;
    c.add_property(std::move(p));
  };
  ro("position", Type::Vec2, [](const InputEvent& e) { return Value(e.position); });
  ro("relative", Type::Vec2, [](const InputEvent& e) { return Value(e.relative); });
  ro("pressed", Type::Bool, [](const InputEvent& e) { return Value(e.pressed); });
  ro("button_index", Type::Int, [](const InputEvent& e) { return Value(e.button); });
  c.method<InputEventRef>("is_action_pressed", [](InputEventRef& r, const Args& a) {
    Action act;
    // The order matters: act is set only once the name is recognised, and short-circuiting keeps
    // it from being read before that.
    return Value(!a.empty() && action_from_name(a[0].as_string(), act) &&
                 event_is_action_pressed(r.event(), act));
  });
  c.method<InputEventRef>("is_action_released", [](InputEventRef& r, const Args& a) {
    Action act;
    return Value(!a.empty() && action_from_name(a[0].as_string(), act) &&
                 event_is_action_released(r.event(), act));
  });
}

}  // namespace engine
