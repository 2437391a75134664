/*
 * Checks that a slider fits a new value to its range and step before comparing it with the current
 * one, so that value_changed reports real changes only. Two tests set values directly on sliders
 * outside a tree; the last sends pointer events through Ui to sliders placed in one.
 */
#include "engine/ui/slider.h"

#include <gtest/gtest.h>

#include "tests/ui/ui_helpers.h"

using namespace engine;
using ui_test::Ui;

namespace {

TEST(Slider, SetValueSignalsOnceAndTheSilentSetNever) {
  Slider s;
  s.set_min(0);
  s.set_max(1);
  s.set_step(0.01);
  std::vector<double> got;
  s.connect("value_changed", [&](const Args& a) { got.push_back(a[0].as_real()); });
  s.set_value(0.5);
  s.set_value(0.5);    // unchanged
  s.set_value(0.501);  // snaps back to 0.5: unchanged
  s.set_value_no_signal(0.3);
  EXPECT_DOUBLE_EQ(s.value(), 0.3);
  EXPECT_TRUE(s.set("value", 1.0));
  EXPECT_EQ(got, (std::vector<double>{0.5, 1.0}));
}

TEST(Slider, SnapsToTheStepFromMinAndClampsToTheRange) {
  // Steps count from min: 4.2 in [1,10] by 2 is 1.6 steps, rounded to 2, giving 5. A half step
  // rounds up (2.5 by 5 gives 5), and step 0 turns snapping off.
  struct Case {
    double min, max, step, in, want;
  } cases[] = {
      {0, 100, 1, 49.6, 50}, {0, 100, 1, 150, 100}, {0, 100, 1, -3, 0},       {1, 10, 2, 4.2, 5},
      {1, 10, 2, 10, 9},  // 11 would pass max
      {0, 1, 0.1, 0.3, 0.3}, {0, 61, 1, 60.7, 61},  {-5, 5, 0, 1.234, 1.234}, {0, 100, 5, 2.5, 5},
  };
  for (const Case& c : cases) {
    Slider s;
    s.set_min(c.min);
    s.set_max(c.max);
    s.set_step(c.step);
    s.set_value(c.in);
    EXPECT_DOUBLE_EQ(s.value(), c.want)
        << c.in << " in [" << c.min << "," << c.max << "] step " << c.step;
  }
}

TEST(Slider, DraggingMovesTheValueAndSignalsEachChange) {
  Ui ui;
  auto* h = ui.add(new Slider(), {0, 0}, {100, 40});
  auto* v = ui.add(new Slider(true), {200, 0}, {40, 100});
  std::vector<double> got;
  h->connect("value_changed", [&](const Args& a) { got.push_back(a[0].as_real()); });
  ui.press({25, 20});
  ui.move({75, 20});
  ui.move({75.2, 20});  // same step: no signal
  ui.move({400, 20});   // past the end: clamps
  ui.release({400, 20});
  EXPECT_EQ(got, (std::vector<double>{25, 75, 100}));
  ui.press({220, 10});  // near the top of a vertical slider: high values
  // The vertical axis runs upwards: 10 of 100 pixels from the top gives 100 - 10 = 90.
  EXPECT_DOUBLE_EQ(v->value(), 90);
}

}  // namespace
