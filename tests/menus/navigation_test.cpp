// Navigation: the back steps by menu state, open panel and guard; the return to the menus in
// place; the start taken once; the race-screen toggles and the zoom slider.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/option_list.h"
#include "race/tournament.h"
#include "tests/race/game_scene.h"

namespace {

using engine::Vec2;
using game::PagedScreen;
namespace m = game::menu;

// Fixture for the menu steps, on top of the base scene's root, f and tree. The tests set f's
// members by hand, call a handler, then read state, slides and visibility, stepping the tree where
// the work needs frames.
struct Nav : racetest::GameScene {
  engine::Control* get_coins = nullptr;
  engine::Control* tb_get_coins = nullptr;

  void SetUp() override {
    GameScene::SetUp();
    // The free-coins panel and its button, as the rewards build them.
    if (!(get_coins = f->panel("GetCoins"))) {
      get_coins = new engine::Control();
      get_coins->set_name("GetCoins");
      get_coins->set_visible(false);
      root->hud2->add_child(get_coins);
    }
    // The button has to be visible for an open free-coins panel to hold the back step; with the
    // button hidden the step goes through.
    if (!root->tb_get_coins) {
      tb_get_coins = new engine::Control();
      tb_get_coins->set_name("TB_GetCoins");
      root->hud2->add_child(tb_get_coins);
      root->tb_get_coins = tb_get_coins;
    } else {
      tb_get_coins = dynamic_cast<engine::Control*>(root->tb_get_coins);
      tb_get_coins->set_visible(true);
    }
    tree.step(60);  // the home menu has slid in
  }
  game::PathObject* path(const char* id) const {
    return dynamic_cast<game::PathObject*>(root->hud->find_child(id));
  }
  // The menus whose slide runs now, in the order home, mode, marbles, tracks.
  std::string sliding() const {
    // Ids are joined in the loop's order, whichever slide began first. Going back from the mode
    // menu moves home (214) and mode (387), which reads "214 387"; no slide gives an empty string.
    std::string out;
    for (const char* id : {m::kHomeMenu, m::kModeMenu, m::kMarblesMenu, m::kTracksMenu})
      if (path(id) && path(id)->is_running()) out += std::string(out.empty() ? "" : " ") + id;
    return out;
  }
  // A hidden ancestor makes this false even if the node's own flag is on, and so does a null node.
  bool visible(const engine::Node* n) const {
    auto* d = dynamic_cast<const engine::Drawable*>(n);
    return d && d->is_visible_in_tree();
  }
  void back() { f->call("back_button_clicked", {engine::Value(), engine::Value()}); }
};

struct BackCase {
  const char* what;
  int64_t state;
  const char* open;   // "" none, "settings", "bracket", "reward", "coins"
  const char* guard;  // "" none, "slide", "purchase", "continue"
  // Expected current_menu after the step, equal to state where the step is refused, only closes a
  // panel or is already at home.
  int64_t next;
  const char* slides;
};

TEST_F(Nav, BackStepsByStatePanelAndGuard) {
  // States 1, 2, 3 and 5 are the home, mode, marbles and tracks menus, 4 and 8 the add screens,
  // and 6, 7 and 9 the shop by where it was opened. So the step is no plain decrement: 5 goes to
  // 3, and the shop goes to 1, 4 or 8.
  const BackCase cases[] = {
      {"home", 1, "", "", 1, ""},
      {"mode menu", 2, "", "", 1, "214 387"},
      {"mode settings open", 2, "settings", "", 2, ""},
      {"marbles menu", 3, "", "", 2, "387 396"},
      {"bracket open", 3, "bracket", "", 3, ""},
      {"add marbles", 4, "", "", 3, "396"},
      {"tracks menu", 5, "", "", 3, "396 0"},
      {"add tracks", 8, "", "", 5, "0"},
      {"shop from home", 6, "", "", 1, "214"},
      {"shop with the reward open", 6, "reward", "", 6, ""},
      {"shop from add marbles", 7, "", "", 4, ""},
      {"shop from add tracks with free coins open", 9, "coins", "", 9, ""},
      {"shop from add tracks", 9, "", "", 8, ""},
      {"a panel slides", 3, "", "slide", 3, "214"},
      {"a purchase runs", 6, "", "purchase", 6, ""},
      {"a saved race continues", 5, "", "continue", 5, ""},
  };
  for (const BackCase& c : cases) {
    SCOPED_TRACE(c.what);
    f->current_menu = c.state;
    const std::string open = c.open, guard = c.guard;
    f->panel(m::kModeSettings)->set_visible(open == "settings");
    f->panel(game::TournamentBracket::kName)->set_visible(open == "bracket");
    f->panel(m::kRewardPanel)->set_visible(open == "reward");
    get_coins->set_visible(open == "coins");
    // One match in the list, so that closing the bracket can be seen to empty it.
    f->tour_matches = engine::Value::array({engine::Array{}});
    f->purchase = guard == "purchase";
    f->continue_last_race = guard == "continue";
    // No frame follows, so the slide still runs when back() is called. The "214" this case expects
    // is this slide, not one made by the step.
    if (guard == "slide") f->slide_in(m::kHomeMenu);
    back();
    EXPECT_EQ(f->current_menu, c.next);
    EXPECT_EQ(sliding(), c.slides);
    if (open == "settings") {
      EXPECT_FALSE(f->panel(m::kModeSettings)->visible());
    }
    if (open == "bracket") {
      EXPECT_FALSE(f->panel(game::TournamentBracket::kName)->visible());
      EXPECT_EQ(f->tour_matches.size(), 0u);
    }
    if (open == "reward" || open == "coins") {
      EXPECT_FALSE(f->panel(m::kRewardPanel)->visible());
      EXPECT_FALSE(get_coins->visible());
    }
    f->purchase = false;
    f->continue_last_race = false;
    // The frames also lift the limit of one step per frame, which would refuse the next case's
    // back().
    tree.step(60);  // every slide ends before the next case
  }
}

// With the button visible, the first tap shuts the panel and keeps state 2, yet still hides the
// name label. The frame before the second tap keeps it from being refused.
TEST_F(Nav, FreeCoinsCloseFirstAndTheNameLabelGoesLast) {
  f->current_menu = 2;
  get_coins->set_visible(true);
  auto* name = root->hud2->find_child_of<engine::Drawable>(m::kSelMarbleName);
  ASSERT_NE(name, nullptr);
  name->set_visible(true);
  back();
  EXPECT_FALSE(get_coins->visible());
  EXPECT_EQ(f->current_menu, 2);
  EXPECT_FALSE(name->visible());
  tree.step(1);
  // The free-coins button hidden, the panel open: the step is taken.
  tb_get_coins->set_visible(false);
  get_coins->set_visible(true);
  back();
  EXPECT_EQ(f->current_menu, 1);
}

// The first tap only shuts the settings panel. Were the second accepted, it would find nothing
// open and go on to state 1, so the unchanged 2 shows the refusal.
TEST_F(Nav, TwoBackTapsInOneFrameMoveOneStep) {
  f->current_menu = 2;
  f->panel(m::kModeSettings)->set_visible(true);
  back();
  back();  // the same frame: refused even though no slide started
  EXPECT_EQ(f->current_menu, 2);
  tree.step(1);
  back();
  EXPECT_EQ(f->current_menu, 1);
}

// The subcategory is picked while the add screen is up, then the screen is hidden and the shop
// shown by hand. The step must bring the screen back with option 2 still selected and its items
// showing.
TEST_F(Nav, BackFromTheShopReturnsToTheAddScreenOnItsSubcategory) {
  auto* ob = dynamic_cast<engine::OptionList*>(
      f->page_node(PagedScreen::AddMarbles)->find_child(m::kSubcategories));
  ASSERT_NE(ob, nullptr);
  f->show_add_marbles_screen();
  ob->pick(2);  // emojis
  f->hide_add_marbles_menu();
  f->current_menu = 7;
  static_cast<engine::Drawable*>(f->hud_object(m::kShop))->set_visible(true);
  back();
  EXPECT_EQ(f->current_menu, 4);
  EXPECT_FALSE(visible(f->hud_object(m::kShop)));
  EXPECT_EQ(ob->selected(), 2);
  EXPECT_TRUE(visible(f->page_node(PagedScreen::AddMarbles)));
  EXPECT_TRUE(visible(f->hud_object(m::kAddDone)));
  EXPECT_TRUE(visible(f->hud_object(m::kShopShortcut)));
  auto emojis = slot(m::kSlotHiddenEmojis);
  // The next line reads the first item, so an empty list has to stop the test here.
  ASSERT_FALSE(emojis->empty());
  EXPECT_TRUE(visible(game::item_node((*emojis)[0])));
  auto colours = slot(m::kSlotHiddenColors);
  if (!colours->empty()) {
    EXPECT_FALSE(visible(game::item_node((*colours)[0])));
  }
}

// The button follows current_menu and in_menu as frames run, hence the step after each change. The
// last check keeps state 3, so clearing in_menu alone is enough to hide it.
TEST_F(Nav, TheBackButtonShowsOnlyInTheMenusPastHome) {
  engine::Node* b = f->hud_object(m::kBackButton);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(visible(b));
  f->current_menu = 3;
  tree.step(1);
  EXPECT_TRUE(visible(b));
  f->in_menu = false;  // a race
  tree.step(1);
  EXPECT_FALSE(visible(b));
}

TEST_F(Nav, WhatTheMenusShowLaterStartsHiddenAsAnObject) {
  for (const char* id : {m::kAddScreens, m::kAddDone, m::kShopShortcut, m::kShop, m::kPriceButton,
                         m::kDefaultOutline, m::kBackButton}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(visible(f->hud_object(id)));
  }
}

// ---- the return in place ------------------------------------------------------------------

struct ReturnCase {
  const char* what;
  // Put into race_mode. The checks single out 3, which clears the scoreboard, and 4, which refills
  // the clock.
  int64_t mode;
  bool tournament, tour_match;
};

TEST_F(Nav, TheReturnInPlaceResetsTheRace) {
  const ReturnCase cases[] = {
      {"classic", 1, false, false},          {"elimination", 2, false, false},
      {"points", 3, false, false},           {"beat the clock", 4, false, false},
      {"beat the boss", 5, false, false},    {"tournament end", 1, true, false},
      {"between two matches", 1, true, true}};
  for (const ReturnCase& c : cases) {
    SCOPED_TRACE(c.what);
    fill_slot(m::kSlotRoster, 4);
    f->race_mode = c.mode;
    f->tournament = c.tournament;
    f->tour_matches = engine::Value::array({engine::Array{1, 2}});
    game::TournamentBracket* bracket = f->bracket_panel();
    ASSERT_NE(bracket, nullptr);
    // The backup holds two of the four roster marbles, so the sizes tell the outcomes apart: a
    // finished tournament restores 2, a return between matches leaves 4.
    bracket->marbles_backup = engine::Value(
        engine::Array(slot(m::kSlotRoster)->begin(), slot(m::kSlotRoster)->begin() + 2));
    bracket->bracket_updated = true;
    f->http_req_count = 3;
    f->http_req_success = 2;
    f->current_menu = 5;
    f->in_menu = false;
    f->current_leg = 2;
    // Five seconds left against a stored 60: beat the clock must come back with 60, the other
    // modes keep 5.
    f->time_left = 5;
    f->t_left_backup = 60;
    f->scoreboard = engine::Value::array({1});
    f->race_results = engine::Value::array({1});
    f->rem_marbles_ids = engine::Value::array({"a"});
    f->btb_was_elim = true;
    // The legs hold two chosen tracks and the closing lines, one of them twice.
    auto legs = slot(m::kSlotLegs);
    const engine::Value fin = (*slot(m::kSlotFinishLine))[0], elim = (*slot(m::kSlotElimLine))[0];
    *legs = engine::Array{engine::Value("default_track_0"), fin, engine::Value("default_track_1"),
                          elim, fin};
    // False keeps the scene, so f, bracket and legs still serve the checks below; the call without
    // arguments reloads.
    f->return_to_menu(false, c.tour_match);
    EXPECT_EQ(f->current_menu, 1);
    EXPECT_TRUE(f->in_menu);
    EXPECT_EQ(f->current_leg, 0);
    // legs was fetched before the return, so the closing lines have to go from that same array.
    // Five entries become two, with both copies of the finish line removed and the tracks left in
    // order.
    EXPECT_EQ(*legs,
              (engine::Array{engine::Value("default_track_0"), engine::Value("default_track_1")}));
    EXPECT_EQ(f->race_results.size(), 0u);
    EXPECT_EQ(f->rem_marbles_ids.size(), 0u);
    EXPECT_FALSE(f->btb_was_elim);
    EXPECT_TRUE(slot(m::kSlotRacing)->empty());
    EXPECT_EQ(f->time_left, c.mode == 4 ? 60 : 5);
    EXPECT_EQ(f->scoreboard.size(), c.mode == 3 ? 0u : 1u);
    // False only for the return between two matches, where the request counters stay at 3 and 2;
    // the other cases set them to 0.
    const bool ended = !c.tournament || !c.tour_match;
    EXPECT_EQ(f->http_req_count, ended ? 0 : 3);
    EXPECT_EQ(f->http_req_success, ended ? 0 : 2);
    if (c.tournament) {
      EXPECT_EQ(f->tournament, c.tour_match);
      EXPECT_EQ(f->tour_matches.size(), c.tour_match ? 1u : 0u);
      EXPECT_EQ(slot(m::kSlotRoster)->size(), c.tour_match ? 4u : 2u);
      EXPECT_EQ(bracket->bracket_updated, c.tour_match);
    }
    // The camera keys are written; the zoom is back at 1.
    EXPECT_TRUE(read_settings().has_section_key("Settings", "cam_zoom"));
    auto* follow = dynamic_cast<engine::Camera*>(root->camfollow);
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->zoom(), (Vec2{1, 1}));
    tree.step(60);
  }
}

