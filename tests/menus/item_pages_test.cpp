// The paged item grid: places on the marble and track grids, and the one paging rule (shown
// items, page buttons and label) on the add-marbles screen and the tracks page.
#include "menus/item_pages.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/option_list.h"
#include "tests/race/game_scene.h"

namespace {

using engine::Vec2;
using game::PagedScreen;
using racetest::GameScene;
namespace m = game::menu;

TEST(GridPlaces, LaterPagesReuseTheFirstPagesPlaces) {
  // The 36th marble stands where the first does; the 22nd track likewise.
  EXPECT_EQ(game::grid_place(game::kMarbleGrid, {150, 650}, 35, 0), (Vec2{150, 650}));
  // The track grid holds 21 places, so index 21 wraps to place 0, just as index 35 does on the
  // 35-place marble grid.
  EXPECT_EQ(game::grid_place(game::kTrackGrid, {104, 600}, 21, 0), (Vec2{104, 600}));
  // Rows: seven columns, then the next row's start.
  EXPECT_EQ(game::grid_place(game::kMarbleGrid, {150, 600}, 6, 0), (Vec2{930, 600}));
  // Marble places are 130 apart both ways: index 7 is row 1, column 0, so y is 600 + 130 = 730.
  EXPECT_EQ(game::grid_place(game::kMarbleGrid, {150, 600}, 7, 0), (Vec2{150, 730}));
  // Index 34 is the last place of a page: row 4, column 6, so 150 + 6 * 130 = 930 and 600 + 4 *
  // 130 = 1120.
  EXPECT_EQ(game::grid_place(game::kMarbleGrid, {150, 600}, 34, 0), (Vec2{930, 1120}));
  // Track places are 145 apart across and 230 down: index 6 gives 104 + 6 * 145 = 974, and index
  // 20, in row 2, gives y = 600 + 2 * 230 = 1060.
  EXPECT_EQ(game::grid_place(game::kTrackGrid, {104, 600}, 6, 0), (Vec2{974, 600}));
  EXPECT_EQ(game::grid_place(game::kTrackGrid, {104, 600}, 20, 0), (Vec2{974, 1060}));
}

TEST(GridPlaces, APixelDifferenceKeepsSevenColumns) {
  // (120, 80) moves the add-marbles grid by half to (210, 690); the row limit moves with it.
  const Vec2 first = Vec2{150, 650} + Vec2{120, 80} * 0.5;
  EXPECT_EQ(first, (Vec2{210, 690}));
  // Six steps of 130 from 210 reach 990. The last argument carries the full 120 pixels of extra
  // width, not the half by which the start moved, so the seventh column still fits in the row.
  EXPECT_EQ(game::grid_place(game::kMarbleGrid, first, 6, 120), (Vec2{990, 690}));
  EXPECT_EQ(game::grid_place(game::kMarbleGrid, first, 7, 120), (Vec2{210, 820}));
  // The start becomes (164, 640), and index 7 drops one track row of 230 to y = 870.
  EXPECT_EQ(game::grid_place(game::kTrackGrid, Vec2{104, 600} + Vec2{60, 40}, 7, 120),
            (Vec2{164, 870}));
}

TEST(GridPlaces, PageCountAndText) {
  // An empty list has no pages at all, not one empty page. Exactly 35 items still make one page,
  // and the 36th opens the second.
  EXPECT_EQ(game::page_count(0, 35), 0);
  EXPECT_EQ(game::page_count(35, 35), 1);
  EXPECT_EQ(game::page_count(36, 35), 2);
  EXPECT_EQ(game::pagination_text("Page", "of", 2, 3), "Page 2 of 3");
}

// Builds lists of plain placed objects and reads back what the paging did to them: which items are
// visible, and how the page buttons and label stand.
struct Pages : GameScene {
  engine::Value list = engine::Array{};

