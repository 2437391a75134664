// Beat the clock (with don't explode) and beat the boss over marbles spawned into the racing
// slot and held still, finished by hand as the finish line does: the clock and its state,
// the early end, the time reduction, late finishers, explosions, the boss, kills and the ends.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/timer.h"
#include "engine/ui/rich_text.h"
#include "game_scene.h"

namespace {

using engine::Array;
using engine::Value;
namespace m = game::menu;
using Clock = game::Functions::Clock;

// Holds the marbles by hand so a test decides who finishes, explodes or is hit, and when. Set
// time_left or rel_time_left before calling race(): with don't explode or the boss the clock is
// already running when it returns, while plain beat the clock stays Idle until a marble finishes.
struct Timed : racetest::GameScene {
  std::vector<game::PlacedObject*> marbles;

  // `n` distinct marbles racing round 1 of `mode`, held still one above the other (the first
  // lowest), then the race start.
  void race(size_t n, int64_t mode, bool dontexplode = false) {
    marbles = spawn_racing(n);
    ASSERT_EQ(marbles.size(), n);
    for (size_t i = 0; i < n; ++i) {
      marbles[i]->set_mode(engine::BodyMode::Static);
      // y grows downwards: marble 0 stands at 6000, marble 1 at 5800, marble 2 at 5600. The last
      // index is therefore the highest marble, furthest behind, and the one that explodes first.
      marbles[i]->set_global_position({540, 6000 - 200.0 * static_cast<double>(i)});
    }
    f->race_mode = mode;
    f->dontexplode = dontexplode;
    f->current_leg = 1;
    f->current_round_backup = 1;
    // One more than the current round. A round that ends with the race still open raises it to 3;
    // the end of the race lowers it to 1, so tests read the outcome from it.
    f->final_round = 2;
    f->race_results = Value(Array{Value(Array{})});
    tree.step(1);
    f->play_spots_left_anim();
    tree.step(1);
    // Touched only by hand: the boss is released among them.
    for (game::PlacedObject* mb : marbles) {
      // With layer and mask both 0 the falling boss cannot meet a marble by physics, so a kill
      // happens just where a test calls body_entered itself.
      mb->set_collision_layer(0);
      mb->set_collision_mask(0);
    }
  }
  engine::Timer* clock() const { return f->timer("Timer_BeatTheClock"); }
  // Rows of one round, counted from 0. In a row, [1] is the team name in team races, [2] the time
  // in milliseconds or "" for no time, and [3] the marble's id, or the team's id in a team's row.
  const Array& leg(size_t i) const { return f->race_results[i].items(); }
  std::vector<Value> ids(const Array& list) const {
    std::vector<Value> out;
    for (const Value& r : list) out.push_back(r[3]);
    return out;
  }
  game::ObjLabel* label(const char* id) const {
    return rider(id) ? rider(id)->find_child_of<game::ObjLabel>("Label") : nullptr;
  }
  bool table_shown() const {
    auto* t = dynamic_cast<engine::Drawable*>(f->results_table());
    return t && t->visible();
  }
  // A missing list gives a readable text instead of a null access, so the comparison in the test
  // fails and shows why.
  std::string elim_list() const {
    auto* list = rider(m::kElimPanel)->find_child_of<engine::RichText>("RichTextLabel");
    return list ? list->plain_text() : std::string("<no list>");
  }
  static std::string shown_name(const game::PlacedObject* mb) {
    return mb->obj_label() ? mb->obj_label()->label_text : mb->obj_name;
  }
  // A boss queued for deletion counts as gone, although its node can still be in the group until
  // the tree frees it. Null means no boss is in play.
  game::PlacedObject* boss() const {
    for (engine::Node* n : tree.nodes_in_group("spawned_on_test"))
      if (f->is_boss_marble(n) && !n->is_queued_for_deletion())
        return dynamic_cast<game::PlacedObject*>(n);
    return nullptr;
  }
};

TEST(TimeReduction, FiveSecondsThenOneNeverBelowOne) {
  struct C {
    double from, to;
  };
  // Both sides of the step are covered: 10 still loses five seconds, 9 loses one, and 1 stays at
  // 1.
  for (C c : {C{60, 55}, C{10, 5}, C{9, 8}, C{5, 4}, C{2, 1}, C{1, 1}})
    EXPECT_EQ(game::release_time_after_round(c.from), c.to) << c.from;
  std::vector<double> seen;
  // Each result is fed back as the next input: 12 gives 7, then 6 down to 1. The eighth value is a
  // second 1, which shows the floor holds on repeated use.
  for (double t = 12; seen.size() < 8;) seen.push_back(t = game::release_time_after_round(t));
  EXPECT_EQ(seen, (std::vector<double>{7, 6, 5, 4, 3, 2, 1, 1}));
}

TEST_F(Timed, OneFinisherInTimeWinsTheOthersFollowInTimeOrder) {
  f->time_left = 2;
  race(3, 4);
  EXPECT_EQ(f->clock_state, Clock::Idle);
  EXPECT_TRUE(clock()->is_stopped());
  wait(0.5);
  finish(marbles[0]);
  EXPECT_EQ(f->clock_state, Clock::Running);
  const int64_t first_time = f->started_timer_time;
  // 32 frames at 60 per second are about 533 ms: the half second waited plus two frames, with 20
  // ms of tolerance.
  EXPECT_NEAR(static_cast<double>(first_time), 32 * 1000.0 / 60, 20);  // round time, not ticks
  EXPECT_EQ(f->first_marble_id_btt, marbles[0]->saved_id.to_string());
  EXPECT_TRUE(leg(0).empty());  // finishes in time write no record

  // The clock was set to 2 s and started at the first finish, so 2.1 s carries it just past its
  // end with two marbles still out.
  wait(2.1);
  EXPECT_EQ(f->clock_state, Clock::RanOut);
  EXPECT_TRUE(f->race_ended);
  EXPECT_EQ(f->final_round, 1);
  EXPECT_EQ(label(m::kNextRound)->label_text, f->continue_tr);
  EXPECT_EQ(label(m::kTimeLeft)->label_text, "00:00.00");
  ASSERT_EQ(leg(0).size(), 3u);
  EXPECT_EQ(leg(0)[0][3], marbles[0]->saved_id);
  EXPECT_EQ(leg(0)[0][2], Value(first_time));
  // The marbles still out get their rows at once, with an empty time that a later finish fills in.
  EXPECT_EQ(leg(0)[1][2], Value(""));
  EXPECT_EQ(leg(0)[2][2], Value(""));
  EXPECT_TRUE(table_shown());

  // Late finishers get their times, in time order: the third marble first.
  finish(marbles[2]);
  wait(0.5);
  finish(marbles[1]);
  wait(0.5);
  ASSERT_EQ(leg(0).size(), 3u);
  // Marble 2 was brought in before marble 1, so the order 0, 2, 1 comes from the times and not
  // from the order of spawning.
  EXPECT_EQ(ids(leg(0)),
            (std::vector<Value>{marbles[0]->saved_id, marbles[2]->saved_id, marbles[1]->saved_id}));
  EXPECT_TRUE(leg(0)[1][2].is_int() && leg(0)[2][2].is_int());
  EXPECT_LT(leg(0)[1][2].as_int(), leg(0)[2][2].as_int());
}

TEST_F(Timed, ASecondFinishStartsNoClockAndAllInEndsTheRoundEarly) {
  f->time_left = 60;
  race(3, 4);
  finish(marbles[0]);
  const int64_t started = f->started_timer_time;
  wait(1);
  // Read after a second has passed: a clock started again by the second finish would jump back
  // towards 60 and fail the comparison below.
  const double left = clock()->time_left();
  finish(marbles[1]);
  EXPECT_EQ(f->started_timer_time, started);
  EXPECT_NEAR(clock()->time_left(), left, 1e-9);
  finish(marbles[2]);
  tree.step(2);
  EXPECT_TRUE(clock()->is_stopped());
  EXPECT_EQ(f->time_left, 60);  // not yet: the round ends 0.25 s later
  wait(0.25);
  // Everyone came in before the clock ran out, so the next round gets five seconds less: 60
  // becomes 55. The race goes on, with all three marbles kept and a second leg opened in the
  // results.
  EXPECT_EQ(f->time_left, 55);
  EXPECT_EQ(f->final_round, 3);
  EXPECT_FALSE(f->race_ended);
  EXPECT_EQ(f->rem_marbles_ids.size(), 3u);
  EXPECT_EQ(f->race_results.size(), 2u);
  EXPECT_EQ(label(m::kNextRound)->label_text, f->next_round_tr);
}

TEST_F(Timed, AnEarlyEndAMinuteAndAFractionBeforeTheEndIsNoExpiry) {
  // The label reads "01:00.0x" when the last marble is in: the state, not the text, decides.
  f->time_left = 61;
  race(2, 4);
  finish(marbles[0]);
  // Taking 0.97 s off 61 s leaves about 60.03 s, so the label's seconds and the first digits of
  // its fraction can all be zero while a whole minute remains.
  tree.step(58);  // 0.97 s
  finish(marbles[1]);
  tree.step(2);
  EXPECT_EQ(label(m::kTimeLeft)->label_text.substr(0, 6), "01:00.");
  wait(0.3);
  // Idle, not RanOut: the round closed as an early end, which also takes the time from 61 to 56.
  EXPECT_EQ(f->clock_state, Clock::Idle);
  EXPECT_EQ(f->time_left, 56);
  EXPECT_NE(label(m::kTimeLeft)->label_text, "00:00.00");
  EXPECT_FALSE(f->race_ended);
  EXPECT_EQ(f->final_round, 3);
}

TEST_F(Timed, TheClockLabelShowsTheTimeLeftAndTurnsYellowUnderTen) {
  f->time_left = 12;
  race(2, 4);
  finish(marbles[0]);
  wait(3);
  game::ObjLabel* l = label(m::kTimeLeft);
  // Slightly more than 3 s of the 12 have passed, so just under 9 s remain and the whole seconds
  // read 08.
  EXPECT_EQ(l->label_text.substr(0, 5), "00:08");
  EXPECT_EQ(l->modulate(), (engine::Color{1, 1, 0, 1}));
}

TEST_F(Timed, DontExplodeTheLastMarbleExplodesAndTheOtherWins) {
  f->time_left = 1;
  race(2, 4, true);
  EXPECT_EQ(f->cam_mode, 3);
  EXPECT_EQ(f->clock_state, Clock::Running);
  game::PlacedObject* last = marbles[1];  // the higher one
  // The id is copied while the marble lives. Once the node is freed the pointer must not be used,
  // but looking up the id still tells whether the object exists.
  const engine::ObjectId gone = last->id();
  wait(1.05);
  EXPECT_TRUE(f->race_ended);
  EXPECT_EQ(f->del_marbles_ids_bu, Value(Array{last->saved_id}));
  // The marble leaves the racing slot as soon as it explodes, although its node lives on for the
  // animation.
  EXPECT_TRUE(std::none_of(slot(m::kSlotRacing)->begin(), slot(m::kSlotRacing)->end(),
                           [&](const Value& it) { return it[0].as_object() == last; }));
  // The exploded marble is recorded in the round's own leg, with a time; the winner goes into an
  // extra leg after it, without one.
  ASSERT_EQ(f->race_results.size(), 2u);
  ASSERT_EQ(leg(0).size(), 1u);
  EXPECT_EQ(leg(0)[0][3], last->saved_id);
  EXPECT_TRUE(leg(0)[0][2].is_int());
  ASSERT_EQ(leg(1).size(), 1u);
  EXPECT_EQ(leg(1)[0][3], marbles[0]->saved_id);
  EXPECT_EQ(leg(1)[0][2], Value(""));
  EXPECT_EQ(label(m::kNextRound)->label_text, f->continue_tr);

  // The explosion (0.05 s ago): 4.3 times its size by 1.25 s, gone by 7 s.
  wait(1.2);
  EXPECT_NEAR(last->scale().x, 4.3, 1e-6);
  EXPECT_FALSE(last->trail_node());
  wait(5.5);
  // 0.05 + 1.2 + 5.5 makes 6.75 s since the explosion, so the node must still exist; the next 0.3
  // s passes the 7 s mark.
  EXPECT_NE(engine::Object::from_id(gone), nullptr);
  wait(0.3);
  EXPECT_EQ(engine::Object::from_id(gone), nullptr);
}

TEST_F(Timed, DontExplodeRoundEndsWhenTheOthersAreInAndListsTheExploded) {
  f->time_left = 1;
  race(3, 4, true);
  wait(1.05);  // the highest marble explodes; two race on against a fresh clock
  EXPECT_FALSE(f->race_ended);
  EXPECT_EQ(f->clock_state, Clock::Running);
  EXPECT_EQ(f->btc_round_elim_m.size(), 1u);
  finish(marbles[0]);
  finish(marbles[1]);
  ASSERT_EQ(f->first_result_btc.size(), 4u);
  // Despite the field's name, the row held once both are in is that of marble 1, the later
  // finisher.
  EXPECT_EQ(f->first_result_btc[3], marbles[1]->saved_id);
  wait(0.3);
  EXPECT_FALSE(f->race_ended);
  EXPECT_EQ(f->final_round, 3);
  EXPECT_EQ(f->rem_marbles_ids.size(), 2u);
  // The round's list is emptied when the round ends, after its names have gone into the panel's
  // text, so the next round starts with none.
  EXPECT_EQ(f->btc_round_elim_m.size(), 0u);
  EXPECT_EQ(elim_list(), "- " + shown_name(marbles[2]) + "\n");
  EXPECT_EQ(f->time_left, 1);  // someone exploded: the time stays
}

TEST_F(Timed, BeatTheBossTheFirstKillOfTwoEndsItAndLaterKillsChangeNothing) {
  f->rel_time_left = 1;
  race(2, 5);
  EXPECT_EQ(f->clock_state, Clock::Running);
  wait(1.05);
  game::PlacedObject* b = boss();
  ASSERT_NE(b, nullptr);
  EXPECT_NEAR(b->global_position().x, 544, 60);
  // What is not racing is only touched: the camera's rider, a marble that is in.
  auto* cam_path = dynamic_cast<game::PathObject*>(root->objects->find_child(m::kCameraPath));
  ASSERT_NE(cam_path, nullptr);
  engine::Node* cam_rider = cam_path->rider();
  // Calling body_entered stands in for a physical contact. The camera's rider is no racing marble,
  // so it must neither be removed nor counted as a victim.
  b->body_entered(cam_rider);
  EXPECT_EQ(cam_rider->parent() != nullptr, true);
  EXPECT_EQ(f->btb_elim_marbles_ids.size(), 0u);
  b->body_entered(marbles[0]);
  EXPECT_TRUE(f->race_ended);
  EXPECT_EQ(f->btb_elim_marbles_ids, Value(Array{marbles[0]->saved_id}));
  ASSERT_EQ(leg(0).size(), 2u);
  EXPECT_EQ(leg(0)[0][3], marbles[0]->saved_id);
  EXPECT_EQ(leg(0)[1][3], marbles[1]->saved_id);
  EXPECT_EQ(leg(0)[1][2], Value(""));
  EXPECT_EQ(label(m::kNextRound)->label_text, f->continue_tr);
  wait(0.3);
  EXPECT_TRUE(table_shown());
  // The survivor is row 1 without time.
  const Array rows = game::results_order(f->race_results, 5, false, false);
  ASSERT_EQ(rows.size(), 2u);
  // The raw leg lists the victim first; results_order turns that round, putting the survivor on
  // top.
  EXPECT_EQ(rows[0][3], marbles[1]->saved_id);

  // A deep copy, because a shared array would change along with race_results and the comparison
  // below could not fail.
  const Value before = f->race_results.deep_copy();
  b->body_entered(marbles[1]);
  wait(0.3);
  EXPECT_EQ(f->race_results, before);
  EXPECT_EQ(f->btb_elim_marbles_ids.size(), 1u);
  EXPECT_EQ(slot(m::kSlotRacing)->size(), 1u);
}

TEST_F(Timed, TheBossAtTheFinishIsRemovedAndTheVictimsListed) {
  f->rel_time_left = 1;
  race(3, 5);
  wait(1.05);
  game::PlacedObject* b = boss();
  ASSERT_NE(b, nullptr);
  b->body_entered(marbles[2]);
  EXPECT_FALSE(f->race_ended);
  // Hands the boss to the finish handling as if it had crossed the line. The steps after it let
  // the removal take effect before the group is searched again.
  f->update_fin_marble_label(nullptr, b, false);
  tree.step(2);
  EXPECT_EQ(boss(), nullptr);
  EXPECT_EQ(elim_list(), "- " + shown_name(marbles[2]) + "\n");
  EXPECT_EQ(f->btb_round_elim_m.size(), 0u);
  // The two left finish: the round is over with its survivors.
  finish(marbles[0]);
  finish(marbles[1]);
  wait(0.3);
  EXPECT_FALSE(f->race_ended);
  EXPECT_TRUE(clock()->is_stopped());
  ASSERT_EQ(f->first_result_btb.size(), 4u);
  EXPECT_EQ(f->first_result_btb[3], marbles[1]->saved_id);
}

TEST_F(Timed, ARestartPutsTheVictimsAndTheExplodedBackAndDropsThePendingEarlyEnd) {
  f->rel_time_left = 1;
  race(3, 5);
  wait(1.05);
  boss()->body_entered(marbles[0]);
  EXPECT_EQ(f->rem_marbles_ids.size(), 0u);  // never filled: nothing to take out
  f->rem_marbles_ids = Value(Array{marbles[1]->saved_id, marbles[2]->saved_id});
  Array back;
  // The call does three things at once: it adds the victims to `back`, returns them to
  // rem_marbles_ids (2 become 3) and empties the victims' list, so a second restart cannot add
  // them twice.
  f->add_timed_restart_ids(back);
  EXPECT_EQ(back, (Array{marbles[0]->saved_id}));
  EXPECT_EQ(f->rem_marbles_ids.size(), 3u);
  EXPECT_EQ(f->btb_elim_marbles_ids.size(), 0u);

  // Don't explode: the exploded come back once.
  f->race_mode = 4;
  f->dontexplode = true;
  f->del_marbles_ids_bu = Value(Array{marbles[2]->saved_id});
  back.clear();
  f->add_timed_restart_ids(back);
  EXPECT_EQ(back, (Array{marbles[2]->saved_id}));
  EXPECT_EQ(f->del_marbles_ids_bu.size(), 0u);
}

TEST_F(Timed, ARestartWithinTheEarlyEndsWaitGrantsNothing) {
  f->time_left = 30;
  race(2, 4);
  finish(marbles[0]);
  finish(marbles[1]);
  // Three frames are 0.05 s, well inside the 0.25 s between the last finish and the end of the
  // round.
  tree.step(3);
  EXPECT_TRUE(clock()->is_stopped());
  f->restart_race();
  wait(0.5);
  // The 0.5 s waited goes past the moment the early end was due. Had it survived the restart, the
  // time would be 25, final_round 3 and a second leg would exist.
  EXPECT_EQ(f->time_left, 30);
  EXPECT_EQ(f->final_round, 2);
  EXPECT_EQ(f->race_results.size(), 1u);
}

}  // namespace

