// The placed object as a physics body: entering the scene, the work of every step (tick
// event, pending move with pin mode, motor drive), gravity, and collisions from real contacts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "fixture.h"
#include "runtime/obj/axle.h"
#include "runtime/obj/placed_object.h"

using namespace game;
using engine::Vec2;
using objtest::make_body;
using objtest::Scene;

namespace {
PlacedObject* body(Scene& s, const std::string& name, Vec2 pos, double radius = 20) {
  return make_body<PlacedObject>(s.root->objects, name, pos, radius);
}

// Moved only by code: no gravity, awake as a writer of a pending move leaves it.
void kinematic(PlacedBase* b) {
  b->set_mode(engine::BodyMode::Kinematic);
  b->set_sleeping(false);
}

// Simulated and awake, as play leaves a marble.
void rigid(PlacedBase* b) {
  b->set_mode(engine::BodyMode::Rigid);
  b->set_sleeping(false);
}

void request(PlacedObject* o, Vec2 v, int op, engine::Value pinmode = false) {
  // Fills in the move the way game code leaves it pending: nothing moves here, and the next
  // physics step carries it out. `pos_op` is 0 to set, 1 to add, 2 to subtract, 3 to multiply and
  // 4 to divide. The body is woken because a sleeping one would keep the request pending.
  o->new_pos = v;
  o->pos_op = op;
  o->tp_pinmode = pinmode;
  o->teleport_state = true;
  o->set_sleeping(false);
}

// A joint child of `a` named after `b`, holding the two.
engine::PinJoint* pin(PlacedObject* a, PlacedObject* b) {
  auto* j = new engine::PinJoint();
  j->set_name(b->name());
  // Both paths are relative to the joint: ".." is `a`, and "../../" leads to the parent of `a`.
  // The two bodies must therefore be siblings, and `b` needs its final name before this call.
  j->set_node_a("..");
  j->set_node_b("../../" + b->name());
  a->add_child(j);
  // Only `a` is marked as pinned. A test that wants both bodies marked calls this twice with the
  // arguments swapped.
  a->is_pinned = true;
  return j;
}
}  // namespace

// ---- entering and the step ------------------------------------------------------------------

TEST(Body, EntersStaticReportingContactsAndJoinsTheSpawnGroupOnlyInPlay) {
  for (bool playing : {false, true}) {
    Scene s;
    if (playing) s.play();
    PlacedObject* o = body(s, "5", {100, 100});
    auto* a = make_body<Axle>(s.root->objects, "6", {200, 100}, 10);
    EXPECT_EQ(o->mode(), engine::BodyMode::Static);
    EXPECT_EQ(a->mode(), engine::BodyMode::Static);
    EXPECT_TRUE(o->contact_monitor());
    EXPECT_EQ(o->contacts_reported(), 10);
    EXPECT_EQ(o->is_in_group("spawned_on_test"), playing);
    EXPECT_EQ(a->is_in_group("spawned_on_test"), playing);
    // Taken out and added back during play it keeps the group it had.
    s.play();
    // By now both passes are playing. The body that entered before play must still be outside the
    // group after it returns, so coming back does not count as spawning.
    s.root->objects->remove_child(o);
    s.root->objects->add_child(o);
    EXPECT_EQ(o->is_in_group("spawned_on_test"), playing);
  }
}

TEST(Body, TickEventFiresOncePerStepWhileAwakeAndPlaying) {
  Scene s;
  PlacedObject* o = body(s, "5", {100, 100});
  // The rates stand in the order tick, collision, click, the same order as the indices passed to
  // `count`. With 100 the event fires on each step, so three frames give exactly three events.
  o->record.set_rates(engine::Array{100, 0, 0});
  kinematic(o);
  s.frames(3);
  EXPECT_EQ(s.root->count(0), 0);  // not playing
  s.play();
  s.frames(3);
  EXPECT_EQ(s.root->count(0), 3);
  // A static body is skipped by the step, so its tick event stops although play goes on.
  o->set_mode(engine::BodyMode::Static);  // no force integration at all
  s.frames(3);
  EXPECT_EQ(s.root->count(0), 3);
}

// ---- moves and pins -------------------------------------------------------------------------

