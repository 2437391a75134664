/*
 * Checks which colour changes a ColorPicker reports and which hex texts it accepts. Clicks go
 * through the Ui helper to the rectangles the picker itself gives, and hex input is imitated by
 * emitting the text field's own signal.
 */
#include "engine/ui/color_picker.h"

#include <gtest/gtest.h>

#include "engine/ui/text_field.h"
#include "tests/ui/ui_helpers.h"

using namespace engine;
using ui_test::Ui;

namespace {

TEST(ColorPicker, OnlyThePlayersEditsSignal) {
  Ui ui;
  auto* p = ui.add(new ColorPicker(), {0, 0}, {600, 600});
  std::vector<Color> got;
  p->connect("color_changed", [&](const Args& a) { got.push_back(a[0].as_color()); });
  p->set_color({1, 0, 0, 1});  // from code: silent
  p->add_preset({0, 0, 1, 1});
  p->add_preset({0, 0, 1, 1});
  EXPECT_EQ(p->presets().size(), 1u);
  EXPECT_TRUE(got.empty());
  ui.click(p->preset_rect(0).center());
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], Color(0, 0, 1, 1));
  ui.click(p->preset_rect(0).center());  // the same colour again: no change, no signal
  EXPECT_EQ(got.size(), 1u);
  // A press in the square's top-right corner: full saturation and value of the hue.
  Rect2 sv = p->sv_rect();
  // Half a pixel inside the corner, so the press still falls within the square. The hue comes from
  // the blue preset, hence blue near 1 and red near 0.
  ui.click({sv.end().x - 0.5, sv.position.y + 0.5});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NEAR(got[1].b, 1, 0.01);
  EXPECT_NEAR(got[1].r, 0, 0.01);
  Rect2 ar = p->alpha_rect();
  ui.click({ar.position.x + ar.size.x / 2, ar.center().y});
  EXPECT_NEAR(p->color().a, 0.5, 0.01);
}

TEST(ColorPicker, HexFieldTakesValidColoursOnly) {
  ColorPicker p;
  int changes = 0;
  p.connect("color_changed", [&](const Args&) { ++changes; });
  p.set_color(Color::from_rgba8(0x77, 0, 0, 255));
  EXPECT_EQ(p.hex(), "#770000ff");
  p.hex_field()->emit("text_entered", {"#87ab88"});
  // Six digits leave alpha at full.
  EXPECT_EQ(p.color(), Color::from_rgba8(0x87, 0xab, 0x88, 255));
  p.hex_field()->emit("text_entered", {"#zz0000"});
  EXPECT_EQ(p.color(), Color::from_rgba8(0x87, 0xab, 0x88, 255));
  EXPECT_EQ(p.hex_field()->text(), "#87ab88ff");  // the typo is replaced
  // Only the valid entry counts, not the colour set from code or the typo.
  EXPECT_EQ(changes, 1);
  Color c;
  for (const char* bad : {"", "#12345", "1234567", "#gg0000"})
    EXPECT_FALSE(ColorPicker::parse_hex(bad, c)) << bad;
  // The leading # is optional and capitals are accepted. The last pair, 80, is 128 of 255.
  EXPECT_TRUE(ColorPicker::parse_hex("FFFFFF80", c));
  EXPECT_NEAR(c.a, 128 / 255.0, 1e-9);
}

}  // namespace