namespace {

// Rounds loaded by the real loaders, one after another.
struct TimedRounds : Timed {
  // Round 1 of `mode` with `n` marbles, started.
  void first_round(size_t n, int64_t mode, bool dontexplode = false) {
    race(n, mode, dontexplode);
    // race() has set the state up as if round 1 were loaded. It is wound back here because the
    // loader counts the leg up itself: 0 becomes 1, and the next load makes it 2.
    f->current_leg = 0;
    f->race_results = Value(Array{});
    f->rem_marbles_ids = Value(Array{});
    if (mode == 5)
      f->load_beat_the_boss_round();
    else
      f->load_beat_the_clock_round();
    start();
  }
  // The next round with the marbles of ids `still` in the race, started.
  void next_round(const Array& still) {
    f->rem_marbles_ids = Value(still);
    if (f->race_mode == 5)
      f->load_beat_the_boss_round();
    else
      f->load_beat_the_clock_round();
    start();
  }
  void start() {
    tree.step(1);
    // Loading a round replaces the marbles, so the old pointers are dropped and the list is
    // rebuilt from the slot. The new marbles also need their collisions switched off again.
    marbles.clear();
    for (const Value& it : *slot(m::kSlotRacing))
      marbles.push_back(dynamic_cast<game::PlacedObject*>(it[0].as_object()));
    f->play_spots_left_anim();
    tree.step(1);
    for (game::PlacedObject* mb : marbles) {
      mb->set_collision_layer(0);
      mb->set_collision_mask(0);
    }
  }
  // The ids of the marbles racing now (the marbles go with their round; the ids stay).
  Array all_ids() const {
    Array out;
    for (auto* mb : marbles) out.push_back(mb->saved_id);
    return out;
  }
  std::vector<std::string> racing_ids() const {
    std::vector<std::string> out;
    for (const Value& it : *slot(m::kSlotRacing)) out.push_back(game::entry_marble_id(it));
    // Sorted, so two line-ups compare equal whatever order the slot holds them in.
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(TimedRounds, TheReleaseTimeShrinksAfterRoundsWithoutAKill) {
  f->rel_time_left = 12;
  first_round(3, 5);
  EXPECT_EQ(f->rel_t_left_backup, 12);
  EXPECT_EQ(f->final_round, 2);
  std::vector<double> seen;
  const Array all = all_ids();
  // No round here has a kill, so each load shortens the release time: 12 gives 7 for round 2, and
  // rounds 8 and 9 both get 1.
  for (int round = 2; round <= 9; ++round) {
    next_round(all);
    seen.push_back(f->rel_time_left);
    EXPECT_EQ(f->final_round, round + 1);
  }
  EXPECT_EQ(seen, (std::vector<double>{7, 6, 5, 4, 3, 2, 1, 1}));
  f->rel_time_left = 12;
  f->btb_was_elim = true;  // the boss took someone this round
  next_round(all);
  EXPECT_EQ(f->rel_time_left, 12);
}

TEST_F(TimedRounds, AFinishOfAnEarlierRoundNeverWinsALaterOne) {
  f->rel_time_left = 30;
  first_round(3, 5);
  finish(marbles[0]);
  ASSERT_EQ(f->first_result_btb.size(), 4u);
  next_round(all_ids());
  // The row left by the earlier finish must be gone when the new round starts, or it could count
  // as a result of that round.
  EXPECT_EQ(f->first_result_btb.size(), 0u);
  EXPECT_EQ(f->clock_state, Clock::Running);
}

TEST_F(TimedRounds, RestartingABossRoundBringsItsVictimsBack) {
  f->rel_time_left = 1;
  first_round(3, 5);
  next_round(all_ids());
  ASSERT_EQ(f->current_leg, 2);
  const auto starters = racing_ids();
  wait(1.05);
  ASSERT_NE(boss(), nullptr);
  // Taken before the restart, which replaces the marbles; afterwards the victim can be found by
  // its id alone.
  const Value victim = marbles[0]->saved_id;
  boss()->body_entered(marbles[0]);
  ASSERT_EQ(f->rem_marbles_ids.size(), 2u);
  f->restart_race();
  wait(0.3);
  EXPECT_EQ(racing_ids(), starters);
  EXPECT_EQ(f->rem_marbles_ids.size(), 3u);
  EXPECT_NE(std::find(f->rem_marbles_ids.items().begin(), f->rem_marbles_ids.items().end(), victim),
            f->rem_marbles_ids.items().end());
  // The restarted round keeps its leg but loses the victim's row, while final_round stays at 3: a
  // restart does not count as another round.
  EXPECT_TRUE(f->race_results[1].items().empty());
  EXPECT_EQ(f->final_round, 3);
  EXPECT_EQ(boss(), nullptr);
}

TEST_F(TimedRounds, RestartingADontExplodeRoundBringsTheExplodedBack) {
  f->time_left = 1;
  first_round(3, 4, true);
  for (size_t i = 0; i < marbles.size(); ++i) marbles[i]->set_mode(engine::BodyMode::Static);
  next_round(all_ids());
  // The loader brought new marbles, and race() placed just the first set. They are held and spaced
  // again so that the last one is clearly the one to explode.
  for (size_t i = 0; i < marbles.size(); ++i) {
    marbles[i]->set_mode(engine::BodyMode::Static);
    marbles[i]->set_global_position({540, 6000 - 200.0 * static_cast<double>(i)});
  }
  const auto starters = racing_ids();
  wait(1.05);
  ASSERT_EQ(f->del_marbles_ids_bu.size(), 1u);
  ASSERT_EQ(slot(m::kSlotRacing)->size(), 2u);
  f->restart_race();
  wait(0.3);
  EXPECT_EQ(racing_ids(), starters);
  EXPECT_EQ(f->del_marbles_ids_bu.size(), 0u);
  EXPECT_EQ(f->race_results.size(), 2u);
  EXPECT_TRUE(f->race_results[1].items().empty());
}

}  // namespace

namespace {

// Two teams of two: the Reds (the two lowest marbles) and the Blues.
struct TimedTeams : Timed {
  void teams(int64_t mode, bool dontexplode = false) {
    race(4, mode, dontexplode);
    auto id = [&](size_t i) { return marbles[i]->saved_id; };
    // In a team's entry, [0] is its id, [1] its name, [3] its marbles' ids and [4] how many are
    // still racing, which drops from 2 to 1 with the first loss.
    f->is_teams = true;
    f->teams = Value(Array{Value(Array{0, "Reds", Array{}, Array{id(0), id(1)}, 2, 0}),
                           Value(Array{1, "Blues", Array{}, Array{id(2), id(3)}, 2, 0})});
  }
};

TEST_F(TimedTeams, DontExplodeEndsWhenOneTeamIsLeft) {
  f->time_left = 1;
  teams(4, true);
  wait(1.05);  // the highest Blue
  EXPECT_FALSE(f->race_ended);
  EXPECT_EQ(f->teams[1][4], Value(1));
  wait(1.0);  // the other Blue: only Reds race
  EXPECT_TRUE(f->race_ended);
  ASSERT_EQ(f->race_results.size(), 2u);
  // Two Blues exploded, yet the leg has one row: a team is listed once, when its last marble is
  // gone.
  ASSERT_EQ(leg(0).size(), 1u);
  EXPECT_EQ(leg(0)[0][1], Value("Blues"));
  ASSERT_EQ(leg(1).size(), 1u);
  EXPECT_EQ(leg(1)[0][1], Value("Reds"));
  EXPECT_EQ(leg(1)[0][3], Value(0));
  EXPECT_EQ(label(m::kNextRound)->label_text, f->continue_tr);
}

TEST_F(TimedTeams, TheBossEndsTheRaceWhenOneTeamIsLeft) {
  f->rel_time_left = 1;
  teams(5);
  wait(1.05);
  game::PlacedObject* b = boss();
  ASSERT_NE(b, nullptr);
  b->body_entered(marbles[3]);
  EXPECT_FALSE(f->race_ended);
  b->body_entered(marbles[0]);  // a Red: both teams still race
  EXPECT_FALSE(f->race_ended);
  // Marbles 3, 0 and 2 are now out, leaving marble 1, a Red. The Red lost earlier gets no row,
  // because that team is still racing.
  b->body_entered(marbles[2]);
  EXPECT_TRUE(f->race_ended);
  ASSERT_EQ(leg(0).size(), 1u);
  EXPECT_EQ(leg(0)[0][1], Value("Blues"));
  ASSERT_EQ(f->race_results.size(), 2u);
  EXPECT_EQ(leg(1)[0][1], Value("Reds"));
  EXPECT_EQ(label(m::kNextRound)->label_text, f->continue_tr);
}

}  // namespace
