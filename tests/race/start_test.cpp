// The start of a race: drawing legs, the legs stacked at the markers with the finish line
// last, the guards of a start under way, the abandoned start, the tournament roster and the
// release of the marbles when the countdown ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/random.h"
#include "engine/input/input.h"
#include "game_scene.h"
#include "race/tournament.h"
#include "runtime/track_timer.h"

namespace {

using racetest::GameScene;
namespace m = game::menu;

using LegDraw = GameScene;

engine::Value texts(std::initializer_list<const char*> ids) {
  engine::Array a;
  for (const char* id : ids) a.push_back(engine::Value(id));
  return engine::Value(std::move(a));
}

// Copies the ids out as plain strings, so the checks that follow can compare and count them
// without touching the slot.
std::vector<std::string> slot_texts(const engine::Value::ArrayRef& s) {
  std::vector<std::string> out;
  for (const engine::Value& v : *s) out.push_back(v.as_string());
  return out;
}

TEST_F(LegDraw, GetRandomTracksDrawsByTheModeSettings) {
  // Track buttons of the list: nodes named by their track ids.
  engine::Array listed;
  // Each list entry is an array whose first item is the button node, and the node's name is what
  // carries the track id into the draw.
  for (int i = 0; i < 14; ++i) {
    auto* b = new engine::Node();
    b->set_name("default_track_" + std::to_string(i));
    root->add_child(b);
    listed.push_back(engine::Value::array({engine::Value(static_cast<engine::Object*>(b))}));
  }
  // One row of the table: the settings before the call, then what must come out. `before` is what
  // the legs slot holds when the draw starts, and `legs` is the number of legs expected
  // afterwards.
  struct Case {
    const char* what;
    bool random, repeat, check_repeat;
    engine::Value selected;
    bool with_list;
    int64_t wanted;
    std::vector<std::string> before;
    size_t legs;
    std::set<std::string> from;  // empty: the listed tracks
    bool distinct;
  };
  // With random off, the wanted 5 has no effect and ten distinct legs come from the list. With
  // random on, five legs from two selected ids must repeat some, and the earlier default_track_7
  // has to be gone. The repeat row sets both repeat flags, so its two earlier legs stay although
  // five are wanted. The last row has neither a selection nor a list, so the slot ends up empty.
  const Case cases[] = {
      {"none selected, 14 listed", false, false, false, engine::Array{}, true, 5, {}, 10, {}, true},
      {"random, 2 selected, 5 wanted",
       true,
       false,
       false,
       texts({"default_track_1", "default_track_3"}),
       true,
       5,
       {"default_track_7"},
       5,
       {"default_track_1", "default_track_3"},
       false},
      {"repeat course keeps the legs",
       true,
       true,
       true,
       texts({"default_track_1"}),
       true,
       5,
       {"default_track_7", "default_track_8"},
       2,
       {"default_track_7", "default_track_8"},
       true},
      {"no candidates", true, false, false, engine::Array{}, false, 5, {}, 0, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Seeding again for each row keeps its draw independent of the rows before it.
    engine::global_random().set_seed(11);
    f->random_tracks = c.random;
    f->repeat_course = c.repeat;
    f->num_rand_tracks = c.wanted;
    // The deep copy keeps the row's own array apart from the one the scene works on.
    f->sel_tracks_ids = c.selected.deep_copy();
    f->added_tracks = c.with_list ? engine::Value(listed) : engine::Value(engine::Array{});
    auto legs = slot(m::kSlotLegs);
    legs->clear();
    for (const std::string& b : c.before) legs->push_back(engine::Value(b));
    // Capture starts after the setup, so the count at the end of the loop covers the draw and not
    // the preparation.
    testsupport::LogCapture log;
    f->get_random_tracks(0, c.check_repeat);
    std::vector<std::string> got = slot_texts(legs);
    EXPECT_EQ(got.size(), c.legs);
    for (const std::string& g : got) {
      // `rfind` with position 0 matches only at the start of the string, so this is a prefix test.
      if (c.from.empty())
        EXPECT_EQ(g.rfind("default_track_", 0), 0u) << g;
      else
        EXPECT_TRUE(c.from.count(g)) << g;
    }
    if (c.distinct) {
      EXPECT_EQ(std::set<std::string>(got.begin(), got.end()).size(), got.size());
    }
    // A draw that yields no legs must log exactly one line, and a successful one must log nothing.
    EXPECT_EQ(log.lines.size(), c.legs == 0 ? 1u : 0u);
  }
}

// The tracks menu as the player leaves it: a roster, tracks chosen, state 5.
struct RaceStart : GameScene {
  // Builds the roster from the first `marbles` entries of the marbles slot, which must hold at
  // least that many because the index is not checked. The ids go into both the selection and the
  // legs slot, so a start finds the legs already drawn.
  void choose(std::initializer_list<const char*> tracks, size_t marbles = 4) {
    fill_slot(m::kSlotRoster, 0);
    auto roster = slot(m::kSlotRoster);
    auto list = slot(m::kSlotMarbles);
    for (size_t i = 0; i < marbles; ++i)
      roster->push_back(engine::Value(engine::Array((*list)[i].items())));
    f->sel_tracks_ids = texts(tracks);
    auto legs = slot(m::kSlotLegs);
    legs->clear();
    for (const char* t : tracks) legs->push_back(engine::Value(t));
    f->current_menu = 5;
  }
  // Returns the first match in the group, or null when nothing with that name was spawned, so
  // callers assert on the result before using it.
  game::PlacedObject* spawned_named(const std::string& obj_name) const {
    for (engine::Node* n : tree.nodes_in_group("spawned_on_test"))
      if (auto* o = dynamic_cast<game::PlacedObject*>(n); o && o->obj_name == obj_name) return o;
    return nullptr;
  }
  // The id must name a drawable child of the objects node, since the result is used without a null
  // check.
  engine::Vec2 race_pos(const char* id) const {
    return dynamic_cast<engine::Drawable*>(root->objects->find_child(id))->global_position();
  }
};

// The middle id matches no track. It stays in the legs slot, which therefore ends with four
// entries including the finish line, but it takes up no place along the markers.
TEST_F(RaceStart, LegsStackAtTheMarkersWithTheFinishLineLastAndMissingLegsSkipped) {
  choose({"default_track_0", "default_track_99", "default_track_1"});
  testsupport::LogCapture log;
  f->start_btn_clicked();
  EXPECT_TRUE(log.has("default_track_99"));
  auto legs = slot(m::kSlotLegs);
  ASSERT_EQ(legs->size(), 4u);
  EXPECT_EQ((*legs)[0].as_string(), "default_track_0");
  EXPECT_EQ((*legs)[2].as_string(), "default_track_1");
  EXPECT_EQ((*legs)[3], (*slot(m::kSlotFinishLine))[0]);
  // Two legs raced, so the line is the third item along the markers.
  game::PlacedObject* line = spawned_named("finish line");
  ASSERT_NE(line, nullptr);
  // Track 0 stands at step 0 and track 1 at step 1, so the line belongs at step 2 even though its
  // index in the slot is 3.
  const engine::Vec2 want = f->leg_start() + f->leg_step() * 2;
  EXPECT_NEAR(line->global_position().x, want.x, 0.5);
  EXPECT_NEAR(line->global_position().y, want.y, 0.5);
  game::PlacedObject* counting = spawned_named("finish count");
  ASSERT_NE(counting, nullptr);
  EXPECT_NEAR(counting->global_position().y - want.y, 250, 0.5);
  EXPECT_EQ(race_pos(m::kEndPartA), line->global_position());
  EXPECT_EQ(race_pos(m::kEndPartB), (engine::Vec2{540, want.y + 1700}));
  EXPECT_EQ(slot(m::kSlotRacing)->size(), 4u);
}

TEST_F(RaceStart, PressesWhileLoadingAreIgnoredAndTheCountdownReleasesTheMarbles) {
  choose({"default_track_0"});
  f->start_btn_clicked();
  ASSERT_TRUE(f->race_loading);
  EXPECT_TRUE(f->taps_ignored());
  EXPECT_TRUE(f->mixing);
  // Sizes are taken after the first press. A second start, or a direct call to `load_legs`, would
  // show up as extra legs or extra marbles.
  const size_t legs = slot(m::kSlotLegs)->size(), racing = slot(m::kSlotRacing)->size();
  f->start_btn_clicked();
  f->load_legs();
  EXPECT_EQ(slot(m::kSlotLegs)->size(), legs);
  EXPECT_EQ(slot(m::kSlotRacing)->size(), racing);
  // At 60 frames a second this is 120 frames plus two spare ones, so the timer has fired by the
  // time the flags are read.
  tree.step(60 * 2 + 2);  // the 2 s before the countdown
  EXPECT_FALSE(f->race_loading);
  auto* cd = root->timers->find_child_of<game::TrackTimer>(m::kCountdownTimer);
  ASSERT_TRUE(cd && !cd->is_stopped());
  EXPECT_TRUE(f->mixing);
  tree.step(60 * 3 + 2);
  EXPECT_FALSE(f->mixing);
  EXPECT_FALSE(f->in_menu);
  EXPECT_GT(f->start_time, 0);
  // The start time has to be stamped at the release itself. Only a few frames may have passed
  // since then, which fits well within 100 ms.
  EXPECT_LE(f->race_clock_msec() - f->start_time, 100);
  EXPECT_EQ(f->race_start_time, f->start_time);
  for (const engine::Value& item : *slot(m::kSlotRacing)) {
    auto* b = dynamic_cast<game::PlacedObject*>(item[0].as_object());
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->self_col);
    EXPECT_DOUBLE_EQ(b->friction(), 0.15);
    for (int bit = 0; bit < 3; ++bit) EXPECT_TRUE(b->collision_layer_bit(bit)) << bit;
  }
  // Visibility and collision layer are separate settings, so both are checked: the drum must
  // neither show nor remain on the first layer.
  auto* mx = f->mixer();
  ASSERT_NE(mx, nullptr);
  EXPECT_FALSE(mx->visible());
  EXPECT_FALSE(mx->collision_layer_bit(0));
}

TEST_F(RaceStart, AStartWithoutMarblesIsAbandoned) {
  choose({"default_track_0"}, 0);
  testsupport::LogCapture log;
  f->start_btn_clicked();
  EXPECT_FALSE(f->race_loading);
  EXPECT_EQ(log.lines.size(), 1u);
  // The single entry is the track that `choose` put there; a start that went ahead would have
  // added the finish line.
  EXPECT_EQ(slot(m::kSlotLegs)->size(), 1u);  // nothing loaded
}

TEST_F(RaceStart, TheRaceStartSpawnDoesNotReorderTheBracket) {
  choose({"default_track_0"}, 4);
  f->tournament = true;
  // Stage and match count from one, so stage 4, match 1 is the entry at `[3][0]`.
  f->tour_current_stage = 4;
  f->tour_current_match = 1;
  engine::Array match;
  for (const engine::Value& e : *slot(m::kSlotRoster)) match.push_back(e);
  // A separate array taken before the start, so that a shuffle of the match during spawning would
  // show as a different order.
  const engine::Value kept = engine::Value(engine::Array(match));
  f->tour_matches = engine::Value::array({engine::Array{}, engine::Array{}, engine::Array{},
                                          engine::Value::array({engine::Value(match)})});
  engine::global_random().set_seed(3);
  f->start_btn_clicked();
  EXPECT_EQ(slot(m::kSlotRacing)->size(), 4u);
  EXPECT_EQ(f->tour_matches[3][0], kept);
}

TEST_F(RaceStart, TheMarblesMenuContinueLeadsToTheTrackList) {
  fill_slot(m::kSlotRoster, 3);
  f->current_menu = 3;
  f->finish_marbles_selection(root->hud->find_child(m::kMarblesContinue), nullptr);
  EXPECT_EQ(f->current_menu, 5);
  ASSERT_TRUE(f->selected_marble.is_array());
  EXPECT_EQ(f->selected_marble, (*slot(m::kSlotPlayer))[0]);
  // A copy, not the slot's own entry.
  f->selected_marble.array_ref().push_back(1);
  // The entry has one item. If the selection shared its array, the push above would have made it
  // two.
  EXPECT_EQ((*slot(m::kSlotPlayer))[0].size(), 1u);
}

}  // namespace

