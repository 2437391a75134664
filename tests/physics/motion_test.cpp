// Moving bodies by code: placements, teleports and the velocity drive of kinematic bodies,
// and bodies under a screen layer.
#include "engine/physics/units.h"
#include "physics_fixture.h"

namespace engine::test {
namespace {

using MotionTest = PhysicsTest;

TEST_F(MotionTest, KinematicPaddleTurnedByCodePushesARestingBall) {
  floor_body();
  RigidBody* b = ball({650, 970});
  steps(30);
  ASSERT_NEAR(b->position().x, 650, 0.5);
  // A bar hanging from a pivot at (600, 880), swung to the right by code each step.
  auto* bar = new RectangleShape();
  bar->set_extents({5, 60});
  bar->set_position({0, 60});
  auto* paddle = add_body({600, 880}, bar);
  paddle->set_mode(BodyMode::Kinematic);
  steps(1);
  for (int i = 0; i < 30; ++i) {
    paddle->set_rotation(paddle->rotation() - 0.03);
    steps(1);
  }
  EXPECT_GT(b->position().x, 680);
  EXPECT_NEAR(paddle->rotation(), -0.9, 1e-9);  // the node keeps exactly what code set
}

TEST_F(MotionTest, TeleportAcrossABallPushesNothingTheDriveOfTheSameMotionDoes) {
  for (bool teleport : {true, false}) {
    SCOPED_TRACE(teleport ? "teleport" : "velocity drive");
    StaticBody* f = floor_body();
    RigidBody* b = ball({600, 970});
    steps(30);
    RigidBody* k = box({540, 970}, {10, 10});
    k->set_mode(BodyMode::Kinematic);
    steps(1);
    if (teleport)
      k->teleport(Vec2{690, 970});
    else
      k->set_position({690, 970});
    steps(2);
    EXPECT_NEAR(k->position().x, 690, 1e-6);
    if (teleport) {
      EXPECT_NEAR(b->position().x, 600, 0.5);
      EXPECT_NEAR(b->linear_velocity().length(), 0, 1);
    } else {
      EXPECT_GT(b->linear_velocity().length(), 100);
    }
    for (Node* n : {static_cast<Node*>(f), static_cast<Node*>(b), static_cast<Node*>(k)})
      n->free_now();
  }
}

TEST_F(MotionTest, KinematicBodyTeleportedByALargeJumpDoesNotFling) {
  floor_body();
  RigidBody* b = ball({600, 970});
  steps(30);
  RigidBody* k = box({100, 960}, {40, 40});
  k->set_mode(BodyMode::Kinematic);
  steps(1);
  k->set_position({1000, 960});  // a jump beyond one step's travel lands as a placement
  steps(3);
  EXPECT_NEAR(k->position().x, 1000, 1e-6);
  EXPECT_NEAR(b->position().x, 600, 0.5);
}

TEST_F(MotionTest, ParentMovesReachTheBody) {
  auto* carrier = new Drawable();
  scene->add_child(carrier);
  RigidBody* rider = box({0, 0}, {10, 10}, carrier);
  rider->set_mode(BodyMode::Kinematic);
  RigidBody* fixed = box({0, 0}, {10, 10}, carrier);
  fixed->set_mode(BodyMode::Static);
  steps(1);
  carrier->set_position({200, 100});
  carrier->set_rotation(0.5);
  steps(1);
  // A query at the new place finds both: the world followed the carrier.
  for (RigidBody* b : {rider, fixed}) b->set_input_pickable(true);
  EXPECT_EQ(world()->pick({200, 100}).size(), 2u);
  EXPECT_TRUE(rider->position() == Vec2(0, 0));  // the local transform is untouched
  EXPECT_NEAR(rider->rotation(), 0, 1e-6);
}

// Only bodies that may have moved are synced, so every way an ancestor moves must still reach
// the world: a grandparent set by code (also for a body that joins after the move), and a
// falling body carrying a static passenger, which the world itself moves.
TEST_F(MotionTest, EveryAncestorMoveReachesTheBodiesBelow) {
  auto* grand = new Drawable();
  scene->add_child(grand);
  auto* mid = new Drawable();
  grand->add_child(mid);
  RigidBody* rider = box({0, 0}, {10, 10}, mid);
  rider->set_mode(BodyMode::Static);
  auto* carrier = ball<RigidBody>({1000, 0}, 10);
  carrier->set_gravity_scale(0);
  carrier->set_linear_velocity({0, 600});
  auto* passenger = box<StaticBody>({0, 0}, {10, 10}, carrier);
  passenger->set_collision_layer(0);
  passenger->set_collision_mask(0);
  steps(30);  // everything at rest has been synced and left alone since
  grand->set_position({300, 200});
  RigidBody* late = box({0, 50}, {10, 10}, mid);
  late->set_mode(BodyMode::Static);
  steps(1);
  for (Body* b : std::initializer_list<Body*>{rider, late, passenger}) b->set_input_pickable(true);
  auto picked = [&](Vec2 at, Body* b) {
    for (const PickHit& h : world()->pick(at))
      if (h.body == b) return true;
    return false;
  };
  EXPECT_TRUE(picked({300, 200}, rider));
  EXPECT_TRUE(picked({300, 250}, late));
  EXPECT_FALSE(picked({0, 0}, rider));
  EXPECT_GT(carrier->position().y, 300);
  EXPECT_TRUE(picked(carrier->global_position(), passenger));
}

TEST_F(MotionTest, WriteBackFollowsRotatedAndFlippedParents) {
  auto* frame = new Drawable();
  frame->set_position({500, 500});
  frame->set_rotation(kPi / 2);
  frame->set_scale({-1, 1});
  scene->add_child(frame);
  RigidBody* b = ball({10, 0}, 10, frame);
  world()->set_gravity({0, 0});
  b->set_linear_velocity({600, 0});
  b->set_angular_velocity(3);
  Vec2 start = b->global_position();
  double start_rot = b->global_rotation();
  steps(30);
  EXPECT_TRUE(b->global_position().is_equal_approx(start + Vec2(300, 0), 0.05));
  EXPECT_NEAR(phys::angle_diff(start_rot, b->global_rotation()), 1.5, 1e-3);
  EXPECT_EQ(b->scale(), Vec2(1, 1));  // the node's own scale stays as it was set
}

TEST_F(MotionTest, BodiesUnderAScreenLayerUseTheLayerCoordinates) {
  auto* layer_parent = new Drawable();
  layer_parent->set_position({5000, 5000});  // a layer ignores what is above it
  scene->add_child(layer_parent);
  auto* hud = new Node();
  hud->set_name("HUD");
  hud->set_meta("_coordinate_root", true);
  layer_parent->add_child(hud);
  RigidBody* button = box({100, 200}, {50, 20}, hud);
  button->set_mode(BodyMode::Static);
  button->set_input_pickable(true);
  RigidBody* in_world = box({100, 200}, {50, 20});
  in_world->set_mode(BodyMode::Static);
  in_world->set_input_pickable(true);
  steps(1);
  EXPECT_TRUE(button->in_screen_layer());
  EXPECT_EQ(button->world(), in_world->world());
  auto hits = world()->pick({0, 0}, {100, 200});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].body, button);
  hits = world()->pick({100, 200}, {0, 0});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].body, in_world);
}

TEST_F(MotionTest, EachSceneHasItsOwnWorld) {
  RigidBody* a = ball({0, 0});
  auto* other = new Node();
  tree.root()->add_child(other);
  auto* b = new RigidBody();
  other->add_child(b);
  EXPECT_NE(a->world(), nullptr);
  EXPECT_NE(a->world(), b->world());
  world()->set_gravity({0, -980});
  steps(30);
  EXPECT_LT(a->position().y, 0);
  EXPECT_GT(b->position().y, 0);
}

}  // namespace
}  // namespace engine::test
