// The round-based modes over chosen marbles, moved between the slots as the lines do (no
// physics): the rounds and spots of elimination, the end of an elimination round through the
// real elimination line, the list of the eliminated, points rounds and the scoreboard, the
// marbles of a later round, the restart of a round and the press that ends a decided race.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/sprite.h"
#include "engine/ui/rich_text.h"
#include "game_scene.h"
#include "runtime/obj/trail.h"
#include "runtime/track_counter.h"
#include "runtime/track_timer.h"

namespace {

using engine::Array;
using engine::Value;
namespace m = game::menu;

// Helpers that drive the round modes without physics. A test fills the racing slot with roster(),
// loads or sets up a round, calls go() to let it run, and then sends marbles over a line with
// cross() or finish(). The round's end happens in delayed steps, so tests wait before they read
// slots, results, counters and labels.
struct Rounds : racetest::GameScene {
  // Plain pointers to the marbles of the current round. Loading a later round or restarting
  // replaces those marbles, so collect() must run before this list is used again.
  std::vector<game::PlacedObject*> marbles;

  // `n` distinct marbles in the roster, in the racing slot as the race start leaves them.
  void roster(size_t n) {
    marbles = spawn_racing(n);
    ASSERT_EQ(marbles.size(), n);
  }
  void collect() {
    marbles.clear();
    for (const Value& it : *slot(m::kSlotRacing))
      marbles.push_back(dynamic_cast<game::PlacedObject*>(it[0].as_object()));
  }
  // The countdown ended: the round runs.
  void go() {
    // Clearing mixing and in_menu is what makes a line crossing count; the start time is set to
    // now so that finish times are measured from this point.
    f->mixing = false;
    f->in_menu = false;
    f->start_time = f->race_clock_msec();
  }
  void elimination(size_t n, int64_t per_round) {
    roster(n);
    f->race_mode = 2;
    f->elim_per_round = per_round;
    // The loader raises the leg by one before it does anything with it, so 0 here gives round 1.
    f->current_leg = 0;
    f->load_elimination_round();
    tree.step(1);
    go();
  }
  game::PlacedObject* spawned(const std::string& name) const {
    // Objects of the round before can still be in the group until the end of the frame. Those
    // queued for deletion are skipped, or a test could get the old line instead of the new one.
    for (engine::Node* n : const_cast<engine::NodeTree&>(tree).nodes_in_group("spawned_on_test"))
      if (auto* o = dynamic_cast<game::PlacedObject*>(n);
          o && o->obj_name == name && !o->is_queued_for_deletion())
        return o;
    return nullptr;
  }
  // A marble crosses a line: its record runs as a collision with the marble, and the
  // functions it calls run at the end of that step.
  void cross(game::PlacedObject* line, game::PlacedObject* mb) {
    // The line comes first and the marble second, as the record belongs to the line.
    root->check_update_on_event(game::Event::Collision, line, mb);
    tree.step(1);
  }
  int64_t spots_counter() const {
    return root->counters->find_child_of<game::TrackCounter>(m::kSpotsLeftCounter)->value.as_int();
  }
  std::string next_label() const { return rider(m::kNextRound)->obj_label()->label_text; }
  // Ids are sorted here and in ids_of(), so a comparison ignores slot order but still notices a
  // marble that is missing or there twice.
  std::vector<std::string> ids_in(int n) const {
    std::vector<std::string> out;
    for (const Value& it : *slot(n)) out.push_back(game::entry_marble_id(it));
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<std::string> ids_of(std::vector<game::PlacedObject*> list) {
    std::vector<std::string> out;
    for (auto* mb : list) out.push_back(mb->saved_id_text());
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::string name_of(const game::PlacedObject* mb) {
    // The label is the name a player sees and comes first; obj_name serves marbles without one.
    // rename() sets both so that the two cannot differ.
    return mb->obj_label() ? mb->obj_label()->label_text : mb->obj_name;
  }
  static void rename(game::PlacedObject* mb, const std::string& name) {
    if (mb->obj_label()) mb->obj_label()->label_text = name;
    mb->obj_name = name;
  }
  engine::RichText* elim_list() const {
    return rider(m::kElimPanel)->find_child_of<engine::RichText>("RichTextLabel");
  }
  bool table_shown() const {
    auto* t = dynamic_cast<engine::Drawable*>(f->results_table());
    return t && t->visible();
  }
};

// ---- rounds and spots --------------------------------------------------------------------

TEST(EliminationRounds, RoundsSpotsAndFinalists) {
  struct Row {
    int64_t marbles, per_round, final_round;
    std::vector<int64_t> spots;  // the rounds before the final
    int64_t finalists;
  };
  // With 10 marbles and 3 out per round, 7 and then 4 go on. A third cut would leave 1, but a
  // final needs two, so it is held at 2 and round 4 is the final. With 5 marbles the first cut is
  // already held: 5 - 3 = 2.
  const Row rows[] = {
      {10, 1, 9, {9, 8, 7, 6, 5, 4, 3, 2}, 2},
      {10, 3, 4, {7, 4, 2}, 2},
      {6, 3, 2, {3}, 3},
      {5, 3, 2, {2}, 2},
      {2, 1, 1, {}, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.marbles) + " marbles, " + std::to_string(r.per_round));
    EXPECT_EQ(game::elim_final_round(r.marbles, r.per_round), r.final_round);
    std::vector<int64_t> got;
    for (int64_t round = 1; round < r.final_round; ++round)
      got.push_back(game::elim_round_spots(r.marbles, r.per_round, round, r.final_round, 0));
    EXPECT_EQ(got, r.spots);
    // With no rounds before the final, as for two marbles, everyone in the race is a finalist.
    const int64_t finalists = r.spots.empty() ? r.marbles : r.spots.back();
    EXPECT_EQ(finalists, r.finalists);
    // The final's counter: the finalists less one, except a first round that is the final.
    EXPECT_EQ(
        game::elim_round_spots(r.marbles, r.per_round, r.final_round, r.final_round, finalists),
        r.final_round == 1 ? 2 : finalists - 1);
  }
}

TEST_F(Rounds, TheLoaderSetsTheCounterAndSpawnsTheQualifiedEveryRound) {
  elimination(10, 3);
  EXPECT_EQ(f->final_round, 4);
  // Each round has its own result list from the start, so later code can index by round without
  // growing the array.
  ASSERT_EQ(f->race_results.size(), 4u);
  EXPECT_EQ(next_label(), f->next_round_tr);
  EXPECT_EQ(spots_counter(), 7);
  ASSERT_NE(spawned("finish line elim"), nullptr);
  EXPECT_EQ(spawned("finish line"), nullptr);
  const int64_t spots[] = {7, 4, 2};
  for (int64_t round = 2; round <= 4; ++round) {
    SCOPED_TRACE(round);
    // Who qualified in the last round races this one.
    Array ids;
    // Spots are indexed from the first round, so round 2 takes the 7 that round 1 let through.
    for (int64_t i = 0; i < spots[round - 2]; ++i) ids.push_back(marbles[i]->saved_id);
    f->rem_marbles_ids = Value(ids);
    f->load_elimination_round();
    tree.step(1);
    EXPECT_EQ(f->current_leg, round);
    EXPECT_EQ(static_cast<int64_t>(slot(m::kSlotRacing)->size()), spots[round - 2]);
    // The final counts the finalists less one, since the last place is settled once the others are
    // in: 2 - 1 = 1.
    EXPECT_EQ(spots_counter(), round < 4 ? spots[round - 1] : 1);
    EXPECT_EQ(spots_counter(), f->round_spots());
    collect();
  }
  // The final races to the finish line; the elimination line is there but hidden.
  ASSERT_NE(spawned("finish line"), nullptr);
  EXPECT_FALSE(spawned("finish line elim")->visible());
}

// ---- the end of an elimination round ------------------------------------------------------

TEST_F(Rounds, LateQualifiersTopUpTheEliminatedAndAreListed) {
  elimination(6, 2);  // 3 rounds, 4 spots
  game::PlacedObject* line = spawned("finish line elim");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(spots_counter(), 4);
  // Five cross before the round ends: the fifth took no spot.
  for (int i = 0; i < 5; ++i) cross(line, marbles[static_cast<size_t>(i)]);
  // The counter is not stopped at zero: 4 spots less 5 crossings is -1, and the negative part
  // tells how many came too late.
  EXPECT_EQ(spots_counter(), -1);
  EXPECT_EQ(slot(m::kSlotFinished)->size(), 5u);
  wait(0.3);
  // After the round's end the racing slot holds those who are out: the sixth marble, which never
  // crossed, and the fifth, moved back from the finished ones.
  EXPECT_EQ(ids_in(m::kSlotRacing), ids_of({marbles[4], marbles[5]}));
  EXPECT_EQ(f->rem_marbles_ids.size(), 4u);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(f->rem_marbles_ids[static_cast<size_t>(i)], marbles[i]->saved_id);
  // The late one has its record from the finish handler, with its time.
  const Array& leg = f->race_results[0].items();
  ASSERT_EQ(leg.size(), 1u);
  EXPECT_EQ(leg[0][3], marbles[4]->saved_id);
  // The late marble did cross, so its record has a real time and not the empty string.
  EXPECT_TRUE(leg[0][2].is_int());
  const std::string list = elim_list()->plain_text();
  EXPECT_NE(list.find(name_of(marbles[4])), std::string::npos);
  EXPECT_NE(list.find(name_of(marbles[5])), std::string::npos);
  EXPECT_EQ(list.find(name_of(marbles[3])), std::string::npos);
  EXPECT_EQ(next_label(), f->next_round_tr);

  // The next round records the one still racing, spawns the four and labels the final next.
  const Value last_out = marbles[5]->saved_id;
  const auto qualified = ids_of({marbles[0], marbles[1], marbles[2], marbles[3]});
  f->load_elimination_round();
  tree.step(1);
  ASSERT_EQ(f->race_results[0].size(), 2u);
  // A marble that never crossed gets its record when the next round loads, after the late one that
  // was recorded at the line.
  EXPECT_EQ(f->race_results[0][1][3], last_out);
  EXPECT_EQ(ids_in(m::kSlotRacing), qualified);
  EXPECT_EQ(spots_counter(), 2);
  collect();
  go();
  // The line is looked up again because each load spawns a new one.
  line = spawned("finish line elim");
  for (int i = 0; i < 2; ++i) cross(line, marbles[static_cast<size_t>(i)]);
  wait(0.3);
  EXPECT_EQ(next_label(), f->final_round_tr);
}

TEST_F(Rounds, TheFinalListsItsFinishersInOrderAndTheLastWithoutTime) {
  elimination(6, 3);  // 2 rounds: 3 qualify for the final
  Array ids;
  for (int i = 0; i < 3; ++i) ids.push_back(marbles[static_cast<size_t>(i)]->saved_id);
  f->rem_marbles_ids = Value(ids);
  f->load_elimination_round();
  tree.step(1);
  collect();
  go();
  ASSERT_EQ(f->current_leg, f->final_round);
  ASSERT_EQ(marbles.size(), 3u);
  EXPECT_EQ(spots_counter(), 2);
  finish(marbles[0]);
  wait(0.5);
  // One finisher leaves two still racing, so the order is open and nothing may be added for them
  // yet.
  EXPECT_EQ(f->race_results[1].size(), 1u);  // nobody is appended before the second finalist
  finish(marbles[1]);
  EXPECT_EQ(root->hud->find_child(m::kResults)->find_child_of<game::ObjLabel>("Label")->label_text,
            "2nd:");
  wait(0.3);
  const Array& leg = f->race_results[1].items();
  // The second finish decides the final. The third marble is then added after the short wait, with
  // an empty time as it never arrived.
  ASSERT_EQ(leg.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(leg[static_cast<size_t>(i)][3], marbles[static_cast<size_t>(i)]->saved_id);
  EXPECT_EQ(leg[2][2], Value(""));
  EXPECT_TRUE(table_shown());
  EXPECT_EQ(next_label(), f->continue_tr);
}

TEST_F(Rounds, TheRaceStartShowsTheSpotsBeforeTheFinalAndZeroesTheTeamsCounts) {
  elimination(6, 2);
  auto* spots = dynamic_cast<game::PathObject*>(root->hud->find_child(m::kSpotsLeft));
  ASSERT_NE(spots, nullptr);
  f->is_teams = true;
  // In a team record index 3 lists the marble ids, index 4 counts the marbles left and index 5 is
  // the count that the start of a race resets, here from 2 to 0.
  f->teams = Value(Array{Value(Array{0, "Reds", Array{}, Array{}, 3, 2})});
  f->play_spots_left_anim();
  wait(0.2);
  EXPECT_TRUE(spots->is_running());
  EXPECT_EQ(f->teams[0][5], Value(0));
  f->is_teams = false;
  // The panel has to be out of the way first, or the check for the final would see the earlier
  // slide still running.
  f->restart_race();  // slides the panel out
  wait(1);
  f->current_leg = f->final_round;
  f->play_spots_left_anim();
  wait(0.2);
  EXPECT_FALSE(spots->is_running());
}

TEST_F(Rounds, ARestartJustAfterTheLastQualifierKeepsTheRoundsMarbles) {
  elimination(6, 2);
  game::PlacedObject* line = spawned("finish line elim");
  for (int i = 0; i < 4; ++i) cross(line, marbles[static_cast<size_t>(i)]);
  // The fourth crossing has taken the last spot and the round's end is pending. If that wait
  // survived the restart, it would split the respawned marbles into qualified and eliminated and
  // show the panels.
  f->restart_race();  // inside the round end's wait
  wait(0.5);
  EXPECT_EQ(slot(m::kSlotRacing)->size(), 6u);
  EXPECT_TRUE(f->rem_marbles_ids.items().empty());
  EXPECT_EQ(spots_counter(), 4);
  EXPECT_FALSE(f->panel_shown_or_moving(m::kElimPanel));
  EXPECT_FALSE(f->panel_shown_or_moving(m::kNextRound));
}

TEST_F(Rounds, TwoQualifiedAlwaysGoOn) {
  // Taking 3 from 4 would leave a single marble, so the cut is held at 2 and the next round is the
  // final.
  elimination(4, 3);  // 2 rounds, 2 spots: only 2 can be eliminated
  game::PlacedObject* line = spawned("finish line elim");
  cross(line, marbles[0]);
  cross(line, marbles[1]);
  wait(0.3);
  EXPECT_EQ(slot(m::kSlotFinished)->size(), 2u);
  EXPECT_EQ(slot(m::kSlotRacing)->size(), 2u);
  EXPECT_EQ(next_label(), f->final_round_tr);
}

TEST_F(Rounds, ATeamAloneAmongTheQualifiedWinsAtOnce) {
  roster(4);
  // The id is read from the current marbles when the lambda is called, so it is used here before
  // any later load could replace them.
  auto id = [&](int i) { return marbles[static_cast<size_t>(i)]->saved_id; };
  f->is_teams = true;
  f->teams = Value(Array{Value(Array{0, "Reds", Array{}, Array{id(0), id(1)}, 2, 0}),
                         Value(Array{1, "Blues", Array{}, Array{id(2), id(3)}, 2, 0})});
  f->race_mode = 2;
  f->elim_per_round = 2;
  f->current_leg = 0;
  f->load_elimination_round();
  tree.step(1);
  go();
  ASSERT_EQ(f->final_round, 2);
  game::PlacedObject* line = spawned("finish line elim");
  // Both spots go to the Reds, so no Blue is left to race a final against.
  cross(line, marbles[0]);
  cross(line, marbles[1]);
  wait(0.3);
  EXPECT_TRUE(f->race_ended);
  // The leg jumps from 1 to the final round. That puts the winners' record in the final's list,
  // which results_order() reads first, and so ranks them above the Blues.
  EXPECT_EQ(f->current_leg, 2);
  EXPECT_EQ(f->teams[1][4], Value(0));
  // The Blues never reached the line: their record is in round 1, the winners' in the final.
  ASSERT_EQ(f->race_results[0].size(), 1u);
  EXPECT_EQ(f->race_results[0][0][1], Value("Blues"));
  ASSERT_EQ(f->race_results[1].size(), 1u);
  EXPECT_EQ(f->race_results[1][0][1], Value("Reds"));
  EXPECT_TRUE(table_shown());
  const Array rows = game::results_order(f->race_results, 2, false, false);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][1], Value("Reds"));
  EXPECT_EQ(next_label(), f->continue_tr);
}

TEST_F(Rounds, ATeamFinalRecordsEachTeamWhenItsLastMarbleArrives) {
  roster(4);
  auto id = [&](int i) { return marbles[static_cast<size_t>(i)]->saved_id; };
  f->is_teams = true;
  f->teams = Value(Array{Value(Array{0, "Reds", Array{}, Array{id(0), id(1)}, 2, 0}),
                         Value(Array{1, "Blues", Array{}, Array{id(2), id(3)}, 2, 0})});
  f->race_mode = 2;
  f->elim_per_round = 1;
  f->current_leg = 0;
  f->load_elimination_round();
  // Four marbles with one out per round make three rounds. Setting the leg skips the first two, so
  // both teams enter the final complete.
  f->current_leg = f->final_round;  // straight to the final
  tree.step(1);
  go();
  EXPECT_EQ(f->get_num_teams_left(), 2);
  finish(marbles[0]);
  finish(marbles[2]);
  // One marble of each team is in, but a team is recorded only when its last one arrives, so the
  // list stays empty.
  EXPECT_TRUE(f->race_results[f->final_round - 1].items().empty());
  finish(marbles[1]);  // the Reds are complete; the Blues follow without time
  wait(0.3);
  const Array& leg = f->race_results[f->final_round - 1].items();
  ASSERT_EQ(leg.size(), 2u);
  EXPECT_EQ(leg[0][1], Value("Reds"));
  EXPECT_EQ(leg[1][1], Value("Blues"));
  // One Blue finished, but the team did not, so it gets second place without a time.
  EXPECT_EQ(leg[1][2], Value(""));
  EXPECT_TRUE(table_shown());
}

TEST_F(Rounds, TheListIsInCodePointOrderAndRepeatedNamesShareTheFirstColour) {
  roster(4);
  const char* names[] = {"bob", "abe", "Abe", "abe"};
  // The two marbles named "abe" have different colours, red at index 1 and yellow at index 3. Both
  // lines must come out red, the colour of the first one met.
  const char* colours[] = {"0000ff", "ff0000", "00ff00", "ffff00"};
  for (size_t i = 0; i < 4; ++i) {
    rename(marbles[i], names[i]);
    ASSERT_NE(marbles[i]->trail_node(), nullptr);
    marbles[i]->trail_node()->colors = Value(Array{Value(colours[i])});
  }
  // Braces in a name stay text.
  rename(marbles[0], "bob{center}");
  f->write_elimination_list(marbles);
  // Each line with the colour it is drawn in.
  std::vector<std::pair<std::string, engine::Color>> lines;
  for (const auto& b : elim_list()->blocks())
    for (const auto& s : b.spans) {
      // A span can hold several lines, so its text is cut at the newlines and each piece keeps the
      // span's colour. Empty pieces are left out, which makes the line count equal the marble
      // count.
      size_t at = 0;
      while (at < s.text.size()) {
        size_t end = s.text.find('\n', at);
        if (end == std::string::npos) end = s.text.size();
        if (end > at) lines.push_back({s.text.substr(at, end - at), s.color});
        at = end + 1;
      }
    }
  ASSERT_EQ(lines.size(), 4u);
  // Capitals have lower code points than small letters, so "Abe" stands before "abe".
  EXPECT_EQ(lines[0].first, "- Abe");
  EXPECT_EQ(lines[1].first, "- abe");
  EXPECT_EQ(lines[2].first, "- abe");
  EXPECT_EQ(lines[3].first, "- bob{center}");
  EXPECT_EQ(lines[1].second, lines[2].second);
  EXPECT_EQ(lines[1].second, (engine::Color{1, 0, 0, 1}));
}

// ---- points rounds ------------------------------------------------------------------------

struct Points : Rounds {
  void points(size_t n, int64_t rounds = 3) {
    roster(n);
    f->race_mode = 3;
    f->rounds = rounds;
    f->pts_per_round = 10;
    f->current_leg = 1;
    go();
  }
  // Scoreboard totals by marble id.
  int64_t total(const Value& id) const {
    // Row index 4 is the marble's id and index 2 its total. The -1 for an id without a row keeps
    // "not on the board" apart from a total of 0.
    for (const Value& row : f->scoreboard.items())
      if (row[4] == id) return row[2].as_int();
    return -1;
  }
  static Value row(const std::string& id, int64_t total) {
    return Value(Array{Value(engine::Color{1, 1, 1, 1}), Value(id), total, 0, Value(id)});
  }
  // Scores a round of no new results over these totals (points elimination on).
  std::vector<std::string> eliminated_after(std::vector<int64_t> totals) {
    Array board;
    for (size_t i = 0; i < totals.size(); ++i)
      board.push_back(row("m" + std::to_string(i), totals[i]));
    f->scoreboard = Value(board);
    // With no new results the round adds nothing, so the totals passed in decide alone who leaves.
    f->race_results = Value(Array{});
    f->pts_elim = true;
    f->pts_elim_marbles = Value(Array{});
    f->pts_elim_marbles_bu = Value(Array{});
    // Round 2 of 5 keeps this away from the last round, where the race ends instead of dropping
    // marbles for a next one.
    f->rounds = 5;
    f->current_leg = 2;
    const int64_t n = static_cast<int64_t>(totals.size());
    f->score_points_round(n, n);
    std::vector<std::string> out;
    for (const Value& v : f->pts_elim_marbles.items()) out.push_back(v.as_string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(Points, FiveMarblesAreScoredAtTheFourthFinish) {
  points(5);
  // With three of five in, fourth and fifth place are still open. The fourth finish settles both,
  // so the last marble is scored without having arrived.
  for (size_t i = 0; i < 3; ++i) finish(marbles[i]);
  EXPECT_FALSE(table_shown());
  EXPECT_TRUE(f->scoreboard.items().empty());
  finish(marbles[3]);
  EXPECT_TRUE(table_shown());
  ASSERT_EQ(f->scoreboard.size(), 5u);
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(total(marbles[i]->saved_id), 10 - static_cast<int64_t>(i));
  // Scoring empties the results for the next round, so the late fifth marble must not put a record
  // back.
  EXPECT_TRUE(f->race_results.items().empty());
  EXPECT_EQ(f->podium_marbles_ids,
            Value(Array{marbles[0]->saved_id, marbles[1]->saved_id, marbles[2]->saved_id}));
  // The last one arriving after the scoring changes nothing.
  finish(marbles[4]);
  // The fifth place was already paid at the scoring, 10 - 4 = 6, and its arrival must not pay it
  // twice.
  EXPECT_EQ(total(marbles[4]->saved_id), 6);
  EXPECT_TRUE(f->race_results.items().empty());
}

TEST_F(Points, TwentyMarblesAreScoredAtTheTenthAndTheRestScoreNothing) {
  points(20);
  // Ten points for the first place, one less for each after it, make ten paying places. The round
  // is scored when the tenth is taken, without waiting for marbles that can earn nothing.
  for (size_t i = 0; i < 9; ++i) finish(marbles[i]);
  EXPECT_FALSE(table_shown());
  finish(marbles[9]);
  EXPECT_TRUE(table_shown());
  ASSERT_EQ(f->scoreboard.size(), 20u);
  EXPECT_EQ(total(marbles[9]->saved_id), 1);
  for (size_t i = 10; i < 20; ++i) EXPECT_EQ(total(marbles[i]->saved_id), 0);
}

TEST_F(Points, TheMultiplierCompoundsFromTheSecondRound) {
  EXPECT_EQ(game::place_points(1, 10), 10);
  // Place 12 would come to 10 - 11 = -1; points stop at 0.
  EXPECT_EQ(game::place_points(12, 10), 0);
  points(3);
  f->pts_multiplier = 2.0;
  const Value winner = marbles[0]->saved_id;
  std::vector<int64_t> won;
  for (int64_t round = 1; round <= 3; ++round) {
    f->current_leg = round;
    // Points records have three fields with the id last; there is no time in them as in the other
    // modes.
    Array results;
    for (auto* mb : marbles)
      results.push_back(
          Value(Array{Value(engine::Color{1, 0, 0, 1}), Value(name_of(mb)), mb->saved_id}));
    f->race_results = Value(results);
    // Before the first round there is no row and total() gives -1, which would turn the gain of 10
    // into 11.
    const int64_t before = std::max<int64_t>(0, total(winner));
    f->score_points_round(3, 3);
    won.push_back(total(winner) - before);
  }
  // The factor is the multiplier raised to the round less one: 10 x 1, 10 x 2, 10 x 4.
  EXPECT_EQ(won, (std::vector<int64_t>{10, 20, 40}));
  EXPECT_EQ(next_label(), f->continue_tr);
  auto rows = dynamic_cast<engine::RichText*>(f->results_table())->table_rows(0);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0][0], f->race_results_tr + "\t\t\t");
  EXPECT_EQ(rows[0][1], f->points_tr);
  EXPECT_EQ(rows[1][0], "1. " + name_of(marbles[0]) + " +40 ");
}

TEST_F(Points, TheLowestTotalsLeaveUnlessFewerThanTwoWouldStay) {
  points(4);
  // The lowest total is 12 and everyone who has it leaves together. Here two stay; in the next
  // list only one would, and with three equal totals none, so nobody leaves.
  EXPECT_EQ(eliminated_after({30, 20, 12, 12}), (std::vector<std::string>{"m2", "m3"}));
  EXPECT_EQ(eliminated_after({30, 12, 12}), std::vector<std::string>{});
  EXPECT_EQ(eliminated_after({30, 30, 30}), std::vector<std::string>{});
  // Ties keep the order they had; the eliminated stand last under their heading.
  eliminated_after({10, 20, 10, 5});
  const Array& board = f->scoreboard.items();
  EXPECT_EQ(board[0][4], Value("m1"));
  EXPECT_EQ(board[1][4], Value("m0"));
  EXPECT_EQ(board[2][4], Value("m2"));
  auto rows = dynamic_cast<engine::RichText*>(f->results_table())->table_rows(0);
  // Six rows: the heading, three marbles still in, the heading of the eliminated and the one
  // marble under it. Places run on across that heading, so m3 is fourth.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0][0], f->scoreboard_tr + "\t\t\t");
  EXPECT_EQ(rows[4][0], f->eliminated_tr);
  EXPECT_EQ(rows[5][0], "4. m3 ");
}

TEST_F(Points, TeamsScorePlainPlacePointsAboveTheRoundsMarbles) {
  points(4);
  auto id = [&](int i) { return marbles[static_cast<size_t>(i)]->saved_id; };
  f->is_teams = true;
  f->pts_multiplier = 2.0;  // not for teams
  f->teams = Value(Array{Value(Array{0, "Reds", Array{}, Array{id(0), id(3)}, 2, 0}),
                         Value(Array{1, "Blues", Array{}, Array{id(1), id(2)}, 2, 0})});
  for (int64_t round = 1; round <= 2; ++round) {
    f->current_leg = round;
    // All four finish in list order and earn 10, 9, 8 and 7, giving each team 17 a round.
    for (auto* mb : marbles) finish(mb);
    // The same marbles race the next round.
    *slot(m::kSlotRacing) = Array(slot(m::kSlotFinished)->begin(), slot(m::kSlotFinished)->end());
    slot(m::kSlotFinished)->clear();
    static_cast<engine::Drawable*>(f->results_table())->set_visible(false);
  }
  // Each round: Reds 10 + 7, Blues 9 + 8.
  const Array& teams = f->scoreboard_teams.items();
  ASSERT_EQ(teams.size(), 2u);
  // A tie keeps the order the rows had.
  EXPECT_EQ(teams[0][1], Value("Reds"));
  // Two rounds of 17 make 34. If the multiplier applied to teams, the second round would count
  // double and the total would be 51.
  EXPECT_EQ(teams[0][2], Value(34));
  EXPECT_EQ(teams[1][2], Value(34));
  EXPECT_EQ(f->player_result, 1);
  auto rows = dynamic_cast<engine::RichText*>(f->results_table())->table_rows(0);
  ASSERT_GE(rows.size(), 5u);
  EXPECT_EQ(rows[1][0], "1. Reds +17 ");
  EXPECT_EQ(rows[4][0], "Round 2");
}

// ---- the marbles of a later round ----------------------------------------------------------

TEST_F(Rounds, ATeamMarbleRacesAsOftenAsItsIdIsListed) {
  roster(2);
  const Value a = (*slot(m::kSlotRoster))[0], b = (*slot(m::kSlotRoster))[1];
  const std::string ida = game::entry_marble_id(a), idb = game::entry_marble_id(b);
  *slot(m::kSlotRoster) = Array{a, a, a, b};
  // The same id stands for three roster entries, so the team's list names it once and the count of
  // marbles is 3.
  f->is_teams = true;
  f->teams = Value(Array{Value(Array{0, "Reds", Array{}, Array{ida}, 3, 0}),
                         Value(Array{1, "Blues", Array{}, Array{idb}, 1, 0})});
  // First all three copies go on, then one is out. The spawner must follow how often the id is
  // listed, not take each roster entry whose id appears.
  for (int listed : {3, 2}) {
    SCOPED_TRACE(listed);
    Array ids(static_cast<size_t>(listed), Value(ida));
    ids.push_back(Value(idb));
    f->rem_marbles_ids = Value(ids);
    f->del_spawned_objs_and_reset_mixer();
    const Array taken = f->spawn_remaining_marbles();
    tree.step(1);
    EXPECT_EQ(taken.size(), static_cast<size_t>(listed) + 1);
    size_t as = 0;
    // The comparison adds 1 for each racing marble with the Reds' id and 0 for the other.
    for (const Value& it : *slot(m::kSlotRacing)) as += game::entry_marble_id(it) == ida;
    EXPECT_EQ(as, static_cast<size_t>(listed));
  }
}

// ---- restart ------------------------------------------------------------------------------

TEST_F(Rounds, RestartingRoundThreeRespawnsItsStartersAndDropsItsWaits) {
  elimination(6, 2);
  std::vector<game::PlacedObject*> starters;
  for (int64_t round = 2; round <= 3; ++round) {
    Array ids;
    // Round 2 takes the 4 qualified of round 1 and round 3 the 2 of round 2, which makes round 3
    // the final.
    for (int64_t i = 0; i < (round == 2 ? 4 : 2); ++i) ids.push_back(marbles[i]->saved_id);
    f->rem_marbles_ids = Value(ids);
    f->load_elimination_round();
    tree.step(1);
    collect();
  }
  go();
  ASSERT_EQ(f->current_leg, 3);
  const auto want = ids_in(m::kSlotRacing);
  ASSERT_EQ(want.size(), 2u);
  // A marker in the first round's results shows that the restart clears the current round and
  // leaves the earlier ones.
  f->race_results.array_ref()[0] = Value(Array{Value("kept")});
  // The first finalist: 0.25 s later the last one would be listed without time.
  finish(marbles[0]);
  ASSERT_EQ(f->race_results[2].size(), 1u);
  // Six frames are a tenth of a second, so the wait of 0.25 seconds is still pending at the
  // restart. The half second after it would let a surviving wait write a record.
  tree.step(6);
  f->restart_race();
  wait(0.5);
  EXPECT_EQ(f->current_leg, 3);
  EXPECT_TRUE(f->race_results[2].items().empty());
  EXPECT_EQ(f->race_results[0], Value(Array{Value("kept")}));
  EXPECT_EQ(ids_in(m::kSlotRacing), want);
  EXPECT_EQ(spots_counter(), 1);
  EXPECT_FALSE(spawned("finish line elim")->visible());
}

TEST_F(Rounds, RestartingAPointsRoundPutsTheScoreboardBack) {
  roster(3);
  f->race_mode = 3;
  f->pts_elim = true;
  f->current_leg = 2;
  f->current_round_backup = 2;
  f->scoreboard_backup = Value(Array{Value(Array{"c", "before", 10, 0, "x"})});
  f->scoreboard = Value(Array{Value(Array{"c", "after", 30, 20, "x"})});
  f->pts_elim_marbles_bu = Value(Array{Value("x")});
  // Marble x left in an earlier round and is in the backup, so it stays out. Marble y left in the
  // round being restarted and must be let back in.
  f->pts_elim_marbles = Value(Array{Value("x"), Value("y")});
  f->race_results = Value(Array{Value(Array{"c", "n", "id"})});
  f->restart_race();
  tree.step(1);
  EXPECT_EQ(f->scoreboard, f->scoreboard_backup);
  EXPECT_EQ(f->pts_elim_marbles, Value(Array{Value("x")}));
  EXPECT_TRUE(f->race_results.items().empty());
  // Those racing the round come back.
  EXPECT_EQ(slot(m::kSlotRacing)->size(), 3u);
}

// ---- the press that ends a decided race ---------------------------------------------------

TEST_F(Rounds, ContinueEndsTheRaceWithoutStartingALoad) {
  elimination(2, 1);
  ASSERT_EQ(f->final_round, 1);
  // load_legs() tells a decided race by this text on the button, so the label and the member must
  // match.
  rider(m::kNextRound)->obj_label()->label_text = f->continue_tr;
  static_cast<engine::Drawable*>(f->results_table())->set_visible(true);
  auto* cd = root->timers->find_child_of<game::TrackTimer>(m::kCountdownTimer);
  // The countdown is stopped by hand, so if it is running after the press, a new round was
  // started.
  cd->stop();
  const int64_t song = f->song_idx;
  f->load_legs();
  EXPECT_TRUE(f->showing_reward);
  EXPECT_FALSE(f->race_loading);
  // Only the return to the menus behind the reward took a song.
  EXPECT_EQ(f->song_idx, (song + 1) % 3);
  EXPECT_FALSE(f->mixing);
  EXPECT_TRUE(cd->is_stopped());
  // Loading a round writes the autosave, so its absence also shows that no load took place.
  EXPECT_FALSE(std::ifstream(user_file("race-autosave.cfg")).good());
}

}  // namespace
