// The end of a single race: the reward formula, paying the coins into settings.cfg, the
// podium marbles and the menu button.
#include <gtest/gtest.h>

#include "engine/io/folders.h"
#include "engine/os/rewarded_ads.h"
#include "engine/physics/shapes.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/rich_text.h"
#include "game_scene.h"
#include "runtime/ad_service.h"
#include "runtime/app_frame.h"
#include "runtime/obj/trail.h"

namespace {

using racetest::GameScene;
namespace m = game::menu;

// One call of the single-race formula. The result is the finishing place counted from 1, with 0
// for no place; the duration is in milliseconds.
struct RewardCase {
  const char* what;
  int64_t result, marbles, tracks, rounds, duration_ms;
  bool halved;
  int64_t coins;
};

// The order of the steps shows in the sums. First place adds 5 at the end: 19 against 14 for the
// same race without a place. The short-race cap comes before that bonus, so 12 seconds gives 10 +
// 5 = 15. Halving does too: 19 becomes 9, then 14. The limit of 500 holds for the final sum.
TEST(RewardFormula, SingleRaces) {
  const RewardCase cases[] = {
      {"10 marbles, 3 tracks, 1st in 45 s", 1, 10, 3, 1, 45000, false, 19},
      {"the same in 12 s: capped to 10", 1, 10, 3, 1, 12000, false, 15},
      {"under 30 s: capped to 20", 3, 40, 3, 1, 20000, false, 20},
      {"150 s, 50 marbles, 10 tracks, 2nd", 2, 50, 10, 1, 150000, false, 70},
      {"don't be first halves 19, then first place", 1, 15, 3, 1, 45000, true, 14},
      {"exactly a minute counts as a whole minute", 2, 10, 3, 1, 60000, false, 18},
      {"just under a minute is capped", 2, 40, 3, 1, 59999, false, 30},
      {"no place: no first-place bonus", 0, 10, 3, 1, 45000, false, 14},
      {"a place beyond 50 counts as 50", 80, 100, 3, 1, 45000, false, 5},
      {"one marble counts as two", 1, 1, 1, 1, 45000, false, 9},
      {"never above 500", 1, 100, 10, 1, 100 * 60000, false, 500},
  };
  for (const RewardCase& c : cases)
    EXPECT_EQ(
        game::single_race_reward(c.result, c.marbles, c.tracks, c.rounds, c.duration_ms, c.halved),
        c.coins)
        << c.what;
}

// The arguments are place, tracks, rounds, stage reached and bracket size. The third call has a
// large enough bracket and track count to run into the same ceiling of 500 as a single race.
TEST(RewardFormula, Tournaments) {
  // Bracket of 8, 5 tracks, 1 round: third place reached stage 4, the winner stage 5.
  EXPECT_EQ(game::tournament_reward(3, 5, 1, 4, 8), 80);
  EXPECT_EQ(game::tournament_reward(1, 5, 1, 5, 8), 93);
  EXPECT_EQ(game::tournament_reward(1, 10, 10, 6, 32), 500);
  // Out in the quarter-finals: off the podium, so no first-place bonus.
  EXPECT_EQ(game::tournament_reward(0, 5, 1, 3, 8), 72);
}

// A finished race waiting for its reward. SetUp fills the roster, legs, place, duration and podium
// ids and shows the results table, so a test can call show_reward_panel() at once or change one of
// these first. Its values match the first formula case: 10 marbles, 3 tracks, first in 45 seconds,
// so 19 coins.
struct RaceEnd : GameScene {
  std::vector<std::string> ids;  // marble ids of the roster

