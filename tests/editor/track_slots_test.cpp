// Track slots on disk: listing and prices, new ids, checked ids, deleting, the start-up
// marker and loads that must not delete anything.
#include <gtest/gtest.h>

#include "editor/events/saving.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/item_list.h"
#include "engine/ui/text_field.h"
#include "slots_fixture.h"

using namespace slotstest;

// The price rises by 100 with each full ten slots: (slots / 10 + 1) * 100 in whole numbers. Nine
// slots give 100, ten give 200, and 999 give (99 + 1) * 100 = 10000.
TEST(TrackSlots, PriceByCount) {
  struct Case {
    int64_t slots, price;
  } cases[] = {{0, 100}, {9, 100}, {10, 200}, {11, 200}, {999, 10000}};
  for (const Case& c : cases) EXPECT_EQ(game::slot_price(c.slots), c.price) << c.slots;
}

// The id is one above the largest folder name that is a plain number, and gaps are not filled: 0,
// 1, 5 gives 6. Negative names, words and leading zeros do not count, so 007 beside 2 gives 3
// rather than 8.
TEST(TrackSlots, NewIdFollowsTheLargestNumber) {
  struct Case {
    std::vector<std::string> folders;
    int64_t id;
  } cases[] = {
      {{}, 0}, {{"-1", "-2"}, 0}, {{"0", "1", "5"}, 6}, {{"abc", "3"}, 4}, {{"007", "2"}, 3}};
  for (const Case& c : cases) {
    EditorScene s;
    for (const std::string& f : c.folders) engine::make_folders(game::slots_folder() + "/" + f);
    EXPECT_EQ(game::next_slot_id(), c.id) << testing::PrintToString(c.folders);
  }
}

// The text has to be a slot's exact number and the folder must exist: 03 is refused though slot 3
// is there, and so is 4, which was not made. -1 passes only when the caller allows the editor's
// folders.
TEST(TrackSlots, IdsAreCheckedBeforeTheyMakeAPath) {
  EditorScene s;
  make_slot(3, "Three");
  engine::make_folders(game::slot_folder(-1));
  struct Case {
    const char* text;
    bool editor_folders;
    bool ok;
  } cases[] = {{"3", false, true},    {"4", false, false},    {"03", false, false},
               {"abc", false, false}, {"../3", false, false}, {"-1", false, false},
               {"-1", true, true},    {"-3", true, false},    {"", false, false}};
  for (const Case& c : cases)
    EXPECT_EQ(game::checked_slot_id(c.text, c.editor_folders).has_value(), c.ok) << c.text;
}

TEST(TrackSlots, ListingIsNumericAndKeepsUnreadableSlots) {
  EditorScene s;
  LogCapture log;
  make_slot(0, "Zero");
  make_slot(3, "Three");
  make_slot(9, "Nine");
  make_slot(10, "Ten");
  engine::make_folders(game::slot_folder(2));  // no map.cfg
  maptest::write_text(game::slot_folder(2) + "/obj_5", "kept");
  engine::make_folders(game::slot_folder(-1));
  engine::make_folders(game::slots_folder() + "/notes");
  game::SlotListing l = game::list_slots();
  std::vector<int64_t> ids;
  for (const game::SlotEntry& e : l.entries) ids.push_back(e.id);
  // Sorted as numbers; as text, 10 would come before 3.
  EXPECT_EQ(ids, (std::vector<int64_t>{0, 3, 9, 10}));
  EXPECT_EQ(l.entries[1].name, "Three");
  EXPECT_EQ(l.counted, 5);  // slot 2 still counts for the price
  EXPECT_TRUE(engine::is_file(game::slot_folder(2) + "/obj_5"));
  EXPECT_TRUE(log.has("slots 2 have no readable map.cfg"));
}

// SlotsPanel works on pointers to widgets it is given. They live in the same object as p, so a
// copy of p must not outlive the Panel.
struct Panel {
  engine::ItemList list;
  engine::Button confirm;
  engine::TextField name;
  game::SlotsPanel p;
  Panel() {
    p.list = &list;
    p.confirm = &confirm;
    p.name = &name;
  }
};

TEST(TrackSlots, SaveModeCaptionFollowsTheCoins) {
  EditorScene s;
  for (int i = 0; i < 10; ++i) make_slot(i, "T" + std::to_string(i));
  Panel ui;
  // Ten slots make the next one cost 200, so 150 coins are too few. Save mode adds the new slot as
  // row 0, which moves the others down by one: row 4 below is slot 3.
  game::fill_maps_itemlist(s.state, ui.p, 150, true);
  ASSERT_EQ(ui.list.item_count(), 11);
  EXPECT_EQ(ui.list.item_metadata(0).as_string(), "0");
  EXPECT_EQ(ui.list.item_text(0), "   " + engine::tr("KEY539"));
  EXPECT_EQ(ui.list.item_text(1), "   T0");
  EXPECT_EQ(s.state.slot_price, 200);
  EXPECT_EQ(ui.confirm.text(), "$ 200");
  EXPECT_TRUE(ui.confirm.disabled());
  EXPECT_TRUE(game::new_slot_chosen(s.state, ui.p));
  // Saving over a slot is free: enabled; back on the new slot it is disabled again.
  game::select_map_entry(s.state, ui.p, 4, 150);
  EXPECT_EQ(*s.state.map_folder_id, "3");
  EXPECT_EQ(ui.name.text(), "T3");
  EXPECT_EQ(ui.confirm.text(), engine::tr("KEY61"));
  EXPECT_FALSE(ui.confirm.disabled());
  game::select_map_entry(s.state, ui.p, 0, 150);
  EXPECT_EQ(ui.name.text(), "");
  EXPECT_TRUE(ui.confirm.disabled());
  // Coins equal to the price are enough.
  game::select_map_entry(s.state, ui.p, 0, 200);
  EXPECT_FALSE(ui.confirm.disabled());
}

