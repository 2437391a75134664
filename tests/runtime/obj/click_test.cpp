// Clicks on placed objects: the guards that ignore a tap, and the cooldown.
#include <gtest/gtest.h>

#include "fixture.h"
#include "runtime/event_depth.h"
#include "runtime/obj/placed_object.h"

using namespace game;
using objtest::Scene;

namespace {
PlacedObject* button(Scene& s, const char* name, engine::Vec2 pos, double delay = 0) {
  auto* o = new PlacedObject();
  o->set_name(name);
  // Only the click rate is set, and at 100 each tap that passes the guards fires. Without a delay
  // the object has no cooldown.
  o->record.set_rates(engine::Array{0, 0, 100});
  o->click_delay = delay;
  o->set_position(pos);
  s.root->hud->add_child(o);
  return o;
}

// HUD object "667" with its note label.
engine::Drawable* note_label(Scene& s) {
  // The guard looks at the label's visibility, so the label is returned for the test to switch.
  auto* holder = new engine::Drawable();
  holder->set_name("667");
  auto* l = new engine::Drawable();
  l->set_name("Label");
  holder->add_child(l);
  s.root->hud->add_child(holder);
  return l;
}
}  // namespace

TEST(Click, Guards) {
  struct Case {
    const char* what;
    const char* name;
    engine::Vec2 pos;
    bool playing, pointer_inside, note_shown, rate_off;
    int fired;
    // Last and defaulted, so rows about resting objects can leave it out.
    engine::Vec2 vel = {};
  } cases[] = {
      {"a plain tap", "10", {500, 500}, true, true, false, false, 1},
      {"a body drifting slowly", "10", {500, 500}, true, true, false, false, 1, {1, -1}},
      {"a moving body", "10", {500, 500}, true, true, false, false, 0, {0, 1.5}},
      {"a body moving sideways", "10", {500, 500}, true, true, false, false, 0, {-3, 0}},
      {"not playing", "10", {500, 500}, false, true, false, false, 0},
      {"rate 0", "10", {500, 500}, true, true, false, true, 0},
      {"pointer outside the view", "10", {500, 500}, true, false, false, false, 0},
      {"note label shown", "10", {500, 500}, true, true, true, false, 0},
      {"object off screen", "10", {-20, 500}, true, true, false, false, 0},
      {"object below the screen", "10", {500, 1930}, true, true, false, false, 0},
      {"race start object off screen", "401", {-20, 5000}, true, true, false, false, 1},
      {"object 240 off screen", "240", {2000, 500}, true, true, false, false, 1},
  };
  for (const Case& c : cases) {
    Scene s;
    if (c.playing) s.play();
    s.root->pointer_inside = c.pointer_inside;
    note_label(s)->set_visible(c.note_shown);
    PlacedObject* b = button(s, c.name, c.pos);
    if (c.rate_off) b->record.set_rates(engine::Array{0, 0, 0});
    b->set_mode(engine::BodyMode::Kinematic);
    b->set_linear_velocity(c.vel);
    // No frame runs before the click, so the guards see exactly the values set above.
    b->on_click_event();
    EXPECT_EQ(s.root->count(2), c.fired) << c.what;
  }
}

TEST(Click, CooldownIgnoresTapsUntilItEnds) {
  Scene s;
  s.play();
  PlacedObject* b = button(s, "10", {500, 500}, 0.5);
  b->on_click_event();
  EXPECT_NE(b->find_child("Timer_CD"), nullptr);
  // The cooldown of 0.5 s lasts 30 frames. The second tap comes at frame 10 and is ignored; by
  // frame 35 the timer node is gone and the third tap counts.
  s.frames(10);
  b->on_click_event();
  EXPECT_EQ(s.root->count(2), 1);
  s.frames(25);
  EXPECT_EQ(b->find_child("Timer_CD"), nullptr);
  b->on_click_event();
  EXPECT_EQ(s.root->count(2), 2);

  PlacedObject* quick = button(s, "11", {500, 500});
  quick->on_click_event();
  // With no delay both taps fire in the same frame, which takes the count from 2 to 4.
  quick->on_click_event();
  EXPECT_EQ(s.root->count(2), 4);
}

TEST(Click, CooldownStartsBeforeTheEventRuns) {
  Scene s;
  s.play();
  PlacedObject* b = button(s, "10", {500, 500}, 1);
  bool cooling = false;
  s.root->on_event = [&](int, engine::Node*, engine::Node*) {
    cooling = b->find_child("Timer_CD") != nullptr;
    // If the timer were created after the event, this nested click would fire again and call
    // itself over and over.
    b->on_click_event();  // the event clicks its own object again
  };
  b->on_click_event();
  EXPECT_TRUE(cooling);
  EXPECT_EQ(s.root->count(2), 1);
}

TEST(Click, ObjectsClickingEachOtherStopAtTheDepthCap) {
  Scene s;
  s.play();
  PlacedObject* a = button(s, "10", {500, 500});
  PlacedObject* b = button(s, "11", {500, 500});
  // Each event clicks the other object, and neither has a cooldown, so the depth guard is what
  // ends the chain.
  s.root->on_event = [&](int, engine::Node* owner, engine::Node*) {
    (owner == a ? b : a)->on_click_event();
  };
  objtest::LogCapture log;
  a->on_click_event();
  // The click that would go one level deeper fires nothing and leaves the single log line.
  EXPECT_EQ(s.root->count(2), EventDepthGuard::kMaxDepth);
  EXPECT_EQ(log.lines.size(), 1u);
}
