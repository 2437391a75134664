/*
 * Checks the length, baked points, sampling, nearest offset and editing of `engine::Curve` against
 * values worked out by hand or by a separate integral. Every test builds its own curve, so their
 * order does not matter. Several read a length, edit the curve and read again, so a stale bake
 * would show. The point counts rest on the default bake interval of 5 px.
 */
#include "engine/anim/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/log_capture.h"

using engine::Curve;
using engine::Vec2;

namespace {

// Arc length of one cubic Bezier segment by Simpson's rule on |B'(t)|: a reference that
// shares nothing with the baking.
double bezier_length(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  auto speed = [&](double t) {
    double u = 1 - t;
    Vec2 v = (b - a) * (3 * u * u) + (c - b) * (6 * u * t) + (d - c) * (3 * t * t);
    return v.length();
  };
  // `n` must stay even: Simpson's rule weights the inner samples 4, 2, 4, ..., 4 and the two ends
  // 1.
  const int n = 20000;
  double sum = speed(0) + speed(1);
  for (int i = 1; i < n; ++i) sum += speed(static_cast<double>(i) / n) * (i % 2 ? 4 : 2);
  return sum / (3.0 * n);
}

// The last point repeats the first, which closes the loop: four sides of 100, corners at offsets
// 0, 100, 200, 300 and 400.
void add_square(Curve& c) {
  for (Vec2 p : {Vec2(0, 0), Vec2(100, 0), Vec2(100, 100), Vec2(0, 100), Vec2(0, 0)})
    c.add_point(p);
}

using testsupport::LogCapture;

}  // namespace

TEST(Curve, StraightCurveLengthAndEvenBaking) {
  Curve c;
  c.add_point({0, 0});
  c.add_point({300, 400});
  EXPECT_DOUBLE_EQ(c.baked_length(), 500);
  const auto& pts = c.baked_points();
  ASSERT_EQ(pts.size(), 101u);  // every 5 px, both ends included
  EXPECT_TRUE(pts[1].is_equal_approx({3, 4}));
  EXPECT_TRUE(pts.back().is_equal_approx({300, 400}));
  EXPECT_TRUE(c.sample_baked(250).is_equal_approx({150, 200}));
  // 252.5 falls between the baked points at 250 and 255; on a straight line the result is still
  // offset times (0.6, 0.8).
  EXPECT_TRUE(c.sample_baked(252.5, true).is_equal_approx({151.5, 202}));
  // Offsets past either end stay on the curve.
  EXPECT_TRUE(c.sample_baked(-10).is_equal_approx({0, 0}));
  EXPECT_TRUE(c.sample_baked(1e9).is_equal_approx({300, 400}));

  ASSERT_TRUE(c.set_bake_interval(50));
  EXPECT_EQ(c.baked_points().size(), 11u);
  EXPECT_DOUBLE_EQ(c.baked_length(), 500);
}

TEST(Curve, CubicCurveLengthMatchesReference) {
  Curve c;
  // Handles are relative to their point, while the reference takes absolute control points: (200,
  // 300) with the in handle (0, -200) becomes (200, 100) there.
  c.add_point({0, 0}, {}, {150, 0});
  c.add_point({200, 300}, {0, -200}, {0, 100});
  c.add_point({400, 300}, {-50, 50});
  double ref = bezier_length({0, 0}, {150, 0}, {200, 100}, {200, 300}) +
               bezier_length({200, 300}, {200, 400}, {350, 350}, {400, 300});
  EXPECT_NEAR(c.baked_length(), ref, ref * 5e-4);
  // Baked pieces are even and at most the interval long; the curve's points are kept.
  const auto& pts = c.baked_points();
  // 0 doubles as "not found", since the point looked for is not the first one.
  size_t middle = 0;
  for (size_t i = 1; i < pts.size(); ++i) {
    double piece = pts[i].distance_to(pts[i - 1]);
    ASSERT_LE(piece, 5.0 + 1e-6) << "at " << i;
    ASSERT_GE(piece, 4.9) << "at " << i;
    if (pts[i] == Vec2(200, 300)) middle = i;
  }
  EXPECT_GT(middle, 0u);
  EXPECT_EQ(pts.back(), Vec2(400, 300));
  // A finer interval converges on the same length.
  c.set_bake_interval(1);
  EXPECT_NEAR(c.baked_length(), ref, ref * 5e-5);
}