TEST(Body, PendingMoveIsAppliedAtTheNextIntegration) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    Vec2 v;
    int op;
    Vec2 expect;
  } cases[] = {
      {"set", {300, 50}, 0, {300, 50}},
      {"add", {10, 0}, 1, {110, 200}},
      {"subtract", {10, 20}, 2, {90, 180}},
      {"multiply", {2, 0.5}, 3, {200, 100}},
      {"divide", {4, 8}, 4, {25, 25}},
      {"divide by zero keeps that coordinate", {0, 2}, 4, {100, 100}},
      {"a position that is not finite never reaches physics", {nan, 5}, 0, {100, 200}},
  };
  for (const Case& c : cases) {
    Scene s;
    s.play();
    PlacedObject* o = body(s, "5", {100, 200});
    kinematic(o);
    s.frames(1);
    request(o, c.v, c.op);
    // Writing the request must not move the body by itself.
    EXPECT_EQ(o->global_position(), Vec2(100, 200)) << c.what << ": not before the step";
    s.frames(1);
    EXPECT_NEAR(o->global_position().x, c.expect.x, 1e-3) << c.what;
    EXPECT_NEAR(o->global_position().y, c.expect.y, 1e-3) << c.what;
    // The flag is cleared for the refused move as well, so a bad request is not tried again on
    // later steps.
    EXPECT_FALSE(o->teleport_state) << c.what;
    // If the flag survived, the "add" row would drift on to 120 and 130.
    s.frames(2);  // applied once only
    EXPECT_NEAR(o->global_position().x, c.expect.x, 1e-3) << c.what;
  }
}

TEST(Body, PendingMoveOfASleepingBodyWaitsForItToWake) {
  Scene s;
  s.play();
  PlacedObject* o = body(s, "5", {100, 200});
  rigid(o);
  // Without gravity the pending move is the one thing that can change the position.
  o->set_gravity_scale(0);
  s.frames(1);
  o->set_sleeping(true);
  // The fields are written by hand because `request` would wake the body.
  o->new_pos = {50, 0};
  o->pos_op = 1;
  o->teleport_state = true;
  s.frames(3);
  EXPECT_TRUE(o->teleport_state);
  EXPECT_NEAR(o->global_position().x, 100, 1e-3);
  o->set_sleeping(false);
  s.frames(1);
  EXPECT_NEAR(o->global_position().x, 150, 1e-3);
}

TEST(Body, PinModeMovesThePinnedGroupAndReattachesItsJoints) {
  for (bool with_group : {false, true}) {
    Scene s;
    s.play();
    PlacedObject* a = body(s, "1", {100, 100});
    PlacedObject* b = body(s, "2", {200, 100});
    // One joint in each direction, so that the test can see joints on both bodies being released,
    // not just those of the body that was asked to move.
    engine::PinJoint* ab = pin(a, b);
    engine::PinJoint* ba = pin(b, a);
    kinematic(a);
    kinematic(b);
    s.frames(1);
    // The pin mode decides whether `b` comes along. Adding (50, 30) takes `a` to (150, 130) in
    // both passes; `b` goes from (200, 100) to (250, 130) with the group and stays put without it.
    request(a, {50, 30}, 1, with_group);
    s.frames(1);
    EXPECT_NEAR(a->global_position().x, 150, 1e-3);
    EXPECT_NEAR(a->global_position().y, 130, 1e-3);
    Vec2 expect_b = with_group ? Vec2(250, 130) : Vec2(200, 100);
    EXPECT_NEAR(b->global_position().x, expect_b.x, 1e-3) << with_group;
    EXPECT_NEAR(b->global_position().y, expect_b.y, 1e-3) << with_group;
    // Nothing may stay pending on `b`, or it would move a second time on the next step.
    EXPECT_FALSE(b->teleport_state);
    // Both joints were let go, then the group went to the root to be re-attached.
    EXPECT_EQ(ab->node_b(), "");
    EXPECT_EQ(ba->node_b(), "");
    // One call hands over both bodies, whether or not the group moved. The selection list must be
    // empty afterwards.
    EXPECT_EQ(s.root->reconnects, 1);
    EXPECT_EQ(s.root->reconnected.size(), 2u);
    EXPECT_EQ(s.root->current_sel_objs.size(), 0u);
  }
}

