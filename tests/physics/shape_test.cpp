// Shapes: splitting outlines into convex pieces, and fixtures rebuilt from node scale.
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/convex_split.h"
#include "physics_fixture.h"

namespace engine::test {
namespace {

// Shoelace sum, with the modulo closing the outline. The sign gives the winding: (0,0), (10,0),
// (0,10) yields 100 / 2 = +50, and the reverse order -50.
double area(const std::vector<Vec2>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) a += p[i].cross(p[(i + 1) % p.size()]);
  return a / 2;
}

// Every corner must turn the positive way. The small negative tolerance lets collinear points pass
// despite rounding, while a clockwise outline fails.
bool convex_ccw(const std::vector<Vec2>& p) {
  for (size_t i = 0; i < p.size(); ++i) {
    Vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
    if ((b - a).cross(c - b) < -1e-9) return false;
  }
  return true;
}

std::vector<Vec2> regular(int n, double r) {
  std::vector<Vec2> p;
  for (int i = 0; i < n; ++i) p.push_back(Vec2::from_angle(2 * kPi * i / n) * r);
  return p;
}

// Even corners lie at radius 100 and odd ones at 40, so each inner corner is a concave one that
// the split has to deal with.
std::vector<Vec2> star(int points) {
  std::vector<Vec2> p;
  for (int i = 0; i < 2 * points; ++i)
    p.push_back(Vec2::from_angle(kPi * i / points) * (i % 2 ? 40 : 100));
  return p;
}

const std::vector<Vec2> kL = {{0, 0}, {100, 0}, {100, 30}, {30, 30}, {30, 100}, {0, 100}};

struct SplitCase {
  const char* name;
  std::vector<Vec2> outline;
};

TEST(ConvexSplit, PiecesAreConvexSmallAndCoverTheOutline) {
  // Reversing the L makes its area negative, which is why the total is compared with the absolute
  // value; the pieces must come out counter-clockwise all the same.
  std::vector<Vec2> clockwise_l(kL.rbegin(), kL.rend());
  std::vector<Vec2> with_repeats = {{0, 0}, {0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}};
  std::vector<SplitCase> cases = {
      {"triangle", {{0, 0}, {10, 0}, {0, 10}}},
      {"L", kL},
      {"clockwise L", clockwise_l},
      {"star", star(7)},
      {"convex 20-gon", regular(20, 50)},
      {"repeated and collinear points", with_repeats},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<Vec2>> pieces;
    ASSERT_TRUE(phys::split_convex(c.outline, pieces));
    double total = 0;
    for (const auto& p : pieces) {
      EXPECT_GE(p.size(), 3u);
      // The cap forces even a convex outline apart: a 20-gon is worth 18 triangles and an 8-corner
      // piece holds 6, so it needs at least three pieces.
      EXPECT_LE(p.size(), 8u);
      EXPECT_TRUE(convex_ccw(p));
      total += area(p);
    }
    // A gap would make the sum too small and an overlap too large.
    EXPECT_NEAR(total, std::fabs(area(c.outline)), 1e-6);
  }
  std::vector<std::vector<Vec2>> pieces;
  EXPECT_TRUE(phys::split_convex(kL, pieces));
  EXPECT_EQ(pieces.size(), 2u);  // merged back to two pieces, not four triangles
}

TEST(ConvexSplit, OutlinesWithoutAreaAreRefused) {
  std::vector<std::vector<Vec2>> pieces;
  EXPECT_FALSE(phys::split_convex({{0, 0}, {10, 0}}, pieces));
  EXPECT_FALSE(phys::split_convex({{0, 0}, {10, 0}, {20, 0}}, pieces));
  EXPECT_FALSE(phys::split_convex({}, pieces));
  // One vector went through all three calls, so a refused outline must leave no partial pieces
  // behind.
  EXPECT_TRUE(pieces.empty());
}

using ShapeTest = PhysicsTest;

// Hands the shape back through the last parameter so that a test can edit it later; the body has
// it as a child.
RigidBody* polygon_body(PhysicsTest& t, Vec2 pos, const std::vector<Vec2>& pts,
                        PolygonShape** shape) {
  *shape = new PolygonShape();
  (*shape)->set_points(pts);
  auto* b = t.add_body(pos, *shape);
  b->set_mode(BodyMode::Static);
  b->set_input_pickable(true);
  return b;
}

bool hit(PhysicsWorld* w, Vec2 p) { return !w->pick(p).empty(); }

TEST_F(ShapeTest, NegativeScaleMirrorsAConcavePolygon) {
  PolygonShape* shape;
  RigidBody* b = polygon_body(*this, {500, 500}, kL, &shape);
  steps(1);
  // In local terms this is (15, 50), inside the upright arm of the L, while (570, 570) is (70,
  // 70), outside both arms.
  EXPECT_TRUE(hit(world(), {515, 550}));
  EXPECT_FALSE(hit(world(), {570, 570}));  // the notch
  // Mirroring also reverses the winding, so the rebuilt pieces need their order put right. The arm
  // point moves to x = 500 - 15 = 485.
  shape->set_scale({-1, 1});
  steps(1);
  EXPECT_TRUE(hit(world(), {485, 550}));
  EXPECT_TRUE(hit(world(), {430, 515}));
  EXPECT_FALSE(hit(world(), {430, 570}));
  EXPECT_FALSE(hit(world(), {515, 550}));
  // The two flips multiply to -1 × -1 = 1, so the first pair of points must answer as before.
  b->set_scale({-1, 1});  // flipping the body back undoes it
  steps(1);
  EXPECT_TRUE(hit(world(), {515, 550}));
  EXPECT_FALSE(hit(world(), {570, 570}));
}

TEST_F(ShapeTest, ZeroScaleDisablesTheShapeAndTinyScaleKeepsAMinimumSize) {
  PolygonShape* shape;
  RigidBody* b = polygon_body(*this, {500, 500}, kL, &shape);
  b->set_scale({0, 0});
  steps(1);
  EXPECT_FALSE(hit(world(), {500, 500}));
  // The 100 px outline shrinks to 0.01 px. Only a scale of exactly zero switches the shape off.
  b->set_scale({1e-4, 1e-4});
  steps(1);
  EXPECT_TRUE(hit(world(), {500, 500}));  // widened to the minimum, never degenerate
  // One zero axis is enough to leave no area.
  b->set_scale({1, 0});
  steps(1);
  EXPECT_FALSE(hit(world(), {515, 515}));
  b->set_scale({2, 2});
  steps(1);
  // At scale 2 this is local (95, 15), just inside the 100 by 30 arm; it also shows that a
  // disabled shape comes back.
  EXPECT_TRUE(hit(world(), {690, 530}));
}

TEST_F(ShapeTest, ScaledCircleStillHoldsABall) {
  auto* f = floor_body();
  // The floor is now 0.04 px thick, yet the ball reaches it at about 7.5 px a step and must still
  // be stopped.
  f->set_scale({1, 0.001});  // a hairline floor
  RigidBody* b = ball({540, 900});
  b->set_scale({0.5, 0.5});
  steps(90);
  // The ball's radius is halved to 15 and the floor has shrunk towards its centre at 1020, not its
  // old top edge.
  EXPECT_NEAR(b->position().y, 1020 - 15, 3);
}

TEST_F(ShapeTest, ShapeEditsRebuildAtTheNextSyncPoint) {
  auto* c = new CircleShape();
  c->set_radius(10);
  RigidBody* b = add_body({300, 300}, c);
  b->set_mode(BodyMode::Static);
  b->set_input_pickable(true);
  steps(1);
  EXPECT_FALSE(hit(world(), {330, 300}));
  c->set_radius(40);
  // The new radius would cover this point, 30 px from the centre, but the world still holds the
  // old one until a step syncs it.
  EXPECT_FALSE(hit(world(), {330, 300}));  // not yet
  steps(1);
  EXPECT_TRUE(hit(world(), {330, 300}));
  c->set_position({200, 0});
  steps(1);
  EXPECT_TRUE(hit(world(), {500, 300}));
  c->free_now();
  steps(1);
  EXPECT_FALSE(hit(world(), {500, 300}));
}

TEST_F(ShapeTest, BadPointsAreRefusedWithOneLine) {
  std::vector<std::string> lines;
  // The sink captures a local vector by reference, so the old one must be back in place before
  // this test ends.
  LogSink old = set_log_sink([&](const std::string& l) { lines.push_back(l); });
  auto* p = new PolygonShape();
  // The last element is a number, not a vector, and it spoils the whole list: no points are kept.
  p->set("points", Value::array({Vec2(0, 0), Vec2(10, 0), 5}));
  EXPECT_TRUE(p->points().empty());
  p->set_points({{0, 0}, {10, 10}, {10, 0}, {0, 10}});  // crosses itself
  // The crossing outline also costs a log line, but it still yields pieces.
  EXPECT_FALSE(p->pieces().empty());
  set_log_sink(old);
  EXPECT_EQ(lines.size(), 2u);
  // The shape was never added to a parent, so nothing else frees it.
  delete p;
}

}  // namespace
}  // namespace engine::test
