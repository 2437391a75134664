// Values the physics world cannot hold (not finite, or far beyond its scale) are refused where
// they are set: one log line, the old value kept, and the world steps on without a fault.
#include <cmath>
#include <limits>

#include "engine/physics/ray_cast.h"
#include "physics_fixture.h"
#include "tests/support/log_capture.h"

namespace engine::test {
namespace {

using LimitsTest = PhysicsTest;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(LimitsTest, OutOfRangeValuesAreRefusedAndTheWorldStepsOn) {
  RigidBody* marble = ball({300, 300}, 20);
  auto* circle = static_cast<CircleShape*>(marble->child(0));
  RigidBody* crate = box({600, 300}, {40, 40});
  auto* rect = static_cast<RectangleShape*>(crate->child(0));
  auto* poly = new PolygonShape();
  poly->set_points({{0, 0}, {50, 0}, {0, 50}});
  RigidBody* wedge = add_body({800, 300}, poly);
  auto* ray = new RayCast();
  ray->set_cast_to({0, 500});
  marble->add_child(ray);
  floor_body();
  steps(2);

  struct Case {
    Object* target;
    const char* key;
    Value value;
    bool accepted;
  } cases[] = {
      {marble, "position", Vec2{1e308, -1e308}, false},
      {marble, "position", Vec2{kNaN, 0}, false},
      {marble, "position", Vec2{2e7, 0}, false},
      {marble, "global_position", Vec2{1e308, 0}, false},
      {crate, "rotation", kNaN, false},
      {crate, "rotation_degrees", 1e300, false},
      {crate, "scale", Vec2{kNaN, 1}, false},
      {crate, "scale", Vec2{1e4, 1}, false},
      {marble, "linear_velocity", Vec2{1e300, 0}, false},
      {marble, "linear_velocity", Vec2{0, -2e6}, false},
      {marble, "angular_velocity", 1e300, false},
      {marble, "mass", 1e300, false},
      {marble, "mass", 0.0, false},
      {marble, "applied_force", Vec2{1e300, 0}, false},
      {circle, "radius", 1e30, false},
      {circle, "radius", 0.0, false},
      {rect, "extents", Vec2{8.9e107, 55}, false},
      {rect, "extents", Vec2{40, 1e-4}, false},
      {poly, "points", Value::array({Vec2{0, 0}, Vec2{1e308, 0}, Vec2{0, 50}}), false},
      {ray, "cast_to", Vec2{1e300, 0}, false},
      {world(), "gravity", Vec2{0, 1e300}, false},
      // The limits themselves still hold.
      {wedge, "position", Vec2{1e7, -1e7}, true},
      {crate, "scale", Vec2{-1e3, 1}, true},
      {marble, "mass", 1e9, true},
      {circle, "radius", 1e-3, true},
  };
  for (const Case& c : cases) {
    Value before = c.target->get(c.key);
    testsupport::LogCapture log;
    c.target->set(c.key, c.value);
    if (c.accepted) {
      EXPECT_TRUE(log.lines.empty()) << c.key;
      EXPECT_NE(c.target->get(c.key), before) << c.key;
    } else {
      EXPECT_EQ(log.lines.size(), 1u) << c.key;
      EXPECT_EQ(c.target->get(c.key), before) << c.key << " " << c.value.to_string();
    }
    steps(3);
  }
  steps(60);
  for (RigidBody* b : {marble, crate, wedge}) {
    EXPECT_TRUE(std::isfinite(b->position().x) && std::isfinite(b->position().y)) << b->name();
    EXPECT_TRUE(std::isfinite(b->rotation())) << b->name();
  }
}

// Each value within its limit can still multiply past what a float holds down a chain of
// scaled parents; the conversion into the world keeps that finite.
TEST_F(LimitsTest, ChainsOfScaledParentsStayFiniteInTheWorld) {
  Drawable* parent = scene;
  for (int i = 0; i < 40; ++i) {
    auto* d = new Drawable();
    d->set_position({1e6, 1e6});
    d->set_scale({1e3, -1e3});
    parent->add_child(d);
    parent = d;
  }
  RigidBody* b = ball({10, 10}, 20, parent);
  box<StaticBody>({50, 50}, {30, 30}, parent);
  auto* ray = new RayCast();
  ray->set_cast_to({0, 500});
  b->add_child(ray);
  floor_body();
  steps(30);
  EXPECT_TRUE(std::isfinite(b->position().x) && std::isfinite(b->position().y));
}

}  // namespace
}  // namespace engine::test
