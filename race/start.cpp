// The start of a race and of every leg: the start button, the next-round button, the loader
// skeleton every leg load runs, the countdown and the release of the marbles from the mixer.
#include <algorithm>

#include "engine/audio/sound_player.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/core/timer.h"
#include "engine/io/paths.h"
#include "engine/render/camera.h"
#include "engine/ui/rich_text.h"
#include "race/functions.h"
#include "runtime/app_frame.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/obj_tween.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/track_timer.h"

namespace game {

namespace m = game::menu;

namespace {

constexpr double kStepsPerSecond = 60;
constexpr engine::Vec2 kStartView{540, 2804};  // where the camera waits at the start

void set_shown(engine::Node* n, bool show) {
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(show);
}

PathObject* path_of(engine::Node* n) { return dynamic_cast<PathObject*>(n); }

TrackTimer* countdown_timer(const Functions& f) {
  MapEditor* r = f.game_root();
  return r && r->timers ? r->timers->find_child_of<TrackTimer>(m::kCountdownTimer) : nullptr;
}

// A marble entry's marble (the node itself for a bare node).
engine::Node* entry_node(const engine::Value& e) {
  const engine::Value& v = e.is_array() && e.size() > 0 ? e[0] : e;
  return dynamic_cast<engine::Node*>(v.as_object());
}

}  // namespace

void Functions::bind_start(engine::ClassInfo& c) {
  run_target(c, "start_btn_clicked", &Functions::start_btn_clicked);
  run_target(c, "load_legs", &Functions::load_legs);
  run_target(c, "play_spots_left_anim", &Functions::play_spots_left_anim);
  run_target(c, "del_spawned_objs_and_reset_mixer", &Functions::del_spawned_objs_and_reset_mixer);
  c.method<Functions>("race_clock_msec", [](Functions& f, const engine::Args&) {
    return engine::Value(f.race_clock_msec());
  });
}

int64_t Functions::race_clock_msec() const {
  const engine::NodeTree* t = tree();
  return t ? static_cast<int64_t>(static_cast<double>(t->game_steps()) * 1000.0 / kStepsPerSecond)
           : 0;
}

void Functions::show_loading_label(bool show) {
  AppFrame* frame = AppFrame::of(tree());
  if (frame) set_shown(frame->get_node(AppFrame::kLoadingLabel), show);
}

// ---- the start button and the next-round button ------------------------------------------

void Functions::start_btn_clicked() {
  if (race_loading) return;
  race_loading = true;
  MapEditor* r = game_root();
  set_shown(hud_object(m::kCoinsArea), false);
  if (r) set_shown(r->tb_get_coins, false);
  if (PathObject* p = path_of(hud_object(m::kClassicContinue)); p && p->rider())
    set_shown(p->rider(), false);
  show_loading_label(true);
  resume_start_btn();
}

engine::Value Functions::current_match_copy() {
  // The match lives inside its stage list (or is the match for third place); `holder` and
  // `index` say where, so a flattened match can be stored back.
  engine::Value holder;
  size_t index = 0;
  engine::Value match;
  if (is_3rd_place_match()) {
    match = tour_3rd_place;
  } else if (tour_current_stage >= 1 &&
             static_cast<size_t>(tour_current_stage) <= tour_matches.size()) {
    holder = tour_matches[static_cast<size_t>(tour_current_stage - 1)];
    if (tour_current_match >= 1 && static_cast<size_t>(tour_current_match) <= holder.size()) {
      index = static_cast<size_t>(tour_current_match - 1);
      match = holder[index];
    }
  }
  if (!match.is_array()) {
    engine::log_line("race: the tournament has no match " + std::to_string(tour_current_match) +
                     " at stage " + std::to_string(tour_current_stage) + "; the roster stays");
    return {};
  }
  // A team match restored from the autosave holds one list of entries per team: flattened
  // into one list of marble entries and stored back in its place.
  bool nested = false;
  for (const engine::Value& side : match.items())
    if (side.is_array() && side.size() > 0 && side[0].is_array()) nested = true;
  if (is_teams && nested) {
    engine::Array flat;
    for (const engine::Value& side : match.items()) {
      if (side.is_array() && side.size() > 0 && side[0].is_array()) {
        for (const engine::Value& e : side.items()) flat.push_back(e);
      } else {
        flat.push_back(side);
      }
    }
    match = engine::Value(std::move(flat));
    if (holder.is_array())
      holder.array_ref()[index] = match;
    else
      tour_3rd_place = match;
  }
  // A copy: the race-start spawn shuffles the roster in place, which must not reorder the
  // bracket.
  return engine::Value(engine::Array(match.items()));
}

void Functions::resume_start_btn() {
  MapEditor* r = game_root();
  if (!r) return;
  if (!continue_last_race) {
    // A new race starts at its first round with no records, whatever an earlier race left.
    current_leg = 0;
    race_results = engine::Value(engine::Array{});
    rem_marbles_ids = engine::Value(engine::Array{});
    for (engine::Value* list : {&scoreboard, &scoreboard_teams, &scoreboard_backup,
                                &scoreboard_teams_backup, &pts_elim_marbles, &pts_elim_marbles_bu})
      *list = engine::Value(engine::Array{});
  }
  if (tournament) {
    engine::Value copy = current_match_copy();
    if (auto roster = r->category_slot(m::kSlotRoster); roster && copy.is_array())
      *roster = copy.items();
  }
  // The race-start object's click spawns the roster into the racing slot. It is fired as an
  // event, not tapped: the tap's guards would drop it off the view or under the note.
  if (engine::Node* start = hud_object(m::kRaceStart))
    r->check_update_on_event(Event::Click, start, nullptr);
  auto racing = r->category_slot(m::kSlotRacing);
  if (!racing || racing->empty()) {
    engine::log_line("race: no marble entered the race; the start is abandoned");
    race_loading = false;
    show_loading_label(false);
    set_shown(hud_object(m::kCoinsArea), true);
    set_shown(r->tb_get_coins, true);
    return;
  }
  resume_load_tracks();
}

void Functions::load_legs() {
  ObjLabel* next = rider_label(m::kNextRound);
  // The race was decided: the press ends it before anything of a load starts (the song, the
  // speed, the mixer, the autosave and the countdown stay as they are).
  if (next && next->label_text == continue_tr) {
    if (!tournament) {
      show_reward_panel();
      return;
    }
    set_label(next, next_round_tr);
    show_reward_panel();
    if (race_mode == 2)
      for (engine::Value& team : teams.array_ref()) {
        if (team.size() < 5) continue;
        int64_t n = 0;
        for (const engine::Value& b : team[2].items()) {
          engine::Node* button = entry_node(b);
          engine::Node* rep = button ? button->find_child("L_Repeat") : nullptr;
          engine::Value text = rep ? rep->get("text") : engine::Value();
          const int64_t k = text.is_string() ? std::atoll(text.as_string().c_str()) : 0;
          n += k > 0 ? k : 1;
        }
        team.array_ref()[4] = n;
      }
    return;
  }
  if (race_loading) return;
  race_loading = true;
  set_shown(hud_object(m::kCoinsArea), false);
  if (MapEditor* r = game_root()) set_shown(r->tb_get_coins, false);
  show_loading_label(true);
  resume_load_tracks();
}

// ---- the loader skeleton ----------------------------------------------------------------

void Functions::resume_load_tracks() {
  MapEditor* r = game_root();
  if (!r) return;
  play_next_song();
  // Back to normal speed: fast forward toggles 2 back to 1.
  time_scale = 2.0;
  fast_forward();
  if (engine::Timer* probe = timer("Timer_CheckInternet"); probe && probe->is_stopped())
    probe->start(probe->wait_time);
  arm_mixer(true);
  mixing = true;
  if (tournament) {
    engine::Value copy = current_match_copy();
    if (auto roster = r->category_slot(m::kSlotRoster); roster && copy.is_array())
      *roster = copy.items();
  }
  switch (race_mode) {
    case 2:
      load_elimination_round();
      break;
    case 3:
      load_points_round();
      break;
    case 4:
      load_beat_the_clock_round();
      break;
    case 5:
      load_beat_the_boss_round();
      break;
    default:
      load_classic_race();
      break;
  }
  if (continue_last_race) {
    const std::string want = selected_marble_id.as_string();
    engine::Node* found = nullptr;
    auto scan = [&](const engine::Value& list) {
      for (const engine::Value& e : list.items()) {
        if (found) return;
        if (e.is_array() && e.size() > 1) {
          for (const engine::Value& inner : e.items())
            if (engine::Node* b = entry_node(inner); !found && b && entry_marble_id(inner) == want)
              found = b;
        } else if (engine::Node* b = entry_node(e); b && entry_marble_id(e) == want) {
          found = b;
        }
      }
    };
    if (tournament) {
      for (const engine::Value& stage : tour_matches.items())
        for (const engine::Value& match : stage.items()) scan(match);
    } else if (auto roster = r->category_slot(m::kSlotRoster)) {
      scan(engine::Value(roster));
    }
    if (found)
      selected_marble = engine::Value::array({engine::Value(static_cast<engine::Object*>(found))});
    else if (auto player = r->category_slot(m::kSlotPlayer); player && !player->empty()) {
      // Never without a marble to back: the one the player has picked.
      engine::log_line("race: the saved player's marble " + want +
                       " is not in the race; backing the picked marble");
      selected_marble = engine::Value(engine::Array((*player)[0].items()));
    } else if (auto racing = r->category_slot(m::kSlotRacing); racing && !racing->empty()) {
      engine::log_line("race: the saved player's marble " + want +
                       " is not in the race and none is picked; backing the first racing one");
      selected_marble = engine::Value(engine::Array((*racing)[0].items()));
    }
  }
  autosave_race_progress();
  auto finish = [this] {
    race_loading = false;
    show_loading_label(false);
    if (race_mode != 1 && current_leg >= 2 && !continue_last_race) slide_out(m::kNextRound);
    continue_last_race = false;
  };
  if (race_mode == 1 || current_leg <= 1 || continue_last_race) {
    if (engine::NodeTree* t = tree()) {
      t->wait(id(), 2.0, [this, finish] {
        resume_anims_and_start_cd();
        show_added_tracks(false, false);
        finish();
      });
      return;
    }
  }
  finish();
}

void Functions::resume_anims_and_start_cd() {
  MapEditor* r = game_root();
  if (!r) return;
  if (!continue_last_race)
    if (PathObject* tracks = path_of(hud_object(m::kTracksMenu));
        tracks && tracks->follower() && tracks->follower()->unit_offset() > 0)
      slide_out(m::kTracksMenu);
  if (!continue_last_race || race_mode == 1)
    if (PathObject* cam = path_of(r->objects ? r->objects->find_child(m::kCameraPath) : nullptr))
      r->update_anim_tween(cam->path_tween(), "reset", false);
  slide_in(m::kRaceButtons);
  if (TrackTimer* cd = countdown_timer(*this)) {
    cd->set_paused(false);
    cd->start_timer(cd->waittime);
  }
  _on_ZoomSlider_value_changed(cam_zoom);
  set_shown(r->objects, true);
}

// ---- clearing and the mixer ---------------------------------------------------------------

PlacedObject* Functions::mixer() const {
  MapEditor* r = game_root();
  return r && r->objects ? r->objects->find_child_of<PlacedObject>(m::kMixer) : nullptr;
}

void Functions::arm_mixer(bool on) {
  PlacedObject* mx = mixer();
  if (!mx) return;
  mx->set_visible(on);
  // Collision changes wait for the end of the physics step.
  engine::ObjectId handle = mx->id();
  if (engine::NodeTree* t = tree())
    t->call_deferred(
        [handle, on] {
          if (auto* b = engine::Object::get<PlacedObject>(handle)) {
            b->set_collision_layer_bit(0, on);
            b->set_collision_mask_bit(0, on);
          }
        },
        id());
  if (auto* rot = mx->find_child_of<TweenRot>("TweenRot")) {
    if (on)
      rot->start_anim();
    else
      rot->stop_all();
  }
}

void Functions::del_spawned_objs_and_reset_mixer() {
  MapEditor* r = game_root();
  if (!r) return;
  r->interpreter.del_spawned_objs();
  arm_mixer(true);
}

// ---- the countdown and the race start -----------------------------------------------------

void Functions::update_countdown() {
  TrackTimer* cd = countdown_timer(*this);
  MapEditor* r = game_root();
  if (!cd || !r || !r->hud) return;
  const char* ids[] = {m::kCountdown3, m::kCountdown2, m::kCountdown1, m::kCountdownGo};
  int want = -1;
  const bool running = !cd->is_stopped() && !cd->is_paused();
  if (running) {
    // 3 s before the start "3", then a label a second; "GO!" from the start for a second.
    const double left = cd->time_left();
    want = left > 2 ? 0 : left > 1 ? 1 : 2;
    countdown_left = left;
  } else if (countdown_was_running && countdown_left < 0.1) {
    // It ran out (a countdown stopped early, by the return to the menus, shows no "GO!").
    countdown_go_at = race_clock_msec();
    want = 3;
  } else if (countdown_shown == 3 && race_clock_msec() - countdown_go_at < 1000) {
    want = 3;
  }
  countdown_was_running = running;
  if (want == countdown_shown) return;
  for (int i = 0; i < 4; ++i) {
    engine::Node* holder = r->hud->find_child(ids[i]);
    if (!holder) continue;
    set_shown(holder->find_child("Label"), i == want);
  }
  if ((want == 0 || want == 3) && want != countdown_shown)
    r->play_sfx(want == 0 ? "audio/sfx/321.wav" : "audio/sfx/go.wav");
  countdown_shown = want;
}

void Functions::play_spots_left_anim() {
  MapEditor* r = game_root();
  if (!r) return;
  if (race_mode == 2 && current_leg < final_round) slide_in(m::kSpotsLeft);
  arm_mixer(false);
  std::vector<PlacedObject*> marbles;
  if (auto racing = r->category_slot(m::kSlotRacing))
    for (const engine::Value& item : *racing)
      if (auto* b = dynamic_cast<PlacedObject*>(entry_node(item));
          b && !b->is_queued_for_deletion())
        marbles.push_back(b);
  std::vector<engine::ObjectId> handles;
  for (PlacedObject* b : marbles) {
    b->self_col = true;
    b->set_friction(0.15);
    handles.push_back(b->id());
    if (dis_marbles_col)
      for (PlacedObject* other : marbles)
        if (other != b) b->add_collision_exception(other);
  }
  if (engine::NodeTree* t = tree())
    t->call_deferred(
        [handles] {
          for (engine::ObjectId h : handles)
            if (auto* b = engine::Object::get<PlacedObject>(h))
              for (int bit = 0; bit < 3; ++bit) b->set_collision_layer_bit(bit, true);
        },
        id());
  if (race_mode == 4 && dontexplode) cam_mode = 3;
  if (cam_mode >= 1 && cam_mode <= 3) {
    if (auto* anchor = dynamic_cast<engine::Drawable*>(find_child("CamPosition")))
      anchor->set_global_position(kStartView);
    --cam_mode;
    change_cam_mode();
  } else if (cam_mode == 4 && race_mode == 1) {
    if (auto* free_cam = dynamic_cast<engine::Drawable*>(r->cam))
      free_cam->set_position(kStartView);
  }
  if (PathObject* cam = path_of(r->objects ? r->objects->find_child(m::kCameraPath) : nullptr))
    if (engine::PathFollower* fol = cam->follower()) fol->set_unit_offset(0);
  if (race_mode == 4 || race_mode == 5) show_round_clock();
  if (is_teams)
    for (engine::Value& team : teams.array_ref())
      if (team.size() > 5) team.array_ref()[5] = 0;
  in_menu = false;
  mixing = false;
  upd_trail_lapse = 0.043;
  if (current_leg < 2) race_start_time = race_clock_msec();
  start_time = race_clock_msec();
}

}  // namespace game
