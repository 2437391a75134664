// The five mode handlers, the settings rows, saving the mode settings and the confirm.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game_scene.h"
#include "runtime/track_counter.h"

namespace {

using racetest::GameScene;
namespace m = game::menu;

using Modes = GameScene;

// Node names under Settings in the mode settings panel. The handler test goes through all of them
// and expects those outside a mode's own list to be hidden, so a new row has to be added here to
// be covered.
const char* const kRows[] = {"Rounds",       "ElimPerRound", "RandomTracks",   "NumTracks",
                             "RepeatCourse", "PointsElim",   "PointsPerRound", "PointsMultiplier",
                             "DontBeFirst",  "Time",         "ReleaseTime",    "Infection",
                             "DontExplode"};

// What one handler must leave behind. The handler is a pointer to a member function, called on the
// scene's controller; rows holds the complete set of visible rows while random tracks are off.
struct ModeCase {
  void (game::Functions::*handler)();
  int64_t mode, min_marbles, counter;
  std::vector<std::string> rows;
  const char* tint;  // of the next-round button, or null for unchanged
};

// The cases run in order on one scene, so each handler also has to undo the rows of the mode
// before it. With a roster of eight the counter reads 7 in classic mode and 8 in the others.
TEST_F(Modes, EachHandlerSetsTheModeCounterRowsAndTint) {
  fill_slot(m::kSlotRoster, 8);
  // Three eliminations per round without teams need five marbles, which is the minimum expected of
  // the elimination case.
  f->elim_per_round = 3;
  const ModeCase cases[] = {
      {&game::Functions::mode_classic_clicked, 1, 2, 7, {"DontBeFirst", "RandomTracks"}, nullptr},
      {&game::Functions::mode_elim_clicked, 2, 5, 8, {"ElimPerRound", "RandomTracks"}, "#770000"},
      {&game::Functions::mode_points_clicked,
       3,
       2,
       8,
       {"Rounds", "PointsPerRound", "PointsMultiplier", "PointsElim", "RandomTracks"},
       "#007700"},
      {&game::Functions::mode_beat_clock_clicked,
       4,
       2,
       8,
       {"Time", "DontExplode", "RandomTracks"},
       "#777700"},
      {&game::Functions::mode_beat_boss_clicked,
       5,
       2,
       8,
       {"ReleaseTime", "Infection", "RandomTracks"},
       "#007575"},
  };
  game::PlacedObject* next = rider(m::kNextRound);
  ASSERT_TRUE(next && next->sprite());
  auto* counter = root->counters->find_child_of<game::TrackCounter>(m::kMarbleCounter);
  ASSERT_NE(counter, nullptr);
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    // Taken afresh for each case, because a tint outlasts its mode. The checks use tint as a yes
    // or no, so a tinting mode must give a colour different from the one left by the case before.
    const engine::Color tint_before = next->sprite()->modulate();
    // Without this reset the label would still read PROXIMA from the case before, and a handler
    // that failed to write it would pass.
    next->find_child_of<game::ObjLabel>("Label")->set_text("X");
    f->next_round_tr = "PROXIMA";
    (f->*c.handler)();
    EXPECT_EQ(f->race_mode, c.mode);
    EXPECT_EQ(f->min_marbles, c.min_marbles);
    EXPECT_EQ(counter->value.as_int(), c.counter);
    EXPECT_TRUE(shown(m::kModeSettings, ""));
    for (const char* row : kRows) {
      bool want = std::find(c.rows.begin(), c.rows.end(), row) != c.rows.end();
      EXPECT_EQ(shown(m::kModeSettings, std::string("Settings/") + row), want) << row;
    }
    if (c.tint) {
      EXPECT_NE(next->sprite()->modulate(), tint_before);
      // The button reads what the member holds, so the round flow can tell it apart.
      EXPECT_EQ(next->find_child_of<game::ObjLabel>("Label")->text(), "PROXIMA");
    } else {
      EXPECT_EQ(next->sprite()->modulate(), tint_before);
    }
  }
}