namespace {

using racetest::GameScene;
using ContinuedRace = GameScene;

TEST_F(ContinuedRace, ASavedMarbleNotInTheRaceFallsBackToThePickedOne) {
  fill_slot(game::menu::kSlotRoster, 3);
  f->sel_tracks_ids = engine::Value::array({"default_track_0"});
  f->continue_last_race = true;
  f->selected_marble_id = "no such marble";
  testsupport::LogCapture log;
  f->start_btn_clicked();
  EXPECT_TRUE(log.has("no such marble"));
  ASSERT_TRUE(f->selected_marble.is_array());
  EXPECT_EQ(f->selected_marble, (*slot(game::menu::kSlotPlayer))[0]);
}

}  // namespace

namespace {

using MixerCapacity = racetest::GameScene;

TEST_F(MixerCapacity, AHundredMarblesStayInTheDrumUntilTheStart) {
  auto roster = slot(game::menu::kSlotRoster);
  auto list = slot(game::menu::kSlotMarbles);
  roster->clear();
  // The modulo goes round the list again when it holds fewer than 100 marbles, so the roster may
  // contain duplicates. The list must not be empty.
  for (size_t i = 0; i < 100; ++i)
    roster->push_back(engine::Value(engine::Array((*list)[i % list->size()].items())));
  f->sel_tracks_ids = engine::Value::array({"default_track_0"});
  f->start_btn_clicked();
  // 240 frames are the 2 s before the countdown and 2 of its 3 s, so the marbles are still about a
  // second from release.
  tree.step(60 * 4);  // the load and most of the countdown
  ASSERT_TRUE(f->mixing);
  auto* mx = f->mixer();
  ASSERT_NE(mx, nullptr);
  ASSERT_EQ(slot(game::menu::kSlotRacing)->size(), 100u);
  for (const engine::Value& it : *slot(game::menu::kSlotRacing)) {
    auto* b = dynamic_cast<game::PlacedObject*>(it[0].as_object());
    ASSERT_NE(b, nullptr);
    const engine::Vec2 d = b->global_position() - mx->global_position();
    EXPECT_LT(std::sqrt(d.x * d.x + d.y * d.y), 475.0);  // inside the drum's ring
  }
}

}  // namespace
namespace {

using LoadingTaps = racetest::GameScene;

// The on-screen body whose tap runs `func`.
game::PlacedObject* button_on_screen(game::MapEditor* root, const std::string& func) {
  for (engine::Node* n : root->hud->children()) {
    auto* o = dynamic_cast<game::PlacedObject*>(n);
    // The fallback point only avoids reading a position through null; the next line rejects such
    // nodes anyway.
    const engine::Vec2 at = o ? o->global_position() : engine::Vec2{-1, -1};
    // Bodies placed outside the 1080 by 1920 screen are skipped, so a menu has to have slid in
    // before its buttons can be found.
    if (!o || at.x < 0 || at.x > 1080 || at.y < 0 || at.y > 1920) continue;
    // The record's values are indexed by event. The click entry is a list of lists, and a match on
    // any item in them counts.
    const engine::Value& vals = o->record.values()[static_cast<size_t>(game::Event::Click)];
    for (const engine::Value& entry : vals.items())
      for (const engine::Value& v : entry.items())
        if (v.as_string() == func) return o;
  }
  return nullptr;
}

TEST_F(LoadingTaps, MenuButtonsIgnoreTapsWhileARaceLoads) {
  fill_slot(game::menu::kSlotRoster, 3);
  f->sel_tracks_ids = engine::Value::array({"default_track_0"});
  f->slide_in(game::menu::kTracksMenu);
  // Gives the menu 90 frames, or 1.5 s, to arrive, because the search below goes by position.
  tree.step(90);
  // The tracks menu's add button: a tap that reaches it opens the add-tracks screen.
  game::PlacedObject* add = button_on_screen(root, "add_more_tracks");
  ASSERT_NE(add, nullptr);
  engine::InputEventRef press(engine::pointer_button_event(add->global_position(), true));
  auto tap = [&] {
    add->call("_on_Body_input_event",
              engine::Args{engine::Value(), engine::Value(static_cast<engine::Object*>(&press))});
    tree.step(1);
  };
  f->start_btn_clicked();
  ASSERT_TRUE(f->race_loading);
  tap();
  EXPECT_NE(f->current_menu, 8);
  // Clearing the flag by hand and repeating the same tap shows that the flag blocked the first
  // one, and not a tap that missed the button.
  f->race_loading = false;
  tap();
  EXPECT_EQ(f->current_menu, 8);
}

}  // namespace

