#include "engine/anim/easing.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Ease;
using engine::Trans;

namespace {

struct Known {
  Trans trans;
  Ease ease;
  double t;
  double expected;
};

// Values worked out by hand from the closed forms of each curve.
const Known kKnown[] = {
    {Trans::Linear, Ease::In, 0.3, 0.3},
    {Trans::Linear, Ease::OutIn, 0.3, 0.3},
    {Trans::Quad, Ease::In, 0.5, 0.25},
    {Trans::Quad, Ease::Out, 0.5, 0.75},
    {Trans::Quad, Ease::InOut, 0.25, 0.125},
    {Trans::Quad, Ease::OutIn, 0.25, 0.375},
    {Trans::Quad, Ease::OutIn, 0.75, 0.625},
    {Trans::Cubic, Ease::In, 0.5, 0.125},
    {Trans::Cubic, Ease::InOut, 0.25, 0.0625},
    {Trans::Quart, Ease::Out, 0.5, 0.9375},
    {Trans::Quint, Ease::In, 0.5, 0.03125},
    {Trans::Quint, Ease::InOut, 0.75, 0.984375},
    {Trans::Sine, Ease::In, 0.5, 1 - std::sqrt(0.5)},
    {Trans::Sine, Ease::InOut, 0.5, 0.5},
    {Trans::Sine, Ease::OutIn, 0.25, 0.5 * std::sqrt(0.5)},
    {Trans::Expo, Ease::In, 0.5, 0.03125},
    {Trans::Expo, Ease::Out, 0.5, 0.96875},
    {Trans::Expo, Ease::InOut, 0.25, 0.015625},
    {Trans::Circ, Ease::In, 0.6, 0.2},
    {Trans::Circ, Ease::Out, 0.5, std::sqrt(0.75)},
    // Elastic overshoots its end on the way out and dips below its start on the way in.
    {Trans::Elastic, Ease::Out, 0.5, 1.015625},
    {Trans::Elastic, Ease::In, 0.5, -0.015625},
    {Trans::Elastic, Ease::InOut, 0.25, 0.5 * 0.03125 * std::sin(50 * M_PI / 180)},
    // Bounce: lands first at 1 / 2.75, then rebounds.
    {Trans::Bounce, Ease::Out, 0.2, 0.3025},
    {Trans::Bounce, Ease::Out, 1 / 2.75, 1.0},
    {Trans::Bounce, Ease::Out, 0.5, 0.765625},
    {Trans::Bounce, Ease::In, 0.5, 0.234375},
    {Trans::Bounce, Ease::InOut, 0.25, 0.1171875},
    {Trans::Bounce, Ease::OutIn, 0.25, 0.3828125},
    // Back pulls back before it goes, and overshoots on the way out.
    {Trans::Back, Ease::In, 0.5, -0.0876975},
    {Trans::Back, Ease::Out, 0.5, 1.0876975},
    {Trans::Back, Ease::InOut, 0.25, -0.0996818},
    {Trans::Back, Ease::OutIn, 0.25, 0.5438488},
    {Trans::Back, Ease::OutIn, 0.75, 0.4561512},
};

}  // namespace

TEST(Easing, KnownValues) {
  for (const Known& k : kKnown) {
    EXPECT_NEAR(engine::ease(k.trans, k.ease, k.t), k.expected, 2e-7)
        << "transition " << static_cast<int>(k.trans) << " ease " << static_cast<int>(k.ease)
        << " t " << k.t;
  }
}

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndHalvesMeetInTheMiddle) {
  for (int tr = 0; tr < engine::kTransCount; ++tr)
    for (int e = 0; e < engine::kEaseCount; ++e) {
      auto trans = static_cast<Trans>(tr);
      auto ease = static_cast<Ease>(e);
      SCOPED_TRACE(testing::Message() << "transition " << tr << " ease " << e);
      EXPECT_EQ(engine::ease(trans, ease, 0), 0);
      EXPECT_EQ(engine::ease(trans, ease, 1), 1);
      if (ease == Ease::InOut || ease == Ease::OutIn) {
        EXPECT_NEAR(engine::ease(trans, ease, 0.5), 0.5, 1e-9);
        // No jump where the two halves join.
        EXPECT_NEAR(engine::ease(trans, ease, 0.5 - 1e-9), engine::ease(trans, ease, 0.5 + 1e-9),
                    1e-3);
      }
      // Near the ends the curve is close to its end values (no stray jumps).
      EXPECT_NEAR(engine::ease(trans, ease, 1e-7), 0, 2e-3);
      EXPECT_NEAR(engine::ease(trans, ease, 1 - 1e-7), 1, 2e-3);
    }
}

TEST(Easing, InterpolateScalesAndOffsetsTheCurve) {
  // A quad easing in from 10 by -4 over 3 s, at 1.5 s: a quarter of the way.
  EXPECT_DOUBLE_EQ(engine::interpolate(Trans::Quad, Ease::In, 1.5, 10, -4, 3), 9);
  EXPECT_DOUBLE_EQ(engine::interpolate(Trans::Back, Ease::Out, 3, 10, -4, 3), 6);
  EXPECT_DOUBLE_EQ(engine::interpolate(Trans::Sine, Ease::In, 7, 10, -4, 3), 6);  // past the end
  EXPECT_DOUBLE_EQ(engine::interpolate(Trans::Sine, Ease::In, 0, 10, -4, 0), 6);  // no duration
}

TEST(Easing, CodesOutOfRangeAreRefused) {
  Trans tr = Trans::Quad;
  Ease e = Ease::Out;
  EXPECT_TRUE(engine::trans_from_code(9, tr));
  EXPECT_EQ(tr, Trans::Bounce);
  EXPECT_TRUE(engine::ease_from_code(3, e));
  EXPECT_EQ(e, Ease::OutIn);
  for (int64_t bad : {-1, 11, 1000}) EXPECT_FALSE(engine::trans_from_code(bad, tr));
  for (int64_t bad : {-1, 4}) EXPECT_FALSE(engine::ease_from_code(bad, e));
  EXPECT_EQ(tr, Trans::Bounce);
  EXPECT_EQ(e, Ease::OutIn);
}
