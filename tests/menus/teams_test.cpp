// Teams: the repetition steps of a team's marbles, creating and drawing the teams, restoring
// saved ones, and going back to single mode.
#include <gtest/gtest.h>

#include <set>

#include "tests/menus/menu_scene.h"
#include "tests/support/log_capture.h"

namespace {

using namespace menutest;

// The tests finish with roster_matches() and one_place_each(), so any list set up by hand here has
// to leave the roster and the button lists in agreement.
struct Teams : MenuScene {
  // One team holding the first `n` listed buttons, shown as the marble list.
  void one_team(size_t n) {
    f->is_teams = true;
    f->current_menu = 3;
    f->min_marbles = 2;
    f->remove_all_added_marbles();
    auto hidden = slot(m::kSlotHiddenColors);
    // Copied first and then erased from the hidden list, so no button sits in two lists at once. n
    // must not exceed the number of hidden buttons.
    Array keep(hidden->begin(), hidden->begin() + static_cast<long>(n));
    hidden->erase(hidden->begin(), hidden->begin() + static_cast<long>(n));
    auto list = slot(m::kSlotMarbleList);
    *list = keep;
    slot(m::kSlotRoster)->clear();
    // One roster entry for each button, matching the single repetition every marble starts with.
    for (const Value& v : keep) f->add_roster_entry(node(v), 1);
    // The row begins with the id, the name and the list of buttons. The id must equal sel_team_id
    // below.
    f->teams = Array{Value::array({1, "Team A", Value(Array(keep)), Value(Array{}), 0, 0})};
    f->num_teams = 1;
    f->sel_team_id = 1;
    f->select_marble(node(keep[0]));
  }
  // Counts repetitions, not buttons: three marbles of which one is repeated twice make 4.
  int64_t team_count() { return f->get_current_team_num_marbles(1); }
};

TEST_F(Teams, RepetitionSteps) {
  struct Case {
    const char* what;
    size_t marbles;  // in the team, one repetition each
    int64_t label;   // of the selected (first) button before the step; 1 means none
    int64_t step;
    int64_t label_after;  // 1: no label
    int64_t team_after;
    int64_t counter_step;
    bool removed = false;
  };
  // With a maximum of 25 and three marbles there is room for 22 more, so +30 is cut to +22: label
  // 23, team 25. The minimum is 2, so -1 takes a marble out of a team of three but is refused for
  // a team of two.
  const Case cases[] = {
      {"+1 without a label", 3, 1, 1, 2, 4, 1},
      {"-1 at 2", 3, 2, -1, 1, 3, -1},
      {"-1 at 1 removes the marble", 3, 1, -1, 1, 2, -1, true},
      {"-1 with 2 marbles", 2, 1, -1, 1, 2, 0},
      {"+30 past the room", 3, 1, 30, 23, 25, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    one_team(c.marbles);
    f->max_marbles_team = 25;
    Node* b = node(f->sel_marble_btn);
    // Brings the label up to its starting value with a step of its own; for a label of 2 that is
    // +1, making the team 4.
    if (c.label > 1) f->update_marble_repetitions(c.label - 1);
    // Read after that preparation, so the difference covers only the step under test.
    const int64_t counter = f->counter_value(m::kMarbleCounter);
    f->update_marble_repetitions(c.step);
    settle(20);
    EXPECT_EQ(team_count(), c.team_after);
    EXPECT_EQ(f->counter_value(m::kMarbleCounter), counter + c.counter_step);
    EXPECT_EQ(game::lists::contains(*slot(m::kSlotMarbleList), b), !c.removed);
    EXPECT_EQ(game::lists::marble_repetitions(b), c.label_after);
    // At one repetition the label node is gone altogether, not just invisible.
    if (c.label_after == 1) {
      EXPECT_EQ(b->find_child("L_Repeat"), nullptr);
    }
    EXPECT_TRUE(roster_matches());
    EXPECT_TRUE(one_place_each());
  }
}

TEST_F(Teams, FourTeamsWithoutSavedOnesAreDrawnAndFilled) {
  f->is_teams = true;
  f->num_teams = 4;
  f->min_marbles = 2;
  f->current_menu = 3;
  f->show_added_marbles();
  // The teams are created and drawn over many frames, so nothing is checked before this wait ends.
  settle(400);
  ASSERT_EQ(f->teams.size(), 4u);
  std::set<Node*> drawn;
  for (size_t i = 0; i < 4; ++i) {
    const Value& t = f->teams[i];
    EXPECT_EQ(t[1].as_string(), std::string("Team ") + static_cast<char>('A' + i));
    // Each team draws a single marble, and its repetitions are raised to 2 to reach min_marbles.
    ASSERT_EQ(t[2].size(), 1u);
    drawn.insert(node(t[2][0]));
    EXPECT_EQ(game::lists::marble_repetitions(node(t[2][0])), 2);
  }
  // A set drops duplicates, so a size of 4 means no marble went to two teams.
  EXPECT_EQ(drawn.size(), 4u);
  EXPECT_EQ(f->selected_team_id(), f->teams[0][0].as_int());
  // Four teams with two repetitions each give 8 entries.
  EXPECT_EQ(slot(m::kSlotRoster)->size(), 8u);
  EXPECT_TRUE(roster_matches());
  EXPECT_TRUE(one_place_each());
  EXPECT_EQ(read_settings().get_value("Settings", "num_teams").as_int(), 4);
}

TEST_F(Teams, TeamsBeyondTheOwnedMarblesAreDropped) {
  // Three owned marbles outside the teams for five teams: three teams, and no endless draw.
  auto list = slot(m::kSlotMarbleList);
  // Copied before the slots are emptied. Afterwards these three are the only marbles left to draw
  // from.
  Array three(list->begin(), list->begin() + 3);
  for (int s : {m::kSlotHiddenColors, m::kSlotHiddenCountries, m::kSlotHiddenEmojis})
    slot(s)->clear();
  *list = three;
  f->is_teams = true;
  f->num_teams = 5;
  f->current_menu = 3;
  testsupport::LogCapture log;
  f->show_added_marbles();
  settle(400);
  EXPECT_EQ(f->teams.size(), 3u);
  // The team count is lowered along with the teams, from 5 to 3, and saved that way too.
  EXPECT_EQ(f->num_teams, 3);
  EXPECT_TRUE(log.has("dropped"));
  EXPECT_EQ(read_settings().get_value("Settings", "num_teams").as_int(), 3);
  EXPECT_TRUE(one_place_each());
  EXPECT_TRUE(roster_matches());
}

TEST_F(Teams, SavedEliminationTeamsAreRaisedToTheMinimum) {
  const std::vector<Node*> owned = nodes(m::kSlotMarbleList);
  ASSERT_GE(owned.size(), 3u);
  // Each saved row holds an id, a name, the button names and one repetition count per button. No
  // button is called gone_btn, so it is dropped together with its 4, which leaves team 7 with a
  // single marble.
  write_user_file(
      "settings.cfg",
      "[Settings]\nversion = 57\nteams_data = [[7, \"Reds and a very long team name\", [\"" +
          owned[0]->name() + "\", \"gone_btn\"], [1, 4]], [3, \"Blues\", [\"" + owned[1]->name() +
          "\", \"" + owned[2]->name() + "\"], [2, 60]]]\n");
  f->is_teams = true;
  f->num_teams = 2;
  f->race_mode = 2;
  f->min_marbles = 4;
  f->max_marbles_team = 25;
  f->current_menu = 3;
  testsupport::LogCapture log;
  f->show_added_marbles();
  settle(400);
  ASSERT_EQ(f->teams.size(), 2u);
  // Saved ids are kept as they are, not renumbered from 1.
  EXPECT_EQ(f->teams[0][0].as_int(), 7);
  // The name is cut to its first 20 characters.
  EXPECT_EQ(f->teams[0][1].as_string(), "Reds and a very long");
  EXPECT_EQ(f->get_current_team_num_marbles(7), 4);   // 1 raised to 4
  EXPECT_EQ(f->get_current_team_num_marbles(3), 25);  // 2 + 60 kept in the team's room
  EXPECT_TRUE(log.has("gone_btn"));
  EXPECT_TRUE(roster_matches());
  EXPECT_TRUE(one_place_each());
}

TEST_F(Teams, BackToSingleModeRestoresTheSavedList) {
  const std::vector<Node*> single = nodes(m::kSlotMarbleList);
  std::string names;
  for (size_t i = 0; i < 3; ++i) names += (i ? ", \"" : "\"") + single[i]->name() + "\"";
  // Written while the scene is already running, so the list must be read from the file when single
  // mode returns.
  write_user_file("settings.cfg", "[Settings]\nversion = 57\nadded_marbles = [" + names + "]\n");
  f->is_teams = true;
  f->num_teams = 2;
  f->current_menu = 3;
  f->show_added_marbles();
  settle(400);
  ASSERT_EQ(f->teams.size(), 2u);
  f->is_teams = false;
  f->show_added_marbles();
  settle(400);
  EXPECT_EQ(f->teams.size(), 0u);
  // The same three buttons in their saved order; the vector comparison would fail on a swap.
  EXPECT_EQ(nodes(m::kSlotMarbleList), (std::vector<Node*>{single[0], single[1], single[2]}));
  EXPECT_TRUE(roster_matches());
  EXPECT_TRUE(one_place_each());
}

}  // namespace