namespace {

using NextRound = racetest::GameScene;

TEST_F(NextRound, InATournamentTheContinueTextEndsTheMatchInsteadOfLoading) {
  f->tournament = true;
  // `load_legs` tells the two uses of the button apart by its label text, so the label below is
  // given this same string. The call then puts the next-round text back and adds no legs.
  f->continue_tr = "CONTINUE";
  auto* path = dynamic_cast<game::PathObject*>(root->hud->find_child(game::menu::kNextRound));
  ASSERT_TRUE(path && path->rider());
  auto* label = path->rider()->find_child_of<game::ObjLabel>("Label");
  ASSERT_NE(label, nullptr);
  label->label_text = "CONTINUE";
  const size_t legs = slot(game::menu::kSlotLegs)->size();
  f->load_legs();
  EXPECT_EQ(label->label_text, f->next_round_tr);
  EXPECT_FALSE(f->race_loading);
  EXPECT_EQ(slot(game::menu::kSlotLegs)->size(), legs);
}

}  // namespace

namespace {

using Countdown = racetest::GameScene;

TEST_F(Countdown, LabelsFollowTheCountdownASecondApart) {
  fill_slot(game::menu::kSlotRoster, 3);
  f->sel_tracks_ids = engine::Value::array({"default_track_0"});
  f->start_btn_clicked();
  // Joins the ids of all visible labels, so two showing at once would equal no single id, and none
  // showing gives an empty string.
  auto shown = [&]() -> std::string {
    std::string out;
    for (const char* id : {game::menu::kCountdown3, game::menu::kCountdown2,
                           game::menu::kCountdown1, game::menu::kCountdownGo}) {
      auto* l = dynamic_cast<engine::Drawable*>(root->hud->find_child(id)->find_child("Label"));
      if (l && l->visible()) out += id;
    }
    return out;
  };
  // Samples fall in the middle of each second, at 2.5, 3.5, 4.5, 5.5 and 6.5 s after the press,
  // which leaves half a second of slack on either side of a label change.
  tree.step(60 * 2 + 30);  // the load, then half a second of the countdown
  EXPECT_EQ(shown(), game::menu::kCountdown3);
  tree.step(60);
  EXPECT_EQ(shown(), game::menu::kCountdown2);
  tree.step(60);
  EXPECT_EQ(shown(), game::menu::kCountdown1);
  tree.step(60);
  EXPECT_EQ(shown(), game::menu::kCountdownGo);
  tree.step(60);
  EXPECT_EQ(shown(), "");
}

}  // namespace