  // Replaces the list with n new items. Nodes from an earlier call stay under the HUD but are no
  // longer in the list, so shown() does not count them.
  void make(size_t n) {
    list = engine::Array{};
    for (size_t i = 0; i < n; ++i) {
      auto* o = new game::PlacedObject();
      o->set_name("item" + std::to_string(i));
      root->hud->add_child(o);
      // An item is an array with its node as the first entry, the form game::item_node() takes
      // apart.
      list.array_ref().push_back(engine::Value::array({engine::Value(o)}));
    }
  }
  // Returns the indices of the visible items in list order, so a test compares a whole page at
  // once and also notices items left over from another page. The cast relies on make() having put
  // only placed objects in the list.
  std::vector<size_t> shown() const {
    std::vector<size_t> out;
    for (size_t i = 0; i < list.size(); ++i)
      if (static_cast<engine::Drawable*>(game::item_node(list[i]))->visible()) out.push_back(i);
    return out;
  }
  // The end is exclusive: range(35, 70) gives 35 to 69, the second page of marbles.
  static std::vector<size_t> range(size_t from, size_t to) {
    std::vector<size_t> out;
    for (size_t i = from; i < to; ++i) out.push_back(i);
    return out;
  }
  // Asks for the holder of the page buttons, without naming one of them. A missing holder counts
  // as hidden, so only the steps that expect buttons would notice its absence.
  bool buttons_shown(PagedScreen s) const {
    auto* d = dynamic_cast<engine::Drawable*>(f->page_buttons(s));
    return d && d->visible();
  }
  // Enabled and opaque, or disabled at half opacity; anything else is a fault.
  std::string button(PagedScreen s, const char* which) const {
    // Both alpha values can be held exactly in binary floating point, so comparing them with == is
    // exact. The returned word ends up in the failure message, which tells a missing button from
    // one in a half-changed state.
    auto* b = dynamic_cast<engine::BaseButton*>(f->page_buttons(s, which));
    if (!b) return "missing";
    if (!b->disabled() && b->modulate().a == 1.0) return "on";
    if (b->disabled() && b->modulate().a == 0.5) return "off";
    return "mixed";
  }
  std::string label(PagedScreen s) const {
    auto* l = dynamic_cast<engine::Label*>(f->page_buttons(s, m::kPageLabel));
    return l ? l->text() : "missing";
  }
};

TEST_F(Pages, EveryPageHasItsNodes) { EXPECT_TRUE(f->check_item_pages().empty()); }

// One call to the paging and the state expected right after it. Steps build on each other, since
// the current page carries over from one to the next.
struct Step {
  char op;  // 'f' first page, 'r' right, 'l' left, 'u' refresh
  std::vector<size_t> shown;
  bool buttons;
  const char* left;
  const char* right;
  const char* label;  // "" when the buttons are hidden
};
struct PagingCase {
  PagedScreen screen;
  size_t n;
  std::vector<Step> steps;
};

TEST_F(Pages, OneRuleForEveryScreen) {
  // The counts sit at the edges of a page: 35 and 21 just fill one, so no buttons appear, while 36
  // and 22 spill one item onto a second. 71 is 35 + 35 + 1 and gives a middle page with both
  // buttons on. The second 'l' of the 36-item case shows that going left from the first page stays
  // there.
  const PagingCase cases[] = {
      {PagedScreen::AddMarbles, 0, {{'f', {}, false, "", "", ""}}},
      {PagedScreen::AddMarbles, 35, {{'f', range(0, 35), false, "", "", ""}}},
      {PagedScreen::AddMarbles,
       36,
       {{'f', range(0, 35), true, "off", "on", "Page 1 of 2"},
        {'r', {35}, true, "on", "off", "Page 2 of 2"},
        {'l', range(0, 35), true, "off", "on", "Page 1 of 2"},
        {'l', range(0, 35), true, "off", "on", "Page 1 of 2"}}},
      {PagedScreen::AddMarbles,
       71,
       {{'f', range(0, 35), true, "off", "on", "Page 1 of 3"},
        {'r', range(35, 70), true, "on", "on", "Page 2 of 3"},
        {'r', {70}, true, "on", "off", "Page 3 of 3"},
        {'u', {70}, true, "on", "off", "Page 3 of 3"},
        {'l', range(35, 70), true, "on", "on", "Page 2 of 3"}}},
      {PagedScreen::Tracks,
       21,
       {{'f', range(0, 21), false, "", "", ""}, {'u', range(0, 21), false, "", "", ""}}},
      {PagedScreen::Tracks,
       22,
       {{'f', range(0, 21), true, "off", "on", "Page 1 of 2"},
        {'r', {21}, true, "on", "off", "Page 2 of 2"},
        {'u', {21}, true, "on", "off", "Page 2 of 2"}}},
  };
  // All cases run on the same scene, so each begins with 'f' to leave whatever page the case
  // before it ended on.
  for (const PagingCase& c : cases) {
    make(c.n);
    // The tracks page reads its items from added_tracks, whereas the other screens ask a callback
    // for theirs. The callback captures this and returns the member as it is at the time of the
    // call, so a later make() reaches it.
    if (c.screen == PagedScreen::Tracks)
      f->added_tracks = list;
    else
      f->item_page(c.screen).list = [this] { return list; };
    for (size_t k = 0; k < c.steps.size(); ++k) {
      const Step& st = c.steps[k];
      SCOPED_TRACE(std::to_string(c.n) + " items, step " + std::to_string(k) + " " + st.op);
      switch (st.op) {
        case 'f':
          f->page_first(c.screen);
          break;
        case 'r':
          f->page_right(c.screen);
          break;
        case 'l':
          f->page_left(c.screen);
          break;
        default:
          f->page_refresh(c.screen);
      }
      EXPECT_EQ(shown(), st.shown);
      EXPECT_EQ(buttons_shown(c.screen), st.buttons);
      // Hidden buttons are not compared further, so the empty strings in those steps are mere
      // placeholders.
      if (st.buttons) {
        EXPECT_EQ(button(c.screen, m::kPageLeft), st.left);
        EXPECT_EQ(button(c.screen, m::kPageRight), st.right);
        EXPECT_EQ(label(c.screen), st.label);
      }
    }
  }
}

// Refreshing must notice that the current page no longer exists. With 36 items page 2 holds only
// index 35; once that is gone, page_count(35, 35) is 1 and the refresh has to step back to page 1.
TEST_F(Pages, AShrunkListWalksBackToAPageItFills) {
  make(36);
  f->item_page(PagedScreen::AddMarbles).list = [this] { return list; };
  f->page_first(PagedScreen::AddMarbles);
  f->page_right(PagedScreen::AddMarbles);
  ASSERT_EQ(shown(), std::vector<size_t>{35});
  // The 36th is taken away (it is hidden as it leaves the screen's list).
  static_cast<engine::Drawable*>(game::item_node(list[35]))->set_visible(false);
  // The item is hidden before it is popped, because afterwards neither the refresh nor shown() can
  // reach it through the list.
  list.array_ref().pop_back();
  f->page_refresh(PagedScreen::AddMarbles);
  // Page numbers count from 1, as in the label.
  EXPECT_EQ(f->item_page(PagedScreen::AddMarbles).page, 1);
  EXPECT_EQ(shown(), range(0, 35));
  EXPECT_FALSE(buttons_shown(PagedScreen::AddMarbles));
}

TEST_F(Pages, SortsTeleportAndTheTrackPlacesAreSetDirectly) {
  make(22);
  // The third argument asks for a teleport: the places are then found in new_pos with
  // teleport_state set, and the tree need not be stepped before they are read.
  f->sort_tracks_on_pages(list, f->first_track_pos, true);
  auto* last = static_cast<game::PlacedObject*>(game::item_node(list[21]));
  EXPECT_TRUE(last->teleport_state);
  // The 22nd track gets the first place of its page although that page is not showing, which is
  // why it is placed and yet hidden.
  EXPECT_EQ(last->new_pos, (Vec2{104, 600}));
  EXPECT_FALSE(last->visible());
  EXPECT_EQ(static_cast<game::PlacedObject*>(game::item_node(list[20]))->new_pos,
            (Vec2{974, 1060}));
  // This call moves the node itself, not its new_pos: the offset of 190 takes y from 600 to 790 at
  // once, for hidden tracks too.
  f->update_track_btns_pos(list, {0, 190});
  EXPECT_EQ(last->global_position(), (Vec2{104, 790}));
}

TEST_F(Pages, TheAddScreensListTheirSubcategoriesAndPageTheChosenOne) {
  auto* ob = dynamic_cast<engine::OptionList*>(
      f->page_node(PagedScreen::AddMarbles)->find_child(m::kSubcategories));
  ASSERT_NE(ob, nullptr);
  ASSERT_EQ(ob->item_count(), 4);
  // The shown text is indented and in capitals, while the metadata keeps the plain category name,
  // so code that needs the category should read the metadata.
  EXPECT_EQ(ob->item_text(1), "  COUNTRIES");
  EXPECT_EQ(ob->item_metadata(1).as_string(), "Countries");
  EXPECT_EQ(ob->selected(), 0);
  auto* obt = dynamic_cast<engine::OptionList*>(
      f->page_node(PagedScreen::AddTracks)->find_child(m::kSubcategories));
  ASSERT_NE(obt, nullptr);
  EXPECT_EQ(obt->item_text(1), "  CUSTOM");
  EXPECT_EQ(obt->item_metadata(1).as_string(), "Custom");

  // Countries: the hidden country marbles are paged, the colours hidden.
  auto countries = slot(m::kSlotHiddenCountries);
  // The first entry is used below, so an empty list has to stop the test at this point.
  ASSERT_FALSE(countries->empty());
  ob->pick(1);
  EXPECT_EQ(f->subcategory_index(PagedScreen::AddMarbles, ob->selected()), 1);
  EXPECT_TRUE(static_cast<engine::Drawable*>(game::item_node((*countries)[0]))->visible());
  // Opening the screen again keeps its subcategory.
  f->show_add_marbles_screen();
  EXPECT_EQ(ob->selected(), 1);
  EXPECT_TRUE(static_cast<engine::Drawable*>(f->hud_object(m::kAddScreens))->visible());
  EXPECT_TRUE(static_cast<engine::Drawable*>(f->page_node(PagedScreen::AddMarbles))->visible());
  EXPECT_FALSE(static_cast<engine::Drawable*>(f->page_node(PagedScreen::AddTracks))->visible());
  // While the list is open the name label is clear and the pending picks' frames hidden.
  auto* name = root->hud2->find_child_of<engine::Drawable>(m::kSelMarbleName);
  ASSERT_NE(name, nullptr);
  // The pick is given an outline child of its own and entered as the only pending marble, so that
  // opening and closing the list has a frame to hide and bring back.
  engine::Node* pick = game::item_node((*countries)[0]);
  auto* outline = new engine::Drawable();
  outline->set_name("S_Outline");
  pick->add_child(outline);
  f->marbles_to_add = engine::Value::array({(*countries)[0]});
  ob->open_popup();
  // The name is cleared through its alpha and not through its visibility, so both have to be
  // considered when asking whether it can be seen.
  EXPECT_EQ(name->modulate().a, 0.0);
  EXPECT_FALSE(outline->visible());
  ob->close_popup();
  EXPECT_EQ(name->modulate().a, 1.0);
  EXPECT_TRUE(outline->visible());
  // Its hide-all hides every list of the screen.
  f->hide_all_category_items();
  for (const engine::Value& it : *countries)
    EXPECT_FALSE(static_cast<engine::Drawable*>(game::item_node(it))->visible());
}

}  // namespace