// The default arguments take the reload path. The zoom is changed first, so there is an unsaved
// change at hand, and its key must still be absent from the file.
TEST_F(Nav, TheHomeButtonReloadsAndSavesNoCameraKeys) {
  f->cam_zoom = 1.5;
  f->return_to_menu();
  EXPECT_FALSE(read_settings().has_section_key("Settings", "cam_zoom"));
}

TEST_F(Nav, TwoStartTapsInOneFrameStartOneRace) {
  fill_slot(m::kSlotRoster, 3);
  f->sel_tracks_ids = engine::Value::array({"default_track_0"});
  f->current_menu = 5;
  f->slide_in(m::kTracksMenu);
  tree.step(90);
  auto* start = dynamic_cast<game::PlacedObject*>(f->hud_object(m::kStartButton));
  ASSERT_NE(start, nullptr);
  engine::InputEventRef press(engine::pointer_button_event(start->global_position(), true));
  const engine::Args tap{engine::Value(), engine::Value(static_cast<engine::Object*>(&press))};
  // Both taps queue the start for the end of the frame; the first takes it.
  start->call("_on_Body_input_event", tap);
  start->call("_on_Body_input_event", tap);
  tree.step(1);
  EXPECT_TRUE(f->race_loading);
  // Three, the size of the roster, so the marbles went in once.
  EXPECT_EQ(slot(m::kSlotRacing)->size(), 3u);
}

