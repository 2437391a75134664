// Option lists and item lists: selection from code and by the pointer, metadata, scrolling.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/item_list.h"
#include "engine/ui/option_list.h"
#include "engine/ui/scroll_bar.h"
#include "tests/ui/ui_helpers.h"

using namespace engine;
using ui_test::Recorder;
using ui_test::Ui;

namespace {

TEST(OptionList, SelectFromCodeIsSilentAndAPickSignals) {
  Ui ui;
  auto* o = ui.add(new OptionList(), {0, 0}, {200, 50});
  Recorder rec;
  rec.watch(o, {"item_selected", "popup_toggled"});
  o->add_item("English");
  o->add_item("Deutsch", 7);
  o->add_item("Português");
  EXPECT_EQ(o->selected(), -1);  // adding selects nothing
  o->select(1);
  // An id is separate from its row: row 1 carries id 7, and item_index turns the id back into the
  // row.
  EXPECT_EQ(o->selected_id(), 7);
  EXPECT_EQ(o->item_index(7), 1);
  EXPECT_EQ(o->get("text").as_string(), "Deutsch");
  EXPECT_TRUE(rec.events.empty());
  ui.click({100, 25});  // opens the list
  ASSERT_TRUE(o->popup_open());
  Rect2 pr = o->popup_rect();
  // Three equal rows share the popup's height, so the third spans 4/6 to 6/6 and 5/6 is its
  // middle.
  ui.click(pr.position + Vec2{10, pr.size.y * 5 / 6});  // the third row
  EXPECT_FALSE(o->popup_open());
  // The list closes before the pick is told.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"popup_toggled(true)", "popup_toggled(false)",
                                                  "item_selected(2)"}));
  EXPECT_EQ(o->selected(), 2);
  // A press outside an open list only closes it.
  rec.events.clear();
  ui.click({100, 25});
  // This press lands on no row, so the exact list below has the two toggles and no item_selected.
  ui.click({1000, 1000});
  EXPECT_FALSE(o->popup_open());
  EXPECT_EQ(rec.events, (std::vector<std::string>{"popup_toggled(true)", "popup_toggled(false)"}));
}

TEST(OptionList, MetadataShownTextAndClear) {
  OptionList o;
  Node target;
  o.add_item("a");
  o.add_item("b");
  o.set_item_metadata(0, Value(&target));
  o.set_item_metadata(1, "pt_BR");
  EXPECT_EQ(o.item_metadata(0).as_object(), &target);
  EXPECT_EQ(o.call("get_item_metadata", {1}).as_string(), "pt_BR");
  o.select(0);
  // Only the displayed text is replaced; row 0 stays selected, as its metadata shows.
  o.set_shown_text("Counter 1");
  EXPECT_EQ(o.text(), "Counter 1");
  EXPECT_EQ(o.selected_metadata().as_object(), &target);
  o.select(1);  // a new selection shows its own text again
  EXPECT_EQ(o.text(), "b");
  o.clear();
  o.add_item("c");
  // Row 1 was selected before the clear. That selection must not survive it, and the new item does
  // not take it over.
  EXPECT_EQ(o.selected(), -1);
  EXPECT_TRUE(o.selected_metadata().is_nil());
  // Only row 0 exists now; an index past the end reads as nil.
  EXPECT_TRUE(o.item_metadata(5).is_nil());
}

TEST(ItemList, ScrollBarIsTheFirstChildAndClearThenAddSelectsNothing) {
  ItemList l;
  ASSERT_NE(l.scroll_bar(), nullptr);
  // The list makes its bar on construction, before it has an item, and the bar can also be reached
  // by name through get_v_scroll.
  EXPECT_EQ(l.child(0), l.scroll_bar());
  EXPECT_EQ(l.call("get_v_scroll").as_object(), l.scroll_bar());
  Node target;
  l.add_item("x");
  l.add_item("y");
  l.set_item_metadata(0, Value(&target));
  l.set_item_metadata(1, "assets/objects/shapes/3");
  EXPECT_EQ(l.item_metadata(0).as_object(), &target);
  EXPECT_EQ(l.item_metadata(1).as_string(), "assets/objects/shapes/3");
  l.select(1);
  EXPECT_EQ(l.selected_items(), std::vector<int>{1});
  l.clear();
  l.add_item("z");
  // The old selection was row 1, while "z" is row 0; clear has to drop selected rows along with
  // the items.
  EXPECT_TRUE(l.selected_items().empty());
}

