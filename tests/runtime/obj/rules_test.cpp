// The pure rules of placed objects: layer match, laser masks, pending-move arithmetic,
// teleport target choice, trail gradient and sampling, number and colour texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fixture.h"
#include "runtime/obj/layers.h"
#include "runtime/obj/pending_move.h"
#include "runtime/obj/teleport_choice.h"
#include "runtime/obj/trail_logic.h"
#include "runtime/text_format.h"

using namespace game;
using engine::Color;
using engine::Vec2;

namespace {
// Positions count from zero, so bits({0, 3}) is 0b1001. They must stay below 32, the width of the
// shifted value.
uint32_t bits(std::initializer_list<int> positions) {
  uint32_t b = 0;
  for (int p : positions) b |= 1u << p;
  return b;
}
}  // namespace

// Two equal bits at one of the first five positions are enough, and two clear bits count as equal.
// Mask 00001 and layer 00010 differ at positions 0 and 1 but are both clear at 2, so they match.
// In the last case positions 5 and 6 are clear in both, yet lie past the count of 5.
TEST(LayerMatch, BitEqualityAtAnyPosition) {
  struct Case {
    uint32_t mask, layer;
    bool match;
    const char* why;
  } cases[] = {
      {bits({0}), bits({1}), true, "positions 2-4 clear in both"},
      {bits({0, 2, 4}), bits({1, 3}), false, "differs at all five positions"},
      {bits({0, 1, 2, 3, 4}), bits({0, 1, 2, 3, 4}), true, "all bits equal"},
      {bits({0, 1, 2, 3, 4}), 0, false, "all bits different"},
      {0, 0, true, "both clear"},
      {bits({0, 1, 2, 3, 4, 7}), bits({8}), false, "bits past the layer count do not count"},
  };
  for (const Case& c : cases) EXPECT_EQ(layer_match(c.mask, c.layer, 5), c.match) << c.why;
  // The position returned is the lowest one that matches: 0 and 1 differ, so 2.
  EXPECT_EQ(layer_match_position(bits({0}), bits({1}), 5), 2);
}

// Unlike the layer match, clear bits mean nothing here: a bit must be set in both masks, and
// within the first five positions, so a shared bit 6 is no hit.
TEST(LayerMatch, LaserNeedsABitInBothMasks) {
  EXPECT_TRUE(laser_mask_hits(bits({0, 3}), bits({3}), 5));
  EXPECT_FALSE(laser_mask_hits(bits({0}), bits({1}), 5));
  EXPECT_FALSE(laser_mask_hits(bits({6}), bits({6}), 5));
}

// Each operation works per coordinate on the position (100, 50). Multiplying by (2, 0.5) gives
// (200, 25), and dividing by (4, 2) gives (25, 25).
TEST(PendingMove, FiveOperations) {
  struct Case {
    int op;
    Vec2 v, expect;
  } cases[] = {
      {kPosSet, {10, 20}, {10, 20}},     {kPosAdd, {10, 0}, {110, 50}},
      {kPosSubtract, {10, 5}, {90, 45}}, {kPosMultiply, {2, 0.5}, {200, 25}},
      {kPosDivide, {4, 2}, {25, 25}},
  };
  for (const Case& c : cases) {
    Vec2 out;
    EXPECT_TRUE(apply_pos_op({100, 50}, c.v, c.op, out)) << c.op;
    EXPECT_EQ(out, c.expect) << c.op;
  }
}

TEST(PendingMove, DivideByZeroKeepsThatCoordinate) {
  Vec2 out;
  // A zero divisor is no failure: x stays 100, y becomes 50 / 2 = 25, and the call still returns
  // true.
  EXPECT_TRUE(apply_pos_op({100, 50}, {0, 2}, kPosDivide, out));
  EXPECT_EQ(out, Vec2(100, 25));
}

