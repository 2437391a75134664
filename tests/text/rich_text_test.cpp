/*
 * Checks rich text from markup to pixels: how tags become blocks, table cells and coloured spans,
 * what broken tags turn into, and how links, scrolling and clipping behave. The parsing tests work
 * on a bare RichText outside any tree. The link and scroll tests share a fixture that places one
 * in a screen layer and feeds pointer events through GuiInput. The clipping test captures an
 * offscreen frame and counts bright pixels.
 */
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

#include "engine/core/node_tree.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_layer.h"
#include "engine/ui/gui_input.h"
#include "text_test_fonts.h"

using namespace engine;

TEST(RichText, TwoColumnTableWithColoursParsesIntoRowsAndCells) {
  RichText rt;
  rt.append_markup(
      "{table=2}{cell}Race Results\t{/cell}{cell}Time{/cell}"
      "{cell}{color=ff0000}1. Red {/color}{/cell}{cell}01:05.43{/cell}"
      "{cell}{color=#00ff00}2. Green {/color}{/cell}{cell}{color=808080}{/color}{/cell}"
      "{/table}");
  ASSERT_EQ(rt.blocks().size(), 1u);
  const auto& t = rt.blocks()[0];
  EXPECT_TRUE(t.table);
  EXPECT_EQ(t.columns, 2);
  auto rows = rt.table_rows(0);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Race Results\t", "Time"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"1. Red ", "01:05.43"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"2. Green ", ""}));  // no time: empty cell
  // Cells lie in one flat list, row after row. With two columns, index 2 is the first cell of the
  // second row, 3 is the time beside it and 4 starts the third row.
  ASSERT_EQ(t.cells[2].spans.size(), 1u);
  EXPECT_TRUE(t.cells[2].spans[0].has_color);
  EXPECT_EQ(t.cells[2].spans[0].color, Color(1, 0, 0, 1));
  EXPECT_EQ(t.cells[4].spans[0].color, Color(0, 1, 0, 1));
  EXPECT_FALSE(t.cells[3].spans[0].has_color);
}