// Two handlers share the toggle, and the repeat row depends on the mode as well as on the toggle,
// while the track count row follows the toggle alone.
TEST_F(Modes, RandomTracksShowsRepeatCourseOutsideClassicOnly) {
  auto* toggle = dynamic_cast<engine::BaseButton*>(
      f->control(m::kModeSettings, "Settings/RandomTracks/TB_RandomTracks"));
  ASSERT_NE(toggle, nullptr);
  for (auto [handler, repeat] : {std::pair{&game::Functions::mode_classic_clicked, false},
                                 std::pair{&game::Functions::mode_elim_clicked, true}}) {
    (f->*handler)();
    // The state is set silently and the button handler called by hand, so it runs once, at a known
    // moment, and takes random_tracks from the toggle.
    toggle->set_pressed_no_signal(true);
    f->_on_TB_RandomTracks_button_up();
    EXPECT_TRUE(f->random_tracks);
    EXPECT_TRUE(shown(m::kModeSettings, "Settings/NumTracks"));
    EXPECT_EQ(shown(m::kModeSettings, "Settings/RepeatCourse"), repeat);
    // Reopening the panel with the toggle still pressed shows the same rows.
    (f->*handler)();
    EXPECT_EQ(shown(m::kModeSettings, "Settings/RepeatCourse"), repeat);
    // Releasing the toggle hides both rows again and also leaves it unpressed for the next mode.
    toggle->set_pressed_no_signal(false);
    f->_on_TB_RandomTracks_button_up();
    EXPECT_FALSE(f->random_tracks);
    EXPECT_FALSE(shown(m::kModeSettings, "Settings/NumTracks"));
    EXPECT_FALSE(shown(m::kModeSettings, "Settings/RepeatCourse"));
  }
}

// The option is switched on in the member and in the toggle before the panel opens for a team
// race. Opening must clear both and hide the row, or the member and the toggle would disagree.
TEST_F(Modes, PointsInATeamRaceEndsWithoutPointsElimination) {
  auto* toggle = dynamic_cast<engine::BaseButton*>(
      f->control(m::kModeSettings, "Settings/PointsElim/TB_PointsElim"));
  ASSERT_NE(toggle, nullptr);
  toggle->set_pressed_no_signal(true);
  f->pts_elim = true;
  f->is_teams = true;
  f->mode_points_clicked();
  EXPECT_FALSE(f->pts_elim);
  EXPECT_FALSE(toggle->pressed());
  EXPECT_FALSE(shown(m::kModeSettings, "Settings/PointsElim"));
}

// Points per round read as a range down to 1, except that a value of 1 stands alone. Whole values
// carry no decimals, so a multiplier of 2 reads 2 while 1.5 keeps its fraction.
TEST_F(Modes, SliderLabelsReadAsPlainNumbers) {
  const struct {
    const char* slider;
    double value;
    const char* text;
  } cases[] = {{"PointsPerRound", 10, "Points per round: 10 - 1"},
               {"PointsPerRound", 1, "Points per round: 1"},
               {"PointsMultiplier", 1.5, "Points multiplier: 1.5"},
               {"PointsMultiplier", 2, "Points multiplier: 2"},
               {"Time", 60, "Time: 60 s"},
               {"ReleaseTime", 5, "Release time: 5 s"},
               {"ElimPerRound", 3, "Eliminations per round: 3"}};
  for (const auto& c : cases) {
    std::string row = std::string("Settings/") + c.slider;
    auto* s = dynamic_cast<engine::Slider*>(f->control(m::kModeSettings, row + "/HS_" + c.slider));
    auto* l = dynamic_cast<engine::Label*>(f->control(m::kModeSettings, row + "/L_" + c.slider));
    ASSERT_TRUE(s && l) << c.slider;
    // A slider already at the wanted value is moved one step away, so that the next line is a
    // change and the label is written anew. Otherwise this line makes the change and the next one
    // repeats it.
    s->set_value(c.value == s->value() ? c.value + s->step() : c.value);  // a real change first
    s->set_value(c.value);
    EXPECT_EQ(l->text(), c.text);
  }
  // The elimination slider was moved last, to 3, and it refreshes the minimum: 3 per round without
  // teams gives 5. The multiplier keeps the 2 of its last case.
  EXPECT_EQ(f->min_marbles, 5);
  EXPECT_EQ(f->pts_multiplier, 2.0);
}

// Hiding the panel is what saves. The file starts with a key that is no mode setting, which must
// survive, so the save has to merge into the file and not replace it.
TEST_F(Modes, SavingWritesTheThirteenKeysWithTheirTypesAndKeepsTheRest) {
  write_user_file("settings.cfg", "[Settings]\ncoins = 250\n");
  f->pts_multiplier = 1.5;
  f->time_left = 45.7;
  f->infection = true;
  f->dontbefirst = true;
  f->hide_mode_settings();
  engine::ConfigFile c = read_settings();
  auto get = [&](const char* k) { return c.get_value("Settings", k); };
  EXPECT_EQ(get("coins"), engine::Value(250));
  for (const char* k : {"rounds", "pts_per_round", "elim_per_round", "num_rand_tracks", "time_left",
                        "rel_time_left"})
    EXPECT_TRUE(get(k).is_int()) << k;
  // Times are stored as integers and cut, not rounded: 45.7 becomes 45.
  EXPECT_EQ(get("time_left").as_int(), 45);
  EXPECT_EQ(get("pts_multiplier").type(), engine::Type::Real);
  EXPECT_EQ(get("pts_multiplier").as_real(), 1.5);
  for (const char* k : {"pts_elim", "random_tracks", "repeat_course", "dontbefirst", "dontexplode"})
    EXPECT_EQ(get(k).type(), engine::Type::Bool) << k;
  EXPECT_EQ(get("infection"), engine::Value(1));
  // The infection flag is stored as an integer, unlike the five flags above. Its type is checked
  // separately, so the result doesn't hang on how a Value compares a bool with a number.
  EXPECT_TRUE(get("infection").is_int());
  EXPECT_FALSE(shown(m::kModeSettings, ""));
}

