// The finish handler over a classic race of spawned marbles, moved between the slots as the
// finish line does; the classic end; the restart; the marble preparation.
#include <gtest/gtest.h>

#include "engine/os/game_services.h"
#include "engine/render/sprite.h"
#include "engine/text/translation.h"
#include "engine/ui/rich_text.h"
#include "game_scene.h"
#include "runtime/game_services.h"
#include "runtime/obj/trail.h"
#include "runtime/track_counter.h"

namespace {

using engine::Array;
using engine::Value;
namespace m = game::menu;

// Fixture for a running classic race. `marbles` keeps the spawned marbles in spawn order; finish()
// moves one between the slots and calls the finish handler, and the cases read the outcome from
// race_results, the place label and the table.
struct Race : racetest::GameScene {
  std::vector<game::PlacedObject*> marbles;

  // `n` distinct marbles in the roster, spawned at the mixer into the racing slot.
  void race(size_t n) {
    marbles = spawn_racing(n);
    // ASSERT_EQ returns from the function it stands in, so a short count ends this helper and not
    // the case that called it.
    ASSERT_EQ(marbles.size(), n);
    f->race_mode = 1;
    // The finish handler ignores calls while the marbles are mixing, so no finish would be
    // recorded with this still on.
    f->mixing = false;
    f->in_menu = false;
    f->current_leg = 1;
    // Recorded times count from here.
    f->start_time = f->race_clock_msec();
  }
  // Record fields by index: 1 is the name, 2 the time, 3 the id of the marble or the index of the
  // team.
  const Array& results() const { return f->race_results.items(); }
  game::ObjLabel* place_label() const {
    return root->hud->find_child(m::kResults)->find_child_of<game::ObjLabel>("Label");
  }
  // A table that is missing or is not drawable counts as hidden.
  bool table_shown() const {
    auto* t = dynamic_cast<engine::Drawable*>(f->results_table());
    return t && t->visible();
  }
};

TEST_F(Race, TwoMarblesTheSecondIsRecordedWithoutTimeAndTheTableShows) {
  race(2);
  wait(1);
  // One marble is left racing after this, which starts the short wait that ends with the last one
  // being recorded.
  finish(marbles[0]);
  EXPECT_EQ(place_label()->label_text, "1st:");
  ASSERT_EQ(results().size(), 1u);
  EXPECT_EQ(results()[0][3], marbles[0]->saved_id);
  // Game time, counted in steps and not by the wall clock: 62 steps at 60 a second are 62000 / 60
  // = 1033 ms in whole numbers, give or take one.
  EXPECT_NEAR(results()[0][2].as_int(), 62 * 1000 / 60, 1);  // game time since the start
  EXPECT_FALSE(table_shown());
  wait(0.25);
  ASSERT_EQ(results().size(), 2u);
  EXPECT_EQ(results()[1][3], marbles[1]->saved_id);
  // An empty text instead of a number marks a marble that was listed before it arrived.
  EXPECT_EQ(results()[1][2], Value(""));
  EXPECT_TRUE(table_shown());
  // The last marble arrives after all: its own record gets the time, none is added.
  finish(marbles[1]);
  ASSERT_EQ(results().size(), 2u);
  EXPECT_TRUE(results()[1][2].is_int());
  EXPECT_GE(results()[1][2].as_int(), results()[0][2].as_int());
}

TEST_F(Race, PlaceLabelCountsFromTheBackEliminatedShowNameOnly) {
  race(5);
  // With this rule the first of five to arrive takes the last place, so the label reads 5th.
  // Switched off again, the next arrival is the second and gets 2nd.
  f->dontbefirst = true;
  finish(marbles[0]);
  EXPECT_EQ(place_label()->label_text, "5th:");
  f->dontbefirst = false;
  finish(marbles[1]);
  EXPECT_EQ(place_label()->label_text, "2nd:");
  finish(marbles[2], true);
  EXPECT_EQ(place_label()->label_text, "");
  // An eliminated marble has no place, but its name still has to appear.
  EXPECT_FALSE(place_label()->label_value.empty());
}

TEST_F(Race, CallsWhileMixingOrShowingTheRewardChangeNothing) {
  race(3);
  // Each flag is raised alone and lowered again, so each one must be enough to block the handler.
  for (bool* flag : {&f->mixing, &f->showing_reward}) {
    *flag = true;
    place_label()->label_text = "before";
    f->update_fin_marble_label(nullptr, marbles[0], false);
    // Longer than the 0.25 s after which a last marble is recorded, so a delayed record would be
    // seen too.
    wait(0.5);
    EXPECT_TRUE(results().empty());
    EXPECT_EQ(place_label()->label_text, "before");
    *flag = false;
  }
}

TEST_F(Race, ATeamIsRecordedWhenItsLastMarbleArrives) {
  race(5);
  auto id = [&](int i) { return marbles[static_cast<size_t>(i)]->saved_id; };
  // Team fields used here: index, name, an empty list, member ids, the number of members and a
  // zero. The index must match the position in the list, as the checks expect 1 for the Blues.
  f->is_teams = true;
  f->teams = Value(Array{Value(Array{0, "Reds", Array{}, Array{id(0), id(1), id(2)}, 3, 0}),
                         Value(Array{1, "Blues", Array{}, Array{id(3), id(4)}, 2, 0})});
  EXPECT_EQ(f->get_marble_team_idx(marbles[4]), 1);
  finish(marbles[0]);
  // One of each team has arrived, so neither is complete. Two Reds more complete the first team
  // and leave marbles[4] as the only one racing.
  finish(marbles[3]);
  EXPECT_TRUE(results().empty());
  finish(marbles[1]);
  finish(marbles[2]);  // the Reds are complete
  ASSERT_EQ(results().size(), 1u);
  EXPECT_EQ(results()[0][1], Value("Reds"));
  EXPECT_EQ(results()[0][3], Value(0));
  // The Blues are now the last team and are listed without a time, as a last marble would be. When
  // marbles[4] arrives, their record is filled in instead of a second one being added.
  wait(0.25);
  ASSERT_EQ(results().size(), 2u);
  EXPECT_EQ(results()[1][1], Value("Blues"));
  EXPECT_EQ(results()[1][2], Value(""));
  EXPECT_TRUE(table_shown());
  finish(marbles[4]);
  ASSERT_EQ(results().size(), 2u);
  EXPECT_TRUE(results()[1][2].is_int());
}

TEST_F(Race, FinishedMarblesLeaveTheTrackLayersAfterThreeSecondsUnlessFreed) {
  race(4);
  // Two of four finish, so two are still racing and the end of the race does not interfere.
  finish(marbles[0]);
  finish(marbles[1]);
  // The id is kept because the pointer is not usable once the marble is freed; looking the id up
  // then gives null.
  const engine::ObjectId freed = marbles[1]->id();
  // Freed inside the three seconds, so the delayed layer change has to cope with a marble that no
  // longer exists.
  marbles[1]->queue_free();
  wait(1);
  EXPECT_TRUE(marbles[0]->collision_layer_bit(0) || marbles[0]->collision_layer_bit(1) ||
              marbles[0]->collision_layer_bit(2));
  // Together with the first second this is 3.1 s, just past the delay. The marble then leaves bits
  // 0 to 2 and collides on bit 11 alone among those checked.
  wait(2.1);
  EXPECT_EQ(engine::Object::from_id(freed), nullptr);
  for (int bit : {0, 1, 2}) EXPECT_FALSE(marbles[0]->collision_layer_bit(bit));
  EXPECT_TRUE(marbles[0]->collision_layer_bit(11));
  EXPECT_TRUE(marbles[0]->collision_mask_bit(11));
  EXPECT_TRUE(marbles[0]->trail_node()->stop_trail_update);
}

TEST_F(Race, ARestartInTheWaitForTheLastMarbleWritesNothingIntoTheNewRound) {
  race(3);
  finish(marbles[0]);
  finish(marbles[1]);  // the last marble would be appended 0.25 s later
  tree.step(6);        // 0.1 s
  f->restart_race();
  // Well past the 0.25 s, so a wait left over from the old round would have written its record by
  // now.
  wait(1);
  EXPECT_TRUE(results().empty());
  EXPECT_FALSE(table_shown());
}

TEST_F(Race, ClassicEndSilencesTheFinishLineOnlyWithAPlaceLabel) {
  race(3);
  f->restart_race();  // spawns the finish line with the legs
  wait(0.1);
  game::PlacedObject* line = nullptr;
  for (engine::Node* n : tree.nodes_in_group("spawned_on_test"))
    if (auto* o = dynamic_cast<game::PlacedObject*>(n); o && o->obj_name == "finish line") line = o;
  ASSERT_NE(line, nullptr);
  const int64_t rate = line->record.rate(game::Event::Collision);
  ASSERT_EQ(rate, 100);

  // No free place label: nothing falls silent, the continue button shows with the table.
  f->mixing = false;
  f->classic_race_ended();
  wait(0.3);
  EXPECT_EQ(line->record.rate(game::Event::Collision), 100);

  // With one, the first racing marble's name goes on it and the line falls silent.
  auto* holder = new game::PlacedObject();
  holder->set_name("place_fixture");
  auto* l = new game::ObjLabel();
  l->set_name("Label");
  holder->add_child(l);
  root->hud->add_child(holder);
  slot(m::kSlotFreePlaces)->push_back(Value(Array{Value(holder)}));
  auto* first = dynamic_cast<game::PlacedObject*>((*slot(m::kSlotRacing))[0][0].as_object());
  ASSERT_NE(first, nullptr);
  f->classic_race_ended();
  wait(0.3);
  EXPECT_EQ(l->label_value, first->obj_label() ? first->obj_label()->label_text : first->obj_name);
  EXPECT_EQ(line->record.rate(game::Event::Collision), 0);
  // The label is moved from the free places to the used ones, not copied, so it cannot be handed
  // out twice.
  EXPECT_TRUE(slot(m::kSlotFreePlaces)->empty());
  EXPECT_EQ(slot(m::kSlotUsedPlaces)->size(), 1u);

  // A restart brings the line back to life.
  f->restart_race();
  wait(0.1);
  for (engine::Node* n : tree.nodes_in_group("spawned_on_test")) {
    auto* o = dynamic_cast<game::PlacedObject*>(n);
    // The line of the previous round may still be in the group while it waits to be deleted, and
    // it stays silent, so it is passed over.
    if (o && o->obj_name == "finish line" && !o->is_queued_for_deletion()) {
      EXPECT_EQ(o->record.rate(game::Event::Collision), 100);
    }
  }
}

TEST_F(Race, RestartMidRaceAndAfterTheResultsRespawnsTheSameMarbles) {
  race(4);
  std::vector<Value> ids;
  for (auto* mb : marbles) ids.push_back(mb->saved_id);
  // Sorted on both sides, because only the set of marbles must stay the same, not the order they
  // are spawned in.
  std::sort(ids.begin(), ids.end(),
            [](const Value& a, const Value& b) { return a.to_string() < b.to_string(); });
  auto* counter = root->counters->find_child_of<game::TrackCounter>(m::kMarbleCounter);
  ASSERT_NE(counter, nullptr);
  for (const char* when : {"mid-race", "after the results"}) {
    SCOPED_TRACE(when);
    if (std::string(when) == "mid-race") {
      finish(marbles[0]);
    } else {
      for (auto* mb : marbles) finish(mb);
      wait(0.3);
      ASSERT_TRUE(table_shown());
    }
    // A copy of the slot's contents, as the slot itself is live and the restart could change it.
    const Value roster_before =
        Value(Array(slot(m::kSlotRoster)->begin(), slot(m::kSlotRoster)->end()));
    f->restart_race();
    wait(0.1);
    EXPECT_TRUE(results().empty());
    EXPECT_FALSE(table_shown());
    EXPECT_TRUE(slot(m::kSlotFinished)->empty());
    EXPECT_TRUE(f->mixing);
    EXPECT_EQ(counter->value.as_int(), 3);
    // The roster keeps its order; the same marbles race again.
    EXPECT_EQ(Value(Array(slot(m::kSlotRoster)->begin(), slot(m::kSlotRoster)->end())),
              roster_before);
    std::vector<Value> again;
    // The restart spawned new objects for the same ids, so the old pointers are replaced before
    // the second pass finishes them.
    marbles.clear();
    for (const Value& it : *slot(m::kSlotRacing)) {
      auto* mb = dynamic_cast<game::PlacedObject*>(it[0].as_object());
      ASSERT_NE(mb, nullptr);
      marbles.push_back(mb);
      again.push_back(mb->saved_id);
    }
    std::sort(again.begin(), again.end(),
              [](const Value& a, const Value& b) { return a.to_string() < b.to_string(); });
    EXPECT_EQ(again, ids);
    // The restart leaves mixing on, and the second pass would otherwise have all its finishes
    // ignored.
    f->mixing = false;
  }
}

using Prepare = Race;

TEST(Preparation, TrailLapseAndDarkMarbles) {
  // Thirty marbles get three times the lapse of five. For darkness, a single channel at 0.3 is
  // still dark when the others are 0.2, but three at 0.3 are not.
  EXPECT_DOUBLE_EQ(game::trail_lapse_for(5), 0.043);
  EXPECT_NEAR(game::trail_lapse_for(30), 0.129, 1e-12);
  EXPECT_TRUE(game::dark_marble({0.2, 0.2, 0.3, 1}));
  EXPECT_FALSE(game::dark_marble({0.3, 0.3, 0.3, 1}));
}

TEST_F(Prepare, ACrowdMostlyStartsWithoutCollisionsAmongItself) {
  struct C {
    size_t marbles;
    int min_off, max_off;
  };
  // Ten marbles all keep their collisions. Of twelve, 5 to 11 lose them, so at least one still
  // collides.
  for (C c : {C{10, 0, 0}, C{12, 5, 11}}) {
    SCOPED_TRACE(c.marbles);
    // The choice of marbles is random; a fixed seed makes each run pick the same ones.
    root->rng.set_seed(11);
    race(c.marbles);
    for (auto* mb : marbles) {
      // Every marble starts out colliding, so one counted as off was switched off by the call
      // under test.
      mb->self_col = true;
      mb->set_collision_layer_bit(0, true);
    }
    f->disable_marbles_col();
    tree.step(1);
    int off = 0;
    for (auto* mb : marbles)
      if (!mb->collision_layer_bit(0) && !mb->collision_layer_bit(1) && !mb->collision_layer_bit(2))
        ++off;
    EXPECT_GE(off, c.min_off);
    EXPECT_LE(off, c.max_off);
    EXPECT_DOUBLE_EQ(f->upd_trail_lapse, game::trail_lapse_for(c.marbles));
    // Clears the first crowd away before the second is spawned: the slot must not keep entries of
    // freed marbles, and the step lets the deletion happen.
    for (auto* mb : marbles) mb->queue_free();
    slot(m::kSlotRacing)->clear();
    tree.step(1);
  }
}

TEST_F(Prepare, BreakableObstacleFadesTwiceThenGoes) {
  race(1);
  game::PlacedObject* o = marbles[0];
  ASSERT_NE(o->sprite(), nullptr);
  // A known starting alpha: two calls take it from 1 to 0.4 with the object still visible, and the
  // third hides it and clears its collision mask.
  o->sprite()->set_modulate({1, 1, 1, 1});
  o->set_collision_mask(5);
  f->disable_obj_collision(o);
  f->disable_obj_collision(o);
  EXPECT_TRUE(o->visible());
  EXPECT_NEAR(o->sprite()->modulate().a, 0.4, 1e-9);
  f->disable_obj_collision(o);
  EXPECT_FALSE(o->visible());
  EXPECT_EQ(o->collision_mask(), 0u);
}

}  // namespace

