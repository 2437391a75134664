// The start-race wizard: the summary of a saved race, its pages, the team slider, the
// bracket buttons and the two ways out (a new race, continuing the saved one).
#include <gtest/gtest.h>

#include "engine/io/folders.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game_scene.h"

namespace {

using racetest::GameScene;
namespace m = game::menu;

using Wizard = GameScene;

// pages_shown walks this list, so its order is also the order of the names in the vectors the
// tests compare against.
const char* const kPages[] = {"ContinueOrNew", "Options", "MarblesOptions", "ChooseNumTeams",
                              "TournamentOptions"};

// Expecting a single name therefore also proves that the other four pages are hidden. A page can
// count as shown while the panel around it is closed: after bracket_chosen the panel is hidden and
// "Options" is still reported.
std::vector<std::string> pages_shown(const Wizard& w) {
  std::vector<std::string> out;
  for (const char* p : kPages)
    if (w.shown(m::kStartRaceOptions, p)) out.push_back(p);
  return out;
}

// A missing label gives "(none)", so a test fails on a readable mismatch instead of a null
// pointer.
std::string summary(Wizard& w) {
  auto* l = dynamic_cast<engine::Label*>(
      w.f->control(m::kStartRaceOptions, "ContinueOrNew/L_LastRaceInfo"));
  return l ? l->text() : "(none)";
}

// Two marbles of the catalogue as the roster: the ids a saved race names.
std::string two_racing(Wizard& w) {
  auto all = w.slot(m::kSlotMarbles);
  auto roster = w.slot(m::kSlotRoster);
  // This overwrites the roster as a side effect and needs at least two marbles in the catalogue.
  // Repeated calls pick the same first two, so ids taken earlier still match the roster.
  roster->assign(all->begin(), all->begin() + 2);
  return "\"" + game::entry_marble_id((*roster)[0]) + "\", \"" +
         game::entry_marble_id((*roster)[1]) + "\"";
}

// A saved elimination race of three rounds, stored while round `leg` + 1 loads.
std::string elimination_save(Wizard& w, int leg) {
  // current_leg counts from zero: leg 2 is stored as 2 and the summary reads "Round 3".
  // race_results holds one empty list for each of the three rounds.
  return "[Settings]\nrace_mode = 2\ncurrent_leg = " + std::to_string(leg) +
         "\nfinal_round = 3\nrem_marbles_ids = [" + two_racing(w) +
         "]\nrace_results = [[], [], []]\n";
}

TEST_F(Wizard, SummaryOfTheSavedRace) {
  const std::string two = two_racing(*this);
  // In the semi-final case the pair of ids sits in the fourth list of tour_matches_ids, matching
  // stage 4 counted from one. The third place match leaves that list empty and names its pair in
  // tour_3rd_place_ids instead.
  const struct {
    const char* name;
    std::string file;
    // This flag is set on the controller, not written in the save. It is assigned for every case,
    // so the classic case's true does not leak into the tournament summaries.
    bool dontbefirst;
    const char* want;
  } cases[] = {
      {"elimination", elimination_save(*this, 2), false,
       "Single Race - Individual\nElimination\nRound 3"},
      {"classic", "[Settings]\nrace_mode = 1\ncurrent_leg = 1\n", true,
       "Single Race - Individual\nClassic - Don't Be First"},
      {"semi-final",
       "[Settings]\nrace_mode = 1\ntournament = true\ntour_bracket = 4\ntour_current_stage = "
       "4\ntour_current_match = 1\ntour_matches_ids = [[], [], [], [[" +
           two + "]]]\n",
       false, "Tournament - Individual\nClassic\nSemi-finals"},
      {"third place",
       "[Settings]\nrace_mode = 1\ntournament = true\nis_teams = true\nis_3rd_place_match = "
       "true\ntour_bracket = 4\ntour_current_stage = 5\ntour_current_match = "
       "1\ntour_matches_ids = []\ntour_3rd_place_ids = [" +
           two + "]\n",
       false, "Tournament - Teams\nClassic\nThird place match"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_user_file("race-autosave.cfg", c.file);
    f->dontbefirst = c.dontbefirst;
    f->start_race_btn_clicked();
    EXPECT_EQ(pages_shown(*this), std::vector<std::string>{"ContinueOrNew"});
    EXPECT_EQ(summary(*this), c.want);
    // Closing the wizard lets the next case open it afresh and read the file it has just written.
    f->_on_B_Menu_pressed();
  }
}

TEST_F(Wizard, AnUnreadableSaveIsSetAsideAndThePlainChoiceShows) {
  // The array is never closed, so the file cannot be parsed. The save must then be moved to the
  // .bak name rather than deleted, and the wizard opens as if there were no saved race.
  write_user_file("race-autosave.cfg", "[Settings]\nrace_mode = [2\n");
  testsupport::LogCapture log;
  f->start_race_btn_clicked();
  EXPECT_EQ(pages_shown(*this), std::vector<std::string>{"Options"});
  EXPECT_FALSE(engine::path_exists(user_file("race-autosave.cfg")));
  EXPECT_TRUE(engine::path_exists(user_file("race-autosave.cfg.bak")));
  EXPECT_TRUE(log.has("race autosave"));
}

TEST_F(Wizard, EveryOpeningShowsOnlyItsFirstPage) {
  f->start_race_btn_clicked();
  f->_on_B_SingleRace_pressed();
  f->_on_B_Teams_pressed();
  EXPECT_EQ(pages_shown(*this), std::vector<std::string>{"ChooseNumTeams"});
  // Leaves from the third page on purpose: reopening must go back to "Options" and not keep
  // "ChooseNumTeams" visible.
  f->_on_B_Menu_pressed();
  EXPECT_FALSE(shown(m::kStartRaceOptions, ""));
  f->start_race_btn_clicked();
  EXPECT_EQ(pages_shown(*this), std::vector<std::string>{"Options"});
}

TEST_F(Wizard, BackWalksThePagesInOrder) {
  f->start_race_btn_clicked();
  f->_on_B_SingleRace_pressed();
  f->_on_B_Teams_pressed();
  f->_on_B_Back_pressed();
  EXPECT_EQ(pages_shown(*this), std::vector<std::string>{"MarblesOptions"});
  f->_on_B_Back_pressed();
  EXPECT_EQ(pages_shown(*this), std::vector<std::string>{"Options"});
  // The second walk takes the tournament branch, where the page after "MarblesOptions" is the
  // bracket choice. Back must return to the same middle page from there as it does from the team
  // slider.
  f->_on_B_Tournament_pressed();
  f->_on_B_Individual_pressed();
  f->_on_B_Back_pressed();
  EXPECT_EQ(pages_shown(*this), std::vector<std::string>{"MarblesOptions"});
}

// Owned marbles: the marble list and the three hidden lists together.
void own(Wizard& w, size_t n) {
  // Hidden marbles count as owned too, so the three hidden lists are emptied to make n the exact
  // total.
  w.fill_slot(m::kSlotMarbleList, n);
  for (int s : {m::kSlotHiddenColors, m::kSlotHiddenCountries, m::kSlotHiddenEmojis})
    w.slot(s)->clear();
}

TEST_F(Wizard, BracketButtonsFollowTheOwnedMarbles) {
  // The bracket of 16 is missing with 15 marbles and present with 20, for single marbles and teams
  // alike. The bracket of 32 appears with 40 single marbles but stays hidden for teams even then.
  // The brackets of 4 and 8 show in all six cases.
  const struct {
    size_t owned;
    bool teams, b16, b32;
  } cases[] = {{15, false, false, false}, {20, false, true, false}, {40, false, true, true},
               {15, true, false, false},  {20, true, true, false},  {40, true, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.owned) + (c.teams ? " teams" : " single"));
    own(*this, c.owned);
    f->start_race_btn_clicked();
    f->_on_B_Tournament_pressed();
    if (c.teams)
      f->_on_B_Teams_pressed();
    else
      f->_on_B_Individual_pressed();
    EXPECT_EQ(pages_shown(*this), std::vector<std::string>{"TournamentOptions"});
    EXPECT_TRUE(shown(m::kStartRaceOptions, "TournamentOptions/B_4"));
    EXPECT_TRUE(shown(m::kStartRaceOptions, "TournamentOptions/B_8"));
    EXPECT_EQ(shown(m::kStartRaceOptions, "TournamentOptions/Row2/B_16"), c.b16);
    EXPECT_EQ(shown(m::kStartRaceOptions, "TournamentOptions/Row2/B_32"), c.b32);
    auto* l = dynamic_cast<engine::Label*>(
        f->control(m::kStartRaceOptions, "TournamentOptions/L_MarblesTeams"));
    EXPECT_EQ(l->text(), c.teams ? "Teams:" : "Marbles:");
    f->_on_B_Menu_pressed();
  }
}

TEST_F(Wizard, TeamSliderSetsTheTeamSize) {
  auto* s = dynamic_cast<engine::Slider*>(
      f->control(m::kStartRaceOptions, "ChooseNumTeams/NumTeams/HS_NumTeams"));
  auto* l = dynamic_cast<engine::Label*>(
      f->control(m::kStartRaceOptions, "ChooseNumTeams/NumTeams/L_NumTeams"));
  ASSERT_TRUE(s && l);
  own(*this, 12);
  f->start_race_btn_clicked();
  f->_on_B_SingleRace_pressed();
  f->_on_B_Teams_pressed();
  // The slider's upper end follows the number of owned marbles, here 12.
  EXPECT_EQ(s->max_value(), 12);
  // The team size is 100 divided by the number of teams, rounded down: 100 / 4 = 25, 100 / 3 = 33,
  // 100 / 2 = 50. Moving the slider alone must update the controller's two fields and the label.
  for (auto [teams, size] : {std::pair{4, 25}, {3, 33}, {2, 50}}) {
    s->set_value(teams);
    EXPECT_EQ(f->num_teams, teams);
    EXPECT_EQ(f->max_marbles_team, size);
    EXPECT_EQ(l->text(), "Teams: " + std::to_string(teams));
  }
  // One owned marble still leaves two teams, never a division by one or none.
  f->num_teams = 5;
  own(*this, 1);
  // The slider's range is worked out on entering the page, so the test steps back and in again
  // after changing the owned marbles. The 5 teams set above are then pulled down to 2, and the
  // size becomes 100 / 2 = 50.
  f->_on_B_Back_pressed();
  f->_on_B_Teams_pressed();
  EXPECT_EQ(s->min_value(), 2);
  EXPECT_EQ(s->max_value(), 2);
  EXPECT_EQ(f->num_teams, 2);
  EXPECT_EQ(f->max_marbles_team, 50);
}

TEST_F(Wizard, ANewTeamTournamentSavesTheSliderThenTakesTheBracket) {
  own(*this, 20);
  f->num_teams = 3;
  f->start_race_btn_clicked();
  f->_on_B_Tournament_pressed();
  f->_on_B_Teams_pressed();
  f->bracket_chosen(8);
  // The order matters here: the slider's 3 has to reach the settings before the bracket replaces
  // num_teams with 8. Saved the other way round, the player's own choice of teams would be lost.
  EXPECT_EQ(read_settings().get_value("Settings", "num_teams"), engine::Value(3));
  EXPECT_EQ(f->num_teams, 8);
  EXPECT_EQ(f->tour_bracket, 8);
  // A bracket of 8 starts at stage 3, one before the stage 4 that the summary test expects to read
  // "Semi-finals".
  EXPECT_EQ(f->tour_current_stage, 3);
  EXPECT_EQ(f->current_menu, 2);
  EXPECT_FALSE(shown(m::kStartRaceOptions, ""));
  EXPECT_EQ(pages_shown(*this), std::vector<std::string>{"Options"});
}

TEST_F(Wizard, NewRaceDeletesTheSave) {
  write_user_file("race-autosave.cfg", elimination_save(*this, 1));
  f->start_race_btn_clicked();
  f->_on_B_NewRace_pressed();
  EXPECT_FALSE(engine::path_exists(user_file("race-autosave.cfg")));
  EXPECT_EQ(pages_shown(*this), std::vector<std::string>{"Options"});
}

TEST_F(Wizard, ContinuingLeadsToTheTrackList) {
  write_user_file("race-autosave.cfg", elimination_save(*this, 1));
  tree.step(60);
  f->start_race_btn_clicked();
  auto* tracks = dynamic_cast<game::PathObject*>(root->hud->find_child(m::kTracksMenu));
  ASSERT_NE(tracks, nullptr);
  // Establishes that the menu is at rest, so the motion checked after the click can only come from
  // continuing the race.
  EXPECT_FALSE(tracks->is_running());
  f->_on_B_ContinueRace_pressed();
  EXPECT_TRUE(f->continue_last_race);
  EXPECT_EQ(f->current_menu, 5);
  // The tree is not stepped between the click and this check, so the two times can be compared
  // exactly.
  EXPECT_EQ(f->race_start_time, static_cast<int64_t>(tree.ticks_msec()));
  EXPECT_TRUE(static_cast<engine::Drawable*>(root->objects)->visible());
  EXPECT_FALSE(shown(m::kStartRaceOptions, ""));
  // The tracks menu's own click slides it in; the mode menu stays where it is.
  EXPECT_TRUE(tracks->is_running());
  auto* modes = dynamic_cast<game::PathObject*>(root->hud->find_child(m::kModeMenu));
  EXPECT_FALSE(modes->is_running());
  // bracket_chosen does write this key when a new team tournament starts; continuing a race must
  // leave the settings alone.
  EXPECT_FALSE(read_settings().has_section_key("Settings", "num_teams"));  // not saved
}

}  // namespace

