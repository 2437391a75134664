/*
 * Checks where a label's text lands, how its outline is coloured and whether it gets in the way of
 * the pointer. The drawing tests put a label in a node tree, capture the tree through an offscreen
 * renderer and judge the RGBA bytes. The pointer test needs no renderer and sends an event
 * straight to GuiInput.
 */
#include "engine/ui/label.h"

#include <gtest/gtest.h>

#include "engine/core/node_tree.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_layer.h"
#include "engine/ui/gui_input.h"
#include "text_test_fonts.h"

using namespace engine;

namespace {
// Left and right edge of the ink in a row band of a capture (-1 when empty).
std::pair<int, int> ink_span(const PixelBuffer& px, int y0, int y1) {
  // Looks at the red byte only, so the text must be bright in red and the background dark. The
  // upper row y1 is left out, while the returned right edge is the last inked column itself.
  int lo = -1, hi = -1;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < px.width; ++x)
      if (px.rgba[(static_cast<size_t>(y) * px.width + x) * 4] > 128) {
        if (lo < 0 || x < lo) lo = x;
        hi = std::max(hi, x);
      }
  return {lo, hi};
}
}  // namespace

TEST(Label, AlignmentPlacesTheTextInItsBox) {
  NodeTree tree;
  Renderer r(tree, make_offscreen_backend(1080, 1920));
  auto* label = new Label();
  tree.root()->add_child(label);
  label->set_font(testfonts::font(48));
  label->set_text("Marble");
  label->set_rect(Rect2(100, 100, 800, 100));
  PixelBuffer px;
  struct Case {
    TextAlign a;
    int expect_center;
  } cases[] = {{TextAlign::Left, -1}, {TextAlign::Center, 500}, {TextAlign::Right, -1}};
  std::vector<std::pair<int, int>> spans;
  for (const Case& c : cases) {
    label->set_align(c.a);
    ASSERT_TRUE(r.capture(px));
    spans.push_back(ink_span(px, 100, 200));
  }
  // The box spans x 100 to 900, so its middle is 500. The slack of 8 pixels leaves room for the
  // blank margin at a glyph's sides.
  EXPECT_NEAR(spans[0].first, 100, 8);
  EXPECT_NEAR((spans[1].first + spans[1].second) / 2.0, 500, 8);
  EXPECT_NEAR(spans[2].second, 900, 8);
  // Vertically centred: the ink lies inside the box, none above it.
  EXPECT_EQ(ink_span(px, 0, 100).first, -1);
  // Autowrap at a narrow box makes two lines.
  label->set_text("Marble Marble");
  label->set_autowrap(true);
  // Room for one word plus 10 pixels but not for two, so the text has to break at its space.
  label->set_size({label->font()->text_width("Marble") + 10, 200});
  EXPECT_EQ(label->lines().size(), 2u);
}

TEST(Label, OutlineDrawsInItsColourAroundTheText) {
  NodeTree tree;
  Renderer r(tree, make_offscreen_backend(400, 200));
  r.view().set_size({400, 200});
  // A blue background has no red or green, so neither check below can be met by an empty pixel.
  r.set_clear_color({0, 0, 1, 1});
  auto* label = new Label();
  tree.root()->add_child(label);
  auto f = testfonts::font(60);
  f->set_outline(4, {0, 1, 0, 1});
  label->set_font(f);
  label->set_text("I");
  label->set_rect(Rect2(0, 0, 400, 200));
  label->set_align(TextAlign::Center);
  PixelBuffer px;
  ASSERT_TRUE(r.capture(px));
  bool white = false, green = false;
  for (size_t i = 0; i < px.rgba.size(); i += 4) {
    // White needs red and green high together, while pure green needs red and blue low. The limits
    // stop short of 255 and 0 to allow for blending.
    if (px.rgba[i] > 240 && px.rgba[i + 1] > 240) white = true;
    if (px.rgba[i] < 20 && px.rgba[i + 1] > 240 && px.rgba[i + 2] < 20) green = true;
  }
  EXPECT_TRUE(white);
  EXPECT_TRUE(green);
}

TEST(Label, LetsThePointerThroughToTheControlBelow) {
  NodeTree tree;
  GuiInput gui(tree);
  auto* layer = new ScreenLayer();
  tree.root()->add_child(layer);
  struct Button : Control {
    int presses = 0;
    // Adds 1 for a press and 0 for a release.
    void gui_input(const InputEvent& e) override { presses += e.pressed; }
  };
  auto* button = new Button();
  button->set_rect(Rect2(0, 0, 200, 100));
  layer->add_child(button);
  auto* label = new Label();
  label->set_rect(Rect2(0, 0, 200, 100));
  // The label covers the whole button, so the press at (50, 50) lies inside both.
  button->add_child(label);
  InputEvent e;
  e.kind = InputKind::PointerButton;
  e.position = {50, 50};
  e.pressed = true;
  EXPECT_TRUE(gui.input(e));
  EXPECT_EQ(button->presses, 1);
  EXPECT_EQ(label->mouse_filter(), MouseFilter::Ignore);
}
