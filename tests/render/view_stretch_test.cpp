/*
 * Checks the rule that picks a view size for a start-up window, first as plain numbers from
 * compute_view_stretch, then through View, which fits the chosen view into the output. A view the
 * rule leaves at 1080 x 1920 gets bars where the aspect differs, while a stretched one fills its
 * window. Setting a new output size later refits the view without choosing it again.
 */
#include <gtest/gtest.h>

#include "engine/render/view.h"

using namespace engine;

TEST(ViewStretch, WorkedValues) {
  struct Case {
    int w, h;
    bool changed;
    double shrink;
    Vec2 view;
  } cases[] = {
      {720, 1280, true, 720.0 / 1080, {1080, 1920}},
      {1080, 2340, true, 1.0, {1080, 2340}},
      {768, 1024, true, 768.0 / 1080 * 0.75, {1440, 1920}},
      {600, 1000, false, 1.0, {1080, 1920}},  // aspect 0.6: too close to 9:16 to stretch
      {1440, 2560, true, 1.0, {1440, 2560}},  // the scale never exceeds 1
      {1080, 2400, true, 1.0, {1080, 2400}},
      {1920, 1080, false, 1.0, {1080, 1920}},  // landscape
      {1000, 1000, false, 1.0, {1080, 1920}},  // square
      {1080, 1920, false, 1.0, {1080, 1920}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    ViewStretch s = compute_view_stretch(c.w, c.h);
    EXPECT_EQ(s.changed, c.changed);
    // In the changed rows the view is the window divided by shrink: 768 / 0.5333 = 1440 and 1024 /
    // 0.5333 = 1920.
    EXPECT_NEAR(s.shrink, c.shrink, 1e-9);
    EXPECT_NEAR(s.view_size.x, c.view.x, 1e-6);
    EXPECT_NEAR(s.view_size.y, c.view.y, 1e-6);
  }
}

TEST(ViewStretch, UnchangedViewIsFittedWithBars) {
  View v;
  EXPECT_FALSE(v.apply_stretch(600, 1000));
  v.set_output_size(600, 1000);
  // 1080 x 1920 into 600 x 1000: height decides (0.5208), bars left and right.
  Rect2 r = v.output_rect();
  EXPECT_NEAR(r.size.y, 1000, 1e-9);
  EXPECT_NEAR(r.size.x, 1080 * 1000.0 / 1920, 1e-9);
  EXPECT_NEAR(r.position.x, (600 - r.size.x) / 2, 1e-9);
  // The left bar is 18.75 wide, so x maps back as (300 - 18.75) / 0.5208 = 540.
  EXPECT_TRUE(v.output_to_view({300, 500}).is_equal_approx({540, 960}));

  View exact;
  exact.set_output_size(1080, 1920);
  EXPECT_TRUE(exact.view_to_output() == Transform2D());  // one to one
}

TEST(ViewStretch, StretchedViewFillsTheWindowAfterResize) {
  View v;
  EXPECT_TRUE(v.apply_stretch(768, 1024));
  v.set_output_size(768, 1024);
  Rect2 r = v.output_rect();
  EXPECT_NEAR(r.size.x, 768, 1e-6);
  EXPECT_NEAR(r.size.y, 1024, 1e-6);
  // A resized window keeps the view and fits it, keeping its aspect.
  v.set_output_size(768, 2048);
  EXPECT_NEAR(v.output_rect().size.x, 768, 1e-6);
  // Width now limits the scale, 768 / 1440 = 0.5333, so the 1920 high view covers 1024 and leaves
  // 512 above and below.
  EXPECT_NEAR(v.output_rect().position.y, (2048 - 1024) / 2.0, 1e-6);
}