namespace {

TEST_F(Wizard, TheBuiltDataHoldsEverythingTheControllerNeeds) {
  // check_panels returns a list of problems, so empty means that the panels it looks for were
  // found. The next test covers the opposite case, with no data at all.
  EXPECT_TRUE(f->check_panels().empty());
  EXPECT_FALSE(f->inf_tex.empty());
  EXPECT_FALSE(f->locked_item_inst.sections().empty());
  EXPECT_TRUE(f->inv_outline_shader);
}

TEST(ControllerStartUp, MissingResourcesAreLoggedAndTheControllerStillStarts) {
  testsupport::TempFolder data{"data"}, user{"user"};
  // The roots must point at the empty folders before the editor is created and stepped, and the
  // log capture must already be listening, or the start-up messages checked below would be missed.
  engine::Paths::set_roots(data.path, user.path);
  testsupport::LogCapture log;
  engine::NodeTree tree;
  auto* root = new game::MapEditor();
  tree.set_current_scene(root);
  tree.step(2);
  auto* f = dynamic_cast<game::Functions*>(root->functions());
  ASSERT_NE(f, nullptr);
  for (const char* what : {"price tag", "boss marble", "repeat label", "infected.png",
                           "infected_small.png", "panel StartRaceOptions", "panel ModeSettings"})
    EXPECT_TRUE(log.has(what)) << what << "\n" << testing::PrintToString(log.lines);
  EXPECT_FALSE(static_cast<engine::Drawable*>(root->objects)->visible());  // the start-up ran
  f->start_race_btn_clicked();  // without its panels the controller does nothing
  f->mode_classic_clicked();
  f->_on_TB_FinModeSett_button_up();
  EXPECT_EQ(f->current_menu, 3);
}

}  // namespace
