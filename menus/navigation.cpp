// Menu states and navigation: the one back button and its steps, the return from a race to
// the menus (a reload, or the reset in place), the race-screen toggles, the zoom slider, the
// camera keys of the settings file and the closers of the shop and the add screens.
#include <cmath>

#include "engine/audio/sound_player.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/core/timer.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/ui/control.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/slider.h"
#include "race/functions.h"
#include "race/tournament.h"
#include "runtime/app_frame.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/settings_store.h"
#include "runtime/track_timer.h"

namespace game {

namespace m = game::menu;

namespace {

// The toggles keep their state in an icon's opacity.
constexpr double kToggleOff = 0.698039;
// Both off values have to stay below 1: the toggles read `a < 1` as off and 1.0 as on, so an off
// value of 1 would read as on and the next tap could not switch it back on.
constexpr double kRaceBtnsOff = 0.75;

// A null node, or one that is not a `Drawable`, is passed over, so callers hand in the result of a
// lookup without testing it.
void set_shown(engine::Node* n, bool show) {
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(show);
}

// Asks about the parents too: a node whose own flag is set still counts as hidden under a hidden
// parent, and so does a null node.
bool is_shown(const engine::Node* n) {
  auto* d = dynamic_cast<const engine::Drawable*>(n);
  return d && d->is_visible_in_tree();
}

// Changes the opacity alone; the tint already on the drawable is read first and written back with
// it.
void set_alpha(engine::Drawable* d, double a) {
  if (!d) return;
  engine::Color c = d->modulate();
  c.a = a;
  d->set_modulate(c);
}

// Gives null for an argument that is missing or holds no node, so the targets bound below can be
// called with fewer arguments than they take.
engine::Node* arg_node(const engine::Args& a, size_t i) {
  return a.size() > i ? dynamic_cast<engine::Node*>(a[i].as_object()) : nullptr;
}

// The icon of a toggle button: `Sprite2` under its collision node (or under the button).
engine::Drawable* toggle_icon(engine::Node* button) {
  auto* b = dynamic_cast<PlacedObject*>(button);
  engine::Node* shape = b ? b->shape_node() : nullptr;
  engine::Node* icon = shape ? shape->find_child("Sprite2") : nullptr;
  // Also reached when the button is not a `PlacedObject` or has no collision node. A null button
  // ends as a null icon, which `set_alpha` ignores.
  if (!icon && button) icon = button->find_child("Sprite2");
  return dynamic_cast<engine::Drawable*>(icon);
}

}  // namespace

void Functions::bind_navigation(engine::ClassInfo& c) {
  using F = Functions;
  run_target(c, "start_race_btn_clicked", &F::start_race_btn_clicked);
  c.method<F>("back_button_clicked", [](F& f, const engine::Args& a) {
    f.back_button_clicked(arg_node(a, 0));
    return engine::Value();
  });
  // The third and fourth arguments are read and the first two ignored. With fewer than three,
  // `show_title` falls back to true, which reloads the scene instead of resetting it in place.
  c.method<F>("return_to_menu", [](F& f, const engine::Args& a) {
    f.return_to_menu(a.size() > 2 ? a[2].as_bool(true) : true,
                     a.size() > 3 ? a[3].as_bool(false) : false);
    return engine::Value();
  });
  run_target(c, "drag_button_clicked", &F::drag_button_clicked);
  run_target(c, "toggle_labels_visibility", &F::toggle_labels_visibility);
  run_target(c, "toggle_race_btns_visibility", &F::toggle_race_btns_visibility);
  run_target(c, "show_zoom_slider", &F::show_zoom_slider);
  run_target(c, "save_cam_settings", &F::save_cam_settings);
  run_target(c, "hide_shop_menu", &F::hide_shop_menu);
  run_target(c, "hide_add_marbles_menu", &F::hide_add_marbles_menu);
  run_target(c, "hide_add_tracks_menu", &F::hide_add_tracks_menu);
  c.method<F>("update_pagination_text", [](F& f, const engine::Args& a) {
    f.update_pagination_text(arg_node(a, 0), a.size() > 1 ? a[1].as_int(1) : 1,
                             a.size() > 2 ? a[2].as_int(1) : 1);
    return engine::Value();
  });
  c.method<F>("_on_ZoomSlider_value_changed", [](F& f, const engine::Args& a) {
    f._on_ZoomSlider_value_changed(a.empty() ? 1.0 : a[0].as_real(1.0));
    return engine::Value();
  });
  run_target(c, "_on_Timer_HideZoom_timeout", &F::_on_Timer_HideZoom_timeout);
  c.prop("time_in_ff", &F::time_in_ff);
}

void Functions::start_race_btn_clicked() { open_wizard(); }

// Wires the zoom slider and its hide timer to this controller, then paints the three toggles from
// their members. The painting matters because a later tap reads the state back from the opacity,
// not from the member.
void Functions::connect_navigation() {
  MapEditor* r = game_root();
  if (!r) return;
  if (auto* s = r->hud2 ? r->hud2->find_child_of<engine::Slider>(m::kZoomSlider) : nullptr) {
    // Set without a signal, since a change of value would move the cameras and start the hide
    // timer.
    s->set_value_no_signal(1);
    s->connect(
        "value_changed",
        [this](const engine::Args& a) {
          _on_ZoomSlider_value_changed(a.empty() ? 1.0 : a[0].as_real(1.0));
        },
        0, id());
  }
  if (engine::Timer* t = timer("Timer_HideZoom"))
    t->connect(
        "timeout", [this](const engine::Args&) { _on_Timer_HideZoom_timeout(); }, 0, id());
  // The toggles start off (drag, names) and on (race buttons), as their members do.
  set_alpha(toggle_icon(hud_object(m::kDragToggle)), drag_marbles ? 1.0 : kToggleOff);
  set_alpha(toggle_icon(hud_object(m::kNamesToggle)), show_marbles_names ? 1.0 : kToggleOff);
  set_alpha(dynamic_cast<engine::Drawable*>(hud_object(m::kRaceBtnsToggle)),
            show_race_btns ? 1.0 : kRaceBtnsOff);
}

// ---- the back button ------------------------------------------------------------------------

bool Functions::back_guarded() const {
  // A tap is refused while one of these four menus still slides, because a step would start a
  // second slide over the first. A menu that is not found counts as standing still.
  for (const char* id : {m::kHomeMenu, m::kModeMenu, m::kMarblesMenu, m::kTracksMenu})
    if (auto* p = dynamic_cast<PathObject*>(hud_object(id)); p && p->is_running()) return true;
  // A confirm or a fill waiting on the clock would bring its menu back over the step.
  return purchase || continue_last_race || menu_wait_pending();
}

// Works the button's visibility out afresh from the menu state. With `in_menu` true and
// `current_menu` 3 it shows; with `current_menu` 1, or while a race loads or runs, it is hidden.
void Functions::sync_back_button() {
  // Shown only while the menus are in front past the home menu: in a race a tap would run
  // the tracks menu's step back.
  const bool show = in_menu && !race_loading && current_menu != 1;
  // The button is remembered by object id rather than by pointer. When the id yields no node, it
  // is looked up by name again and the new id kept.
  auto* b = engine::Object::get<engine::Node>(back_button_id);
  if (!b) {
    b = hud_object(m::kBackButton);
    back_button_id = b ? b->id() : engine::ObjectId{};
  }
  if (b && is_shown(b) != show) set_shown(b, show);
}

void Functions::back_button_clicked(engine::Node* button) {
  // One step a frame: a second tap of the same frame finds no slide running yet in the states
  // whose step starts none.
  const engine::NodeTree* t = tree();
  // The added 1 keeps 0 free to mean that there is no tree: frame 0 is stored as 1. Without a tree
  // the test for a second tap is skipped.
  const uint64_t frame = t ? t->process_frames() + 1 : 0;
  if (frame != 0 && frame == back_tap_frame) return;
  if (back_guarded()) return;
  // Recorded only after the guard has let the tap through, so a refused tap does not use up the
  // frame.
  back_tap_frame = frame;
  MapEditor* r = game_root();
  engine::Node* free_coins = r ? r->tb_get_coins : nullptr;
  engine::Control* get_coins = panel("GetCoins");
  engine::Control* reward_panel = panel(m::kRewardPanel);
  // An open coins panel takes the tap for itself: it closes and the menu state stays as it is.
  // This branch also needs the coins button on screen; `back_step` handles the panel for the shop
  // states.
  if (is_shown(free_coins) && get_coins && get_coins->visible()) {
    get_coins->set_visible(false);
  } else {
    back_step(button, free_coins, get_coins, reward_panel);
  }
  hide_sel_marble_name();
}

// Takes one step back from `current_menu`: 2 to 1, 3 to 2, 4 and 5 to 3, 8 to 5, and the shop
// states to where they came from, 6 to 1, 7 to 4 and 9 to 8. A shop opened from the add-tracks
// screen therefore unwinds as 9, 8, 5, 3, 2, 1. Something open on top of a menu closes first and
// uses up the step. In state 1, or any value not listed, nothing happens.
void Functions::back_step(engine::Node* button, engine::Node* free_coins,
                          engine::Control* get_coins, engine::Control* reward_panel) {
  auto hide_button = [&] {
    // Falls back to the back button of the HUD when the caller passed none. Used by the two steps
    // that end at the home menu.
    set_shown(button ? button : hud_object(m::kBackButton), false);
    set_shown(free_coins, false);
  };
  switch (current_menu) {
    case 2: {
      engine::Control* settings = panel(m::kModeSettings);
      // Open settings close first and state 2 is kept, so leaving the mode menu takes another tap.
      if (settings && settings->visible()) {
        hide_mode_settings();  // saves the mode settings
        return;
      }
      slide_out(m::kModeMenu);
      slide_in(m::kHomeMenu);
      hide_button();
      current_menu = 1;
      return;
    }
    case 3:
      // Closing the bracket counts as the whole step: the matches are dropped and the marbles menu
      // stays in state 3.
      if (bracket_showing()) {
        set_shown(panel(TournamentBracket::kName), false);
        tour_matches = engine::Array{};
        return;
      }
      show_added_marbles(false, false);
      slide_out(m::kMarblesMenu);
      slide_in(m::kModeMenu);
      current_menu = 2;
      return;
    case 4: {
      hide_add_marbles_menu();
      slide_in(m::kMarblesMenu);
      // The picks are held in a local array so that the loop does not run over `marbles_to_add`
      // itself while `select_marble` works. They are selected before `show_added_marbles`, so the
      // list is drawn with them in it.
      const engine::Array picks = marbles_to_add.items();
      for (const engine::Value& p : picks) select_marble(item_node(p), nullptr);
      show_added_marbles();
      current_menu = 3;
      return;
    }
    case 5:
      show_added_tracks(false, false);
      slide_out(m::kTracksMenu);
      slide_in(m::kMarblesMenu);
      show_added_marbles();
      current_menu = 3;
      return;
    case 8: {
      hide_add_tracks_menu();
      slide_in(m::kTracksMenu);
      // Same order as for the marbles: the screen is closed, the picks are selected, then the list
      // is shown.
      const engine::Array picks = tracks_to_add.items();
      for (const engine::Value& p : picks) select_track(item_node(p));
      show_added_tracks();
      current_menu = 5;
      return;
    }
    case 6:
    case 7:
    case 9: {
      // A reward or coins panel lying over the shop closes first. The shop and its state stay
      // until the next tap.
      const bool reward_open = reward_panel && reward_panel->visible();
      if (reward_open || (get_coins && get_coins->visible())) {
        if (reward_panel) reward_panel->set_visible(false);
        if (get_coins) get_coins->set_visible(false);
      } else {
        // The shop's settings are saved before its nodes are hidden. `current_menu` still holds
        // the shop state at this point and picks the screen to go back to.
        save_shop_settings();
        hide_shop_menu();
        if (current_menu == 6) {
          slide_in(m::kHomeMenu);
          hide_button();
          current_menu = 1;
        } else if (current_menu == 7) {
          show_add_marbles_screen();
          current_menu = 4;
        } else {
          show_add_tracks_screen();
          current_menu = 8;
        }
        // The selected item's price tag, dimmed while it was chosen, is opaque again.
        if (engine::Node* item = item_node(shop_sel_item))
          set_alpha(dynamic_cast<engine::Drawable*>(item->find_child("S_Locked")), 1.0);
      }
      // Runs on both paths, also when just a panel was closed and the shop stays open.
      reselect_players_marble();
      return;
    }
    default:
      return;
  }
}

// ---- the return to the menus ----------------------------------------------------------------

void Functions::reload_game_scene() {
  // Two ways to reload: through the frame, which gets the name of the game scene before the boot
  // scene is loaded, or, with no frame or a failed load, by changing to the game scene directly.
  // If neither works, the current scene stays and the failure is logged.
  engine::NodeTree* t = tree();
  if (AppFrame* frame = AppFrame::of(t)) {
    frame->scene_name = kGameScene;
    if (frame->load_scene(kBootScene)) return;
  }
  if (t && t->has_scene(kGameScene) && t->change_scene(kGameScene)) return;
  engine::log_line("navigation: the game scene cannot be reloaded");
}

// Leaves a race in one of two ways. With `show_title` the scene is reloaded and the rest is
// skipped; otherwise the state is reset in place by the numbered steps, several of which rely on
// earlier ones. `tour_match` means that the tournament goes on, so its stage, matches and roster
// are kept.
void Functions::return_to_menu(bool show_title, bool tour_match) {
  if (show_title) {
    // Everything starts over from the scene's start-up; no camera key is saved.
    reload_game_scene();
    return;
  }
  MapEditor* r = game_root();
  if (!r) return;
  // False in one case: a tournament that goes on with another match. A single race, or leaving the
  // tournament, gives true.
  const bool race_over = !tournament || !tour_match;
  // 1.
  current_menu = 1;
  race_ended = false;
  set_shown(r->objects, false);
  // 2.
  if (auto* cam = dynamic_cast<engine::Camera*>(r->cam)) cam_zoom = cam->zoom().x;
  if (auto* anchor = find_child_of<engine::Drawable>("CamPosition"))
    anchor->set_position({540, 2804});
  save_cam_settings();
  // 3.
  time_in_ff = 0;
  if (engine::Timer* tm = timer("Timer_CheckFirst")) tm->stop();
  if (engine::Timer* tm = timer("Timer_CheckLast")) tm->stop();
  player_result = 0;
  // 4.
  set_alpha(toggle_icon(hud_object(m::kDragToggle)), kToggleOff);
  // Set directly rather than through `drag_button_clicked`, which flips the state and would turn
  // dragging on if it was off.
  drag_marbles = false;
  set_shown(r->dragmarble, false);
  if (auto* b = dynamic_cast<engine::Body*>(r->dragmarble)) b->set_collision_mask(0);
  // 5.
  if (engine::Node* results = hud_object(m::kResults))
    set_shown(results->find_child("Label"), false);
  // 6. Normal speed whatever the speed was.
  time_scale = 2.0;
  fast_forward();
  // 7. The follow camera waits on the anchor: a marble it followed is deleted below.
  hang_follow_camera(nullptr);
  if (auto* follow = dynamic_cast<engine::Camera*>(r->camfollow)) follow->make_current();
  // Called as a plain function to bring both cameras to zoom 1 and work out the side limits of the
  // follow camera again. It also restarts the hide timer.
  _on_ZoomSlider_value_changed(1);
  in_menu = true;
  // 8.
  if (auto* path = dynamic_cast<PathObject*>(r->find_object(m::kCameraPath)))
    if (engine::PathFollower* f = path->follower()) f->set_offset(0);
  // 9.
  del_spawned_objs_and_reset_mixer();
  // 10.
  if (tournament && !tour_match) {
    // Reached when the tournament is left for good. Stage and match go back to 1 and its lists are
    // emptied.
    tournament = false;
    tour_current_stage = 1;
    tour_current_match = 1;
    tour_matches = engine::Array{};
    tour_3rd_place = engine::Array{};
    tour_podium_ids = engine::Array{};
    if (TournamentBracket* bracket = bracket_panel()) {
      // The roster returns to the marbles kept from before the tournament. The deep copy keeps
      // later changes to the roster out of the backup.
      if (auto roster = r->category_slot(m::kSlotRoster))
        *roster = engine::Value(bracket->marbles_backup).deep_copy().items();
      bracket->bracket_updated = false;
      bracket->is_3rd_place_match = false;
    }
  }
  if (race_over) {
    http_req_count = 0;
    http_req_success = 0;
  }
  // 11.
  for (int slot : {m::kSlotRacing, m::kSlotFinished})
    if (auto s = r->category_slot(slot)) s->clear();
  auto roster = r->category_slot(m::kSlotRoster);
  // Counted after step 10, which may just have put the roster back; an earlier count would show
  // the tournament's number. A missing roster counts as 0.
  set_counter(m::kMarbleCounter, roster ? static_cast<int64_t>(roster->size()) : 0);
  current_leg = 0;
  // 12.
  if (random_tracks || auto_added_tracks) {
    // Drops tracks that were drawn at random or added automatically. Tracks picked by hand stay
    // selected for the next race.
    unselect_all_tracks();
    auto_added_tracks = false;
  }
  // 13. Every closing line leaves the legs, so they hold the chosen tracks alone again.
  if (auto legs = r->category_slot(m::kSlotLegs)) {
    for (int slot : {m::kSlotFinishLine, m::kSlotElimLine}) {
      auto line = r->category_slot(slot);
      // An empty slot has no `front()` to read, so it is skipped.
      if (!line || line->empty()) continue;
      const engine::Value item = line->front();
      // Removes each leg equal to the line, not just the last one: with F as the line, the legs A,
      // F, B, F become A, B.
      std::erase_if(*legs, [&](const engine::Value& v) { return v == item; });
    }
  }
  // 14.
  if (r->timers)
    for (engine::Node* n : r->timers->children())
      if (auto* tt = dynamic_cast<TrackTimer*>(n)) tt->set_paused(true);
  // 15.
  for (const char* id : {m::kCountdown3, m::kCountdown2, m::kCountdown1, m::kCountdownGo})
    if (auto* o = dynamic_cast<PlacedObject*>(hud_object(id))) {
      // The sprite and the label are hidden one by one; the countdown object's own visibility is
      // left alone.
      set_shown(o->sprite(), false);
      set_shown(o->find_child("Label"), false);
    }
  // 16.
  slide_out(m::kRaceButtons);
  // 17.
  switch (race_mode) {
    // Only the panels of the mode just raced are put away. The test before each slide keeps a
    // panel that is already out of view from sliding out again.
    case 1:
      if (panel_shown_or_moving(m::kClassicContinue)) slide_out(m::kClassicContinue);
      break;
    case 2:
    case 4:
    case 5:
      if (panel_shown_or_moving(m::kElimPanel)) slide_out(m::kElimPanel);
      if (race_mode == 2 && panel_shown_or_moving(m::kSpotsLeft)) slide_out(m::kSpotsLeft);
      // Modes 4 and 5 both run against a clock, so they share the panel, the timer and the looping
      // sound stopped here.
      if (race_mode != 2) {
        if (panel_shown_or_moving(m::kTimeLeft)) slide_out(m::kTimeLeft);
        if (engine::Timer* tm = timer("Timer_BeatTheClock")) tm->stop();
        if (auto* loop = dynamic_cast<engine::SoundPlayer*>(r->asp_sfxloop)) loop->stop();
      }
      if (race_mode == 4) {
        // The clock gets back the value it was backed up with, so the next race does not start
        // from what was left of this one.
        time_left = t_left_backup;
        btc_round_elim_m = engine::Array{};
      } else if (race_mode == 5) {
        rel_time_left = rel_t_left_backup;
        btb_round_elim_m = engine::Array{};
        if (auto* follow = dynamic_cast<engine::Drawable*>(r->camfollow)) follow->set_position({});
      }
      break;
    case 3:
      // The scores and their backups go together, so no later restore can bring back points from
      // this race.
      scoreboard = engine::Array{};
      scoreboard_backup = engine::Array{};
      scoreboard_teams = engine::Array{};
      scoreboard_teams_backup = engine::Array{};
      pts_elim_marbles = engine::Array{};
      pts_elim_marbles_bu = engine::Array{};
      break;
    default:
      break;
  }
  // 18.
  if (panel_shown_or_moving(m::kNextRound)) slide_out(m::kNextRound);
  // 19.
  if (engine::Node* table = results_table()) set_shown(table, false);
  race_results = engine::Array{};
  // 20.
  if (auto player = r->category_slot(m::kSlotPlayer); player && !player->empty())
    selected_marble = player->front();
  // 21.
  rem_marbles_ids = engine::Array{};
  btb_elim_marbles_ids = engine::Array{};
  del_marbles_ids_bu = engine::Array{};
  btb_was_elim = false;
  // The menus get the next song.
  play_next_song();
}

// ---- race-screen toggles --------------------------------------------------------------------

void Functions::drag_button_clicked() {
  // The icon's opacity decides the direction: 0.698039 is below 1, so the tap turns dragging on;
  // at 1.0 it turns it off. Without an icon the off branch runs.
  engine::Drawable* icon = toggle_icon(hud_object(m::kDragToggle));
  if (icon && icon->modulate().a < 1) {
    set_alpha(icon, 1.0);
    drag_marbles = true;
    return;
  }
  set_alpha(icon, kToggleOff);
  drag_marbles = false;
  if (MapEditor* r = game_root()) {
    // Turning off also hides the drag body and clears its collision mask, so that it stops
    // colliding with marbles while out of sight.
    set_shown(r->dragmarble, false);
    if (auto* b = dynamic_cast<engine::Body*>(r->dragmarble)) b->set_collision_mask(0);
  }
}

void Functions::toggle_labels_visibility() {
  engine::Drawable* icon = toggle_icon(hud_object(m::kNamesToggle));
  // A missing icon gives false, so the names are then switched off rather than flipped.
  const bool on = icon && icon->modulate().a < 1;
  set_alpha(icon, on ? 1.0 : kToggleOff);
  show_marbles_names = on;
}

// Here the opacity belongs to the toggle itself, not to a `Sprite2` below it. The toggle is not in
// the list of nodes it hides, so it stays on screen to bring them back.
void Functions::toggle_race_btns_visibility() {
  auto* toggle = dynamic_cast<engine::Drawable*>(hud_object(m::kRaceBtnsToggle));
  const bool on = toggle && toggle->modulate().a < 1;
  set_alpha(toggle, on ? 1.0 : kRaceBtnsOff);
  show_race_btns = on;
  for (const char* id : {m::kRaceButtons, m::kNamesToggle, m::kFastForward, m::kCamButton,
                         m::kZoomButton, m::kDragToggle})
    set_shown(hud_object(id), show_race_btns);
}

// ---- zoom and the camera keys ---------------------------------------------------------------

void Functions::show_zoom_slider() {
  MapEditor* r = game_root();
  set_shown(r && r->hud2 ? r->hud2->find_child(m::kZoomSlider) : nullptr, true);
  // Starts the countdown over at its full length. Each change of the slider does the same, so the
  // slider stays up while it is being moved.
  if (engine::Timer* t = timer("Timer_HideZoom")) t->start(t->wait_time);
}

void Functions::_on_Timer_HideZoom_timeout() {
  MapEditor* r = game_root();
  set_shown(r && r->hud2 ? r->hud2->find_child(m::kZoomSlider) : nullptr, false);
}

void Functions::_on_ZoomSlider_value_changed(double v) {
  MapEditor* r = game_root();
  if (!r) return;
  if (auto* cam = dynamic_cast<engine::Camera*>(r->cam)) cam->set_zoom({v, v});
  if (auto* follow = dynamic_cast<engine::Camera*>(r->camfollow)) {
    follow->set_zoom({v, v});
    // Half the visible width at this zoom, measured from the centre at 540. With `pixel_dif.x` 0,
    // zoom 1 gives 540 and limits 0 and 1080; zoom 2 gives 1080 and limits -540 and 1620. Rounding
    // down keeps the limits whole when the width is odd.
    const double half = std::floor((1080 + pixel_dif.x) * v / 2);
    follow->limit_left = 540 - half;
    follow->limit_right = 540 + half;
  }
  if (engine::Timer* t = timer("Timer_HideZoom")) t->start(t->wait_time);
}

// Writes the members as they stand and does not ask the camera, so a caller that wants the current
// zoom saved stores it in `cam_zoom` first. A failed write is logged and play goes on.
void Functions::save_cam_settings() {
  if (!SettingsStore::write_keys({{"cam_mode", cam_mode},
                                  {"cam_zoom", cam_zoom},
                                  {"show_marbles_names", show_marbles_names},
                                  {"show_race_btns", show_race_btns}}))
    engine::log_line("navigation: the camera settings could not be written");
}

// ---- closing the shop and the add screens ---------------------------------------------------

void Functions::hide_shop_menu() {
  // Hides the shop and also its items, one by one, because they are separate nodes. `current_menu`
  // is left alone; the caller sets it.
  set_shown(hud_object(m::kShop), false);
  MapEditor* r = game_root();
  if (r) {
    for (int slot : {m::kSlotOutlinesLocked, m::kSlotBgColorsLocked, m::kSlotColorsForSale,
                     m::kSlotCountriesForSale, m::kSlotEmojisForSale, m::kSlotOutlinesOwned,
                     m::kSlotBgColorsOwned})
      if (auto items = r->category_slot(slot))
        for (const engine::Value& it : *items) set_shown(item_node(it), false);
  }
  // These lists are members of the controller, not category slots, so they get a loop of their
  // own.
  for (const engine::Value* list :
       {&locked_tracks, &locked_trails, &unlocked_trails, &locked_bg_themes, &unlocked_bg_themes})
    for (const engine::Value& it : list->items()) set_shown(item_node(it), false);
  set_shown(hud_object(m::kPriceButton), false);
  if (r && r->hud2) {
    set_shown(r->hud2->find_child(m::kSelItem), false);
    set_shown(r->hud2->find_child(m::kSelItem2), false);
  }
}

// The add-screens node, the done button and the shop shortcut are shared with the add-tracks
// screen. Whatever opens either screen has to show them again.
void Functions::hide_add_marbles_menu() {
  set_shown(page_node(PagedScreen::AddMarbles), false);
  set_shown(hud_object(m::kAddScreens), false);
  hide_all_category_items();
  set_shown(hud_object(m::kAddDone), false);
  set_shown(hud_object(m::kShopShortcut), false);
}

// Counterpart of `hide_add_marbles_menu`: the shared nodes are the same, while the page and the
// items are those of the tracks.
void Functions::hide_add_tracks_menu() {
  set_shown(page_node(PagedScreen::AddTracks), false);
  set_shown(hud_object(m::kAddScreens), false);
  hide_all_add_tracks_items();
  set_shown(hud_object(m::kAddDone), false);
  set_shown(hud_object(m::kShopShortcut), false);
}

}  // namespace game