TEST(ItemList, PressesPickByColumnsAndModes) {
  Ui ui;
  auto* l = ui.add(new ItemList(), {0, 0}, {624, 300});
  l->set_max_columns(3);
  l->set_fixed_icon_size({100, 100});
  l->icon_mode = ItemList::IconMode::Top;
  for (int i = 0; i < 12; ++i)
    l->add_item("item " + std::to_string(i), Texture::solid(8, 8, {1, 1, 1, 1}));
  Recorder rec;
  rec.watch(l, {"item_selected", "multi_selected"});
  // Rows fill from the left, three items each: index 4 = 1 * 3 + 1, which is row 1, column 1
  // counting from 0.
  Rect2 r4 = l->item_rect(4);  // second row, middle column
  // The press alone picks; no release is sent before the checks.
  ui.press(r4.center());
  EXPECT_EQ(rec.events, std::vector<std::string>{"item_selected(4)"});
  EXPECT_EQ(l->selected_items(), std::vector<int>{4});
  l->select(0);  // silent, and single mode drops the old one
  EXPECT_EQ(l->selected_items(), std::vector<int>{0});
  EXPECT_EQ(rec.events.size(), 1u);

  // Scrolled by its bar, the same point shows a later row.
  ScrollBar* bar = l->scroll_bar();
  // Twelve items in three columns make four rows. With icons 100 high they need at least 400, more
  // than the 300 of the list, so there is something to scroll.
  EXPECT_GT(bar->max_value(), 0);
  // Item 3 starts the second row, so its top is exactly one row of scrolling. item_rect keeps
  // giving the unscrolled place, while item_at counts the scroll: the spot of item 1 now shows 1 +
  // 3 = 4.
  bar->set_value(l->item_rect(3).position.y);
  EXPECT_EQ(l->item_at(l->item_rect(1).center()), 4);

  l->select_mode = ItemList::SelectMode::Multi;
  l->unselect_all();
  ui.press(l->item_rect(1).center());  // now item 4 is there
  ui.press(l->item_rect(2).center());
  // In multi mode a press toggles its item: 4 goes on, 5 goes on, then 4 goes off again, which
  // leaves 5.
  ui.press(l->item_rect(1).center());
  EXPECT_EQ(l->selected_items(), std::vector<int>{5});
  // The first event is the item_selected from the single mode press. What follows must be
  // multi_selected alone.
  std::vector<std::string> multi(rec.events.begin() + 1, rec.events.end());
  EXPECT_EQ(multi, (std::vector<std::string>{"multi_selected(4,true)", "multi_selected(5,true)",
                                             "multi_selected(4,false)"}));
}

TEST(ScrollBar, DraggingScrollsAndLeavingIsReported) {
  Ui ui;
  auto* bar = ui.add(new ScrollBar(true), {0, 0}, {50, 200});
  bar->set_range(1000, 200);
  Recorder rec;
  rec.watch(bar, {"scrolling", "mouse_exited"});
  ui.press({25, 10});
  ui.move({25, 100});
  EXPECT_GT(bar->value(), 0);
  EXPECT_EQ(rec.events.back(), "scrolling");
  // Events up to here are left out, so the mouse_exited found below must come from the move off
  // the bar. It is searched for, not matched exactly, as the held drag may report more scrolling.
  size_t before = rec.events.size();
  ui.move({300, 100});  // still held, but off the bar
  std::vector<std::string> after(rec.events.begin() + static_cast<long>(before), rec.events.end());
  EXPECT_NE(std::find(after.begin(), after.end(), "mouse_exited"), after.end());
  ui.release({300, 100});
  // After the release, a move below the bar's end at 200 must not carry the value past its
  // maximum.
  ui.move({25, 300});
  EXPECT_LE(bar->value(), bar->max_value());
}

}  // namespace