TEST(RichText, MalformedMarkupShowsAsText) {
  // A tag that takes effect vanishes from the shown text, and one that does not stays as typed. In
  // "{color=ff0000}x{/center}{/color}" the colour pair is consumed, but the stray closing tag
  // remains, which leaves "x{/center}".
  struct Case {
    const char* in;
    const char* shown;
  } cases[] = {
      {"{bold}x{/bold}", "{bold}x{/bold}"},
      {"{color=zz}x", "{color=zz}x"},
      {"a{/center}b", "a{/center}b"},
      {"{color=ff0000}x{/center}{/color}", "x{/center}"},
      {"{table=0}", "{table=0}"},
      {"{cell}x{/cell}", "{cell}x{/cell}"},  // a cell outside a table
      {"open { brace", "open { brace"},
      {"{{literal}", "{literal}"},
      {"{link=}x{/link}", "{link=}x{/link}"},
      {"unclosed {color=00ff00}tail", "unclosed tail"},
      {"{", "{"},
      {"}", "}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    RichText rt;
    rt.append_markup(c.in);
    EXPECT_EQ(rt.plain_text(), c.shown);
  }
  RichText off;
  off.set_markup_enabled(false);
  off.append_markup("{center}x");
  EXPECT_EQ(off.plain_text(), "{center}x");
}

TEST(RichText, CentredBlocksAndAppendAfterClear) {
  RichText rt;
  rt.append_markup("top{center}middle{/center}end");
  // Centring belongs to a whole block, so the text before, inside and after the tag splits into
  // three.
  ASSERT_EQ(rt.blocks().size(), 3u);
  EXPECT_FALSE(rt.blocks()[0].centered);
  EXPECT_TRUE(rt.blocks()[1].centered);
  EXPECT_FALSE(rt.blocks()[2].centered);
  rt.clear();
  rt.add_text("again");
  EXPECT_EQ(rt.plain_text(), "again");
}

TEST(RichText, ACopyHasOneScrollBarAndTheSameContent) {
  RichText rt;
  rt.set_font(testfonts::font(20));
  rt.append_markup("{color=ff0000}red{/color}");
  // A tint other than the default shows below that the copy's bar took over the original's
  // settings.
  rt.scroll_bar()->set_modulate({1, 1, 1, 0});
  Node* copy = rt.duplicate();
  auto* c = dynamic_cast<RichText*>(copy);
  ASSERT_NE(c, nullptr);
  // The bar is itself a child node, so a copy that both made its own and duplicated this one would
  // count two.
  EXPECT_EQ(c->child_count(), 1u);
  EXPECT_EQ(c->plain_text(), "red");
  EXPECT_EQ(c->font(), rt.font());
  EXPECT_EQ(c->scroll_bar()->modulate().a, 0);
  delete copy;
}

namespace {
// The tree is declared before gui, which is built on it and so is also destroyed first. The two
// nodes are handed to the tree in SetUp and are not deleted here.
struct Tap : ::testing::Test {
  NodeTree tree;
  GuiInput gui{tree};
  ScreenLayer* layer = new ScreenLayer();
  RichText* rt = new RichText();
  void SetUp() override {
    tree.root()->add_child(layer);
    layer->add_child(rt);
    rt->set_font(testfonts::font(40));
    rt->set_rect(Rect2(100, 100, 800, 200));
  }
  // Sends a press at p and a release at release_at. When the points differ, a motion with the
  // button held comes between them, which makes the gesture a drag.
  void click(Vec2 p, Vec2 release_at) {
    InputEvent e;
    e.kind = InputKind::PointerButton;
    e.position = p;
    e.pressed = true;
    gui.input(e);
    if (!(release_at == p)) {
      InputEvent m;
      m.kind = InputKind::PointerMotion;
      m.position = release_at;
      m.relative = release_at - p;
      m.pressed = true;
      gui.input(m);
    }
    e.pressed = false;
    e.position = release_at;
    gui.input(e);
  }
};
}  // namespace

TEST_F(Tap, ClickOnALinkEmitsItsTargetButADragOrAMissDoesNot) {
  rt->append_markup("{link=open_link}Store page{/link} and more text");
  std::vector<std::string> got;
  rt->connect("link_clicked", [&](const Args& a) { got.push_back(a[0].as_string()); });
  // Half a line height below the box's top edge at 100 aims at the middle of the first line.
  double lh = rt->font()->line_height();
  click({110, 100 + lh / 2}, {110, 100 + lh / 2});
  EXPECT_EQ(got, std::vector<std::string>{"open_link"});
  click({790, 100 + lh / 2}, {790, 100 + lh / 2});  // past the text
  click({110, 100 + lh / 2}, {110, 160 + lh / 2});  // a drag
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(Tap, ScrollStaysInsideTheContentAndScrollToTopReturns) {
  for (int i = 0; i < 20; ++i) rt->append_markup("line " + std::to_string(i) + "\n");
  // The content must be taller than the 200 pixel box, or there would be no range to scroll
  // through.
  double content = rt->content_height();
  EXPECT_GT(content, 200);
  rt->set_scroll(1e9);
  // The far too large request is cut back to the point where the last content meets the bottom of
  // the box.
  EXPECT_DOUBLE_EQ(rt->scroll(), content - 200);
  rt->scroll_to_top();
  EXPECT_EQ(rt->scroll(), 0);
  // The scroll bar is the first child and can be made transparent by its tint.
  EXPECT_EQ(rt->child(0), rt->scroll_bar());
  rt->scroll_bar()->set_modulate({1, 1, 1, 0});
  // Goes through the property name with a plain number, and 2 must read back as Ignore.
  EXPECT_TRUE(rt->set("mouse_filter", 2));
  EXPECT_EQ(rt->mouse_filter(), MouseFilter::Ignore);
}

TEST(RichText, LinesScrolledHalfOutAreCutAtTheBox) {
  NodeTree tree;
  Renderer r(tree, make_offscreen_backend(1080, 1920));
  auto* rt = new RichText();
  tree.root()->add_child(rt);
  rt->set_font(testfonts::font(60));
  rt->set_rect(Rect2(100, 500, 800, 300));
  for (int i = 0; i < 12; ++i) rt->append_markup("WWWWWWWW\n");
  // Half a line of scroll puts the first line across the top edge at 500. Twelve lines of this
  // size are also far taller than the 300 pixel box, so text would spill out below 800 if it were
  // not cut.
  rt->set_scroll(rt->font()->line_height() * 0.5);
  PixelBuffer px;
  ASSERT_TRUE(r.capture(px));
  // Counts bright pixels in the box's own columns, 100 to 899, for rows y0 up to but not including
  // y1.
  auto ink_rows = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 100; x < 900; ++x)
        n += px.rgba[(static_cast<size_t>(y) * px.width + x) * 4] > 128;
    return n;
  };
  EXPECT_EQ(ink_rows(400, 500), 0);  // above the box
  EXPECT_EQ(ink_rows(800, 900), 0);  // below it
  EXPECT_GT(ink_rows(500, 800), 0);
}