  void SetUp() override {
    GameScene::SetUp();
    auto roster = slot(m::kSlotRoster);
    // Ids are taken before the roster is refilled, because fill_roster() may repeat entries and
    // the podium needs distinct marbles. A marble without a saved id is known by its node name.
    for (size_t i = 0; i < 10 && i < roster->size(); ++i) {
      auto* n = dynamic_cast<game::PlacedBase*>((*roster)[i][0].as_object());
      ids.push_back(n->saved_id_text().empty() ? n->name() : n->saved_id_text());
    }
    ASSERT_GE(ids.size(), 3u);
    fill_roster(10);
    // Three legs and the finish line, as the leg loader leaves them.
    auto legs = slot(m::kSlotLegs);
    legs->clear();
    for (const char* t : {"track_0", "track_1", "track_2"}) legs->push_back(engine::Value(t));
    legs->push_back((*slot(m::kSlotFinishLine))[0]);
    f->current_leg = 1;
    f->race_mode = 1;
    f->in_menu = false;
    f->player_result = 1;
    f->race_duration = 45000;
    f->podium_marbles_ids = engine::Array{ids[0], ids[1], ids[2]};
    // show_reward_panel() pays only while the results table is visible, so without this the tests
    // would get no reward.
    table()->set_visible(true);
  }
  void fill_roster(size_t n) {
    auto roster = slot(m::kSlotRoster);
    // The slot is the live list, so its entries must be copied before it is cleared. The modulo
    // repeats them when n is larger than the copy; it needs a roster that is not empty, which the
    // id count check in SetUp ensures.
    engine::Array copy = *roster;
    roster->clear();
    for (size_t i = 0; i < n; ++i) roster->push_back(copy[i % copy.size()]);
  }
  engine::RichText* table() const {
    return root->hud->find_child(m::kResults)->find_child_of<engine::RichText>("RichTextLabel");
  }
  // A racing marble of that id, spawned as a race spawns it.
  game::PlacedObject* racer(const std::string& id, engine::Vec2 at) {
    // The count proves that exactly one object was added, which makes the last child the new
    // marble.
    size_t before = root->objects->child_count();
    root->spawn_objs_on_event(engine::Array{engine::Value(engine::Array{id})}, true, false, true,
                              engine::Value(), at, {0, 0}, engine::Value(m::kCatRacing));
    EXPECT_EQ(root->objects->child_count(), before + 1);
    return dynamic_cast<game::PlacedObject*>(root->objects->children().back());
  }
  std::string text(const std::string& path) const {
    // Buttons and labels keep their text in different classes, so both are tried. A control that
    // is neither gives a marker text, which a comparison cannot confuse with an empty label.
    engine::Control* c = f->control(m::kRewardPanel, path);
    if (auto* b = dynamic_cast<engine::Button*>(c)) return b->text();
    auto* l = dynamic_cast<engine::Label*>(c);
    return l ? l->text() : "<none>";
  }
};

TEST_F(RaceEnd, PaysTheRaceIntoSettingsKeepingOtherKeysAndDeletesTheAutosave) {
  write_user_file("settings.cfg",
                  "[Settings]\nmusic_volume = 30\ncoins = 100\nsel_trail = \"x\"\n");
  write_user_file("race-autosave.cfg", "[Race]\ncurrent_leg = 1\n");
  f->show_reward_panel();
  EXPECT_TRUE(f->showing_reward);
  EXPECT_EQ(f->reward, 19);
  EXPECT_EQ(f->coins, 119);
  engine::ConfigFile s = read_settings();
  EXPECT_EQ(s.get_value("Settings", "coins"), engine::Value(int64_t{119}));
  // The type matters as well as the value: coins were read as an integer and must be written back
  // as one.
  EXPECT_TRUE(s.get_value("Settings", "coins").is_int());
  EXPECT_EQ(s.get_value("Settings", "music_volume"), engine::Value(int64_t{30}));
  EXPECT_EQ(s.get_value("Settings", "sel_trail"), engine::Value("x"));
  EXPECT_FALSE(engine::path_exists(user_file("race-autosave.cfg")));
  EXPECT_TRUE(shown(m::kRewardPanel, ""));
  EXPECT_EQ(text("Reward/L_Finished"), "You finished 1st!");
  EXPECT_EQ(text("Confirmation/TB_Menu"), f->menu_tr);
  EXPECT_FALSE(f->reward_btn_closes);
  // Counted up over a second.
  tree.step(30);
  // After 30 frames, half a second, the count must be strictly between its ends. The 40 frames
  // that follow take it past the full second.
  const std::string midway = text("Reward/Coins/L_Reward");
  EXPECT_NE(midway, "+19");
  EXPECT_NE(midway, "+0");
  tree.step(40);
  EXPECT_EQ(text("Reward/Coins/L_Reward"), "+19");
  EXPECT_DOUBLE_EQ(f->reward_shown, 19);
}

TEST_F(RaceEnd, SecondPressAndHiddenTableDoNothing) {
  f->show_reward_panel();
  const int64_t after_first = f->coins;
  const engine::Value saved = read_settings().get_value("Settings", "coins");
  // Payment has two separate guards, and each is tried alone. Here the table is up, so only
  // showing_reward can stop the second payment; further down the flag is cleared and the hidden
  // table has to stop it.
  table()->set_visible(true);  // even with the table still up
  f->show_reward_panel();
  EXPECT_EQ(f->coins, after_first);
  EXPECT_EQ(read_settings().get_value("Settings", "coins"), saved);

  // A race already ended (the table hidden) pays nothing.
  f->showing_reward = false;
  table()->set_visible(false);
  f->show_reward_panel();
  EXPECT_EQ(f->coins, after_first);
  EXPECT_FALSE(f->showing_reward);
}

TEST_F(RaceEnd, PlaceZeroShowsNoFinishedTextAndGetsNoBonus) {
  f->player_result = 0;
  f->show_reward_panel();
  // This is the 19 of the prepared race less the 5 coins for first place.
  EXPECT_EQ(f->reward, 14);
  EXPECT_FALSE(shown(m::kRewardPanel, "Reward/L_Finished"));
}

TEST_F(RaceEnd, TrackCountIsTheLegsWithoutTheFinishLine) {
  // The legs slot has four entries, and the finish line is not counted as a track. With random
  // tracks the chosen number is used and the slot's contents no longer matter.
  EXPECT_EQ(f->reward_track_count(), 3);
  f->random_tracks = true;
  f->num_rand_tracks = 7;
  EXPECT_EQ(f->reward_track_count(), 7);
}

TEST_F(RaceEnd, PodiumTakesTheRacingMarblesAndReplacesUnfitOnes) {
  game::PlacedObject* first = racer(ids[0], {300, 3000});
  game::PlacedObject* second = racer(ids[1], {500, 3000});
  game::PlacedObject* third = racer(ids[2], {700, 3000});
  // Another marble bearing the first's name must not stand in for it.
  first->set_name("renamed");
  // The second shrank, the third was infected: fresh copies stand in for them.
  auto* circle = dynamic_cast<engine::CircleShape*>(second->shape_node());
  ASSERT_NE(circle, nullptr);
  circle->set_radius(40);
  // An empty infected texture would make the change below meaningless, so the third marble would
  // not count as unfit for the reason meant here.
  ASSERT_FALSE(f->inf_tex.empty());
  dynamic_cast<engine::Sprite*>(third->sprite())->set_texture(f->inf_tex);
  tree.step(1);

  f->show_reward_panel();
  // Layer and mask hold this single bit, so marbles on the podium collide with what shares it and
  // no longer with the track.
  const uint32_t bit = 1u << m::kPodiumBit;
  ASSERT_EQ(f->podium_shown.size(), 3u);
  EXPECT_EQ(f->podium_shown[0], first->id());
  std::vector<game::PlacedObject*> on_podium;
  for (size_t i = 0; i < 3; ++i) {
    // The podium is kept as object ids, not pointers, so a freed marble is found as null here
    // instead of being read after its end.
    auto* o = engine::Object::get<game::PlacedObject>(f->podium_shown[i]);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->saved_id_text(), ids[i]);
    EXPECT_EQ(o->parent(), root->hud2);
    EXPECT_EQ(o->collision_layer(), bit);
    EXPECT_EQ(o->collision_mask(), bit);
    EXPECT_TRUE(o->is_in_group("spawned_on_test"));
    on_podium.push_back(o);
  }
  EXPECT_NE(f->podium_shown[1], second->id());
  EXPECT_NE(f->podium_shown[2], third->id());
  // An unfit marble is not moved to the podium's parent: it stays among the race's objects while
  // its copy takes the place.
  EXPECT_EQ(second->parent(), root->objects);