// ---- toggles and zoom ---------------------------------------------------------------------

double icon_alpha(game::Functions* f, const char* id) {
  // The result is -1 for a missing object or icon, which no real alpha equals, so a check against
  // 0.698039 (off) or 1.0 (on) fails instead of matching by chance.
  auto* b = dynamic_cast<game::PlacedObject*>(f->hud_object(id));
  auto* icon = b ? b->shape_node()->find_child_of<engine::Drawable>("Sprite2") : nullptr;
  return icon ? icon->modulate().a : -1;
}

TEST_F(Nav, TogglesReadTheirStateFromTheirIcons) {
  EXPECT_NEAR(icon_alpha(f, m::kDragToggle), 0.698039, 1e-6);
  f->call("drag_button_clicked", {});
  EXPECT_TRUE(f->drag_marbles);
  EXPECT_EQ(icon_alpha(f, m::kDragToggle), 1.0);
  // The member says on, the icon off: the icon decides.
  f->call("drag_button_clicked", {});
  EXPECT_FALSE(f->drag_marbles);
  EXPECT_NEAR(icon_alpha(f, m::kDragToggle), 0.698039, 1e-6);

  // Set to true while the icon still shows off. A toggle that flipped the member would turn the
  // names off; reading the icon, it turns them on and the two agree again.
  f->show_marbles_names = true;
  f->call("toggle_labels_visibility", {});
  EXPECT_TRUE(f->show_marbles_names);
  EXPECT_EQ(icon_alpha(f, m::kNamesToggle), 1.0);
  f->call("toggle_labels_visibility", {});
  EXPECT_FALSE(f->show_marbles_names);

  auto* toggle = dynamic_cast<engine::Drawable*>(f->hud_object(m::kRaceBtnsToggle));
  f->call("toggle_race_btns_visibility", {});
  EXPECT_FALSE(f->show_race_btns);
  // The toggle only dims and stays on screen, as it is what brings the hidden buttons back.
  EXPECT_EQ(toggle->modulate().a, 0.75);
  for (const char* id : {m::kRaceButtons, m::kNamesToggle, m::kFastForward, m::kCamButton,
                         m::kZoomButton, m::kDragToggle})
    EXPECT_FALSE(visible(f->hud_object(id))) << id;
  EXPECT_TRUE(visible(toggle));
  f->call("toggle_race_btns_visibility", {});
  EXPECT_TRUE(f->show_race_btns);
  EXPECT_EQ(toggle->modulate().a, 1.0);
  EXPECT_TRUE(visible(f->hud_object(m::kDragToggle)));
}

