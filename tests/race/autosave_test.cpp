// The race autosave: what a leg load writes, what a continue reads back (the round being
// raced, the lists of the rounds before it, the tournament's lists from ids), the files the
// reader refuses (set aside, one log line, nothing applied) and a continued round's speed and
// camera.
#include "race/autosave.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/io/folders.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/boxes.h"
#include "game_scene.h"
#include "race/records.h"
#include "race/tournament.h"

namespace {

using engine::Array;
using engine::Value;
namespace m = game::menu;

// Fixture for the save file. A case puts the controller `f` into the state of some race, lets
// autosave_race_progress write race-autosave.cfg in the user folder, wipes the state with
// forget_race and reads it back through load_race_autosave, so whatever is there afterwards came
// from the file.
struct RaceAutosave : racetest::GameScene {
  const char* kS = "Settings";

  std::string path() const { return user_file("race-autosave.cfg"); }
  // A file that does not load marks the case as failed but does not stop it, so the comparisons
  // after it still run and report.
  engine::ConfigFile saved() const {
    engine::ConfigFile c;
    EXPECT_TRUE(c.load(path()));
    return c;
  }
  // Binary mode keeps line endings as they are on disk, since cases compare whole files. A missing
  // file gives an empty string, not a failure.
  std::string bytes(const std::string& p) const {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The first `n` marbles of the catalogue as the roster; their ids.
  std::vector<std::string> roster(size_t n) {
    auto all = slot(m::kSlotMarbles);
    auto r = slot(m::kSlotRoster);
    // The roster the scene came with has to go first, or entry(i) and ids[i] would name different
    // marbles.
    r->clear();
    std::vector<std::string> ids;
    // A catalogue shorter than `n` gives fewer ids without complaint. Cases index the result
    // directly, up to ids[7], so the catalogue needs at least eight marbles.
    for (size_t i = 0; i < n && i < all->size(); ++i) {
      r->push_back((*all)[i]);
      ids.push_back(game::entry_marble_id((*all)[i]));
    }
    return ids;
  }
  Value entry(size_t i) const { return (*slot(m::kSlotRoster))[i]; }
  // One line of a results list, in the order the finish handler writes it: colour, name, time,
  // marble id.
  static Value rec(engine::Color c, const std::string& name, Value time, const std::string& id) {
    return Value::array({Value(c), Value(name), std::move(time), Value(id)});
  }
  // An elimination race of six, saved while round `round` loads, rounds before it recorded.
  std::vector<std::string> elimination_in_round(int64_t round) {
    // Two marbles drop out each round. For round 3 the lists hold 4, 2 and 0 records and two ids
    // remain; for round 2 they hold 4, 0 and 0 and four ids remain. `round` must not go above 4,
    // as the unsigned count of remaining ids would wrap around.
    std::vector<std::string> ids = roster(6);
    f->race_mode = 2;
    f->current_leg = round;
    f->final_round = 3;
    // The second marble is among the remaining ids in each round up to the third, so the player is
    // still racing when the save is continued.
    f->selected_marble = entry(1);
    Array results;
    for (int64_t r = 1; r <= 3; ++r) {
      Array list;
      if (r < round)
        for (size_t i = 0; i < 6 - 2 * static_cast<size_t>(r); ++i)
          list.push_back(rec({0.25, 0.5, 1, 1}, "m" + std::to_string(i),
                             Value(1000 * static_cast<int64_t>(i + 1)), ids[i]));
      // Rounds not raced yet get an empty list, so there is one list for each of the three rounds.
      // The reader refuses a file with fewer.
      results.push_back(Value(std::move(list)));
    }
    f->race_results = Value(std::move(results));
    Array rem;
    for (size_t i = 0; i < 6 - 2 * static_cast<size_t>(round - 1); ++i)
      rem.push_back(Value(ids[i]));
    f->rem_marbles_ids = Value(std::move(rem));
    return ids;
  }
  // The controller as a fresh start leaves it.
  void forget_race() {
    // The roster slot is left alone on purpose: the file stores marbles as ids, and loading finds
    // the entries again in the roster.
    f->race_mode = 1;
    f->current_leg = 0;
    f->final_round = 1;
    f->race_results = Value(Array{});
    f->rem_marbles_ids = Value(Array{});
    f->tournament = false;
    f->is_teams = false;
    f->tour_matches = Value(Array{});
    f->tour_3rd_place = Value(Array{});
  }
};

// ---- round trips ----------------------------------------------------------------------------

TEST_F(RaceAutosave, AClassicRaceWritesItsFourKeysAndNothingBeforeTheFirstLeg) {
  // Round 0 means no leg has been loaded, so the save must not even create the file.
  roster(3);
  f->race_mode = 1;
  f->current_leg = 0;
  f->autosave_race_progress();
  EXPECT_FALSE(engine::path_exists(path()));  // no race loaded

  f->current_leg = 1;
  f->selected_marble = entry(2);
  f->http_req_count = 3;
  f->autosave_race_progress();
  engine::ConfigFile c = saved();
  // The vectors compare in order, so this fixes the sequence of the keys as well as their number.
  // A classic race stores neither its round nor any results.
  EXPECT_EQ(c.section_keys(kS), (std::vector<std::string>{"race_mode", "selected_marble_id",
                                                          "http_req_count", "http_req_success"}));
  // The player's marble goes into the file as an id, not as the roster entry, which holds a live
  // object.
  EXPECT_EQ(c.get_value(kS, "selected_marble_id"), Value(game::entry_marble_id(entry(2))));
  EXPECT_EQ(c.get_value(kS, "http_req_count"), Value(3));
}

TEST_F(RaceAutosave, KeysAWriteDoesNotSetKeepTheFilesAndTimesAreCut) {
  roster(3);
  // An earlier race's file. Mode 4 writes race_mode but not tour_bracket, which shows whether the
  // save merges into the file or starts an empty one.
  write_user_file("race-autosave.cfg", "[Settings]\nrace_mode = 3\ntour_bracket = 8\n");
  f->race_mode = 4;
  f->current_leg = 2;
  f->final_round = 3;
  // Both fractions are above one half, so rounding would give 43 and 60; cutting gives 42 and 59.
  f->time_left = 42.7;
  f->t_left_backup = 59.99;
  f->autosave_race_progress();
  engine::ConfigFile c = saved();
  EXPECT_EQ(c.get_value(kS, "race_mode"), Value(4));
  EXPECT_EQ(c.get_value(kS, "tour_bracket"), Value(8));  // kept
  EXPECT_EQ(c.get_value(kS, "current_leg"), Value(1));   // the round being raced less one
  EXPECT_TRUE(c.get_value(kS, "time_left").is_int());
  EXPECT_EQ(c.get_value(kS, "time_left"), Value(42));
  EXPECT_EQ(c.get_value(kS, "t_left_backup"), Value(59));
  EXPECT_FALSE(c.has_section_key(kS, "rel_time_left"));
}

TEST_F(RaceAutosave, AWriteOverAFileThatDoesNotReadKeepsItAsideWithOneLine) {
  roster(3);
  // The list is never closed, so the text does not parse and there is nothing to merge into.
  write_user_file("race-autosave.cfg", "[Settings]\nrace_mode = [2\n");
  f->race_mode = 1;
  f->current_leg = 1;
  // Capturing starts after the fixture has written its file, so the one line counted is the save's
  // own.
  testsupport::LogCapture log;
  f->autosave_race_progress();
  EXPECT_EQ(log.lines.size(), 1u) << testing::PrintToString(log.lines);
  // The unreadable text survives byte for byte beside the new file, which holds just the new race.
  EXPECT_EQ(bytes(user_file("race-autosave.cfg.bak")), "[Settings]\nrace_mode = [2\n");
  EXPECT_EQ(saved().get_value(kS, "race_mode"), Value(1));
}

TEST_F(RaceAutosave, AnEliminationSavedInRoundThreeContinuesInRoundThree) {
  std::vector<std::string> ids = elimination_in_round(3);
  // A deep copy, because the continued race goes on working with race_results and must not alter
  // what it is compared with.
  const Value before = f->race_results.deep_copy();
  f->autosave_race_progress();
  EXPECT_EQ(saved().get_value(kS, "current_leg"), Value(2));

  forget_race();
  f->is_teams = f->tournament = true;  // choices of this session the saved race did not make
  f->load_race_autosave();
  EXPECT_FALSE(f->is_teams);
  EXPECT_FALSE(f->tournament);
  EXPECT_EQ(f->race_mode, 2);
  // Loading restores the stored 2, the round before the one being raced. Starting the race adds
  // one, which makes it round 3 again.
  EXPECT_EQ(f->current_leg, 2);
  EXPECT_EQ(f->final_round, 3);
  EXPECT_EQ(f->race_results, before);  // colours inside the records come back as colours
  // Indexes are round, record, field: the first field of the first record of round 1 must be a
  // colour and not some text or list.
  EXPECT_TRUE(f->race_results[0][0][0].is_color());
  EXPECT_EQ(f->selected_marble_id, Value(ids[1]));

  // The continue reloads round 3 with the two marbles left; rounds 1 and 2 stay as they were.
  f->sel_tracks_ids = Value::array({"default_track_0"});
  // Without this flag the start button would begin a new race instead of using the loaded state.
  f->continue_last_race = true;
  f->start_btn_clicked();
  EXPECT_EQ(f->current_leg, 3);
  EXPECT_EQ(f->race_results[0], before[0]);
  EXPECT_EQ(f->race_results[1], before[1]);
  // The marbles are counted only after the tree has stepped, when the leg has had time to load.
  tree.step(2);
  ASSERT_EQ(slot(m::kSlotRacing)->size(), 2u);
  // The player's marble is found again among the race's marbles.
  ASSERT_TRUE(f->selected_marble.is_array());
  EXPECT_EQ(game::entry_marble_id(f->selected_marble), ids[1]);
  // The next-round button wears the mode's colour.
  auto* next =
      dynamic_cast<game::PlacedObject*>(game::stand_in(root->hud->find_child(m::kNextRound)));
  ASSERT_NE(next, nullptr);
  ASSERT_NE(next->sprite(), nullptr);
  EXPECT_NEAR(next->sprite()->modulate().r, 0x77 / 255.0, 1e-6);
  EXPECT_NEAR(next->sprite()->modulate().g, 0, 1e-6);
}

TEST_F(RaceAutosave, ATeamTournamentStoresItsFirstStageFlatAndItsFinalNested) {
  std::vector<std::string> ids = roster(8);
  f->tournament = true;
  f->is_teams = true;
  f->race_mode = 1;
  f->current_leg = 1;
  f->tour_bracket = 4;
  f->tour_current_stage = 5;
  f->tour_current_match = 1;
  f->selected_marble = entry(0);
  // A team match is a list of teams, each a list of entries. The first stage has the same marbles
  // in one flat list per match, so the two shapes must both survive the trip through ids.
  auto team = [&](size_t a, size_t b) { return Value::array({entry(a), entry(b)}); };
  Array semis{Value(Array{entry(0), entry(1), entry(2), entry(3)}),
              Value(Array{entry(4), entry(5), entry(6), entry(7)})};
  Array final_match{team(0, 1), team(4, 5)};
  // Stage n sits at index n - 1. With a bracket of 4 the first stage is the fourth, so three empty
  // lists come before it and the final is at index 4.
  f->tour_matches = Value(Array{Value(Array{}), Value(Array{}), Value(Array{}),
                                Value(std::move(semis)), Value(Array{Value(final_match)})});
  f->tour_3rd_place = Value(Array{team(2, 3), team(6, 7)});
  f->tour_podium_ids = Value(Array{});
  f->autosave_race_progress();

  engine::ConfigFile c = saved();
  const Value stages = c.get_value(kS, "tour_matches_ids");
  ASSERT_EQ(stages.size(), 5u);
  EXPECT_EQ(stages[3][0], Value::array({ids[0], ids[1], ids[2], ids[3]}));
  EXPECT_EQ(stages[4][0],
            Value(Array{Value::array({ids[0], ids[1]}), Value::array({ids[4], ids[5]})}));
  EXPECT_EQ(c.get_value(kS, "tour_3rd_place_ids")[1], Value::array({ids[6], ids[7]}));
  EXPECT_EQ(c.get_value(kS, "is_teams"), Value(true));

  // Back from ids: the same marbles, nested as they were.
  forget_race();
  // Restores entries by looking the ids up in the roster. The checks below take the last member of
  // a team, the last of a flat match and a marble of the third-place match.
  f->load_race_autosave();
  ASSERT_TRUE(f->tournament);
  ASSERT_EQ(f->tour_matches.size(), 5u);
  const Value& fin = f->tour_matches[4][0];
  ASSERT_EQ(fin.size(), 2u);
  ASSERT_EQ(fin[1].size(), 2u);
  EXPECT_EQ(game::entry_marble_id(fin[1][1]), ids[5]);
  EXPECT_EQ(game::entry_marble_id(f->tour_matches[3][1][3]), ids[7]);
  EXPECT_EQ(game::entry_marble_id(f->tour_3rd_place[0][0]), ids[2]);
}

TEST_F(RaceAutosave, AnIndividualTournamentFindsItsMatchInTheRosterAndDropsLostIds) {
  std::vector<std::string> ids = roster(4);
  f->tournament = true;
  f->race_mode = 1;
  f->current_leg = 1;
  f->tour_bracket = 4;
  f->tour_current_stage = 4;
  // Matches count from 1, so this is the list at index 1 with entries 2 and 3.
  f->tour_current_match = 2;
  f->tour_matches = Value(
      Array{Value(Array{}), Value(Array{}), Value(Array{}),
            Value(Array{Value(Array{entry(0), entry(1)}), Value(Array{entry(2), entry(3)})})});
  f->selected_marble = entry(3);
  f->autosave_race_progress();
  // A marble of the first match is gone since (a deleted custom marble).
  auto r = slot(m::kSlotRoster);
  // From here entry(i) is shifted by one, which is why the checks use the ids taken before. The
  // first match keeps one of its two marbles and the second keeps both.
  r->erase(r->begin());
  forget_race();
  f->load_race_autosave();
  ASSERT_EQ(f->tour_matches.size(), 4u);
  EXPECT_EQ(f->tour_matches[3][0].size(), 1u);
  EXPECT_EQ(game::entry_marble_id(f->tour_matches[3][1][0]), ids[2]);
  EXPECT_EQ(f->tour_current_match, 2);

  // The continued match races its two marbles, the player's among them.
  f->sel_tracks_ids = Value::array({"default_track_0"});
  f->continue_last_race = true;
  f->start_btn_clicked();
  tree.step(2);
  ASSERT_EQ(slot(m::kSlotRacing)->size(), 2u);
  ASSERT_TRUE(f->selected_marble.is_array());
  EXPECT_EQ(game::entry_marble_id(f->selected_marble), ids[3]);
}

TEST_F(RaceAutosave, AContinuedIndividualTournamentShowsItsBracketsPictures) {
  roster(4);
  f->tournament = true;
  f->race_mode = 1;
  f->current_leg = 1;
  f->tour_bracket = 4;
  f->tour_current_stage = 5;
  f->tour_current_match = 1;
  f->tour_matches =
      Value(Array{Value(Array{}), Value(Array{}), Value(Array{}),
                  Value(Array{Value(Array{entry(0), entry(1)}), Value(Array{entry(2), entry(3)})}),
                  Value(Array{Value(Array{entry(0), entry(3)})})});
  f->selected_marble = entry(0);
  f->autosave_race_progress();
  game::TournamentBracket* bracket = f->bracket_panel();
  ASSERT_NE(bracket, nullptr);
  // Empties the panel of the session, so the pictures found later must have been put there by the
  // continue.
  bracket->clear_bracket();
  forget_race();

  // Through the wizard, as a player continues it.
  f->start_race_btn_clicked();
  ASSERT_TRUE(shown(m::kStartRaceOptions, "ContinueOrNew"));
  f->_on_B_ContinueRace_pressed();
  tree.step(1);
  ASSERT_TRUE(f->tournament);
  ASSERT_FALSE(f->is_teams);
  // The texture on the marble itself, which a bracket slot is expected to share.
  auto picture = [&](size_t i) {
    return dynamic_cast<engine::Sprite*>(game::records::marble_of(entry(i))->sprite())->texture();
  };
  // Columns are indexed like tour_matches. The four slots run through the matches in order:
  // entries 0 and 1, then 2 and 3.
  auto semis = bracket->column_slots(3);
  ASSERT_EQ(semis.size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(semis[i]->texture, picture(i)) << "semi-final slot " << i;
  auto finals = bracket->column_slots(4);
  ASSERT_EQ(finals.size(), 2u);
  EXPECT_EQ(finals[0]->texture, picture(0));
  EXPECT_EQ(finals[1]->texture, picture(3));
  // Its first stage is the roster the end of the tournament puts back.
  EXPECT_EQ(bracket->marbles_backup.size(), 4u);
}

// ---- files the reader refuses -----------------------------------------------------------------

TEST_F(RaceAutosave, ABadFileIsSetAsideWithOneLineAndChangesNothing) {
  std::vector<std::string> ids = elimination_in_round(2);
  f->autosave_race_progress();
  // The truncated case starts from a real save and ends 25 characters after the start of the
  // race_results key, inside the list, so brackets stay open.
  const std::string good = bytes(path());
  // Two ids that are in the roster, so the cases using them are refused for the fault in their
  // name and not for lost marbles.
  const std::string r1 = "\"" + ids[0] + "\", \"" + ids[1] + "\"";
  // Each text has one fault. "past the last round" stores 3 of 3, which would continue in a fourth
  // round, and brings four lists so that their number is not the reason. The wrong record has two
  // fields where a record has four, and text where the colour belongs.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"truncated", good.substr(0, good.find("race_results") + 25)},
      {"mode not a number", "[Settings]\nrace_mode = \"x\"\n"},
      {"bracket of 5",
       "[Settings]\nrace_mode = 1\ntournament = true\ntour_bracket = 5\ntour_current_stage = "
       "4\ntour_current_match = 1\ntour_matches_ids = []\n"},
      {"negative round",
       "[Settings]\nrace_mode = 2\ncurrent_leg = -3\nfinal_round = 3\nrem_marbles_ids = [" + r1 +
           "]\nrace_results = [[], [], []]\n"},
      {"too few leg lists",
       "[Settings]\nrace_mode = 2\ncurrent_leg = 2\nfinal_round = 3\nrem_marbles_ids = [" + r1 +
           "]\nrace_results = [[]]\n"},
      {"no roster marble left",
       "[Settings]\nrace_mode = 2\ncurrent_leg = 1\nfinal_round = 3\nrem_marbles_ids = "
       "[\"nobody\", \"nobody either\"]\nrace_results = [[], [], []]\n"},
      {"past the last round",
       "[Settings]\nrace_mode = 2\ncurrent_leg = 3\nfinal_round = 3\nrem_marbles_ids = [" + r1 +
           "]\nrace_results = [[], [], [], []]\n"},
      {"a record of the wrong shape",
       "[Settings]\nrace_mode = 2\ncurrent_leg = 1\nfinal_round = 3\nrem_marbles_ids = [" + r1 +
           "]\nrace_results = [[[\"red\", 2]], [], []]\n"},
  };
  forget_race();
  // Mode 3 and round 7 appear in none of the texts, so a value applied before the refusal would
  // show.
  f->race_mode = 3;
  f->current_leg = 7;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The backup has to go too: with one present, the next refused file would be kept under
    // another name and the check of its bytes would read the previous case's text.
    for (const char* p : {"race-autosave.cfg", "race-autosave.cfg.bak"})
      engine::remove_file(user_file(p));
    write_user_file("race-autosave.cfg", c.text);
    testsupport::LogCapture log;
    f->load_race_autosave();
    EXPECT_EQ(log.lines.size(), 1u) << testing::PrintToString(log.lines);
    EXPECT_TRUE(log.has("race autosave"));
    EXPECT_FALSE(engine::path_exists(path()));
    EXPECT_EQ(bytes(user_file("race-autosave.cfg.bak")), c.text);
    EXPECT_EQ(f->race_mode, 3);
    EXPECT_EQ(f->current_leg, 7);
    EXPECT_EQ(f->race_results, Value(Array{}));
    EXPECT_FALSE(f->tournament);
  }
}

TEST_F(RaceAutosave, AnOlderBackupIsNeverWrittenOverAndTheWizardOffersANewRace) {
  write_user_file("race-autosave.cfg.bak", "older");
  write_user_file("race-autosave.cfg", "[Settings]\nrace_mode = [2\n");
  // Opening the wizard already reads the save. As it is refused, the step that asks whether to
  // continue is skipped.
  f->start_race_btn_clicked();
  EXPECT_TRUE(shown(m::kStartRaceOptions, "Options"));
  EXPECT_FALSE(shown(m::kStartRaceOptions, "ContinueOrNew"));
  EXPECT_EQ(bytes(user_file("race-autosave.cfg.bak")), "older");
  // The first backup name is taken, so the refused file gets the next one with a number.
  EXPECT_EQ(bytes(user_file("race-autosave.cfg.bak.1")), "[Settings]\nrace_mode = [2\n");
}

TEST_F(RaceAutosave, AFileSpoiledAfterTheWizardOpenedIsNoContinue) {
  elimination_in_round(2);
  f->autosave_race_progress();
  f->start_race_btn_clicked();
  ASSERT_TRUE(shown(m::kStartRaceOptions, "ContinueOrNew"));
  // This text parses, but 9 is not a mode the reader accepts. The file was good when the wizard
  // opened, so the press has to read it again.
  write_user_file("race-autosave.cfg", "[Settings]\nrace_mode = 9\n");
  // Taken with the wizard open: a refused continue must stay in this menu and fall back to the
  // options of a new race.
  const int64_t menu = f->current_menu;
  f->_on_B_ContinueRace_pressed();
  EXPECT_FALSE(f->continue_last_race);
  EXPECT_EQ(f->current_menu, menu);
  EXPECT_TRUE(shown(m::kStartRaceOptions, "Options"));
  EXPECT_TRUE(engine::path_exists(user_file("race-autosave.cfg.bak")));
}

TEST_F(RaceAutosave, AKeyOfNoMemberIsIgnoredWithALogLine) {
  roster(3);
  // The controller does have a `coins` member, yet it is not part of a saved race, so a file
  // cannot set it. Unknown keys are logged and skipped; they do not make the reader refuse the
  // file.
  write_user_file("race-autosave.cfg", "[Settings]\nrace_mode = 1\ncoins = 9999\nno_such = 1\n");
  const int64_t coins = f->coins;
  testsupport::LogCapture log;
  f->load_race_autosave();
  EXPECT_TRUE(log.has("'coins'"));
  EXPECT_TRUE(log.has("'no_such'"));
  EXPECT_EQ(f->coins, coins);
  EXPECT_TRUE(engine::path_exists(path()));  // the file itself is fine
}

// ---- a continued round: normal speed, the camera mode kept -------------------------------------

TEST_F(RaceAutosave, AContinuedRoundStartsAtNormalSpeedWithTheCameraModeKept) {
  // The second pass turns fast forward on before the continue, so the return to normal speed is a
  // real change there, while the first shows that normal speed is not toggled away.
  for (bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "fast forward on" : "camera mode 4");
    elimination_in_round(2);
    f->autosave_race_progress();
    forget_race();
    f->cam_mode = 4;
    f->time_scale = 1.0;
    if (fast) f->fast_forward();
    // fast_forward is a toggle, so it must start from 1.0 to end at 2.0.
    ASSERT_EQ(f->time_scale, fast ? 2.0 : 1.0);
    f->load_race_autosave();
    f->sel_tracks_ids = Value::array({"default_track_0"});
    f->continue_last_race = true;
    f->start_btn_clicked();
    EXPECT_EQ(f->current_leg, 2);
    EXPECT_EQ(f->time_scale, 1.0);
    // The controller and the tree each hold a speed, and the tree's is the one the steps run at,
    // so both are checked.
    EXPECT_EQ(tree.time_scale(), 1.0);
    // Through the countdown to the release of the marbles.
    for (int i = 0; i < 60 * 12 && f->mixing; ++i) tree.step(1);
    EXPECT_FALSE(f->mixing);
    EXPECT_EQ(f->cam_mode, 4);
    EXPECT_EQ(tree.time_scale(), 1.0);
    tree.step(2);
    auto* free_cam = dynamic_cast<engine::Camera*>(root->cam);
    ASSERT_NE(free_cam, nullptr);
    EXPECT_TRUE(free_cam->current());
    // Leaves the race so that the second pass sets up its save from the menu and not in a running
    // round.
    f->return_to_menu(false);
    tree.step(2);
  }
}

}  // namespace