TEST(Curve, ClosedSquareHalfwayIsTheOppositeCorner) {
  Curve c;
  add_square(c);
  EXPECT_DOUBLE_EQ(c.baked_length(), 400);
  EXPECT_TRUE(c.sample_baked(200).is_equal_approx({100, 100}));
  EXPECT_TRUE(c.sample_baked(350).is_equal_approx({0, 50}));
  EXPECT_TRUE(c.sample_baked(400).is_equal_approx({0, 0}));
  // The nearest place to (150, 50) is (100, 50) on the second side, 100 + 50 along. (40, 20) is 20
  // from the first side but 40 from the last, so the first wins.
  EXPECT_NEAR(c.closest_offset({150, 50}), 150, 1e-9);
  EXPECT_NEAR(c.closest_offset({40, 20}), 40, 1e-9);
}

TEST(Curve, EditsRebakeAndNotify) {
  Curve c;
  int notified = 0;
  // Seven edits follow while the listener is attached: three added points, one move, one removal
  // and two handles. Reading lengths in between must not count.
  uint64_t id = c.add_listener([&] { ++notified; });
  c.add_point({0, 0});
  c.add_point({100, 0});
  EXPECT_DOUBLE_EQ(c.baked_length(), 100);

  ASSERT_TRUE(c.add_point({50, 50}, {}, {}, 1));  // insert in the middle
  EXPECT_EQ(c.point_count(), 3);
  EXPECT_EQ(c.point_position(1), Vec2(50, 50));
  EXPECT_NEAR(c.baked_length(), 2 * std::sqrt(5000.0), 1e-9);

  ASSERT_TRUE(c.set_point_position(1, {50, 0}));
  EXPECT_NEAR(c.baked_length(), 100, 1e-9);
  ASSERT_TRUE(c.remove_point(1));
  ASSERT_TRUE(c.set_point_out(0, {0, 100}));
  ASSERT_TRUE(c.set_point_in(1, {0, 100}));
  // The handles put the middle of the curve at (50, 75), so it is at least 2 * sqrt(50² + 75²),
  // about 180, long.
  EXPECT_GT(c.baked_length(), 150);  // now a bulge below the chord
  EXPECT_EQ(c.point_out(0), Vec2(0, 100));
  EXPECT_EQ(notified, 7);

  c.remove_listener(id);
  c.clear();
  EXPECT_EQ(notified, 7);
  EXPECT_EQ(c.point_count(), 0);
  EXPECT_EQ(c.baked_length(), 0);
  EXPECT_TRUE(c.baked_points().empty());
  EXPECT_EQ(c.sample_baked(10), Vec2());
}

TEST(Curve, DegenerateCurves) {
  Curve c;
  c.add_point({7, 8});
  EXPECT_EQ(c.baked_length(), 0);
  EXPECT_EQ(c.sample_baked(3), Vec2(7, 8));
  c.add_point({7, 8});  // a repeated point adds no length
  EXPECT_EQ(c.baked_length(), 0);
  EXPECT_EQ(c.sample_baked(3), Vec2(7, 8));
  EXPECT_EQ(c.closest_offset({0, 0}), 0);
}

TEST(Curve, BadEditsAreRefusedWithOneLineAndChangeNothing) {
  Curve c;
  add_square(c);
  // Captured only after the square is built, so the nine lines belong to the nine refused edits.
  // NaN needs its own check, as it compares false with any bound.
  LogCapture log;
  const double nan = std::nan("");
  EXPECT_FALSE(c.add_point({1, 1}, {}, {}, 9));
  EXPECT_FALSE(c.add_point({nan, 1}));
  EXPECT_FALSE(c.set_point_position(5, {1, 1}));
  EXPECT_FALSE(c.set_point_position(0, {INFINITY, 1}));
  EXPECT_FALSE(c.set_point_in(-1, {1, 1}));
  EXPECT_FALSE(c.set_point_out(2, {nan, nan}));
  EXPECT_FALSE(c.remove_point(5));
  EXPECT_FALSE(c.set_bake_interval(0));
  EXPECT_FALSE(c.set_bake_interval(-3));
  EXPECT_EQ(log.lines.size(), 9u);
  EXPECT_EQ(c.point_count(), 5);
  EXPECT_EQ(c.bake_interval(), 5);
  EXPECT_DOUBLE_EQ(c.baked_length(), 400);
}