TEST(PendingMove, BadMovesLeaveThePositionAndLogOnce) {
  objtest::LogCapture log;
  const double inf = std::numeric_limits<double>::infinity();
  const double big = 1e308;
  struct Case {
    int op;
    Vec2 v;
  } cases[] = {{kPosSet, {inf, 0}}, {kPosMultiply, {big, 1}}, {7, {1, 1}}, {-1, {1, 1}}};
  // Two cases end in a coordinate that is not finite (100 * 1e308 overflows a double), two carry
  // unknown operation codes. One bad coordinate rejects the whole move, so y keeps 50 as well. The
  // out value starts at (-1, -1) to show that a refused call still writes the old position, and
  // each of the four calls logs one line.
  for (const Case& c : cases) {
    Vec2 out{-1, -1};
    EXPECT_FALSE(apply_pos_op({100, 50}, c.v, c.op, out));
    EXPECT_EQ(out, Vec2(100, 50));
  }
  EXPECT_EQ(log.lines.size(), 4u);
}

TEST(PendingMove, PinnedMembersKeepTheirPlaceAroundTheMover) {
  Vec2 mover{100, 100}, member{150, 120};
  struct Case {
    int op;
    Vec2 v;
  } cases[] = {{kPosSet, {500, 400}},
               {kPosAdd, {10, -5}},
               {kPosSubtract, {3, 3}},
               {kPosMultiply, {2, 2}},
               {kPosDivide, {2, 4}}};
  for (const Case& c : cases) {
    Vec2 mover_new, member_new;
    apply_pos_op(mover, c.v, c.op, mover_new);
    // The mover's new position is an input, so it has to be worked out first. Doubling (100, 100)
    // gives (200, 200), and the member has to land on (250, 220) to keep its offset of (50, 20);
    // doubling its own position would give (300, 240).
    MemberMove mm = pinned_member_move(c.op, c.v, mover, mover_new, member);
    apply_pos_op(member, mm.vec, mm.op, member_new);
    EXPECT_TRUE((member_new - mover_new).is_equal_approx(member - mover)) << c.op;
  }
}

TEST(TeleportChoice, AlternateCyclesAndRandomStaysInRange) {
  engine::Random rng(7);
  // The count holds the index used last, and -1 means none yet, so the first call takes target 0.
  // The fourth call wraps from 2 to 0.
  int64_t count = -1;
  std::vector<int> got;
  for (int i = 0; i < 4; ++i) got.push_back(choose_teleport_target("alternate", count, 3, rng));
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 0}));
  EXPECT_EQ(count, 0);

  // A count past the end starts again at 0 and is not reduced modulo the targets: 10 % 3 would
  // pick 1.
  int64_t stale = 9;  // saved with more targets than are linked now
  EXPECT_EQ(choose_teleport_target("alternate", stale, 3, rng), 0);
  // With no targets the answer is -1, which callers must not use as an index.
  EXPECT_EQ(choose_teleport_target("alternate", count, 0, rng), -1);

  std::set<int> seen;
  // Random choice leaves the alternation count alone. The fixed seed makes the 200 draws the same
  // on each run, so seeing all three targets is not down to luck.
  int64_t unused = -1;
  for (int i = 0; i < 200; ++i) {
    int t = choose_teleport_target("random", unused, 3, rng);
    ASSERT_GE(t, 0);
    ASSERT_LT(t, 3);
    seen.insert(t);
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(unused, -1);
}

TEST(TrailGradient, FromTheColours) {
  const Color tint{0.2, 0.4, 0.6, 1};
  // Without colours the tint alone is used, fading from alpha 0 at offset 0 to full at the other
  // end.
  auto none = trail_gradient(engine::Array{}, tint).points();
  ASSERT_EQ(none.size(), 2u);
  EXPECT_EQ(none[0].offset, 0);
  EXPECT_EQ(none[0].color, Color(0.2, 0.4, 0.6, 0));
  EXPECT_EQ(none[1].color, tint);

  auto one = trail_gradient(engine::Array{"ff0000"}, tint).points();
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0].color, Color(1, 0, 0, 0));
  EXPECT_EQ(one[1].offset, 1);
  EXPECT_EQ(one[1].color, Color(1, 0, 0, 1));

  // Colours run backwards: the first list entry sits at offset 1, the last at offset 0 with alpha
  // 0. An inner point k of n takes entry n - k, alpha k / n and offset k / n - 0.2, so k = 1 of 2
  // is blue with alpha 0.5 at 0.3.
  auto two = trail_gradient(engine::Array{"ff0000", "0000ff"}, tint).points();
  ASSERT_EQ(two.size(), 3u);
  EXPECT_EQ(two[0].color, Color(0, 0, 1, 0));
  EXPECT_DOUBLE_EQ(two[1].offset, 0.3);
  EXPECT_EQ(two[1].color, Color(0, 0, 1, 0.5));
  EXPECT_EQ(two[2].offset, 1);
  EXPECT_EQ(two[2].color, Color(1, 0, 0, 1));

  auto four = trail_gradient(engine::Array{"ff0000", "00ff00", "0000ff", "ffffff"}, tint).points();
  ASSERT_EQ(four.size(), 5u);
  EXPECT_DOUBLE_EQ(four[1].offset, 0.05);  // k = 1 of 4: 0.25 - 0.2
  EXPECT_DOUBLE_EQ(four[1].color.a, 0.25);
  EXPECT_EQ(four[1].color.r, 1);  // the last colour sits at the tail
  EXPECT_DOUBLE_EQ(four[3].offset, 0.55);
  EXPECT_EQ(four[3].color, Color(0, 1, 0, 0.75));
  // Offsets must not go down along the list, and the shift by 0.2 must not push an inner point
  // below the tail at 0.
  for (size_t i = 1; i < four.size(); ++i) EXPECT_GE(four[i].offset, four[i - 1].offset);
}

