// The finish handler: every marble leaves a race through `update_fin_marble_label`, which
// shows the place label, writes the race records, triggers the results table and, 3 s later,
// takes a finished marble out of the track's collisions. Also the classic end and the race
// clock.
#include <algorithm>

#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/render/drawable.h"
#include "engine/ui/rich_text.h"
#include "race/functions.h"
#include "race/records.h"
#include "runtime/game_root.h"
#include "runtime/game_services.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/trail.h"

namespace game {

namespace m = game::menu;

using records::marble_colour;
using records::marble_name;
using records::marble_of;
using records::record;
using records::record_of;

namespace {

constexpr double kLastMarbleWait = 0.25;  // before the last racing marble is recorded
constexpr double kFinishedLayerWait = 3.0;
// A bit index, not a mask: it goes to the set_collision_*_bit calls as it is.
constexpr int kFinishedLayerBit = 11;

}  // namespace

void Functions::bind_finish(engine::ClassInfo& c) {
  using F = Functions;
  c.method<F>("update_fin_marble_label", [](F& f, const engine::Args& a) {
    // A missing argument or one that isn't a node becomes null, and the handler returns early on a
    // null body. A missing third argument means the marble was not eliminated.
    auto node = [&a](size_t i) {
      return a.size() > i ? dynamic_cast<engine::Node*>(a[i].as_object()) : nullptr;
    };
    f.update_fin_marble_label(node(0), node(1), a.size() > 2 && a[2].as_bool());
    return engine::Value();
  });
  run_target(c, "classic_race_ended", &F::classic_race_ended);
  run_target(c, "restart_race", &F::restart_race);
  run_target(c, "play_marble_fin_snd", &F::play_marble_fin_snd);
  run_target(c, "show_round_number", &F::show_round_number);
  c.method<F>("disable_obj_collision", [](F& f, const engine::Args& a) {
    f.disable_obj_collision(a.empty() ? nullptr : dynamic_cast<engine::Node*>(a[0].as_object()));
    return engine::Value();
  });
}

// ---- round waits -------------------------------------------------------------

engine::ObjectId Functions::round_owner() {
  // Made on first use and found by name afterwards, so the waits of one round share a single owner
  // id. After drop_round_waits the next call builds a new node.
  engine::Node* n = find_child("RoundWaits");
  if (!n) {
    n = new engine::Node();
    n->set_name("RoundWaits");
    // Waits of a round stop with the game, as the round does.
    n->set_pause_mode(engine::PauseMode::Stop);
    add_child(n);
  }
  return n->id();
}

void Functions::drop_round_waits() {
  // Freed at once rather than queued, so a round_owner call right after this can't find the old
  // node and hang new waits on it.
  if (engine::Node* n = find_child("RoundWaits")) n->free_now();
}

// ---- helpers ---------------------------------------------------------------------------

int64_t Functions::get_marble_team_idx(engine::Node* marble) const {
  // Index 0 is also the answer outside team mode, for a node that isn't a placed object and for a
  // marble in no team, so it doesn't prove membership. With an empty team list 0 is out of range,
  // which is why callers compare the index with the size before using it.
  auto* b = dynamic_cast<PlacedObject*>(marble);
  if (!is_teams || !b) return 0;
  const engine::Array& list = teams.items();
  for (size_t i = 0; i < list.size(); ++i) {
    const engine::Value& t = list[i];
    if (t.size() <= 3) continue;
    for (const engine::Value& id : t[3].items())
      if (id == b->saved_id) return static_cast<int64_t>(i);
  }
  return 0;
}

void Functions::unlock_achievement(const std::string& achievement) {
  MapEditor* r = game_root();
  if (!r) return;
  // Without game services on the platform nothing is granted.
  if (GameServices* gs = game_services_of(r))
    gs->unlock_achievement(gs->achievement_id(achievement));
}

// ---- the finish handler ----------------------------------------------------------------

void Functions::update_fin_marble_label(engine::Node* /*obj*/, engine::Node* body,
                                        bool eliminated) {
  auto* b = dynamic_cast<PlacedObject*>(body);
  MapEditor* r = game_root();
  engine::NodeTree* t = tree();
  if (!b || !r || !t) return;
  // 1. A part of a track that fell onto the line.
  if (b->part_of_track) {
    b->queue_free();
    return;
  }
  // 2. The mixer spins or the reward shows.
  if (mixing || showing_reward) return;
  // 3. The boss (or an infected marble) ends its round instead of finishing.
  if (b->terminator) {
    if (engine::Node* cam = b->find_child("CamFollow"))
      if (auto* anchor = dynamic_cast<engine::Drawable*>(find_child("CamPosition"))) {
        // The camera must leave the boss before the boss is freed, or it would go with its parent.
        // Moving the anchor to the boss first keeps the view where it was.
        anchor->set_global_position(b->global_position());
        b->remove_child(cam);
        anchor->add_child(cam);
        if (auto* d = dynamic_cast<engine::Drawable*>(cam)) d->set_position({});
      }
    if (!infection) {
      b->queue_free();
      if (panel_below_and_still(m::kNextRound)) slide_in(m::kNextRound);
      end_btb_round();
    } else {
      b->timetolive_timeout();
    }
    return;
  }
  // 4. The finish sound.
  if (!eliminated) play_marble_fin_snd();

  // 5. The counts of this call.
  const int64_t num_marbles = static_cast<int64_t>(slot_size(m::kSlotRoster));
  // How many marbles this round started with. With 20 in the roster and 12 ids in
  // `rem_marbles_ids` it is 12; a points race that has put out 5 gives 15. An empty
  // `rem_marbles_ids` leaves the full roster.
  int64_t num_marbles_left = num_marbles;
  if ((race_mode == 2 || race_mode == 4) && rem_marbles_ids.size() > 0)
    num_marbles_left = static_cast<int64_t>(rem_marbles_ids.size());
  else if (race_mode == 3 && pts_elim)
    num_marbles_left = num_marbles - static_cast<int64_t>(pts_elim_marbles.size());
  const int64_t racing_count = static_cast<int64_t>(slot_size(m::kSlotRacing));
  // Seven marbles in the finished slot make this place 8. In an elimination round before the final
  // the same count gives 7, and that is the number record_elimination_finish compares with the
  // round's spots.
  int64_t place = static_cast<int64_t>(slot_size(m::kSlotFinished)) + 1;
  if (race_mode == 2 && current_leg != final_round) --place;
  const int64_t num_tracks = static_cast<int64_t>(slot_size(m::kSlotLegs));
  const int64_t time = race_clock_msec() - start_time;
  // A tournament match is between two teams however many the list holds, so its results are due
  // once one of them is complete.
  const int64_t teams_size = tournament ? 2 : static_cast<int64_t>(teams.size());
  const int64_t team_idx = get_marble_team_idx(b);
  const std::string name = marble_name(*b);
  const engine::Color colour = marble_colour(*b);
  const engine::Value id = b->saved_id;

  // 6. The place label: the ordinal (counted from the back in don't be first) and the name.
  ObjLabel* place_label = nullptr;
  if (engine::Node* holder = hud_object(m::kResults))
    place_label = holder->find_child_of<ObjLabel>("Label");
  if (place_label) {
    const int64_t shown = race_mode == 1 && dontbefirst ? racing_count : place;
    place_label->label_value = name;
    place_label->label_text = eliminated ? std::string() : get_result_suffix(shown) + ":";
    place_label->update_text();
    place_label->set_modulate(colour);
  }

  // 7. The team's finished count (eliminated calls count too).
  if (is_teams && team_idx < static_cast<int64_t>(teams.size())) {
    // Must run before the records below: a team is complete when its finished count at index 5
    // equals its marble count at index 4, and this marble has to be in that count.
    engine::Value& team = teams.array_ref()[static_cast<size_t>(team_idx)];
    if (team.size() > 5) team.array_ref()[5] = team[5].as_int() + 1;
  }

  // 8. The records (classic here; the round-based modes keep their own lists).
  bool wait_for_last = false;
  std::string player_id;
  if (selected_marble.size() > 0)
    if (auto* n = dynamic_cast<engine::Node*>(selected_marble[0].as_object()))
      player_id = n->name();
  const bool players =
      !is_teams && !player_id.empty() && id.is_string() && id.as_string() == player_id;
  engine::Array& results = race_results.array_ref();
  if (race_mode == 1 && !is_teams) {
    if (place < num_marbles) {
      results.push_back(record(colour, name, time, id));
    } else if (engine::Value* rec = record_of(results, id)) {
      // The last marble may already have a record with an empty time, written by the delayed step
      // below while it was still racing. Its own finish then fills in the time at index 2 instead
      // of adding a second row.
      rec->array_ref()[2] = time;
    } else {
      results.push_back(record(colour, name, time, id));
    }
    // With 20 marbles the 19th finish starts the wait, after which the one still racing is listed
    // too.
    wait_for_last = place == num_marbles - 1;
    if (num_marbles >= 14) {
      if (!dontbefirst && place == 1 && num_tracks >= 5 && players)
        unlock_achievement("a_classic_w");
      // One of two ways to this achievement: the player's marble finishes with a single marble
      // left in the racing slot. The delayed step below covers the player's marble still racing at
      // that point.
      if (dontbefirst && num_tracks >= 10 && players && racing_count == 1)
        unlock_achievement("a_didiwin");
    }
  } else if (race_mode == 1 && is_teams && team_idx < static_cast<int64_t>(teams.size())) {
    const engine::Value& team = teams[static_cast<size_t>(team_idx)];
    if (team.size() > 5 && team[4].as_int() == team[5].as_int()) {
      // With four teams the third to complete brings the list to 3 and starts the wait, which adds
      // the fourth with an empty time. When that one completes the list is full, so its time goes
      // into the last row.
      if (static_cast<int64_t>(results.size()) < teams_size)
        results.push_back(record(colour, team[1].to_string(), time, team_idx));
      else if (!results.empty())
        results.back().array_ref()[2] = time;
      // Only the call that completed a team waits for the last one, so two finishes in the
      // same 0.25 s never append it twice.
      wait_for_last = static_cast<int64_t>(results.size()) == teams_size - 1;
    }
  }
  // Stays empty in the other modes, and the test near the end of the method uses that to pick the
  // path.
  std::function<void()> timed_wait;  // beat the clock and beat the boss, 0.25 s on
  if (race_mode >= 2 && race_mode <= 5) {
    FinishCall call;
    call.marble = b;
    call.eliminated = eliminated;
    call.num_marbles = num_marbles;
    call.num_marbles_left = num_marbles_left;
    call.place = place;
    call.time = time;
    call.team_idx = team_idx;
    call.name = name;
    call.colour = colour;
    call.id = id;
    if (race_mode == 2) {
      wait_for_last = record_elimination_finish(call);
      if (current_leg == final_round && place == 1 && num_marbles >= 14 && final_round >= 5 &&
          players)
        unlock_achievement("a_elim_w");
    } else if (race_mode == 3) {
      record_points_finish(call);
    } else {
      timed_wait = record_timed_finish(call);
    }
  }

  // 9. A points round is scored once everyone has a result.
  if (race_mode == 3 && points_round_due(place, num_marbles_left))
    score_points_round(num_marbles, num_marbles_left);

  // The steps below can run after a delay, when the marble may be gone, so they carry its id and
  // look it up again instead of keeping the pointer.
  const engine::ObjectId marble = b->id();
  // 9. to 12., after the wait for the last marble when there is one.
  auto rest = [this, marble, eliminated, place, num_marbles, num_marbles_left, teams_size] {
    // Fetched anew because this may run 0.25 s after the finish. Without a root or tree the
    // remaining steps are dropped.
    MapEditor* root = game_root();
    engine::NodeTree* tr = tree();
    if (!root || !tr) return;
    // 10. The place label fades out.
    if (engine::Node* holder = hud_object(m::kResults))
      if (auto* l = holder->find_child_of<ObjLabel>("Label")) {
        // An earlier fade may have left the label transparent, so it starts again from full alpha.
        l->set_visible(true);
        engine::Color c = l->modulate();
        c.a = 1;
        l->set_modulate(c);
        auto* fade = find_child_of<engine::Tween>("PlaceFade");
        if (!fade) {
          fade = new engine::Tween();
          fade->set_name("PlaceFade");
          fade->set_pause_mode(engine::PauseMode::Stop);  // fades stop with the game
          add_child(fade);
        }
        // The fade outlives this call, so its callback finds the label by id and does nothing once
        // the label is gone.
        const engine::ObjectId lid = l->id();
        fade->interpolate_callback(l, "fade", 1.0, 0.0, 3.0, [lid](const engine::Value& v) {
          if (auto* label = engine::Object::get<ObjLabel>(lid)) {
            engine::Color col = label->modulate();
            col.a = v.as_real();
            label->set_modulate(col);
          }
        });
        fade->start();
      }
    // 11. The results trigger.
    engine::Node* table = results_table();
    // Just the classic team check uses this count; the other team modes look at the list of the
    // current leg.
    const int64_t recorded = static_cast<int64_t>(race_results.size());
    if (is_teams && race_mode != 3) {
      if (race_mode == 1 && recorded >= teams_size - 1)
        show_race_results(table, teams_size, num_marbles, num_marbles_left);
      else if (race_mode != 1 && current_leg == final_round &&
               static_cast<int64_t>(leg_list(current_leg).size()) >= get_num_teams_left() - 1)
        show_race_results(table, teams_size, num_marbles, num_marbles_left);
    } else if ((race_mode == 1 && place >= num_marbles - 1) ||
               ((race_mode == 2 || race_mode == 4) && current_leg == final_round &&
                place >= num_marbles_left - 1) ||
               race_ended) {
      // With 20 marbles in classic, places 19 and 20 both get here, so the table is asked for a
      // second time when the last marble gets its time.
      show_race_results(table, place, num_marbles, num_marbles_left);
    }
    // 12. A finished marble leaves the track's collisions for the finished marbles' layer.
    if (eliminated) return;
    tr->wait(round_owner(), kFinishedLayerWait, [this, marble] {
      auto* mb = engine::Object::get<PlacedObject>(marble);
      if (!mb) return;
      // From here on, things that look for layers 0 to 2 no longer meet this marble. Unless
      // `dis_marbles_col` is set, it also looks for its new layer, so finished marbles still bump
      // into each other.
      for (int bit : {0, 1, 2}) mb->set_collision_layer_bit(bit, false);
      mb->set_collision_layer_bit(kFinishedLayerBit, true);
      if (!dis_marbles_col) mb->set_collision_mask_bit(kFinishedLayerBit, true);
      if (Trail* trail = mb->trail_node()) {
        // Clearing alone isn't enough: the stop flag goes with it so that the emptied trail isn't
        // filled again.
        trail->clear_points();
        trail->stop_trail_update = true;
      }
    });
  };

  if (timed_wait) {
    // The timed records come first, since the results trigger in `rest` reads the leg list and
    // `race_ended`.
    t->wait(round_owner(), kLastMarbleWait, [timed_wait, rest] {
      timed_wait();
      rest();
    });
    return;
  }
  if (!wait_for_last) {
    rest();
    return;
  }
  // Worked out now and captured by value, so the delayed step judges the race as it stood at this
  // finish. `player_id` is captured for the same reason.
  const bool want_didiwin =
      race_mode == 1 && !is_teams && dontbefirst && num_marbles >= 14 && num_tracks >= 10;
  // The delay lets a marble close behind cross the line by itself. If the racing slot is empty by
  // then, no row is added here.
  t->wait(round_owner(), kLastMarbleWait, [this, rest, want_didiwin, player_id] {
    MapEditor* root = game_root();
    auto racing = root ? root->category_slot(m::kSlotRacing) : nullptr;
    if (race_mode == 2) {
      record_last_elimination_marble();
    } else if (racing && !racing->empty())
      if (PlacedObject* last = marble_of(racing->back())) {
        engine::Array& list = race_results.array_ref();
        if (!is_teams) {
          list.push_back(
              record(marble_colour(*last), marble_name(*last), engine::Value(""), last->saved_id));
          if (want_didiwin && last->saved_id.is_string() && last->saved_id.as_string() == player_id)
            unlock_achievement("a_didiwin");
        } else {
          const int64_t idx = get_marble_team_idx(last);
          // The last marble's team may already have its row, so the lookup keeps a team from being
          // listed twice. The empty time marks a team that hasn't completed yet.
          if (idx < static_cast<int64_t>(teams.size()) && !record_of(list, engine::Value(idx)))
            list.push_back(record(marble_colour(*last),
                                  teams[static_cast<size_t>(idx)][1].to_string(), engine::Value(""),
                                  idx));
        }
      }
    // Runs after the last row is added, so the results table is opened with that row in the list.
    rest();
  });
}

// ---- classic end -----------------------------------------------------------------------

void Functions::classic_race_ended() {
  if (race_mode != 1) return;
  engine::NodeTree* t = tree();
  if (!t) return;
  // Everything is looked up inside the callback, because the slots can change while the wait runs.
  t->wait(round_owner(), kLastMarbleWait, [this] {
    MapEditor* r = game_root();
    if (!r) return;
    auto racing = r->category_slot(m::kSlotRacing);
    auto free_places = r->category_slot(m::kSlotFreePlaces);
    auto used_places = r->category_slot(m::kSlotUsedPlaces);
    // One block: the finish line falls silent only when a place label took the last marble's
    // name, so without one the last marble still gets its time.
    if (racing && !racing->empty() && free_places && !free_places->empty()) {
      PlacedObject* last = marble_of(racing->front());
      engine::Node* holder = nullptr;
      if (free_places->front().size() > 0)
        holder = dynamic_cast<engine::Node*>(free_places->front()[0].as_object());
      // A place is held either by the label's object itself or by a path whose rider carries the
      // label. The second cast replaces the first when the holder is a path.
      auto* po = dynamic_cast<PlacedObject*>(holder);
      if (auto* path = dynamic_cast<PathObject*>(holder))
        po = dynamic_cast<PlacedObject*>(path->rider());
      if (last && po)
        if (ObjLabel* l = po->obj_label()) {
          l->label_value = marble_name(*last);
          l->set_modulate(marble_colour(*last));
          l->update_text();
          l->set_visible(true);
        }
      // The reverse search: when the holder isn't a path, the label's parent may be one. Its tween
      // is reset if found.
      PathObject* path = dynamic_cast<PathObject*>(holder);
      if (!path && po) path = dynamic_cast<PathObject*>(po->parent());
      if (path) r->update_anim_tween(path->path_tween(), "reset", false);
      // A rate of 0 for these three events silences every finish line spawned for the race. This
      // happens even if the place holder had no label to fill, as long as a racing marble and a
      // free place existed.
      for (engine::Node* n : tree()->nodes_in_group("spawned_on_test"))
        if (auto* o = dynamic_cast<PlacedObject*>(n); o && o->obj_name == "finish line")
          for (Event e : {Event::Tick, Event::Collision, Event::Click}) o->record.set_rate(e, 0);
    }
    if (free_places && used_places) {
      // Unused places move over as well, so the free list ends up empty whatever the number of
      // finishers. The copy has to come before the clear.
      for (const engine::Value& it : *free_places) used_places->push_back(it);
      free_places->clear();
    }
    if (bracket_showing()) return;
    auto* table = dynamic_cast<engine::Drawable*>(results_table());
    // The continue button belongs to a visible results table; while that is hidden nothing slides
    // in.
    if (table && table->visible()) {
      if (auto* p = dynamic_cast<PathObject*>(hud_object(m::kClassicContinue)))
        if (auto* o = dynamic_cast<engine::Drawable*>(p->rider())) o->set_visible(true);
      // The position test keeps a panel that is already up or on its way from being sent in again.
      // Its rider is made visible first, so the button isn't blank as it arrives.
      if (panel_below_and_still(m::kClassicContinue)) slide_in(m::kClassicContinue);
    }
  });
}

}  // namespace game
