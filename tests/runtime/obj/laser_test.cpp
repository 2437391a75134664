// Laser beams in a headless world: reflections and their limit, bodies the beam passes
// through, and the intermittent switch.
#include <gtest/gtest.h>

#include "fixture.h"
#include "runtime/obj/laser_beam.h"
#include "runtime/obj/placed_object.h"

using namespace game;
using engine::Vec2;
using objtest::make_body;
using objtest::Scene;

namespace {
// A laser at (500, 500) pointing right, between two tall mirrors whose faces are `gap`
// pixels to each side.
struct Bench {
  Scene s;
  PlacedObject* owner;
  LaserBeam* laser;
  explicit Bench(double gap = 90) {
    s.play();
    for (double x : {500 - gap - 10, 500 + gap + 10}) {
      auto* m = make_body<PlacedObject>(s.root->objects, "m", {x, 500}, 0, {10, 400});
      m->set_collision_layer(1);
      m->set_collision_mask(1);
    }
    owner = make_body<PlacedObject>(s.root->objects, "laser", {500, 500}, 0, {5, 5});
    laser = new LaserBeam();
    owner->add_child(laser);
    laser->ray()->set_collision_mask(1);
  }
  const std::vector<Vec2>& points() const { return laser->line()->points; }
  double length() const {
    double d = 0;
    for (size_t i = 1; i < points().size(); ++i) d += points()[i - 1].distance_to(points()[i]);
    return d;
  }
};
}  // namespace

TEST(Laser, ReflectsUntilItsLengthIsUsedUpOrItsLimit) {
  {
    Bench b;
    b.s.frames(1);
    EXPECT_EQ(b.laser->last_hits, 6);  // legs of about 180 px after the first 90
    EXPECT_NEAR(b.length(), 1000, 1);
    EXPECT_EQ(b.laser->end_marker()->position(), b.points().back());
  }
  {
    Bench b;
    b.laser->lim_ref = true;
    b.laser->max_ref = 2;
    b.s.frames(1);
    // Two reflections, and the beam ends at its third hit, on the right mirror.
    EXPECT_EQ(b.laser->last_hits, 3);
    EXPECT_NEAR(b.laser->end_marker()->position().x, 90 / 1.001, 1e-3);
    EXPECT_NEAR(b.laser->end_marker()->position().y, 0, 1e-3);
    EXPECT_NEAR(b.length(), 90 / 1.001 * 5, 0.1);
  }
}

TEST(Laser, PassesThroughABodyWhoseMaskItDoesNotShareUntilTheMaskChanges) {
  Bench b(300);
  b.laser->lim_ref = true;
  b.laser->max_ref = 0;
  // On the ray's layer, so the ray reaches it, but its mask shares no bit with the ray's.
  auto* marble = make_body<PlacedObject>(b.s.root->objects, "marble", {650, 500}, 20);
  marble->set_collision_layer(1);
  marble->set_collision_mask(0b10);
  b.s.frames(1);
  EXPECT_NEAR(b.laser->end_marker()->position().x, 300 / 1.001, 1e-3);
  ASSERT_EQ(marble->laser_exception.size(), 1u);
  EXPECT_TRUE(b.laser->ray()->has_exception(marble));

  marble->set_collision_mask(0b11);
  marble->collision_changed();
  EXPECT_EQ(marble->laser_exception.size(), 0u);
  EXPECT_FALSE(b.laser->ray()->has_exception(marble));
  b.s.frames(1);
  EXPECT_NEAR(b.laser->end_marker()->position().x, 130 / 1.001, 1e-3);
}

TEST(Laser, EveryCastStopsAtTheHitCapWithOneLogLine) {
  Bench b;
  b.laser->beam_length = 1e6;
  objtest::LogCapture log;
  b.s.frames(3);
  EXPECT_EQ(b.laser->last_hits, LaserBeam::kMaxHits);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"collision limit reached"}));
}

TEST(Laser, IntermittentBeamSwitchesWithItsTimesAndResetsOutOfPlay) {
  Bench b;
  b.laser->intermittent = true;
  b.laser->on_time = 1;
  b.laser->off_time = 2;
  std::vector<int> runs;  // frames spent in each state, in turn
  bool last = true;
  int n = 0;
  for (int f = 0; f < 60 * 7 && runs.size() < 3; ++f) {
    b.s.frames(1);
    if (b.laser->active != last) {
      runs.push_back(n);
      n = 0;
      last = b.laser->active;
    }
    ++n;
  }
  ASSERT_GE(runs.size(), 3u);
  EXPECT_NEAR(runs[0], 66, 2);   // on 1 s plus the 0.1 s switch
  EXPECT_NEAR(runs[1], 126, 2);  // off 2 s plus the switch
  EXPECT_NEAR(runs[2], 66, 2);
  EXPECT_FALSE(b.laser->active);  // just switched off: thin, dim, no end marker
  EXPECT_FALSE(b.laser->end_marker()->visible());
  EXPECT_EQ(b.laser->line()->effect(), engine::Effect::BeamOff);

  // Leaving play in the middle of a switch drops it and shows the saved state.
  b.s.frames(20);
  ASSERT_FALSE(b.laser->tween_completed);
  b.s.root->set_playing(false);
  b.laser->state_on = false;
  b.s.frames(1);
  EXPECT_TRUE(b.laser->tween_completed);
  EXPECT_FALSE(b.laser->active);
  EXPECT_EQ(b.laser->line()->width, LaserBeam::width_beam_off);
  b.s.frames(200);
  EXPECT_EQ(b.laser->line()->width, LaserBeam::width_beam_off);
}
