// Tournaments: the first stage filled from the roster, winners moving on match by match, the
// match for third place, the podium and its reward, team brackets and the empty podium.
#include "race/tournament.h"

#include <gtest/gtest.h>

#include "engine/render/sprite.h"
#include "engine/text/translation.h"
#include "engine/ui/boxes.h"
#include "game_scene.h"
#include "race/records.h"
#include "runtime/obj/obj_label.h"

namespace {

using racetest::GameScene;
namespace m = game::menu;

struct Tournament : GameScene {
  game::TournamentBracket* bracket = nullptr;
  std::vector<std::string> ids;  // the roster's marble ids, in roster order

  // A single-marble tournament of `size` from the catalogue's first marbles; the player backs
  // the first. The marbles menu's continue shows the bracket.
  void start(int64_t size, bool teams = false) {
    bracket = f->bracket_panel();
    ASSERT_NE(bracket, nullptr);
    f->tournament = true;
    f->is_teams = teams;
    f->tour_bracket = size;
    f->tour_current_stage = size == 4 ? 4 : size == 8 ? 3 : size == 16 ? 2 : 1;
    f->race_mode = 1;
    f->current_leg = 1;
    auto all = slot(m::kSlotMarbles);
    const size_t n = teams ? static_cast<size_t>(size) * 2 : static_cast<size_t>(size);
    ASSERT_GE(all->size(), n);
    auto roster = slot(m::kSlotRoster);
    roster->clear();
    ids.clear();
    for (size_t i = 0; i < n; ++i) {
      roster->push_back((*all)[i]);
      ids.push_back(game::entry_marble_id((*all)[i]));
    }
    f->selected_marble = engine::Value(engine::Array((*roster)[0].items()));
    if (teams) {
      // Team k holds marbles 2k and 2k+1; team 0 is the player's.
      engine::Array list;
      for (int64_t k = 0; k < size; ++k)
        list.push_back(engine::Value::array(
            {engine::Value(k + 1), engine::Value("Team " + std::to_string(k)),
             engine::Value(engine::Array{}),
             engine::Value(engine::Array{engine::Value(ids[2 * k]), engine::Value(ids[2 * k + 1])}),
             engine::Value(int64_t{2})}));
      f->teams = engine::Value(std::move(list));
      f->num_teams = size;
    }
    f->current_menu = 3;
    bracket->set_visible(true);
  }
  const engine::Array& stage(int s) const {
    return f->tour_matches[static_cast<size_t>(s - 1)].items();
  }
  std::vector<std::string> match_ids(const engine::Value& match) const {
    std::vector<std::string> out;
    for (const engine::Value& e : match.items()) out.push_back(game::entry_marble_id(e));
    return out;
  }
  // The race of the current match ends with `winner` first; its continue leads on.
  void play(const engine::Value& winner) {
    f->current_menu = 1;
    f->current_leg = 1;  // as the leg loader leaves it
    f->podium_marbles_ids = engine::Array{winner};
    f->show_reward_panel();
    ASSERT_TRUE(bracket->visible());
    bracket->_on_B_Continue_button_up();
    wait(2.2);
  }
  void play(const std::string& winner) { play(engine::Value(winner)); }
  std::string round_title() {
    f->current_leg = 2;  // the first round's title waits 2 s; a later one shows at once
    f->show_round_number();
    return root->hud->find_child(m::kResults)->find_child_of<game::ObjLabel>("Label")->label_text;
  }
  static std::string tr(const char* key) { return engine::Translations::global().tr(key); }
  const std::string& name(size_t roster_index) const {
    return game::records::marble_of((*slot(m::kSlotMarbles))[roster_index])->obj_name;
  }
  const engine::Texture& picture_of(size_t roster_index) const {
    auto* mb = game::records::marble_of((*slot(m::kSlotMarbles))[roster_index]);
    return dynamic_cast<engine::Sprite*>(mb->sprite())->texture();
  }
};

TEST_F(Tournament, FourPlaysBothSemiFinalsThenThirdPlaceThenTheFinal) {
  write_user_file("settings.cfg", "[Settings]\ncoins = 100\n");
  start(4);
  // The first stage: the roster in pairs; the roster kept as the backup.
  ASSERT_EQ(f->tour_matches.size(), 6u);
  ASSERT_EQ(stage(4).size(), 2u);
  EXPECT_EQ(match_ids(stage(4)[0]), (std::vector<std::string>{ids[0], ids[1]}));
  EXPECT_EQ(match_ids(stage(4)[1]), (std::vector<std::string>{ids[2], ids[3]}));
  EXPECT_EQ(bracket->marbles_backup.size(), 4u);
  EXPECT_FALSE(dynamic_cast<engine::Drawable*>(f->hud_object(m::kMarblesContinue))->visible());

  bracket->_on_B_Continue_button_up();  // from the marbles menu to the tracks
  EXPECT_EQ(f->current_menu, 5);
  EXPECT_FALSE(bracket->visible());

  play(ids[0]);  // semi-final 1
  EXPECT_EQ(f->tour_current_stage, 4);
  EXPECT_EQ(f->tour_current_match, 2);
  EXPECT_EQ(f->current_menu, 5);
  EXPECT_TRUE(f->panel_shown_or_moving(m::kTracksMenu));
  // The winner's picture stands in the final's first slot.
  auto finals = bracket->column_slots(4);
  ASSERT_EQ(finals.size(), 2u);
  EXPECT_EQ(finals[0]->texture, picture_of(0));

  play(ids[3]);  // semi-final 2: the losers meet for third place next
  EXPECT_EQ(f->tour_current_stage, 5);
  EXPECT_TRUE(f->is_3rd_place_match());
  EXPECT_EQ(match_ids(f->current_match()), (std::vector<std::string>{ids[1], ids[2]}));

  play(ids[2]);  // third place, which leaves the match count where it was
  EXPECT_FALSE(f->is_3rd_place_match());
  EXPECT_EQ(f->tour_current_stage, 5);
  EXPECT_EQ(f->tour_current_match, 1);
  EXPECT_EQ(match_ids(f->current_match()), (std::vector<std::string>{ids[0], ids[3]}));

  // The final: the player's marble loses it.
  f->current_leg = 1;
  f->podium_marbles_ids = engine::Array{ids[3]};
  f->show_reward_panel();
  EXPECT_EQ(f->tour_podium_ids, engine::Value::array({ids[3], ids[0], ids[2]}));
  EXPECT_EQ(f->tour_player_reached_stage, 5);
  // A second press on the race's continue while the bracket shows does nothing.
  f->show_reward_panel();
  EXPECT_EQ(f->tour_podium_ids.size(), 3u);

  EXPECT_EQ(bracket->column_slots(5)[0]->texture, picture_of(3));
  bracket->_on_B_Continue_button_up();  // stage 6: the podium and the reward
  EXPECT_TRUE(f->showing_reward);
  ASSERT_EQ(f->podium_shown.size(), 3u);
  const std::string on_podium[] = {ids[3], ids[0], ids[2]};
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(engine::Object::get<game::PlacedObject>(f->podium_shown[i])->saved_id_text(),
              on_podium[i]);
  // Second place, no legs in the slot, round 1, stage 5, bracket of 4.
  EXPECT_EQ(f->reward, game::tournament_reward(2, f->reward_track_count(), 1, 5, 4));
  EXPECT_EQ(read_settings().get_value("Settings", "coins"), engine::Value(100 + f->reward));
  // The tournament is over: the roster of before the bracket is back.
  EXPECT_FALSE(f->tournament);
  EXPECT_EQ(slot(m::kSlotRoster)->size(), 4u);
  EXPECT_EQ(game::entry_marble_id((*slot(m::kSlotRoster))[3]), ids[3]);
  EXPECT_FALSE(bracket->bracket_updated);
}

TEST_F(Tournament, ReachedStageOfThePlayer) {
  struct Case {
    const char* what;
    int sf1, third, final_;  // roster index of each winner (semi-final 2: 3); the player is 0
    int64_t stage;
  };
  const Case cases[] = {{"loses the semi-final, wins third place", 1, 0, 1, 4},
                        {"loses the final", 0, 1, 3, 5},
                        {"wins the final", 0, 1, 0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(4);
    EXPECT_EQ(f->tour_player_reached_stage, 1) << "an earlier tournament's stage pays nothing";
    bracket->_on_B_Continue_button_up();
    play(ids[c.sf1]);
    play(ids[3]);
    play(ids[c.third]);
    f->podium_marbles_ids = engine::Array{ids[c.final_]};
    f->show_reward_panel();
    EXPECT_EQ(f->tour_player_reached_stage, c.stage);
    // Back to a fresh bracket for the next case.
    bracket->set_visible(false);
    f->return_to_menu(false, false);
  }
}

TEST_F(Tournament, WinnersOfMatchesOneAndTwoMeetNext) {
  start(8);
  ASSERT_EQ(stage(3).size(), 4u);
  bracket->_on_B_Continue_button_up();
  // A match raced fast with the free camera: the next one starts at normal speed, the camera
  // mode kept.
  f->cam_mode = 4;
  f->time_scale = 1.0;
  f->fast_forward();
  play(ids[1]);
  EXPECT_EQ(f->time_scale, 1.0);
  EXPECT_EQ(tree.time_scale(), 1.0);
  EXPECT_EQ(f->cam_mode, 4);
  play(ids[2]);
  EXPECT_EQ(match_ids(stage(4)[0]), (std::vector<std::string>{ids[1], ids[2]}));
  play(ids[5]);
  play(ids[7]);
  EXPECT_EQ(match_ids(stage(4)[1]), (std::vector<std::string>{ids[5], ids[7]}));
  EXPECT_EQ(f->tour_current_stage, 4);
  EXPECT_EQ(f->tour_current_match, 1);
  auto semis = bracket->column_slots(3);
  ASSERT_EQ(semis.size(), 4u);
  EXPECT_EQ(semis[1]->texture, picture_of(2));
  EXPECT_EQ(semis[3]->texture, picture_of(7));
  // The quarter-final losers are out at stage 3, the player among them.
  EXPECT_EQ(f->tour_player_reached_stage, 3);
}

TEST_F(Tournament, RandomizeShufflesThePairingsAndKeepsTheBackup) {
  start(8);
  const engine::Value backup = bracket->marbles_backup;
  std::vector<std::string> before;
  for (const engine::Value& match : stage(3))
    for (const std::string& id : match_ids(match)) before.push_back(id);
  EXPECT_EQ(before, ids);
  bracket->_on_B_Randomize_button_up();
  std::vector<std::string> after;
  for (const engine::Value& match : stage(3))
    for (const std::string& id : match_ids(match)) after.push_back(id);
  EXPECT_NE(after, before);
  EXPECT_TRUE(std::is_permutation(after.begin(), after.end(), before.begin()));
  EXPECT_EQ(bracket->marbles_backup, backup);
  EXPECT_EQ(f->tour_matches.size(), 6u);
}

TEST_F(Tournament, TeamsPlayAFlatFirstStageAndPerTeamFinal) {
  start(4, true);
  ASSERT_EQ(stage(4).size(), 2u);
  // Both teams' entries in one flat list.
  EXPECT_EQ(match_ids(stage(4)[0]), (std::vector<std::string>{ids[0], ids[1], ids[2], ids[3]}));
  EXPECT_EQ(f->get_tour_match_team_names(), engine::Value::array({"Team 0", "Team 1"}));
  bracket->_on_B_Continue_button_up();
  play(engine::Value(int64_t{0}));
  play(engine::Value(int64_t{3}));
  // The final holds one list of entries per team.
  const engine::Array& final_ = stage(5);
  ASSERT_EQ(final_.size(), 1u);
  ASSERT_EQ(final_[0].size(), 2u);
  EXPECT_EQ(match_ids(final_[0][0]), (std::vector<std::string>{ids[0], ids[1]}));
  EXPECT_EQ(match_ids(final_[0][1]), (std::vector<std::string>{ids[6], ids[7]}));
  // The third-place match is the two losing teams' lists.
  ASSERT_EQ(f->tour_3rd_place.size(), 2u);
  EXPECT_EQ(match_ids(f->tour_3rd_place[1]), (std::vector<std::string>{ids[4], ids[5]}));

  // The nested ids bring the leaders' pictures back, as on continuing a saved tournament,
  // which also takes its first stage as the roster to restore at the end.
  bracket->clear_bracket();
  bracket->marbles_backup = engine::Array{};
  f->restore_bracket_textures();
  EXPECT_EQ(bracket->marbles_backup.size(), 8u);
  auto finals = bracket->column_slots(4);
  EXPECT_EQ(finals[0]->texture, picture_of(0));
  EXPECT_EQ(finals[1]->texture, picture_of(6));
  auto semis = bracket->column_slots(3);
  EXPECT_EQ(semis[1]->texture, picture_of(2));

  play(engine::Value(int64_t{1}));
  f->podium_marbles_ids = engine::Array{engine::Value(int64_t{0})};
  f->show_reward_panel();
  EXPECT_EQ(f->tour_podium_ids, engine::Value::array({int64_t{0}, int64_t{3}, int64_t{1}}));
  EXPECT_EQ(f->tour_player_reached_stage, 5);
}

TEST_F(Tournament, RoundTitleNamesTheTeamsOfTheMatch) {
  // The match's roster holds two marbles of each team: the title names the teams.
  start(4, true);
  *slot(m::kSlotRoster) = f->current_match_copy().items();
  EXPECT_EQ(round_title(), tr("KEY522") + "\nTeam 0 VS Team 1");
}

TEST_F(Tournament, RoundTitleNamesTheMatchBeingRacedThirdPlaceToo) {
  start(4);
  bracket->_on_B_Continue_button_up();
  EXPECT_EQ(round_title(), tr("KEY522") + "\n" + name(0) + " VS " + name(1));
  play(ids[0]);
  play(ids[3]);
  ASSERT_TRUE(f->is_3rd_place_match());
  EXPECT_EQ(round_title(), tr("KEY523") + "\n" + name(1) + " VS " + name(2));
  play(ids[2]);
  EXPECT_EQ(round_title(), tr("KEY524") + "\n" + name(0) + " VS " + name(3));
}

TEST_F(Tournament, EmptyPodiumMovesTheFirstSideOn) {
  start(4);
  bracket->_on_B_Continue_button_up();
  {
    testsupport::LogCapture log;
    f->current_menu = 1;
    f->podium_marbles_ids = engine::Array{};
    f->show_reward_panel();
    EXPECT_TRUE(log.has("moves on"));
  }
  EXPECT_EQ(match_ids(stage(5)[0]), (std::vector<std::string>{ids[0]}));
  bracket->_on_B_Continue_button_up();
  wait(2.2);
  // A podium naming no side of the match counts as empty too.
  {
    testsupport::LogCapture log;
    play(ids[0]);
    EXPECT_TRUE(log.has("moves on"));
  }
  EXPECT_EQ(match_ids(stage(5)[0]), (std::vector<std::string>{ids[0], ids[2]}));
}

TEST_F(Tournament, EachBracketSizeShowsItsColumnsAndLinesUpItsBoxes) {
  struct Case {
    int64_t bracket;
    int first_column;  // the first column shown
    double slot;
  };
  const Case cases[] = {{4, 3, 150}, {8, 2, 100}, {16, 1, 65}, {32, 0, 35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bracket);
    bracket = f->bracket_panel();
    f->tour_bracket = c.bracket;
    bracket->size_bracket();
    for (int col = 0; col < 5; ++col) EXPECT_EQ(bracket->column_shown(col), col >= c.first_column);
    std::vector<engine::ImageBox*> first = bracket->column_slots(c.first_column);
    ASSERT_EQ(first.size(), static_cast<size_t>(c.bracket));
    EXPECT_EQ(first[0]->size(), engine::Vec2(c.slot, c.slot));
    // Every slot of a later column stands level with the middle of the two it joins, so the
    // lines run alike on both sides (the sizes' spacings meet to within a few pixels).
    auto mid = [](engine::ImageBox* s) { return s->global_position().y + s->size().y / 2; };
    for (int col = c.first_column; col < 5; ++col) {
      std::vector<engine::ImageBox*> from = bracket->column_slots(col);
      std::vector<engine::ImageBox*> to = bracket->column_slots(col + 1);
      for (size_t k = 0; k + 1 < from.size(); k += 2)
        EXPECT_NEAR(mid(to[k / 2]), (mid(from[k]) + mid(from[k + 1])) / 2, 4.0)
            << "column " << col << " slot " << k;
      // The next column stands to the right, and the whole bracket on the screen.
      EXPECT_GT(to[0]->global_position().x, from[0]->global_position().x);
      for (engine::ImageBox* s : from) {
        EXPECT_GE(s->global_position().y, 0);
        EXPECT_LE(s->global_position().y + s->size().y, 1920);
      }
    }
  }
}

}  // namespace
