#pragma once
// Input actions and the per-tree input state.
//
// Actions name what the game reacts to instead of raw buttons and keys:
//   ui_click  the left mouse button or a touch
//   back      Escape, the Android back key, or the system's back request
// The state follows every event the tree dispatches (it sees them first and never consumes
// them): an action is held from its press to its release; just-pressed and just-released
// hold from the event until the end of the next physics tick.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/node_tree.h"
#include "engine/core/object.h"

namespace engine {

// Key codes as the platform layer reports them (SDL keycodes).
namespace keys {
constexpr int kEscape = 27;
constexpr int kAndroidBack = 0x4000010E;
}  // namespace keys

enum class Action { Click, Back };
constexpr int kActionCount = 2;

const char* action_name(Action a);
// False for a name that is no action.
bool action_from_name(const std::string& name, Action& out);

// What an event means for an action: it is one of its inputs, and a press or a release.
bool event_is_action(const InputEvent& e, Action a);
bool event_is_action_pressed(const InputEvent& e, Action a);
bool event_is_action_released(const InputEvent& e, Action a);

// Event builders, as the platform layer would make them (positions in the design space).
InputEvent pointer_button_event(Vec2 position, bool pressed, int button = 1);
InputEvent pointer_motion_event(Vec2 position, Vec2 relative);
InputEvent touch_event(Vec2 position, bool pressed, int finger = 0);
InputEvent touch_motion_event(Vec2 position, Vec2 relative, int finger = 0);
InputEvent key_event(int key, bool pressed);
InputEvent back_event();

class Input : public Node, public FrameHook {
  ENGINE_CLASS(Input, Node)
 public:
  ~Input() override;
  static void bind(ClassInfo&) {}
  // The tree's input state, made under its root on first use.
  static Input* of(NodeTree& tree);
  // The tree's input state when one was made, else null (never makes one).
  static Input* find(const NodeTree& tree);

  bool is_action_pressed(Action a) const { return state_[index(a)].held; }
  bool is_action_just_pressed(Action a) const;
  bool is_action_just_released(Action a) const;

  // The pointer as the last pointer event left it.
  Vec2 pointer_position() const { return pointer_; }
  // The visible part of the design space (the view sets it; 1080 x 1920 until then).
  Rect2 view_rect() const { return view_; }
  void set_view_rect(const Rect2& r) { view_ = r; }
  bool is_pointer_inside_view() const { return view_.has_point(pointer_); }

  // Tests: queues an event for the tree's next input phase, as the platform would.
  void inject(const InputEvent& e);

  bool input(const InputEvent& e) override;
  void end_of_step() override { ++ticks_; }

 protected:
  void on_enter_tree() override;
  void on_exit_tree() override;

 private:
  struct State {
    bool held = false;
    uint32_t sources = 0;  // bit per mouse button / finger / key holding it
    uint64_t pressed_tick = ~0ull, released_tick = ~0ull;
  };
  static size_t index(Action a) { return static_cast<size_t>(a); }
  void press(Action a, uint32_t source);
  void release(Action a, uint32_t source);

  std::array<State, kActionCount> state_{};
  Vec2 pointer_;
  Rect2 view_{0, 0, 1080, 1920};
  uint64_t ticks_ = 0;
  NodeTree* hooked_ = nullptr;
};

// An input event handed to signal handlers as an object (signals carry values).
class InputEventRef : public Object {
  ENGINE_CLASS(InputEventRef, Object)
 public:
  InputEventRef() = default;
  explicit InputEventRef(const InputEvent& e) : event_(e) {}
  static void bind(ClassInfo& c);
  const InputEvent& event() const { return event_; }

 private:
  InputEvent event_;
};

}  // namespace engine