  // They drop onto their places and stay on the podium, bouncing.
  root->rng.set_seed(7);
  auto* podium = root->hud2->find_child_of<engine::Drawable>(m::kPodium);
  ASSERT_TRUE(podium && podium->visible());
  // The y axis points down, so the largest y among the three places is the lowest step. A marble
  // whose y stays below that value has not fallen past the podium.
  double lowest_top = 0;
  for (const char* place : m::kPodiumPlaces)
    lowest_top =
        std::max(lowest_top, podium->find_child_of<engine::Drawable>(place)->global_position().y);
  bool bounced = false;
  for (int frame = 0; frame < 240; ++frame) {
    // Gravity soon eats up an upward speed, so it is looked at after each frame rather than at the
    // end. Falling gives a positive y, and a bounce starts at -500 or faster, so -400 leaves room
    // for one frame of slowing.
    tree.step(1);
    for (game::PlacedObject* o : on_podium) bounced = bounced || o->linear_velocity().y < -400;
  }
  EXPECT_TRUE(bounced);
  // However far a bounce throws them sideways, the side walls keep them on the screen.
  for (game::PlacedObject* o : on_podium) o->set_linear_velocity({3000, -600});
  // At 3000 pixels a second, two seconds without walls would carry a marble about 6000 pixels, far
  // beyond the 1080 of the screen.
  tree.step(120);
  for (game::PlacedObject* o : on_podium) EXPECT_LT(o->global_position().x, 1080) << o->name();
  for (size_t i = 0; i < 3; ++i) {
    const engine::Vec2 at = on_podium[i]->global_position();
    EXPECT_LT(at.y, lowest_top) << i;
    EXPECT_GT(at.x, 0) << i;
    EXPECT_LT(at.x, 1080) << i;
  }
}

