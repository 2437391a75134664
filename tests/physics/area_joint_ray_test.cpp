// Areas (reports and gravity), pin joints and ray casts.
#include "engine/physics/pin_joint.h"
#include "engine/physics/ray_cast.h"
#include "physics_fixture.h"

namespace engine::test {
namespace {

using AreaTest = PhysicsTest;

// With a parent given, pos is measured in that parent's space, so {0, 0} sits right on it.
Area* circle_area(PhysicsTest& t, Vec2 pos, double radius, Node* parent = nullptr) {
  auto* c = new CircleShape();
  c->set_radius(radius);
  return t.add_body<Area>(pos, c, parent);
}

TEST_F(AreaTest, PointGravityPullsABallToTheCentreAndReportsOnce) {
  world()->set_gravity({0, 0});
  Area* field = circle_area(*this, {500, 500}, 300);
  field->set_gravity_mode(AreaGravity::Replace);
  field->set_gravity_is_point(true);
  // With point gravity a zero vector puts the centre of pull on the area itself, the {500, 500}
  // that closest is measured from.
  field->set_gravity_vector({0, 0});
  field->set_gravity(500);
  RigidBody* b = ball({300, 500}, 10);
  int entered = 0, exited = 0;
  // The comparison adds 1 only when the signal is about this ball, so other bodies would not
  // count.
  field->connect("body_entered", [&](const Args& a) { entered += a[0].as_object() == b; });
  field->connect("body_exited", [&](const Args& a) { exited += a[0].as_object() == b; });
  double closest = 1e9;
  for (int i = 0; i < 120; ++i) {
    steps(1);
    // The ball shoots through the centre and swings out again, so the smallest distance over all
    // frames is kept instead of the last one. It starts 200 px out in a field of radius 300 and
    // should not leave it, hence no exit yet.
    closest = std::min(closest, b->position().distance_to({500, 500}));
  }
  EXPECT_LT(closest, 5);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(exited, 0);
  EXPECT_TRUE(field->overlaps_body(b));
  // 1000 px from the centre is well beyond the two radii, 300 + 10; the following steps let the
  // area notice.
  b->teleport(Vec2{1500, 500});
  steps(2);
  EXPECT_EQ(exited, 1);
  EXPECT_FALSE(field->overlaps_body(b));
}

TEST_F(AreaTest, DirectionGravityReplacesOrCombinesWithTheWorld) {
  struct Case {
    AreaGravity mode;
    Vec2 velocity;  // after 61 steps; the first one only finds the overlap
  };
  // World gravity adds 980/60, about 16.3, per step. Under Replace only the first step gets it,
  // and the other 60 add 200/60 each to the left, which makes -200. Under Combine all 61 steps
  // also add world gravity, about 996 in total.
  const double g61 = 980.0 * 61 / 60, g1 = 980.0 / 60;
  for (Case c : {Case{AreaGravity::Replace, {-200, g1}}, Case{AreaGravity::Combine, {-200, g61}},
                 Case{AreaGravity::None, {0, g61}}}) {
    Area* a = circle_area(*this, {0, 0}, 5000);
    a->set_gravity_mode(c.mode);
    a->set_gravity_vector({-1, 0});
    a->set_gravity(200);
    RigidBody* b = ball({0, 0}, 10);
    steps(61);
    EXPECT_TRUE(b->linear_velocity().is_equal_approx(c.velocity, 0.5))
        << static_cast<int>(c.mode) << ": " << b->linear_velocity().x << ", "
        << b->linear_velocity().y;
    // Both go before the next case; a leftover field would pull on the next ball as well.
    a->free_now();
    b->free_now();
  }
}

TEST_F(AreaTest, AreaFollowsTheBodyItHangsUnder) {
  world()->set_gravity({0, 0});
  auto* shape = new RectangleShape();
  shape->set_extents({20, 20});
  RigidBody* carrier = add_body({100, 100}, shape);
  carrier->set_mode(BodyMode::Kinematic);
  // The trigger hangs under the shape, two levels below the carrier, and is never moved itself.
  // Its overlap can change only because the carrier's teleport reaches it through the tree.
  Area* trigger = circle_area(*this, {0, 0}, 30, shape);
  trigger->set_collision_mask(1);
  RigidBody* b = ball({600, 100}, 10);
  steps(2);
  EXPECT_FALSE(trigger->overlaps_body(b));
  carrier->teleport(Vec2{600, 100});
  steps(2);
  EXPECT_TRUE(trigger->overlaps_body(b));
}

using JointTest = PhysicsTest;

TEST_F(JointTest, PinHoldsABodyThatCanStillTurnAndRepointingMovesIt) {
  StaticBody* anchor = box<StaticBody>({500, 300}, {5, 5});
  anchor->set_name("Anchor");
  // Extents are half sizes: a centre at y 400 with a half height of 100 puts the top edge at 300,
  // exactly on the pin. That is why {0, -100} in the body's own space is the point checked later.
  RigidBody* a = box({500, 400}, {10, 100});
  a->set_name("A");
  RigidBody* b = box({800, 400}, {10, 100});
  b->set_name("B");
  auto* pin = new PinJoint();
  pin->set_position({500, 300});
  // The paths are resolved from the joint, so "../A" means a sibling of that name, and the names
  // have to be set for the joint to find its bodies.
  pin->set_node_a("../Anchor");
  pin->set_node_b("../A");
  scene->add_child(pin);
  a->set_linear_velocity({300, 0});
  steps(60);
  EXPECT_TRUE(pin->is_active());
  // The point of A that sat at the pin stays there while A swings about it.
  EXPECT_TRUE(a->to_global({0, -100}).is_equal_approx({500, 300}, 1.5));
  EXPECT_GT(std::fabs(a->rotation()), 0.1);
  // One second of free fall covers about 980 / 2 = 490 px, so B should be near 890.
  EXPECT_GT(b->position().y, 850);  // B fell freely

  // B has been falling, so it is put back and stopped first; its top edge then lies on the pin's
  // new position when the joint is pointed at it.
  b->teleport(Vec2{800, 400});
  b->set_linear_velocity({});
  pin->set_position({800, 300});
  pin->set_node_b("../B");
  steps(60);
  EXPECT_TRUE(b->to_global({0, -100}).is_equal_approx({800, 300}, 1.5));
  EXPECT_GT(a->position().y, 800);  // A is free now
}

TEST_F(JointTest, BodyPinnedToAStaticCarrierMovedByCodeIsWokenAndFollows) {
  world()->set_gravity({0, 0});
  RigidBody* carrier = box({300, 300}, {20, 20});
  carrier->set_name("Carrier");
  carrier->set_mode(BodyMode::Static);
  RigidBody* item = box({300, 400}, {20, 20});
  item->set_name("Item");
  auto* pin = new PinJoint();
  pin->set_position({300, 300});
  pin->set_node_a("../Carrier");
  pin->set_node_b("../Item");
  scene->add_child(pin);
  steps(2);
  // The item is put to sleep and checked to be asleep first, so that what wakes it afterwards can
  // only be the moving carrier.
  item->set_sleeping(true);
  steps(1);
  ASSERT_TRUE(item->sleeping());
  // The carrier is placed by code step after step, as a path follower moves a panel.
  for (int i = 0; i < 30; ++i) {
    // 30 steps of 10 px take the carrier from 300 to 600. The item must get past 450, half of that
    // way, while the 102 below allows its 100 px arm and 2 px of slack.
    carrier->set_position(carrier->position() + Vec2{10, 0});
    steps(1);
  }
  EXPECT_FALSE(item->sleeping());
  // It trails the carrier on its pin (it hangs 100 px from it) but has come along.
  EXPECT_GT(item->position().x, 450);
  EXPECT_LT(item->global_position().distance_to(carrier->global_position()), 102);
}

TEST_F(JointTest, EmptyOrUnresolvedEndsMeanNoJoint) {
  box<StaticBody>({500, 300}, {5, 5})->set_name("Anchor");
  RigidBody* a = box({500, 400}, {10, 10});
  a->set_name("A");
  auto* pin = new PinJoint();
  pin->set_node_a("../Anchor");
  pin->set_node_b("");
  scene->add_child(pin);
  steps(1);
  EXPECT_FALSE(pin->is_active());
  // A changed path is followed by a step before each check, as the joint looks up its ends while
  // the world runs.
  pin->set_node_b("../Nobody");
  steps(1);
  EXPECT_FALSE(pin->is_active());
  pin->set_node_b("../A");
  steps(1);
  EXPECT_TRUE(pin->is_active());
  // Taking a body out ends the joint; bringing it back restores it.
  scene->remove_child(a);
  steps(1);
  EXPECT_FALSE(pin->is_active());
  scene->add_child(a);
  steps(1);
  EXPECT_TRUE(pin->is_active());
  // The body is destroyed while the joint still names it; the next step has to find the end
  // missing and drop the joint.
  a->free_now();
  steps(1);
  EXPECT_FALSE(pin->is_active());
}

using RayTest = PhysicsTest;

// The target is relative to the ray: from {200, 500} with {800, 0} it reaches to {1000, 500}.
RayCast* ray_at(PhysicsTest& t, Vec2 from, Vec2 to) {
  auto* r = new RayCast();
  r->set_position(from);
  r->set_cast_to(to);
  t.scene->add_child(r);
  return r;
}

TEST_F(RayTest, PointNormalMaskAndExclusions) {
  world()->set_gravity({0, 0});
  RigidBody* near_box = box({500, 500}, {50, 50});
  RigidBody* far_box = box({800, 500}, {50, 50});
  RayCast* r = ray_at(*this, {200, 500}, {800, 0});
  steps(1);
  ASSERT_TRUE(r->is_colliding());
  EXPECT_EQ(r->collider(), near_box);
  // The near box spans 450 to 550, so the ray meets its left face at 450, and the normal points
  // back at the ray.
  EXPECT_TRUE(r->collision_point().is_equal_approx({450, 500}, 1e-3));
  EXPECT_TRUE(r->collision_normal().is_equal_approx({-1, 0}, 1e-5));

  r->add_exception(near_box);
  // Casts again at once, so a changed exception or mask shows without stepping the world.
  r->force_update();
  EXPECT_EQ(r->collider(), far_box);
  EXPECT_TRUE(r->collision_point().is_equal_approx({750, 500}, 1e-3));
  r->clear_exceptions();

  // A ray sees a body whose layer or mask shares a bit with the ray's mask.
  near_box->set_collision_layer(0);
  near_box->set_collision_mask(1);  // a wall that only carries mask bits
  r->force_update();
  EXPECT_EQ(r->collider(), near_box);
  // Now the near box carries only bit 2 and the far one only bit 4, and the ray's default mask has
  // neither, so it passes both. Setting the mask to 4 brings back the far box alone.
  near_box->set_collision_mask(2);
  far_box->set_collision_layer(4);
  far_box->set_collision_mask(4);
  r->force_update();
  EXPECT_FALSE(r->is_colliding());
  r->set_collision_mask(4);
  r->force_update();
  EXPECT_EQ(r->collider(), far_box);
}

TEST_F(RayTest, RotatedRayAndAreasAreIgnored) {
  world()->set_gravity({0, 0});
  circle_area(*this, {500, 500}, 100);
  RigidBody* target = box({500, 800}, {50, 50});
  RayCast* r = ray_at(*this, {500, 500}, {600, 0});
  // A quarter turn makes {600, 0} point down the screen to {500, 1100}. The ray starts in the
  // middle of the area yet reports the box, whose top face is at 800 - 50 = 750.
  r->set_rotation(kPi / 2);  // cast_to is in the ray's own frame
  steps(1);
  ASSERT_TRUE(r->is_colliding());
  EXPECT_EQ(r->collider(), target);
  EXPECT_TRUE(r->collision_point().is_equal_approx({500, 750}, 1e-3));
  // A ray of zero length hits nothing.
  r->set_cast_to({0, 0});
  r->force_update();
  EXPECT_FALSE(r->is_colliding());
}

}  // namespace
}  // namespace engine::test