// The list in the file is not closed, so it can't be parsed. Saving over it would lose the coins
// and the unlocked marbles; the save must instead return false, log something and leave the text
// exactly as it was.
TEST_F(Modes, AnUnreadableSettingsFileIsLeftAsItIs) {
  const std::string bad = "[Settings]\ncoins = 250\nunlocked = [1, 2\n";
  write_user_file("settings.cfg", bad);
  testsupport::LogCapture log;
  EXPECT_FALSE(f->save_mode_settings());
  std::stringstream text;
  text << std::ifstream(user_file("settings.cfg")).rdbuf();
  EXPECT_EQ(text.str(), bad);
  EXPECT_FALSE(log.lines.empty());
}

// For 8 per round, team counts of 2, 1 and 0 all give 5, since fewer than two teams count as two.
// The result doesn't fall below 2 per team: 3 per round among four teams still gives 2. Without
// teams the count is ignored and 3 per round gives 5.
TEST(EliminationMinimum, PerTeamNeverDividesByFewerThanTwo) {
  const struct {
    int64_t elim;
    bool teams;
    int64_t num_teams, want;
  } cases[] = {{3, false, 2, 5}, {3, true, 2, 2}, {3, true, 4, 2}, {8, true, 2, 5},
               {8, true, 1, 5},  {8, true, 0, 5}, {1, true, 3, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(game::elimination_minimum(c.elim, c.teams, c.num_teams), c.want)
        << c.elim << " " << c.teams << " " << c.num_teams;
}

TEST_F(Modes, ConfirmEmptiesTheTeamsWhenOneIsShort) {
  tree.step(12);  // the start-up restore sets the mode settings after its wait
  // Two teams of one button each; elimination with 6 per round needs 4 per team.
  auto list = slot(m::kSlotMarbleList);
  engine::Value a = (*list)[0], b = (*list)[1];
  // A team holds its id, its name and then its list of buttons. The count is looked up by id, so
  // team 1 has one marble and the absent id 3 has none.
  f->teams = engine::Array{engine::Array{1, "Team A", engine::Array{a}, engine::Array{}, 0, 0},
                           engine::Array{2, "Team B", engine::Array{b}, engine::Array{}, 0, 0}};
  f->is_teams = true;
  f->num_teams = 2;
  // Mode 2 is elimination. Six per round between two teams makes a minimum of 4 each, and with one
  // marble apiece both teams are short when the confirm runs.
  f->race_mode = 2;
  f->elim_per_round = 6;
  EXPECT_EQ(f->get_current_team_num_marbles(1), 1);
  EXPECT_EQ(f->get_current_team_num_marbles(3), 0);
  f->_on_TB_FinModeSett_button_up();
  EXPECT_EQ(f->current_menu, 3);
  EXPECT_EQ(f->min_marbles, 4);
  // The short teams were emptied and built afresh, each up to the minimum.
  tree.step(300);
  // Checked before the loop, since a rebuild that left no teams would otherwise pass without a
  // single comparison.
  ASSERT_EQ(f->teams.size(), 2u);
  for (const engine::Value& t : f->teams.items())
    EXPECT_EQ(f->get_current_team_num_marbles(t[0].as_int()), 4);
}

// The draw takes from the three hidden lists together and returns the smaller of the number asked
// for and the number available. Two lists are emptied so that the colours alone set the size of
// the pool.
TEST_F(Modes, RandomFillDrawsDistinctHiddenMarbles) {
  // A 16-bracket with 10 entries misses 6; with only 4 hidden marbles all 4 are drawn.
  for (auto [hidden, want] : {std::pair<size_t, size_t>{20, 6}, {4, 4}, {0, 0}}) {
    SCOPED_TRACE(hidden);
    auto colours = slot(m::kSlotHiddenColors);
    colours->clear();
    slot(m::kSlotHiddenCountries)->clear();
    slot(m::kSlotHiddenEmojis)->clear();
    auto buttons = slot(m::kSlotMarbles);
    ASSERT_GE(buttons->size(), 20u);
    for (size_t i = 0; i < hidden; ++i) colours->push_back((*buttons)[i]);
    std::vector<engine::Node*> drawn = f->draw_hidden_marbles(16 - 10);
    EXPECT_EQ(drawn.size(), want);
    // Sorting puts equal pointers side by side, which unique needs to find a marble drawn twice.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(std::unique(drawn.begin(), drawn.end()), drawn.end());
  }
}

// In a tournament the bracket size becomes the minimum, and the label shows entries over bracket:
// ten in the roster for a bracket of eight reads 10/8.
TEST_F(Modes, ConfirmInATournamentLabelsTheContinueButton) {
  fill_slot(m::kSlotRoster, 10);
  f->tournament = true;
  f->tour_bracket = 8;
  f->_on_TB_FinModeSett_button_up();
  auto* label = root->hud->find_child(m::kMarblesContinue)->find_child_of<game::ObjLabel>("Label");
  EXPECT_EQ(label->text(), "10/8");
  EXPECT_EQ(f->min_marbles, 8);
}

}  // namespace

namespace {

// Each fired button adds itself to the unused slot 16 (category id 17), so the slot shows
// which buttons were fired, and how often.
void record_clicks_into_slot16(game::PlacedObject* b) {
  using engine::Array;
  using engine::Value;
  // The three record lists and the rates line up by position. The first two entries are empty with
  // a rate of 0, and the third has the full 100, so a click runs the third one.
  b->record.set_objs(Array{Array{}, Array{}, Array{Value("Map")}});
  b->record.set_atbs(Array{Array{}, Array{},
                           Array{Value::array({"edit_categories", "edit_sel_cat", "edit_sel_cat2",
                                               "edit_cat_objs", "edit_cat_action"})}});
  // The values pair up with the attribute names above in the same order, so 17 goes to
  // edit_sel_cat2 and "add" to edit_cat_action.
  b->record.set_values(Array{Array{}, Array{}, Array{Value::array({true, 2, 17, 2, "add"})}});
  b->record.set_rates(Value::array({0, 0, 100}));
}

// Ten entries in a bracket of sixteen leave six places. Twenty hidden buttons fill all six; three
// hidden buttons are all fired and the remaining places stay open.
TEST_F(Modes, ConfirmFiresTheDrawnHiddenButtonsOnce) {
  for (auto [hidden, want] : {std::pair<size_t, size_t>{20, 6}, {3, 3}}) {
    SCOPED_TRACE(hidden);
    fill_slot(m::kSlotRoster, 10);
    // Emptied on each pass, or the buttons fired in the first would be counted again in the
    // second.
    slot(16)->clear();
    auto colours = slot(m::kSlotHiddenColors);
    colours->clear();
    slot(m::kSlotHiddenCountries)->clear();
    slot(m::kSlotHiddenEmojis)->clear();
    // Buttons from both sale lists are pooled, as the first pass needs twenty. Each one used gets
    // the recording click before it joins the hidden colours.
    std::vector<engine::Value> pool;
    for (int s : {m::kSlotColorsForSale, m::kSlotCountriesForSale})
      for (const engine::Value& it : *slot(s)) pool.push_back(it);
    ASSERT_GE(pool.size(), 20u);
    for (size_t i = 0; i < hidden; ++i) {
      auto* b = dynamic_cast<game::PlacedObject*>(pool[i][0].as_object());
      ASSERT_NE(b, nullptr);
      record_clicks_into_slot16(b);
      colours->push_back(pool[i]);
    }
    // Teams and the continued race are switched off so that the confirm takes the tournament path,
    // where the bracket decides how many marbles are missing.
    f->continue_last_race = false;
    f->is_teams = false;
    f->tournament = true;
    f->tour_bracket = 16;
    f->race_mode = 1;
    f->_on_TB_FinModeSett_button_up();
    tree.step(2);
    std::vector<engine::Node*> fired;
    for (const engine::Value& it : *slot(16))
      fired.push_back(static_cast<engine::Node*>(it[0].as_object()));
    // The raw count comes first, so a button fired twice raises it, and the check for duplicates
    // below then tells a repeat from a wrong number of draws.
    EXPECT_EQ(fired.size(), want);
    std::sort(fired.begin(), fired.end());
    EXPECT_EQ(std::unique(fired.begin(), fired.end()), fired.end());
    // The coins area waits hidden while the picks are committed, then comes back.
    auto* area = static_cast<engine::Drawable*>(root->hud->find_child(m::kCoinsArea));
    EXPECT_FALSE(area->visible());
    // Three seconds at sixty steps each, with ten more as a margin.
    tree.step(60 * 3 + 10);
    EXPECT_TRUE(area->visible());
  }
}

}  // namespace