TEST_F(RaceEnd, AMarbleThatFinishedJustBeforeStaysOnThePodium) {
  game::PlacedObject* first = racer(ids[0], {300, 3000});
  racer(ids[1], {500, 3000});
  racer(ids[2], {700, 3000});
  tree.step(1);
  f->mixing = false;
  f->start_time = f->race_clock_msec();
  // The finish starts the 3 s wait after which a finished marble leaves the track's layers.
  f->update_fin_marble_label(nullptr, first, false);
  table()->set_visible(true);
  f->show_reward_panel();
  ASSERT_FALSE(f->podium_shown.empty());
  ASSERT_EQ(f->podium_shown[0], first->id());
  // Four seconds outlast the 3 second wait. When it ends it must leave this marble alone, or the
  // podium bit would be lost, the marble would fall through its step and its trail would stop.
  tree.step(4 * 60);
  const uint32_t bit = 1u << m::kPodiumBit;
  EXPECT_EQ(first->collision_layer(), bit);
  EXPECT_EQ(first->collision_mask(), bit);
  EXPECT_FALSE(first->trail_node()->stop_trail_update);
}

// With reward_btn_closes false, as after a race, the button reloads the scene. After an ad the
// same handler just closes the panel.
TEST_F(RaceEnd, MenuReloadsTheGameScene) {
  tree.register_scene(game::kGameScene, [] { return new game::MapEditor(); });
  f->show_reward_panel();
  // By handle: the new scene may take the freed one's address.
  const engine::ObjectId before = tree.current_scene()->id();
  f->_on_TB_Menu_button_up();
  tree.step(1);
  ASSERT_NE(tree.current_scene(), nullptr);
  EXPECT_NE(tree.current_scene()->id(), before);
  EXPECT_NE(dynamic_cast<game::MapEditor*>(tree.current_scene()), nullptr);
}

TEST_F(RaceEnd, PodiumBounceThrowsMarblesUpWithinRange) {
  game::PlacedObject* mb = racer(ids[0], {300, 3000});
  root->rng.set_seed(11);
  for (int i = 0; i < 50; ++i) {
    // The velocity is cleared before each call so that every one of the 50 random throws is judged
    // by itself.
    mb->set_linear_velocity({});
    f->_on_podium_marble_entered(mb);
    const engine::Vec2 v = mb->linear_velocity();
    EXPECT_GE(v.x, -100);
    EXPECT_LE(v.x, 100);
    EXPECT_GE(v.y, -1000);
    EXPECT_LE(v.y, -500);
    EXPECT_GE(mb->angular_velocity(), -5);
    EXPECT_LE(mb->angular_velocity(), 5);
  }
  // A body without a trail (a podium step, a wall) is left alone.
  mb->trail_node()->free_now();
  mb->set_linear_velocity({});
  f->_on_podium_marble_entered(mb);
  EXPECT_EQ(mb->linear_velocity(), engine::Vec2());
}

