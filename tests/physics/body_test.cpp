// Rigid bodies in the world: filter, modes, forces, the integration hook, sleeping and the
// lifecycle rules.
#include "physics_fixture.h"

namespace engine::test {
namespace {

using BodyTest = PhysicsTest;

// Velocity updated before position makes the fall 980/3600 × (1 + … + 60) ≈ 498 px in 60 steps,
// about 8 more than the continuous 490, so the tolerance of 10 leaves little to spare.
TEST_F(BodyTest, FallsWithWorldGravityInPixels) {
  RigidBody* b = ball({100, 100});
  steps(60);
  // One second of 980 px/s² from rest: v = 980, y ≈ 100 + 490 (a little more with the
  // discrete step).
  EXPECT_NEAR(b->linear_velocity().y, 980, 1);
  EXPECT_NEAR(b->position().y, 100 + 490, 10);
  EXPECT_EQ(world()->gravity(), Vec2(0, 980));
}

// ---- filter ---------------------------------------------------------------------------------

struct FilterCase {
  // A is the floor and B the ball; each number is a bit set in which one shared bit is enough for
  // a match.
  uint32_t layer_a, mask_a, layer_b, mask_b;
  bool collide;
};

// The empty TestBody keeps this class concrete; the class that TEST_P generates from it overrides
// the body again with the real test.
class FilterTable : public PhysicsTest, public ::testing::WithParamInterface<FilterCase> {
  void TestBody() override {}
};

// A pair collides when layer_a & mask_b or layer_b & mask_a is non-zero. For {4, 1, 2, 8} both 4 &
// 8 and 2 & 1 are 0, so the ball falls through.
TEST_P(FilterTable, OneMatchingSideIsEnough) {
  FilterCase c = GetParam();
  StaticBody* f = floor_body();
  f->set_collision_layer(c.layer_a);
  f->set_collision_mask(c.mask_a);
  RigidBody* b = ball({540, 900});
  b->set_collision_layer(c.layer_b);
  b->set_collision_mask(c.mask_b);
  // 90 steps are 1.5 s, a free fall of about 1100 px. A ball that misses the floor ends near y =
  // 2000, while a held one rests at 1000 - 30 = 970, so the two outcomes cannot be confused.
  steps(90);
  if (c.collide)
    EXPECT_NEAR(b->position().y, 970, 2);
  else
    EXPECT_GT(b->position().y, 1100);
}

INSTANTIATE_TEST_SUITE_P(Pairs, FilterTable,
                         ::testing::Values(FilterCase{1, 1, 1, 1, true},
                                           FilterCase{1, 0, 0, 1, true},  // B's mask sees A
                                           FilterCase{0, 1, 1, 0, true},  // A's mask sees B
                                           FilterCase{0, 2, 0, 2, false},
                                           FilterCase{4, 1, 2, 8, false},
                                           FilterCase{0, 0, 0xFFFFFFFF, 0xFFFFFFFF, false},
                                           FilterCase{1u << 31, 0, 0, 1u << 31, true}));

TEST_F(BodyTest, ExceptionsStopAPairAndRemovingThemRestoresIt) {
  StaticBody* f = floor_body();
  RigidBody* b = ball({540, 900});
  b->add_collision_exception(f);
  EXPECT_TRUE(f->has_collision_exception(b));  // symmetric
  // In 40 steps a free ball drops about 220 px. At y = 1030 its upper edge has passed the floor's
  // top edge, so it cannot merely be sinking in a little.
  steps(40);
  EXPECT_GT(b->position().y, 1030);  // fell through the floor
  b->remove_collision_exception(f);
  EXPECT_FALSE(f->has_collision_exception(b));
  b->teleport(Vec2{540, 900});
  // The fall built up roughly 650 px/s. Zeroing it makes the second drop start from rest like the
  // first, so only the removed exception differs.
  b->set_linear_velocity({0, 0});
  steps(90);
  EXPECT_NEAR(b->position().y, 970, 2);
}

TEST_F(BodyTest, ChangingAMaskRefiltersARestingContact) {
  floor_body();
  RigidBody* b = ball({540, 960});
  steps(60);
  ASSERT_NEAR(b->position().y, 970, 2);
  // With sleep ruled out, the fall below depends on the contact being filtered again and not on
  // whether a mask change wakes a resting body.
  b->set_can_sleep(false);
  b->set_collision_mask(0);
  // Clearing the mask alone would not do: one matching side is enough, so the floor's mask could
  // still see the ball's layer.
  b->set_collision_layer(0);
  steps(30);
  EXPECT_GT(b->position().y, 1000);
}

TEST_F(BodyTest, ExceptionListsAndClearAllAmongManyBodies) {
  std::vector<RigidBody*> marbles;
  for (int i = 0; i < 100; ++i) marbles.push_back(ball({20.0 * i, 0}, 5));
  // Each pair is added once, from the lower index. The last marble never makes a call itself, so
  // its 99 entries exist only because exceptions are symmetric.
  for (size_t i = 0; i < marbles.size(); ++i)
    for (size_t j = i + 1; j < marbles.size(); ++j) marbles[i]->add_collision_exception(marbles[j]);
  EXPECT_EQ(marbles[7]->collision_exceptions().size(), 99u);
  EXPECT_TRUE(marbles[99]->has_collision_exception(marbles[0]));
  marbles[0]->clear_collision_exceptions();
  EXPECT_TRUE(marbles[0]->collision_exceptions().empty());
  EXPECT_FALSE(marbles[99]->has_collision_exception(marbles[0]));
  // Marble 99 counts down from 99: clearing marble 0's list takes one entry from it, and freeing
  // marble 5 takes another, which leaves 97.
  EXPECT_EQ(marbles[99]->collision_exceptions().size(), 98u);
  marbles[5]->free_now();  // a freed partner leaves every list
  EXPECT_EQ(marbles[99]->collision_exceptions().size(), 97u);
}

// ---- modes, forces and mass -----------------------------------------------------------------

TEST_F(BodyTest, ModeChangeInAContactReportLandsAtTheEndOfTheFrame) {
  // A static ledge is hit by a falling ball; its handler makes it rigid and moves it.
  auto* ledge = box<RigidBody>({540, 600}, {100, 10});
  // The ledge's top is at y = 590 and the ball's lower edge starts at 530. Falling those 60 px
  // takes about 21 steps, well inside the 60 allowed below.
  ledge->set_mode(BodyMode::Static);
  RigidBody* b = ball({540, 500});
  b->set_contact_monitor(true);
  int hits = 0;
  BodyMode during = BodyMode::Rigid;
  b->connect("body_entered", [&](const Args& a) {
    if (a[0].as_object() != ledge) return;
    ++hits;
    ledge->set_mode(BodyMode::Rigid);
    ledge->set_position({300, 600});
    // Read straight after the setters, while the report is still running, to record that the
    // change has not been applied yet.
    during = ledge->physics_mode();
  });
  // Stopping at the first hit means the checks see the state at the end of the very frame in which
  // the handler ran.
  for (int i = 0; i < 60 && !hits; ++i) steps(1);
  ASSERT_EQ(hits, 1);
  EXPECT_EQ(during, BodyMode::Static);                // not inside the step's reports
  EXPECT_EQ(ledge->physics_mode(), BodyMode::Rigid);  // by the end of that frame
  EXPECT_EQ(ledge->position(), Vec2(300, 600));       // placed together with the mode
  steps(30);
  EXPECT_GT(ledge->position().y, 650);  // it falls now
}

TEST_F(BodyTest, ConstantForceIsAForce) {
  const double g = world()->gravity_magnitude();
  // A push of 490 for one second gives -490 px/s at mass 1 and -245 at mass 2. Were the value
  // taken as an acceleration, both bodies would reach -490.
  for (double mass : {1.0, 2.0}) {
    RigidBody* b = ball({500, 200});
    b->set_mass(mass);
    b->set_gravity_scale(0);
    b->set_applied_force({-g * 0.5, 0});
    steps(60);
    EXPECT_NEAR(b->linear_velocity().x, -g * 0.5 / mass, 1) << "mass " << mass;
    EXPECT_NEAR(b->linear_velocity().y, 0, 1e-6);
    // The next ball is made at the same place, so this one has to be gone or the two would
    // overlap.
    b->free_now();
  }
}

TEST_F(BodyTest, MassIsNeverTakenFromTheShapeArea) {
  // The radii differ tenfold and the areas a hundredfold. An impulse of 100 must still give both
  // 100 px/s, which also fixes the default mass at 1.
  RigidBody* small = ball({100, 100}, 10);
  RigidBody* big = ball({400, 100}, 100);
  for (RigidBody* b : {small, big}) {
    b->set_gravity_scale(0);
    b->apply_central_impulse({100, 0});
  }
  steps(1);
  EXPECT_NEAR(small->linear_velocity().x, 100, 0.5);
  EXPECT_NEAR(big->linear_velocity().x, 100, 0.5);
}

// ---- the integration hook and turning -------------------------------------------------------

struct Hooked : RigidBody {
  // May stay empty; the hook then only counts its calls and leaves the state as it was given.
  std::function<void(BodyState&)> fn;
  int calls = 0;
  void integrate_forces(BodyState& s) override {
    ++calls;
    if (fn) fn(s);
  }
};

TEST_F(BodyTest, IntegrationHookWritesPositionAndAngularVelocity) {
  auto* b = ball<Hooked>({100, 100});
  b->set_gravity_scale(0);
  bool done = false;
  b->fn = [&](BodyState& s) {
    EXPECT_DOUBLE_EQ(s.step, 1.0 / 60.0);
    // Only the first call writes. The second step must carry on from the stored values, which
    // shows that they outlive the step they were written in.
    if (done) return;
    done = true;
    s.transform.origin = {300, 400};
    s.angular_velocity = 2;
  };
  steps(2);
  EXPECT_NEAR(b->position().x, 300, 1e-3);
  EXPECT_NEAR(b->position().y, 400, 1e-3);
  EXPECT_NEAR(b->angular_velocity(), 2, 1e-4);
  // The velocity written in the first hook already turns the body in that same step, so both steps
  // count: 2 rad/s × 2/60 s ≈ 0.067 rad.
  EXPECT_NEAR(b->rotation(), 2.0 * 2 / 60.0, 1e-4);
  EXPECT_EQ(b->calls, 2);
}

TEST_F(BodyTest, HookRunsOnlyForAwakeBodies) {
  auto* b = ball<Hooked>({100, 100});
  b->set_sleeping(true);
  steps(5);
  EXPECT_EQ(b->calls, 0);
  // Giving a velocity wakes the body, so the next step runs the hook exactly once.
  b->set_linear_velocity({10, 0});
  steps(1);
  EXPECT_EQ(b->calls, 1);
}

TEST_F(BodyTest, InertiaChangesHowATorqueTurnsTheBody) {
  // Runs one body from rest for half a second and returns its angular velocity. The body is freed
  // before returning because every run uses the same spot.
  auto turned = [&](double inertia) {
    RigidBody* b = box({500, 500}, {20, 20});
    b->set_gravity_scale(0);
    b->set_inertia(inertia);
    b->set_applied_torque(1000);
    steps(30);
    double w = b->angular_velocity();
    b->free_now();
    return w;
  };
  // An inertia of 0 asks for the value computed from shape and mass. The extents are half sizes,
  // so {20, 20} is the 40 px square used below.
  double computed = turned(0);
  double heavy = turned(1000);
  double light = turned(100);
  EXPECT_NEAR(light / heavy, 10, 0.01);  // ω = τ t / I
  EXPECT_NEAR(light, 1000 * 0.5 / 100, 0.01);
  // A 40 px square of mass 1: I = (40² + 40²) / 12.
  EXPECT_NEAR(computed, 1000 * 0.5 / (3200.0 / 12), 0.01);
}

TEST_F(BodyTest, HookCanSetTheInertia) {
  auto* b = box<Hooked>({500, 500}, {20, 20});
  b->set_gravity_scale(0);
  b->set_applied_torque(1000);
  // Written on every call, unlike a one-time change. The result is 1000 × 0.5 / 100 = 5 rad/s,
  // where the computed inertia would give about 1.9.
  b->fn = [](BodyState& s) { s.inverse_inertia = 1.0 / 100; };
  steps(30);
  EXPECT_NEAR(b->angular_velocity(), 1000 * 0.5 / 100, 0.05);
}

TEST_F(BodyTest, FixedRotationDoesNotTurn) {
  RigidBody* b = box({500, 500}, {20, 20});
  b->set_fixed_rotation(true);
  b->set_applied_torque(1000);
  // The same torque turns a free twin, so the torque is really there.
  RigidBody* twin = box({700, 500}, {20, 20});
  twin->set_applied_torque(1000);
  steps(20);
  EXPECT_DOUBLE_EQ(b->rotation(), 0);
  // The twin's inertia is about 267, so in a third of a second it turns roughly 0.2 rad, far above
  // the threshold.
  EXPECT_GT(std::abs(twin->rotation()), 0.01);
}

// ---- sleeping and the lifecycle -------------------------------------------------------------

TEST_F(BodyTest, SleepingBodyWakesWhenHitGivenVelocityOrModeChanged) {
  floor_body();
  // Placed exactly at its resting height, so it has nowhere to fall while asleep.
  RigidBody* sleeper = ball({540, 970});
  sleeper->set_sleeping(true);
  steps(10);
  ASSERT_TRUE(sleeper->sleeping());

  RigidBody* hammer = ball({540, 700});
  hammer->set_linear_velocity({0, 600});
  // The hammer has 210 px to cover between the two surfaces, about 18 steps at 600 px/s plus
  // gravity. The bound of 60 only ends the loop if the sleeper never wakes.
  for (int i = 0; i < 60 && sleeper->sleeping(); ++i) steps(1);
  EXPECT_FALSE(sleeper->sleeping()) << "when hit";

  sleeper->set_sleeping(true);
  sleeper->set_linear_velocity({50, 0});
  // No step runs in between: the setter itself must wake the body. The mode change below is
  // checked after a step.
  EXPECT_FALSE(sleeper->sleeping()) << "when given a velocity";

  sleeper->set_sleeping(true);
  sleeper->set_mode(BodyMode::Kinematic);
  steps(1);
  EXPECT_FALSE(sleeper->sleeping()) << "when its mode changes";
}

TEST_F(BodyTest, StaticModeStopsTheBodyAndKeepsVelocitiesSetMeanwhile) {
  RigidBody* b = ball({100, 100});
  b->set_mode(BodyMode::Static);
  steps(1);
  b->set_linear_velocity({120, 0});  // stored for when it moves again
  steps(10);
  // Compared exactly, since a static body must not drift at all, whatever velocity is stored in
  // it.
  EXPECT_EQ(b->position(), Vec2(100, 100));
  b->set_mode(BodyMode::Rigid);
  b->set_gravity_scale(0);
  steps(1);
  EXPECT_NEAR(b->linear_velocity().x, 120, 1e-3);
}

TEST_F(BodyTest, ReparentingAndReaddingKeepVelocityModeAndExceptions) {
  auto* holder = new Drawable();
  holder->set_position({1000, 0});
  scene->add_child(holder);
  RigidBody* b = ball({100, 100});
  RigidBody* other = ball({600, 100});
  b->set_gravity_scale(0);
  b->set_linear_velocity({50, 0});
  b->set_angular_velocity(1.5);
  b->add_collision_exception(other);
  steps(2);
  Vec2 global = b->global_position();

  // The holder sits at x = 1000, so the local position must be rewritten to about -898 for the
  // global one to stay near 101.7.
  b->reparent(holder);
  EXPECT_TRUE(b->global_position().is_equal_approx(global, 1e-9));
  EXPECT_NEAR(b->linear_velocity().x, 50, 1e-3);
  EXPECT_NEAR(b->angular_velocity(), 1.5, 1e-4);
  EXPECT_TRUE(b->has_collision_exception(other));

  Node* parent = b->parent();
  parent->remove_child(b);
  // The body is outside the tree here, so its velocity has to be readable without a place in a
  // world.
  EXPECT_NEAR(b->linear_velocity().x, 50, 1e-3);
  b->set_mode(BodyMode::Kinematic);
  parent->add_child(b);
  EXPECT_EQ(b->physics_mode(), BodyMode::Kinematic);
  EXPECT_NEAR(b->linear_velocity().x, 50, 1e-3);
  steps(1);
  // Neither the reparenting nor the re-adding may shift the body. The only motion since the
  // snapshot is one kinematic step of 50/60 ≈ 0.83 px.
  EXPECT_TRUE(b->global_position().is_equal_approx(global + Vec2(50.0 / 60, 0), 1e-3));
}

TEST_F(BodyTest, ReportsFollowTheCapAndFireOncePerContact) {
  floor_body();
  RigidBody* b = ball({540, 900});
  b->set_contact_monitor(true);
  b->set_contacts_reported(1);
  RigidBody* second = ball({540 + 61, 900});
  (void)second;
  int entered = 0, exited = 0;
  b->connect("body_entered", [&](const Args&) { ++entered; });
  b->connect("body_exited", [&](const Args&) { ++exited; });
  steps(90);
  EXPECT_EQ(entered, 1);  // the floor; the neighbour waits for a free slot
  EXPECT_EQ(b->colliding_bodies().size(), 1u);
  b->teleport(Vec2{100, 300});
  steps(2);
  EXPECT_GE(exited, 1);
}

TEST_F(BodyTest, BodyTakenOutByAHandlerGetsNoFurtherReports) {
  floor_body();
  // The post's top is at y = 960, above the floor's, so the ball meets it first, after falling 30
  // px.
  StaticBody* post = box<StaticBody>({540, 980}, {5, 20});
  RigidBody* b = ball({540, 900});
  b->set_contact_monitor(true);
  (void)post;
  int reports = 0;
  b->connect("body_entered", [&](const Args&) {
    ++reports;
    b->parent()->remove_child(b);
  });
  steps(60);
  EXPECT_EQ(reports, 1);
  // remove_child took the body out of the tree, so the tree no longer frees it and the test has
  // to.
  delete b;
}

TEST_F(BodyTest, FreeingTheOtherBodyInAHandlerDropsItsPendingReports) {
  StaticBody* f = floor_body();
  std::vector<RigidBody*> balls;
  int n = 0;
  for (int i = 0; i < 5; ++i) {
    // Centres 70 px apart with radius 30 keep the balls from touching each other. All start 10 px
    // above the floor and so land in the same step.
    balls.push_back(ball({300.0 + 70 * i, 960}));
    balls.back()->set_contact_monitor(true);
    balls.back()->connect("body_entered", [&](const Args& a) {
      ++n;
      // The first handler frees the floor while the other four reports naming it are still
      // waiting; those must be dropped, not delivered with a dead body.
      if (Object* o = a[0].as_object()) static_cast<Node*>(o)->free_now();
    });
  }
  (void)f;
  steps(30);
  EXPECT_EQ(n, 1);  // they all touched in one step; the floor went with the first report
  for (RigidBody* b : balls) EXPECT_GT(b->position().y, 1000);
}

TEST_F(BodyTest, HandlersMayAddManyBodiesWhileReportsGoOut) {
  floor_body();
  std::vector<RigidBody*> balls;
  for (int i = 0; i < 5; ++i) {
    balls.push_back(ball({300.0 + 70 * i, 960}));
    balls.back()->set_contact_monitor(true);
  }
  // Each first touch adds a crowd of bodies: the world's per-step lists grow while the
  // reports of this same step are still being handed out.
  int added = 0;
  for (RigidBody* b : balls)
    b->connect("body_entered", [&, b](const Args&) {
      // Five first touches at 80 bodies each make exactly 400. The guard keeps later reports from
      // adding more.
      if (added >= 400) return;
      // The running total also sets the position: x repeats every 150 bodies while y keeps rising
      // up the screen, so no two start at the same point.
      for (int k = 0; k < 80; ++k, ++added) ball({100.0 + 5 * (added % 150), 200.0 - added});
      (void)b;
    });
  steps(30);
  EXPECT_GE(added, 400);
  for (RigidBody* b : balls) EXPECT_FALSE(b->colliding_bodies().empty());
}

}  // namespace
}  // namespace engine::test