TEST_F(Nav, ZoomSetsBothCamerasAndTheFollowLimits) {
  struct Z {
    double v, dx, left, right;
  };
  // The limits span 1080 plus dx, times the zoom, centred on 540. For 1.5 and 120 that is 1200 *
  // 1.5 = 1800, half of it 900, giving 540 - 900 = -360 and 540 + 900 = 1440.
  const Z cases[] = {
      {1, 0, 0, 1080}, {1.5, 0, -270, 1350}, {1, 120, -60, 1140}, {1.5, 120, -360, 1440}};
  auto* cam = dynamic_cast<engine::Camera*>(root->cam);
  auto* follow = dynamic_cast<engine::Camera*>(root->camfollow);
  ASSERT_TRUE(cam && follow);
  for (const Z& z : cases) {
    // Set before the handler runs, because the limits are worked out from it.
    f->pixel_dif = {z.dx, 0};
    f->_on_ZoomSlider_value_changed(z.v);
    EXPECT_EQ(cam->zoom(), (Vec2{z.v, z.v}));
    EXPECT_EQ(follow->zoom(), (Vec2{z.v, z.v}));
    EXPECT_EQ(follow->limit_left, z.left) << z.v << " " << z.dx;
    EXPECT_EQ(follow->limit_right, z.right) << z.v << " " << z.dx;
  }
  auto* slider = root->hud2->find_child_of<engine::Control>(m::kZoomSlider);
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->get("min_value").as_real(), 0.5);
  EXPECT_EQ(slider->get("max_value").as_real(), 2.0);
  EXPECT_EQ(slider->get("step").as_real(), 0.05);
  f->call("show_zoom_slider", {});
  EXPECT_TRUE(slider->visible());
  tree.step(60 * 4);  // the hide timer runs out
  EXPECT_FALSE(slider->visible());
}

TEST_F(Nav, TheCameraKeysAreSavedTogether) {
  f->cam_mode = 3;
  f->cam_zoom = 1.25;
  f->show_marbles_names = true;
  f->show_race_btns = false;
  f->call("save_cam_settings", {});
  engine::ConfigFile c = read_settings();
  EXPECT_EQ(c.get_value("Settings", "cam_mode").as_int(), 3);
  EXPECT_EQ(c.get_value("Settings", "cam_zoom").as_real(), 1.25);
  EXPECT_TRUE(c.get_value("Settings", "show_marbles_names").as_bool());
  EXPECT_FALSE(c.get_value("Settings", "show_race_btns").as_bool(true));
}

}  // namespace
