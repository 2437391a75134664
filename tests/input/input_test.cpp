// Actions, the per-tick input state and injected events.
#include "engine/input/input.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Actions, WhichEventsMakeWhichAction) {
  struct Case {
    const char* name;
    InputEvent e;
    bool click, back;
  };
  InputEvent right = pointer_button_event({}, true, 3);
  std::vector<Case> cases = {
      {"left button", pointer_button_event({}, true), true, false},
      {"right button", right, false, false},
      {"touch", touch_event({}, true, 2), true, false},
      {"motion", pointer_motion_event({}, {1, 1}), false, false},
      {"Escape", key_event(keys::kEscape, true), false, true},
      {"Android back key", key_event(keys::kAndroidBack, true), false, true},
      {"back request", back_event(), false, true},
      {"other key", key_event('a', true), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(event_is_action_pressed(c.e, Action::Click), c.click) << c.name;
    EXPECT_EQ(event_is_action_pressed(c.e, Action::Back), c.back) << c.name;
  }
  EXPECT_TRUE(event_is_action_released(pointer_button_event({}, false), Action::Click));
  // A back request is a single event with no later release, so the input state has to end the
  // press on its own.
  EXPECT_FALSE(event_is_action_released(back_event(), Action::Back));
  Action a;
  EXPECT_TRUE(action_from_name("ui_click", a) && a == Action::Click);
  EXPECT_TRUE(action_from_name("back", a) && a == Action::Back);
  EXPECT_FALSE(action_from_name("jump", a));
}

// Records the click state as physics code sees it on every tick.
struct Probe : Node {
  // Must be set before the first tick, as it is used without a check.
  Input* in = nullptr;
  std::vector<std::string> seen;
  void on_physics_process(double) override {
    // One character per state in fixed order, held, just pressed, just released: HP- is the tick
    // of the press, H-- a hold, --R the release.
    std::string s;
    s += in->is_action_pressed(Action::Click) ? "H" : "-";
    s += in->is_action_just_pressed(Action::Click) ? "P" : "-";
    s += in->is_action_just_released(Action::Click) ? "R" : "-";
    seen.push_back(s);
  }
};

// Consumes every event, as an interface control over the pointer would.
struct Swallow : FrameHook {
  bool input(const InputEvent&) override { return true; }
};

TEST(InputState, HeldAndJustPressedPerTickEvenWhenAControlTakesTheEvent) {
  NodeTree tree;
  Swallow swallow;
  // The hook is declared after the tree and so destroyed before it; remove_hook at the end keeps
  // the tree from holding a pointer to a dead hook.
  tree.add_hook(&swallow);
  Input* in = Input::of(tree);
  EXPECT_EQ(Input::of(tree), in);
  auto* probe = new Probe();
  probe->in = in;
  probe->set_physics_processing(true);
  tree.root()->add_child(probe);

  in->inject(pointer_button_event({10, 10}, true));
  tree.step(2);
  in->inject(touch_event({10, 10}, true));  // a second source keeps it held
  in->inject(pointer_button_event({10, 10}, false));
  tree.step(1);
  in->inject(touch_event({10, 10}, false));
  tree.step(2);
  // Five entries for 2 + 1 + 2 steps. The third is H-- since the touch went down before the button
  // came up, so the click has neither a new press nor a release; R appears only when the last
  // source lets go.
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"HP-", "H--", "H--", "--R", "---"}));
  tree.remove_hook(&swallow);
}

TEST(InputState, BackRequestIsPressedAndReleasedAtOnce) {
  NodeTree tree;
  Input* in = Input::of(tree);
  // The starting values are the opposite of what is expected, so the checks also fail if the
  // callback never runs.
  bool pressed = false, held = true;
  struct Watch : Node {
    std::function<void()> fn;
    void on_physics_process(double) override { fn(); }
  };
  auto* w = new Watch();
  w->fn = [&] {
    pressed = pressed || in->is_action_just_pressed(Action::Back);
    held = in->is_action_pressed(Action::Back);
  };
  w->set_physics_processing(true);
  tree.root()->add_child(w);
  in->inject(back_event());
  tree.step(1);
  EXPECT_TRUE(pressed);
  EXPECT_FALSE(held);
  in->inject(key_event(keys::kEscape, true));
  // The repeated press is not counted as a second source: one release ends the hold.
  in->inject(key_event(keys::kEscape, true));  // key repeat
  tree.step(1);
  EXPECT_TRUE(in->is_action_pressed(Action::Back));
  in->inject(key_event(keys::kEscape, false));
  tree.step(1);
  EXPECT_FALSE(in->is_action_pressed(Action::Back));
}

// The default view is 1080 by 1920, with its left and top edges inside and its right and bottom
// edges outside: y = 1919 is in, y = 1920 is out.
TEST(InputState, PointerInsideTheView) {
  NodeTree tree;
  Input* in = Input::of(tree);
  for (auto [pos, inside] : std::vector<std::pair<Vec2, bool>>{{{540, 960}, true},
                                                               {{0, 0}, true},
                                                               {{-1, 100}, false},
                                                               {{1080, 100}, false},
                                                               {{100, 1919}, true},
                                                               {{100, 1920}, false}}) {
    in->inject(pointer_motion_event(pos, {}));
    tree.step(1);
    EXPECT_EQ(in->is_pointer_inside_view(), inside) << pos.x << ", " << pos.y;
  }
  // The pointer is still at (100, 1920) from the last row. No event follows, so the answer has to
  // come from the current rectangle and not from one stored at the motion.
  in->set_view_rect({0, 0, 2000, 2000});
  EXPECT_TRUE(in->is_pointer_inside_view());
}

}  // namespace
}  // namespace engine
