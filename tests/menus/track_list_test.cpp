// The track list: the repetition rule and the taps in their modes, the add-tracks screen, the
// track buttons built from the folders, and the chosen tracks restored. Every step keeps the
// selection and the legs to spawn parallel.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/menus/menu_scene.h"
#include "tests/support/log_capture.h"

namespace {

using namespace menutest;

using Tracks = MenuScene;

TEST_F(Tracks, AFullSelectionTakesNoMoreUntilRandomTracksAreOn) {
  load_tracks({0, 1, 2});
  Node* t0 = track("default_track_0");
  Node* t1 = track("default_track_1");
  f->repeat_tracks();
  // Of the twelve taps ten count, and the last two are ignored.
  for (int i = 0; i < 12; ++i) f->select_track(t0);
  EXPECT_EQ(count(t0), 10);
  EXPECT_TRUE(parallel());
  f->repeat_tracks();  // repeat mode off: a plain tap
  f->select_track(t1);
  // A plain tap on an unselected track would normally select it, but the ten entries of track 0
  // already fill the selection.
  EXPECT_EQ(count(t1), 0);
  f->repeat_tracks();
  f->select_track(t1);
  EXPECT_EQ(count(t1), 0);
  EXPECT_TRUE(parallel());
  // Random tracks lift the limit on the total, while each track still stops at 10: track 1 reaches
  // 10 as well, giving 20 entries.
  f->random_tracks = true;
  for (int i = 0; i < 12; ++i) f->select_track(t1);
  EXPECT_EQ(count(t1), 10);
  EXPECT_EQ(f->sel_tracks_ids.size(), 20u);
  EXPECT_TRUE(parallel());
}

TEST_F(Tracks, PlainTapsCountDownThenSelectAgain) {
  load_tracks({0, 1});
  Node* t = track("default_track_1");
  auto* label = static_cast<engine::Drawable*>(t->find_child("L_Repeat"));
  auto* outline = static_cast<engine::Drawable*>(t->find_child("S_Outline"));
  // Repeat mode is switched on only to bring the count to 3, then off again so that the taps below
  // are plain ones.
  f->repeat_tracks();
  for (int i = 0; i < 3; ++i) f->select_track(t);
  f->repeat_tracks();
  EXPECT_EQ(count(t), 3);
  EXPECT_TRUE(label->visible());
  struct Step {
    int64_t count;
    bool label, white;
  };
  // Each plain tap takes one repetition away, 3 to 2 to 1 to 0, and the next one selects the track
  // again. The label shows from two repetitions up, and the outline is white while the track is
  // selected at all.
  for (Step s :
       {Step{2, true, true}, Step{1, false, true}, Step{0, false, false}, Step{1, false, true}}) {
    SCOPED_TRACE(s.count);
    f->select_track(t);
    EXPECT_EQ(count(t), s.count);
    EXPECT_EQ(label->visible(), s.label);
    EXPECT_EQ(outline->modulate().r, s.white ? 1.0 : 0.0);
    EXPECT_TRUE(parallel());
  }
}

TEST_F(Tracks, RemovingATrackTakesAllItsEntries) {
  load_tracks({0, 1, 2});
  Node* t0 = track("default_track_0");
  Node* t2 = track("default_track_2");
  f->repeat_tracks();
  // The order 2, 0, 2 puts another track between the two entries, so the removal has to cope with
  // indexes that shift after the first one is gone.
  f->select_track(t2);
  f->select_track(t0);
  f->select_track(t2);
  f->repeat_tracks();
  f->remove_tracks();
  ASSERT_TRUE(f->remove_mode());
  f->select_track(t2);
  EXPECT_EQ(f->sel_tracks_ids.items(), Array{Value("default_track_0")});
  EXPECT_TRUE(parallel());
  // A removed track stays owned: it returns to the hidden list, ready to be added again.
  EXPECT_TRUE(game::lists::contains(f->hidden_tracks.items(), t2));
  EXPECT_FALSE(game::lists::contains(f->unlocked_tracks.items(), t2));
  EXPECT_FALSE(game::lists::contains(f->added_tracks.items(), t2));
  // Remove mode stays on; the last listed track stays.
  f->select_track(track("default_track_1"));
  // Track 1 has just been removed, so track 0 is the last one listed and this tap must do nothing.
  f->select_track(t0);
  EXPECT_EQ(f->added_tracks.size(), 1u);
  EXPECT_TRUE(parallel());
}

TEST_F(Tracks, TheRemoveButtonNeedsTwoListedTracks) {
  // With one listed track remove mode does not start, while repeat mode does not depend on a
  // second track.
  load_tracks({3});
  f->remove_tracks();
  EXPECT_FALSE(f->remove_mode());
  f->repeat_tracks();
  EXPECT_TRUE(f->repeat_mode());
}

TEST_F(Tracks, RandomTracksSelectEveryListedTrackAndOffClearsAnOverfullSelection) {
  load_tracks({0, 1, 2});
  f->random_tracks = true;
  // Showing the list while random tracks are on selects each listed track once.
  f->show_added_tracks(true, false);
  for (const char* id : {"default_track_0", "default_track_1", "default_track_2"})
    EXPECT_EQ(count(track(id)), 1);
  // A plain tap does not deselect in this mode, so the count stays at 1.
  f->select_track(track("default_track_1"));
  EXPECT_EQ(count(track("default_track_1")), 1);
  EXPECT_TRUE(parallel());
  f->repeat_tracks();
  for (int i = 0; i < 5; ++i) f->select_track(track("default_track_0"));
  for (int i = 0; i < 6; ++i) f->select_track(track("default_track_2"));
  // Three entries from the automatic selection plus 5 and 6 taps make 14, more than the 10 allowed
  // without random tracks.
  ASSERT_EQ(f->sel_tracks_ids.size(), 14u);
  f->random_tracks = false;
  f->show_added_tracks(true, false);
  // The overfull selection is emptied completely, not cut back to ten.
  EXPECT_EQ(f->sel_tracks_ids.size(), 0u);
  EXPECT_TRUE(parallel());
}

TEST_F(Tracks, AddedTracksAreSelectedWhileTheSelectionHasRoom) {
  for (bool full : {true, false}) {
    SCOPED_TRACE(full);
    load_tracks({0});
    // The first pass fills all ten places beforehand, so the added tracks are listed but none is
    // selected.
    if (full) {
      f->repeat_tracks();
      for (int i = 0; i < 10; ++i) f->select_track(track("default_track_0"));
      f->repeat_tracks();
    }
    const size_t chosen = f->sel_tracks_ids.size();
    f->current_menu = 8;
    // A copy, because ending the add screen empties the hidden list while the checks below still
    // need its tracks.
    const Array hidden = f->hidden_tracks.items();
    // Every built-in track but the listed one.
    ASSERT_EQ(hidden.size(), static_cast<size_t>(game::menu::kBuiltinTrackCount - 1));
    for (const Value& v : hidden) f->select_track(node(v));
    f->end_add_sel_tracks();
    // Menu 8 is the add-tracks screen; ending it leads to the track list, menu 5.
    EXPECT_EQ(f->current_menu, 5);
    EXPECT_EQ(f->added_tracks.size(), static_cast<size_t>(game::menu::kBuiltinTrackCount));
    EXPECT_EQ(f->hidden_tracks.size(), 0u);
    // The selection takes the added tracks once each while it has room for them.
    const size_t room = full ? 0 : std::min<size_t>(hidden.size(), 10);
    // In the full pass the selection keeps its size. In the other pass it grows to the number of
    // added tracks, but to ten at most.
    EXPECT_EQ(f->sel_tracks_ids.size(), full ? chosen : room);
    size_t picked = 0;
    for (const Value& v : hidden) {
      // Which tracks get a place is left open: the loop only checks that none is taken twice and
      // that the sum equals the room.
      EXPECT_LE(count(node(v)), full ? 0 : 1);
      picked += static_cast<size_t>(count(node(v)));
    }
    EXPECT_EQ(picked, room);
    EXPECT_TRUE(parallel());
    // Lets the menu change finish before the next pass loads its tracks into the same scene.
    settle(200);
    EXPECT_FALSE(f->menu_wait_pending());
  }
}

TEST_F(Tracks, PicksOnTheAddScreenAreUndoneByASecondTap) {
  load_tracks({0});
  f->current_menu = 8;
  Node* t = track("default_track_3");
  f->select_track(t);
  // The counter of picked standard tracks has to follow tracks_to_add in both directions.
  EXPECT_EQ(f->t_standard_to_add, 1);
  f->select_track(t);
  EXPECT_EQ(f->t_standard_to_add, 0);
  EXPECT_EQ(f->tracks_to_add.size(), 0u);
  // A track for sale or a listed one is no pick.
  f->select_track(track("default_track_0"));
  EXPECT_EQ(f->tracks_to_add.size(), 0u);
}

TEST_F(Tracks, ButtonsComeFromCanonicalFoldersAndTheChosenTracksFromTheList) {
  // Only 2, 3 and 10 become buttons. The folder -1 is negative, 07 has a leading zero and abc is
  // no number.
  for (const char* n : {"3", "10", "-1", "2", "07", "abc"})
    engine::make_folders(user_file(std::string("tracks/custom/") + n));
  // Chosen: a hidden track, an unknown one, a deleted own track, and 11 of track 0.
  Array chosen{Value("default_track_4"), Value("default_track_77"), Value("custom_track_5"),
               Value("custom_track_3")};
  for (int i = 0; i < 11; ++i) chosen.push_back(Value("default_track_0"));
  // Set before loading, since loading is what checks the chosen ids against the listed tracks.
  f->sel_tracks_ids = Value(chosen);
  f->load_tracks_pagination(
      Value::array({"custom_track_3", "default_track_0", "custom_track_5", "default_track_2"}),
      ids({0, 2}), ids({4}), Value::array({"custom_track_3"}));
  std::vector<std::string> own;
  for (const Value& v : f->hidden_custom_tracks.items()) own.push_back(node(v)->name());
  for (const Value& v : f->custom_tracks.items()) own.push_back(node(v)->name());
  // The hidden own tracks come first, ordered by number: as text, 10 would stand before 2. Track 3
  // follows from the listed ones.
  EXPECT_EQ(own, (std::vector<std::string>{"custom_track_2", "custom_track_10", "custom_track_3"}));
  std::vector<std::string> listed;
  for (const Value& v : f->added_tracks.items()) listed.push_back(node(v)->name());
  // The saved order is kept, and custom_track_5 falls out because it has no folder.
  EXPECT_EQ(listed,
            (std::vector<std::string>{"custom_track_3", "default_track_0", "default_track_2"}));
  Array kept{Value("custom_track_3")};
  // Eleven entries of track 0 are cut to ten, the limit for one track. Track 4 is owned but not
  // listed, so it is not kept either.
  for (int i = 0; i < 10; ++i) kept.push_back(Value("default_track_0"));
  EXPECT_EQ(f->sel_tracks_ids.items(), kept);
  EXPECT_TRUE(parallel());
  // The corrected choice is what the file keeps.
  EXPECT_EQ(read_settings().get_value("Settings", "sel_tracks_ids"), Value(kept));
  // The built-in tracks neither listed (0, 2) nor hidden (4) are for sale.
  EXPECT_EQ(f->locked_tracks.size(), static_cast<size_t>(game::menu::kBuiltinTrackCount - 3));
  Node* sale = track("default_track_1");
  ASSERT_NE(sale, nullptr);
  ASSERT_NE(sale->find_child("S_Locked"), nullptr);
  EXPECT_EQ(sale->find_child("S_Locked")->get("price").as_int(), 500);
}

TEST_F(Tracks, RemovalByIndexIsBoundsChecked) {
  load_tracks({0, 1}, ids({0, 1}));
  ASSERT_TRUE(parallel());
  f->remove_selection_at(5);
  // Makes the two lists unequal on purpose: two ids but only one leg.
  slot(m::kSlotLegs)->pop_back();
  f->remove_selection_at(1);  // past the legs' end: neither list changes
  EXPECT_EQ(f->sel_tracks_ids.size(), 2u);
  EXPECT_EQ(slot(m::kSlotLegs)->size(), 1u);
  // Index 0 exists in both lists, so one entry leaves each: track 1 remains as an id and the legs
  // are empty.
  f->remove_selection_at(0);
  EXPECT_EQ(f->sel_tracks_ids.items(), Array{Value("default_track_1")});
  EXPECT_TRUE(slot(m::kSlotLegs)->empty());
}

}  // namespace