namespace {

TEST_F(Prepare, OutlineIsWhiteOnDarkMarblesOnly) {
  race(2);
  auto* pic = new engine::Sprite();
  pic->set_modulate({1, 0, 0, 1});
  root->add_child(pic);
  // The outline takes its colour from this picture. Red tells that apart from the white used on a
  // dark marble.
  f->sel_outline_sprite = Value(static_cast<engine::Object*>(pic));
  struct C {
    engine::Color tint;
    bool white;
  };
  const C cases[] = {{{0.2, 0.2, 0.3, 1}, true}, {{0.3, 0.3, 0.3, 1}, false}};
  for (size_t i = 0; i < 2; ++i) {
    marbles[i]->sprite()->set_modulate(cases[i].tint);
    f->set_outline_texture(marbles[i], false);
    auto* outline = dynamic_cast<engine::Drawable*>(marbles[i]->shape_node()->find_child("S_Item"));
    ASSERT_NE(outline, nullptr);
    EXPECT_NEAR(outline->scale().x, 0.256, 1e-9);
    const engine::Color want =
        cases[i].white ? engine::Color{1, 1, 1, 1} : engine::Color{1, 0, 0, 1};
    EXPECT_EQ(outline->modulate(), want);
  }
}

TEST_F(Prepare, MarblesTakeTheirButtonsNamesOutsideEnglish) {
  race(2);
  // The race list's button that adds the first marble.
  game::PlacedObject* button = nullptr;
  // Finds the button through its actions: the marble's id appears among the values of an event in
  // the button's record.
  for (const Value& it : *slot(m::kSlotMarbleList)) {
    auto* b = dynamic_cast<game::PlacedObject*>(it[0].as_object());
    for (size_t e = 0; b && e < b->record.values()[2].size(); ++e)
      for (const Value& v : b->record.values()[2][e].items())
        if (v == marbles[0]->saved_id) button = b;
  }
  ASSERT_NE(button, nullptr);
  const std::string english = marbles[0]->obj_name;
  // The text " btn" at the end must be dropped when the name is passed on to the marble.
  button->obj_name = "Rojo btn";
  engine::Translations& texts = engine::Translations::global();
  const std::string before = texts.locale();
  texts.set_locale("en");
  f->disable_marbles_col();
  EXPECT_EQ(marbles[0]->obj_name, english);
  texts.set_locale("es");
  f->disable_marbles_col();
  // The locale is shared by the whole process, so it is put back before the checks, and later
  // cases see the one they started with.
  texts.set_locale(before);
  EXPECT_EQ(marbles[0]->obj_name, "Rojo");
  if (game::ObjLabel* l = marbles[0]->obj_label()) {
    EXPECT_EQ(l->label_text, "Rojo");
  }
}

TEST_F(Prepare, RoundTitleOutsideClassic) {
  race(2);
  game::ObjLabel* label = place_label();
  label->set_text("untouched");
  // Classic without a tournament shows no title, so the text set above must still be there after
  // the wait.
  f->show_round_number();  // classic, no tournament
  wait(2.5);
  EXPECT_EQ(label->text(), "untouched");
  f->race_mode = 2;
  f->current_leg = 2;
  f->round_tr = "RONDA";
  f->show_round_number();
  EXPECT_EQ(label->text(), "RONDA 2");
  // The title fades in and out again: clearly visible 3.5 s after the call, practically gone at
  // 6.5 s.
  wait(3.5);
  EXPECT_GT(label->modulate().a, 0.5);  // in by now, on its way out
  wait(3);
  EXPECT_LT(label->modulate().a, 0.05);
}

TEST_F(Race, AClassicWinIsAnAchievementAndEveryTableToo) {
  // The root's game services keep the local stand-in's achievements in the user folder.
  auto* gs = dynamic_cast<engine::LocalGameServices*>(game::game_services_of(root)->services());
  ASSERT_NE(gs, nullptr);
  race(14);
  auto legs = slot(m::kSlotLegs);
  for (int i = 0; i < 5; ++i) legs->push_back(Value("0"));
  auto* player = new engine::Node();
  // A plain node has no saved_id, so the win is recognised by the node's name, which must equal
  // the winner's id.
  player->set_name(marbles[3]->saved_id.to_string());
  root->add_child(player);
  f->selected_marble = Value(Array{Value(player)});
  // Another marble wins first, which must not unlock anything for the player.
  finish(marbles[0]);
  EXPECT_FALSE(gs->is_unlocked("a_classic_w"));
  // Empties the results and the finished slot, so the player's marble now arrives as the first.
  f->race_results.array_ref().clear();
  slot(m::kSlotFinished)->clear();
  finish(marbles[3]);
  EXPECT_TRUE(gs->is_unlocked("a_classic_w"));
  EXPECT_FALSE(gs->is_unlocked("a_kvn"));
  // The second achievement comes with showing the table, not with the win, as it was still locked
  // just before.
  f->show_race_results(f->results_table(), 1, 14, 14);
  EXPECT_TRUE(gs->is_unlocked("a_kvn"));
}

}  // namespace