TEST(Body, PinnedMultiplyMovesTheGroupWithoutTearingIt) {
  Scene s;
  s.play();
  PlacedObject* a = body(s, "1", {100, 100});
  PlacedObject* b = body(s, "2", {200, 150});
  pin(a, b);
  kinematic(a);
  kinematic(b);
  s.frames(1);
  // The product is worked out for `a` alone: (100, 100) times (2, 3) is (200, 300), a shift of
  // (100, 200). The same shift takes `b` to (300, 350). Multiplying `b` by itself would give (400,
  // 450) and pull the pair apart.
  request(a, {2, 3}, 3, true);
  s.frames(1);
  EXPECT_NEAR(a->global_position().x, 200, 1e-3);
  EXPECT_NEAR(a->global_position().y, 300, 1e-3);
  EXPECT_NEAR(b->global_position().x, 300, 1e-3);
  EXPECT_NEAR(b->global_position().y, 350, 1e-3);
}

// ---- axles, gravity and contacts ------------------------------------------------------------

TEST(Body, MotorAxleDrivesItsBodiesAndChainsWhateverHitsThem) {
  Scene s;
  s.play();
  auto* motor = make_body<Axle>(s.root->objects, "1", {300, 300}, 10);
  motor->motor = true;
  // Speed times direction gives the target of -2 that the driven bodies must reach.
  motor->motor_speed = 2;
  motor->motor_dir = -1;
  motor->motor_torque = 5000;
  auto* chained = make_body<Axle>(s.root->objects, "2", {600, 300}, 10);
  chained->axle = true;
  // A body can be tied to a motor in two ways: `chained` gives the motor's name in `axle_id`,
  // while `spinner` holds the object itself in `axle_nodes`.
  chained->axle_id = "1";
  kinematic(chained);
  // The box is given by half its size, so the arm reaches from x = 200 to 400 and the ball at x =
  // 380 comes down over it.
  PlacedObject* spinner = make_body<PlacedObject>(s.root->objects, "3", {300, 300}, 0, {100, 10});
  spinner->axle = true;
  spinner->axle_nodes = engine::Array{engine::Value(motor)};
  rigid(spinner);
  spinner->set_gravity_scale(0);
  // A ball dropped on the spinner's arm.
  PlacedObject* ball = body(s, "4", {380, 200}, 15);
  rigid(ball);
  s.frames(60);
  // Read after the step, so the ball's last push shows a little.
  EXPECT_NEAR(spinner->angular_velocity(), -2, 0.02);
  EXPECT_NEAR(chained->angular_velocity(), -2, 1e-4);
  // With the motor on, the drive would pull the speed back to -2. The frame after switching it off
  // lets the step release the bodies before the impulse arrives.
  motor->motor = false;  // the bodies keep what they have and are free again
  s.frames(1);
  spinner->apply_torque_impulse(1e6);
  s.frames(1);
  EXPECT_GT(std::fabs(spinner->angular_velocity() + 2), 0.01);
}

