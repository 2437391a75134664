// The roster of the marbles menu: picks and their limit, undoing them, confirming them with
// the gaps closed, removal and its successor, the continue text, and the race button.
#include <gtest/gtest.h>

#include "engine/ui/label.h"
#include "tests/menus/menu_scene.h"
#include "tests/support/log_capture.h"

namespace {

using menutest::MenuScene;
using namespace menutest;

using Roster = MenuScene;

TEST_F(Roster, TeamMarblesCountTheirRepetitions) {
  auto list = slot(m::kSlotMarbleList);
  ASSERT_GE(list->size(), 3u);
  // The second button is listed three times (its repeat label), the others once.
  auto* repeat = new engine::Label();
  repeat->set_name("L_Repeat");
  repeat->set_text("3");
  static_cast<engine::Node*>((*list)[1][0].as_object())->add_child(repeat);
  f->teams = engine::Array{
      engine::Array{1, "Team A", engine::Array{(*list)[0], (*list)[1]}, engine::Array{}, 0, 0},
      engine::Array{4, "Team B", engine::Array{(*list)[2]}, engine::Array{}, 0, 0}};
  EXPECT_EQ(f->get_current_team_num_marbles(1), 4);
  EXPECT_EQ(f->get_current_team_num_marbles(4), 1);
  EXPECT_EQ(f->get_current_team_num_marbles(2), 0);
}

TEST_F(Roster, TheRaceButtonOpensTheWizard) {
  EXPECT_FALSE(shown(m::kStartRaceOptions, ""));
  EXPECT_TRUE(f->has_method("start_race_btn_clicked"));
  f->call("start_race_btn_clicked",
          {engine::Value(root->hud->find_child(m::kPlayButton)), engine::Value()});
  EXPECT_TRUE(shown(m::kStartRaceOptions, ""));
  EXPECT_TRUE(shown(m::kStartRaceOptions, "Options"));
}

TEST_F(Roster, PicksStopAtTheLimitAndUndoRestoresThePreviousPick) {
  own_all_countries();
  // 98 listed: copies of the first button stand for the rest of the list.
  fill_slot(m::kSlotMarbleList, 98);
  Node* listed = at(m::kSlotMarbleList, 0);
  f->current_menu = 3;
  f->select_marble(listed);
  f->current_menu = 4;
  Node* a = at(m::kSlotHiddenCountries, 0);
  Node* b = at(m::kSlotHiddenCountries, 1);
  Node* c = at(m::kSlotHiddenCountries, 2);
  pick(a);
  pick(b);
  pick(c);
  EXPECT_EQ(nodes(f->marbles_to_add.items()), (std::vector<Node*>{a, b}));
  EXPECT_EQ(f->m_countries_to_add, 2);
  EXPECT_EQ(c->find_child("S_Outline"), nullptr);
  EXPECT_EQ(node(f->sel_marble_btn), b);
  // Unpicking the last pick goes back to the previous one, then to the remembered marble.
  pick(b);
  EXPECT_EQ(node(f->sel_marble_btn), a);
  EXPECT_EQ(player_marble(), f->marble_for_button(a));
  pick(a);
  EXPECT_EQ(node(f->sel_marble_btn), listed);
  EXPECT_EQ(player_marble(), f->marble_for_button(listed));
  EXPECT_EQ(f->m_countries_to_add, 0);
}

TEST_F(Roster, ConfirmedCountriesLeaveNoGapAndTheLastPageIsShown) {
  own_all_countries();
  auto hidden = slot(m::kSlotHiddenCountries);
  ASSERT_GE(hidden->size(), 9u);
  const std::vector<Node*> before = nodes(m::kSlotHiddenCountries);
  std::vector<engine::Vec2> places;
  for (Node* n : before) places.push_back(static_cast<game::PlacedObject*>(n)->new_pos);
  const size_t listed = slot(m::kSlotMarbleList)->size(), roster = slot(m::kSlotRoster)->size();
  f->current_menu = 4;
  for (size_t i : {2, 5, 6}) pick(before[i]);
  f->end_add_sel_marbles();
  EXPECT_EQ(f->current_menu, 3);
  // Behind the first pick every button moved k places forward, k the picks in front of it.
  struct Moved {
    size_t from, to;
  };
  for (Moved mv : {Moved{3, 2}, Moved{4, 3}, Moved{7, 4}, Moved{8, 5}}) {
    SCOPED_TRACE(mv.from);
    EXPECT_EQ(static_cast<game::PlacedObject*>(before[mv.from])->new_pos, places[mv.to]);
  }
  EXPECT_EQ(static_cast<game::PlacedObject*>(before[1])->new_pos, places[1]);
  ASSERT_EQ(slot(m::kSlotMarbleList)->size(), listed + 3);
  EXPECT_EQ(at(m::kSlotMarbleList, listed + 2), before[6]);
  EXPECT_EQ(slot(m::kSlotRoster)->size(), roster + 3);
  EXPECT_EQ(hidden->size(), before.size() - 3);
  EXPECT_TRUE(one_place_each());
  EXPECT_TRUE(roster_matches());
  EXPECT_EQ(node(f->sel_marble_btn), before[6]);
  // The note, then the menu back with the roster shown.
  EXPECT_TRUE(f->menu_wait_pending());
  settle();
  EXPECT_FALSE(f->menu_wait_pending());
  EXPECT_TRUE(static_cast<engine::Drawable*>(before[6])->visible() ||
              slot(m::kSlotMarbleList)->size() > 35);
}

TEST_F(Roster, RemovalSelectsTheSuccessorOrTheNewLast) {
  f->current_menu = 3;
  auto list = slot(m::kSlotMarbleList);
  ASSERT_GE(list->size(), 5u);
  const std::vector<Node*> before = nodes(m::kSlotMarbleList);
  f->select_marble(before[1]);
  // The player backs another marble: the entry taken is the removed button's own.
  f->set_player_marble(before[3]);
  const int64_t counter = f->counter_value(m::kMarbleCounter);
  f->remove_marble();
  settle(10);
  EXPECT_EQ(node(f->sel_marble_btn), before[2]);
  EXPECT_TRUE(roster_matches());
  for (const Value& r : *slot(m::kSlotRoster)) EXPECT_NE(node(r), f->marble_for_button(before[1]));
  EXPECT_EQ(f->counter_value(m::kMarbleCounter), counter - 1);
  EXPECT_TRUE(f->in_hidden_marble_list(before[1]));
  f->select_marble(before.back());
  f->remove_marble();
  settle(10);
  EXPECT_EQ(node(f->sel_marble_btn), before[before.size() - 2]);
  EXPECT_TRUE(one_place_each());
  // At the minimum nothing goes.
  while (static_cast<int64_t>(slot(m::kSlotRoster)->size()) > f->min_marbles) f->remove_marble();
  const size_t left = list->size();
  f->remove_marble();
  EXPECT_EQ(list->size(), left);
}

TEST_F(Roster, TheContinueTextShowsEntriesOverTheLimit) {
  struct Case {
    bool tournament;
    int64_t bracket;
    size_t entries;
    const char* text;
  };
  for (Case c : {Case{false, 4, 101, "101/100"}, Case{false, 4, 100, "CONTINUE"},
                 Case{true, 8, 9, "9/8"}, Case{true, 8, 8, "CONTINUE"}}) {
    SCOPED_TRACE(c.text);
    f->tournament = c.tournament;
    f->tour_bracket = c.bracket;
    fill_slot(m::kSlotRoster, c.entries);
    f->update_continue_text();
    auto* label =
        root->hud->find_child(m::kMarblesContinue)->find_child_of<game::ObjLabel>("Label");
    EXPECT_EQ(label->label_text, c.text);
  }
  // Over the limit the continue button does nothing.
  f->tournament = false;
  fill_slot(m::kSlotRoster, 101);
  f->update_continue_text();
  f->current_menu = 3;
  f->finish_marbles_selection();
  settle(60);
  EXPECT_EQ(f->current_menu, 3);
}

TEST_F(Roster, TheSavedListComesBackWithoutNamesThatLostTheirButton) {
  const std::vector<Node*> owned = nodes(m::kSlotHiddenCountries);
  ASSERT_GE(owned.size(), 2u);
  write_user_file("settings.cfg", "[Settings]\nversion = 57\nadded_marbles = [\"" +
                                      owned[1]->name() + "\", \"custom_marble_9\", \"" +
                                      owned[0]->name() + "\"]\n");
  f->remove_all_added_marbles();
  f->current_menu = 3;
  testsupport::LogCapture log;
  f->add_single_race_marbles();
  settle();
  EXPECT_EQ(nodes(m::kSlotMarbleList), (std::vector<Node*>{owned[1], owned[0]}));
  EXPECT_TRUE(roster_matches());
  EXPECT_TRUE(log.has("custom_marble_9"));
  EXPECT_TRUE(one_place_each());
}

TEST_F(Roster, TheDoneButtonIgnoresTapsWhileTheNoteWaits) {
  own_all_countries();
  f->current_menu = 4;
  pick(at(m::kSlotHiddenCountries, 0));
  f->end_add_sel_marbles();
  ASSERT_TRUE(f->menu_wait_pending());
  // A second tap of the shared done button, and the add button, meanwhile.
  f->current_menu = 4;
  pick(at(m::kSlotHiddenCountries, 0));
  f->call("end_add_sel_marbles", {});
  f->call("add_more_marbles", {});
  EXPECT_EQ(f->marbles_to_add.size(), 1u);
  settle();
  EXPECT_TRUE(one_place_each());
}

}  // namespace