TEST(TrackSlots, AThousandSlotsOfferNoNewOne) {
  EditorScene s;
  // Empty folders count as slots without being readable, so they use up the limit but give no
  // rows.
  for (int i = 0; i < 1000; ++i) engine::make_folders(game::slot_folder(i));
  make_slot(0, "First");
  Panel ui;
  // The coins are well above the 10100 that the price rule gives for 1000 slots, so the count, not
  // the money, rules out a new slot.
  game::fill_maps_itemlist(s.state, ui.p, 100000, true);
  EXPECT_FALSE(s.state.is_empty_slot);
  ASSERT_EQ(ui.list.item_count(), 1);  // only the readable slot 0
  EXPECT_EQ(ui.confirm.text(), engine::tr("KEY61"));
  EXPECT_FALSE(game::new_slot_chosen(s.state, ui.p));
}

TEST(TrackSlots, ConfirmedDeleteRemovesOnlyThatSlot) {
  EditorScene s;
  make_slot(1, "One");
  make_slot(2, "Two");
  EXPECT_TRUE(game::delete_slot(1));
  EXPECT_FALSE(engine::path_exists(game::slot_folder(1)));
  EXPECT_TRUE(game::has_map(game::slot_folder(2)));
  EXPECT_EQ(engine::list_entries(game::slots_folder()), std::vector<std::string>{"2"});
  EXPECT_FALSE(game::delete_slot(-1));
}

TEST(TrackSlots, LoadingAFolderWithoutMapDeletesNothing) {
  EditorScene s;
  engine::make_folders(game::slot_folder(4));
  maptest::write_text(game::slot_folder(4) + "/obj_1.cfg", "[Settings]\n");
  s.state.map_folder_id = "4";
  // A slot without map.cfg is a failed load that leaves the folder as it is. The working copy
  // below is treated otherwise: its files move to tracks/recovered.
  EXPECT_FALSE(game::load_map(*s.root, s.state, s.hooks, game::LoadMode::Slot));
  EXPECT_TRUE(engine::is_file(game::slot_folder(4) + "/obj_1.cfg"));
  // A working copy holding objects without its map.cfg is kept aside.
  engine::make_folders(game::slot_folder(-1));
  maptest::write_text(game::slot_folder(-1) + "/obj_1.cfg", "[Settings]\n");
  LogCapture log;
  EXPECT_FALSE(game::load_map(*s.root, s.state, s.hooks, game::LoadMode::Reload, -1));
  EXPECT_TRUE(engine::is_file(engine::Paths::user({"tracks", "recovered", "0", "obj_1.cfg"})));
  EXPECT_TRUE(engine::list_files(game::slot_folder(-1)).empty());
  EXPECT_TRUE(log.has("recovered/0"));
}

TEST(TrackSlots, StartMarkerSetsABrokenWorkingCopyAside) {
  struct Case {
    bool marker_left;
    // The bodies on show after the load: 7@100 is body 7 at x 100.
    std::string shown;
  } cases[] = {{false, "7@100"}, {true, ""}};
  for (const Case& c : cases) {
    EditorScene s;
    s.add_body("7", {100, 0});
    ASSERT_TRUE(game::autosave(*s.root, s.state, s.hooks));
    // Empties the live map after the autosave, so a body shown later can only have come from the
    // load.
    game::empty_map(*s.root, s.hooks);
    // A marker still present stands for a start that did not finish. The next start then puts the
    // working copy in recovered/0 and opens empty, instead of loading the same files again.
    if (c.marker_left) game::set_start_marker();
    LogCapture log;
    game::load_map(*s.root, s.state, s.hooks, game::LoadMode::StartUp);
    EXPECT_EQ(s.shown(), c.shown);
    EXPECT_EQ(game::has_map(engine::Paths::user({"tracks", "recovered", "0"})), c.marker_left);
    EXPECT_EQ(log.has("broke the last start"), c.marker_left);
    // The start keeps map.cfg, and leaves no marker behind.
    EXPECT_EQ(game::has_map(game::slot_folder(-1)), !c.marker_left);
    EXPECT_FALSE(game::check_start_marker());
  }
}