TEST(Body, GravityByDirection) {
  struct Case {
    int dir;
    double strength;
    double scale;
    Vec2 force;
    int stored_dir;
  } cases[] = {
      {1, 1, 1, {0, 0}, 1},      {-1, 2, -2, {0, 0}, -1}, {0, 1, 0, {0, 0}, 0},
      {2, 0.5, 0, {-490, 0}, 2}, {3, 1, 0, {980, 0}, 3},  {1, 0, 0, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    Scene s;
    PlacedObject* o = body(s, "5", {100, 100});
    o->apply_gravity(c.dir, c.strength);
    EXPECT_DOUBLE_EQ(o->gravity_scale(), c.scale) << c.dir << " " << c.strength;
    EXPECT_EQ(o->applied_force(), c.force) << c.dir << " " << c.strength;
    EXPECT_EQ(o->grav_dir, c.stored_dir) << c.dir << " " << c.strength;
  }
}

TEST(Body, ContactFiresTheCollisionEventWhenLayersMatch) {
  struct Case {
    uint32_t obj_mask, ball_layer;
    // The first row fires although 00001 and 00010 have no bit in common, so the event's rule is
    // more than a plain AND of mask and layer. The second row has no common bit either and stays
    // silent.
    bool fires;
  } cases[] = {{0b00001, 0b00010, true}, {0b10101, 0b01010, false}, {0b00011, 0b00011, true}};
  for (const Case& c : cases) {
    Scene s;
    s.play();
    PlacedObject* floor = make_body<PlacedObject>(s.root->objects, "1", {540, 600}, 0, {500, 20});
    floor->record.set_rates(engine::Array{0, 100, 0});
    // The contact signal is wired to the floor's own handler, which decides whether the event
    // fires.
    floor->connect("body_entered", floor->id(), "_on_Body_body_entered");
    floor->set_mode(engine::BodyMode::Kinematic);
    // Physically they touch whatever the layer rule of the event says.
    floor->set_collision_layer(0b11111);
    floor->set_collision_mask(c.obj_mask);
    PlacedObject* ball = body(s, "2", {540, 400});
    ball->set_collision_layer(c.ball_layer);
    ball->set_collision_mask(0b11111);
    rigid(ball);
    s.frames(60);
    // Exactly one event is expected over the whole second, not one for each frame of contact.
    EXPECT_EQ(s.root->count(1), c.fires ? 1 : 0) << c.obj_mask << " " << c.ball_layer;
    if (c.fires) {
      EXPECT_EQ(s.root->events.back().body, ball->id());
    }
  }
}

// ---- selection and size ---------------------------------------------------------------------

TEST(Body, SelectionCornersFrameTheSpriteAndTheHighlightComesAndGoes) {
  Scene s;
  auto* cam = new engine::Camera();
  s.root->add_child(cam);
  s.root->cam = cam;
  cam->set_zoom({2, 2});
  PlacedObject* o = body(s, "5", {100, 100});
  auto* face = dynamic_cast<engine::Sprite*>(o->sprite());
  face->set_texture(engine::Texture::solid(100, 50, {1, 1, 1, 1}));
  // The negative factor mirrors the sprite. The frame must use its absolute value: 100 * 0.5 by 50
  // * 2 gives the size (50, 100) expected below.
  face->set_scale({-0.5, 2});
  o->selection_visible(true);
  auto* sel = o->find_child_of<engine::Drawable>("Select");
  ASSERT_TRUE(sel);
  EXPECT_TRUE(sel->visible());
  for (const char* n : {"Corner1", "Corner2"}) {
    auto* c = sel->find_child_of<engine::Sprite>(n);
    ASSERT_TRUE(c) << n;
    EXPECT_EQ(c->region.position, Vec2(10, 10)) << n;
    EXPECT_EQ(c->region.size, Vec2(50, 100)) << n;
  }
  EXPECT_EQ(face->effect(), engine::Effect::SelectionHighlight);
  // A second call must reuse the existing "Select" child, so the number of children stays at 2.
  o->selection_visible(true);  // once only
  EXPECT_EQ(o->child_count(), 2u);
  // Hiding keeps the node, which is why `sel` can still be read.
  o->selection_visible(false);
  EXPECT_FALSE(sel->visible());
  EXPECT_EQ(face->effect(), engine::Effect::None);
}

TEST(Body, ShrunkToNothingItStopsCollidingAndGrowsBackWhole) {
  Scene s;
  s.play();
  PlacedObject* floor = make_body<PlacedObject>(s.root->objects, "1", {540, 1020}, 0, {500, 20});
  floor->set_scale({0, 0});
  PlacedObject* ball = body(s, "2", {540, 900});
  ball->set_mode(engine::BodyMode::Rigid);
  ball->set_sleeping(false);
  s.frames(30);
  // The floor's top edge is at 1020 - 20 = 1000. A ball of radius 20 held by it would rest at 980,
  // so a centre below 1000 means that it went through.
  EXPECT_GT(ball->global_position().y, 1000);  // fell through where the floor was
  ball->teleport({540, 900});
  // Clears the speed gained in the fall, so the second drop starts from rest like the first.
  ball->set_linear_velocity({});
  floor->set_scale({1, 1});
  s.frames(60);
  EXPECT_NEAR(ball->global_position().y, 980, 2);
}