// The podium follows the number of ids, so a missing third place must not produce an empty entry.
TEST_F(RaceEnd, TwoMarbleRaceFillsTwoPlaces) {
  f->podium_marbles_ids = engine::Array{ids[0], ids[1]};
  f->show_reward_panel();
  EXPECT_EQ(f->podium_shown.size(), 2u);
}

TEST_F(RaceEnd, AdRewardThroughTheProcessAdsThenCloseResetsThePanel) {
  write_user_file("settings.cfg", "[Settings]\ncoins = 100\nmusic_volume = 30\n");
  f->show_reward_panel();
  // The race's own count-up runs for a second and has to end first, so that the coin label read
  // later belongs to the ad.
  tree.step(70);
  const int64_t before = f->coins;
  EXPECT_EQ(root->find_child("RewardedAds"), nullptr) << "no second ad stand-in in the scene";
  f->daily_reward_given = true;  // the daily bonus is not what this pays
  game::AdService* ads = game::AdService::of(&tree);
  ASSERT_NE(ads, nullptr);
  // The short times fit the steps that follow: 20 frames, a third of a second, cover the 0.1
  // second load, and 60 frames cover the 0.5 second countdown.
  ads->load_delay = 0.1;
  ads->countdown = 0.5;
  ads->reward_amount = 40;
  ads->load_rewarded();
  tree.step(20);
  ASSERT_TRUE(ads->is_rewarded_loaded());
  // The free-coins panel's watch button shows the process's ad; its reward opens this panel.
  f->_on_TB_GetCoins_button_up();
  f->get_coins_watch_ad();
  tree.step(60);
  ASSERT_TRUE(ads->reward_earned());
  // Between 10 and the ad's amount, paid into the settings file.
  const int64_t paid = f->coins - before;
  EXPECT_GE(paid, 10);
  EXPECT_LE(paid, 40);
  // The ad's coins go straight to the balance; the race reward is back at zero, so the panel
  // cannot add those 19 coins again.
  EXPECT_EQ(f->reward, 0);
  EXPECT_EQ(read_settings().get_value("Settings", "coins"), engine::Value(f->coins));
  EXPECT_EQ(text("Reward/L_Finished"), f->ad_completed_tr);
  EXPECT_EQ(f->ad_completed_tr, "Ad video completed!");
  EXPECT_FALSE(shown(m::kRewardPanel, "NoInternet"));
  EXPECT_TRUE(f->reward_btn_closes);
  EXPECT_EQ(text("Confirmation/TB_Menu"), f->close_tr);
  tree.step(70);
  EXPECT_EQ(text("Reward/Coins/L_Reward"), "+" + std::to_string(paid));

  // CLOSE: the panel goes back to how it waits, and the scene stays.
  const engine::ObjectId scene = tree.current_scene()->id();
  f->_on_TB_Menu_button_up();
  tree.step(1);
  EXPECT_EQ(tree.current_scene()->id(), scene);
  EXPECT_FALSE(f->showing_reward);
  for (const char* part : {"", "L_RewardTitle", "Reward", "NoInternet"})
    EXPECT_FALSE(shown(m::kRewardPanel, part)) << part;
  EXPECT_FALSE(root->hud2->find_child_of<engine::Drawable>(m::kPodium)->visible());
  EXPECT_EQ(f->panel(m::kRewardPanel)->position(), engine::Vec2(67.5, 600) + f->pixel_dif / 2);
  EXPECT_FALSE(f->reward_btn_closes);
  EXPECT_EQ(text("Confirmation/TB_Menu"), f->menu_tr);
  EXPECT_EQ(f->reward, 0);
  // Closing the panel also frees the marbles on the podium, so their old ids no longer lead to an
  // object.
  for (engine::ObjectId id : f->podium_shown)
    EXPECT_EQ(engine::Object::get<engine::Node>(id), nullptr);
}

}  // namespace
