#include "engine/anim/path.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/tween.h"
#include "engine/core/node_tree.h"

using namespace engine;

namespace {

struct PathTest : testing::Test {
  NodeTree tree;
  Path* path = new Path();
  PathFollower* follower = new PathFollower();
  PathTest() {
    tree.root()->add_child(path);
    path->add_child(follower);
  }
  void make_square() {
    for (Vec2 p : {Vec2(0, 0), Vec2(100, 0), Vec2(100, 100), Vec2(0, 100), Vec2(0, 0)})
      path->curve()->add_point(p);
  }
};

// Same angle up to whole turns.
double angle_gap(double a, double b) { return std::fabs(std::remainder(a - b, 2 * kPi)); }

}  // namespace

TEST_F(PathTest, UnitOffsetHalfOfAClosedSquareIsTheOppositeCorner) {
  path->set_position({1000, 500});  // the curve is in the path's coordinates
  make_square();
  follower->set_unit_offset(0.5);
  EXPECT_TRUE(follower->position().is_equal_approx({100, 100}));
  EXPECT_TRUE(follower->global_position().is_equal_approx({1100, 600}));
  EXPECT_DOUBLE_EQ(follower->offset(), 200);

  // The end of a loop reads back as the end, not as the start.
  follower->set_unit_offset(1);
  EXPECT_EQ(follower->unit_offset(), 1.0);
  EXPECT_TRUE(follower->position().is_equal_approx({0, 0}));
  follower->set_unit_offset(1.25);
  EXPECT_NEAR(follower->unit_offset(), 0.25, 1e-12);
  follower->set_offset(-50);
  EXPECT_DOUBLE_EQ(follower->offset(), 350);

  follower->set_loop(false);
  follower->set_unit_offset(1.25);
  EXPECT_EQ(follower->unit_offset(), 1.0);
  follower->set_unit_offset(-0.5);
  EXPECT_EQ(follower->unit_offset(), 0.0);
}

TEST_F(PathTest, RotationFollowsTheTangent) {
  make_square();
  struct Case {
    double offset;
    double angle;
  };
  // y points down, so the second side (downwards) is a quarter turn clockwise on screen.
  for (Case c :
       {Case{50, 0}, Case{150, kPi / 2}, Case{250, kPi}, Case{350, -kPi / 2}, Case{100, kPi / 4}}) {
    follower->set_offset(c.offset);
    EXPECT_LT(angle_gap(follower->rotation(), c.angle), 1e-9) << "offset " << c.offset;
  }
  // Shifted along and across the direction of travel.
  follower->set_h_offset(10);
  follower->set_v_offset(-20);
  follower->set_offset(150);
  EXPECT_TRUE(follower->position().is_equal_approx({120, 60}));

  follower->set_rotate(false);
  follower->set_rotation(0.3);
  follower->set_offset(250);
  EXPECT_EQ(follower->rotation(), 0.3);
  EXPECT_TRUE(follower->position().is_equal_approx({60, 80}));
}

TEST_F(PathTest, RotationAlongACubicMatchesItsDerivative) {
  Vec2 a(0, 0), b(200, 0), c(300, 100), d(300, 300);
  path->curve()->add_point(a, {}, b - a);
  path->curve()->add_point(d, c - d);
  for (double t : {0.2, 0.5, 0.8}) {
    double u = 1 - t;
    Vec2 at = a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
    Vec2 deriv = (b - a) * (3 * u * u) + (c - b) * (6 * u * t) + (d - c) * (3 * t * t);
    follower->set_offset(path->curve()->closest_offset(at));
    EXPECT_TRUE(follower->position().is_equal_approx(at, 0.05)) << "t " << t;
    EXPECT_LT(angle_gap(follower->rotation(), deriv.angle()), 0.01) << "t " << t;
  }
}

TEST_F(PathTest, FollowersMoveWhenTheSharedCurveChanges) {
  make_square();
  auto* twin = new Path();
  tree.root()->add_child(twin);
  twin->set_curve(path->curve());
  auto* rider = new PathFollower();
  rider->set_offset(150);  // set before it has a path: kept
  twin->add_child(rider);
  EXPECT_TRUE(rider->position().is_equal_approx({100, 50}));
  follower->set_offset(150);

  path->curve()->set_point_position(1, {200, 0});  // drag a corner of the shared curve
  EXPECT_TRUE(follower->position().is_equal_approx({150, 0}));
  EXPECT_TRUE(rider->position().is_equal_approx({150, 0}));

  // A copy of a path shares its curve.
  auto* copy = static_cast<Path*>(path->duplicate());
  tree.root()->add_child(copy);
  EXPECT_EQ(copy->curve(), path->curve());
  auto* copied = static_cast<PathFollower*>(copy->child(0));
  EXPECT_TRUE(copied->position().is_equal_approx({150, 0}));

  // A path given a curve of its own leaves the shared one.
  twin->set_curve(nullptr);
  ASSERT_NE(twin->curve(), nullptr);
  path->curve()->set_point_position(1, {100, 0});
  EXPECT_TRUE(rider->position().is_equal_approx({150, 0}));
  EXPECT_TRUE(follower->position().is_equal_approx({100, 50}));
}

TEST_F(PathTest, UnitOffsetSetBeforeTheFollowerHasAPathIsKept) {
  make_square();
  auto* late = new PathFollower();
  late->set_unit_offset(0.5);
  EXPECT_EQ(late->unit_offset(), 0.5);
  path->add_child(late);
  EXPECT_TRUE(late->position().is_equal_approx({100, 100}));
  EXPECT_DOUBLE_EQ(late->offset(), 200);
}

TEST_F(PathTest, TweenDrivesTheUnitOffset) {
  make_square();
  auto* tween = new Tween();
  follower->add_child(tween);
  ASSERT_TRUE(tween->interpolate_property(follower, "unit_offset", 0.0, 1.0, 2.0));
  tween->start();
  tree.step(30);
  EXPECT_TRUE(follower->position().is_equal_approx({100, 0}));
  EXPECT_LT(angle_gap(follower->rotation(), kPi / 4), 1e-9);  // at the corner
  tree.step(90);
  EXPECT_EQ(follower->unit_offset(), 1.0);  // a run forward ends exactly at the end
  ASSERT_TRUE(tween->interpolate_property(follower, "unit_offset", 1.0, 0.0, 2.0));
  tween->start();
  tree.step(120);
  EXPECT_EQ(follower->unit_offset(), 0.0);
}