TEST(TrailSampling, GapsPointCountAndStuckTime) {
  EXPECT_EQ(trail_max_points(3), 1u);
  EXPECT_EQ(trail_max_points(50), 10u);
  EXPECT_EQ(trail_max_points(52), 10u);

  std::vector<Vec2> pts{{0, 0}};
  double stuck = 0;
  // A jump of 350 px is cut into three equal steps of 116.667 px, so two points are filled in
  // before the new position and the trail has no wide gap.
  trail_sample(pts, {350, 0}, 1 / 60.0, stuck, 10);
  ASSERT_EQ(pts.size(), 4u);
  EXPECT_NEAR(pts[1].x, 116.667, 1e-3);
  EXPECT_NEAR(pts[2].x, 233.333, 1e-3);
  EXPECT_EQ(pts[3], Vec2(350, 0));

  // 5 px per update neither resets nor advances the stuck time.
  stuck = 1.0;
  trail_sample(pts, {355, 0}, 1 / 60.0, stuck, 10);
  EXPECT_EQ(stuck, 1.0);
  // A move of 15 px, against 5 px before, is enough to reset the stuck time.
  trail_sample(pts, {370, 0}, 1 / 60.0, stuck, 10);
  EXPECT_EQ(stuck, 0.0);

  // Resting: the step's duration adds up until it passes 2 s.
  bool kicked = false;
  int updates = 0;
  // 120 steps of 1/60 s only reach 2 s, so the 121st is the first to pass it; that call returns
  // true and clears the time. The limit of 3 points also trims the list. The bound of 1000 ends
  // the loop if the kick never comes.
  while (!kicked && updates < 1000) {
    kicked = trail_sample(pts, {370, 0}, 1 / 60.0, stuck, 3);
    ++updates;
  }
  EXPECT_EQ(updates, 121);
  EXPECT_EQ(stuck, 0.0);
  EXPECT_EQ(pts.size(), 3u);
}

TEST(Texts, NumbersAndColours) {
  struct Case {
    double t;
    const char* text;
  } timers[] = {{2.349, "2.35"}, {2.3, "2.3"}, {2.0, "2"}, {0.004, "0"}, {2.996, "3"}};
  // Values are rounded to two decimals and then lose trailing zeros and a bare point, so 2.996
  // becomes 3.00 and then "3".
  for (const Case& c : timers) EXPECT_EQ(hundredths_text(c.t), c.text) << c.t;
  EXPECT_EQ(number_text(engine::Value(5)), "5");
  EXPECT_EQ(number_text(engine::Value(2.5)), "2.5");
  EXPECT_EQ(number_text(engine::Value(3.0)), "3");

  Color c;
  // A leading # is accepted on reading but not written back. Five digits or letters outside the
  // hex range make the call return false.
  EXPECT_TRUE(color_from_hex("#87ab88", c));
  EXPECT_EQ(color_hex(c), "87ab88");
  EXPECT_FALSE(color_from_hex("87ab8", c));
  EXPECT_FALSE(color_from_hex("zzzzzz", c));
}
