// Restarting the current round or race: normal speed, the state saved when the round was
// loaded, the results of this round emptied, everything spawned cleared and the legs and
// marbles spawned again at the mixer. It writes no autosave and starts no countdown.
#include <algorithm>

#include "engine/core/node_tree.h"
#include "engine/render/drawable.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/obj_tween.h"
#include "runtime/obj/placed_object.h"

namespace game {

namespace m = game::menu;

namespace {

constexpr engine::Vec2 kMixerSpawn{544, 2804};
constexpr engine::Vec2 kFreeCamStart{540, 2804};

engine::Vec2 object_position(const MapEditor& r, const char* id) {
  auto* d = dynamic_cast<engine::Drawable*>(r.find_object(id));
  return d ? d->global_position() : engine::Vec2{};
}

}  // namespace

void Functions::restart_race() {
  MapEditor* r = game_root();
  engine::NodeTree* t = tree();
  if (!r || !t) return;

  // 1. Normal speed; the table and the place label go.
  time_scale = 2.0;
  fast_forward();
  if (auto* table = dynamic_cast<engine::Drawable*>(results_table())) table->set_visible(false);
  engine::Node* holder = hud_object(m::kResults);
  auto* place_label = holder ? holder->find_child_of<ObjLabel>("Label") : nullptr;
  if (place_label) place_label->set_visible(false);
  race_ended = false;

  // 2. The state saved when the round was loaded.
  if (is_teams) teams = teams_backup.deep_copy();
  if (race_mode != 1) current_leg = current_round_backup;

  auto roster = r->category_slot(m::kSlotRoster);
  const int64_t roster_size = roster ? static_cast<int64_t>(roster->size()) : 0;
  // 3. By mode (the round-based modes add their own panels).
  if (race_mode == 1) {
    if (cam_mode == 4)
      if (auto* cam = dynamic_cast<engine::Drawable*>(r->cam))
        cam->set_global_position(kFreeCamStart);
    set_counter(m::kMarbleCounter, roster_size - 1);
    if (panel_shown_or_moving(m::kClassicContinue)) slide_out(m::kClassicContinue);
  } else if (race_mode == 2) {
    set_counter(m::kMarbleCounter, roster_size);
    set_spots_counter();
    if (panel_shown_or_moving(m::kSpotsLeft)) slide_out(m::kSpotsLeft);
  } else if (race_mode == 3) {
    set_counter(m::kMarbleCounter, roster_size);
  }
  if (race_mode == 4 || race_mode == 5) restart_timed_round();
  if ((race_mode == 2 || race_mode == 4 || race_mode == 5) && panel_shown_or_moving(m::kElimPanel))
    slide_out(m::kElimPanel);

  // 4. This round's results.
  engine::Array& results = race_results.array_ref();
  if (race_mode == 1) {
    results.clear();
  } else if (race_mode == 3) {
    results.clear();
    if (is_teams)
      scoreboard_teams = scoreboard_teams_backup.deep_copy();
    else
      scoreboard = scoreboard_backup.deep_copy();
    pts_elim_marbles = pts_elim_marbles_bu.deep_copy();
  } else if (current_leg >= 1 && static_cast<size_t>(current_leg) <= results.size()) {
    results[static_cast<size_t>(current_leg - 1)].array_ref().clear();
  }

  // 5. The next-round button goes.
  if (panel_shown_or_moving(m::kNextRound)) slide_out(m::kNextRound);
  if (place_label) place_label->set_visible(false);

  // 6. From round 2 on, the marbles that started this round are the ones to put back.
  const bool some = race_mode != 1 && (race_mode != 3 || pts_elim) && current_leg >= 2;
  engine::Array collected;
  if (some)
    for (int slot : {m::kSlotRacing, m::kSlotFinished})
      if (auto s = r->category_slot(slot))
        for (const engine::Value& it : *s) collected.push_back(engine::Value(entry_marble_id(it)));
  // 7. The exploded of don't explode and the boss's victims come back too.
  if (race_mode == 4 || race_mode == 5) add_timed_restart_ids(collected);
  for (int slot : {m::kSlotRacing, m::kSlotFinished})
    if (auto s = r->category_slot(slot)) s->clear();

  // 8. The round's pending waits go with it, then everything spawned.
  drop_round_waits();
  del_spawned_objs_and_reset_mixer();

  // 9. The legs again, the finish line last.
  engine::Value legs(engine::Array{});
  if (auto s = r->category_slot(m::kSlotLegs))
    legs = engine::Value(engine::Array(s->begin(), s->end()));
  if (race_mode != 2) {
    if (auto fin = r->category_slot(m::kSlotFinishLine); fin && !fin->empty()) {
      bool held = false;
      for (const engine::Value& it : legs.items()) held = held || it == fin->front();
      if (!held) legs.array_ref().push_back(fin->front());
    }
  } else {
    if (auto fin = r->category_slot(m::kSlotFinishLine);
        fin && !fin->empty() && current_leg == final_round)
      legs.array_ref().push_back(fin->front());
    if (auto el = r->category_slot(m::kSlotElimLine); el && !el->empty())
      legs.array_ref().push_back(el->front());
  }
  const engine::Vec2 first = object_position(*r, m::kLegMarkerFirst);
  r->spawn_objs_on_event(legs, true, false, false, engine::Value(), first,
                         object_position(*r, m::kLegMarkerStep) - first);

  // 10. The marbles at the mixer, in random order: the whole roster, or the entries of the
  // collected ids (each id once). A copy: the roster keeps its order.
  engine::Array marbles;
  if (roster) {
    if (!some) {
      marbles.assign(roster->begin(), roster->end());
    } else {
      for (const engine::Value& entry : *roster) {
        auto at =
            std::find(collected.begin(), collected.end(), engine::Value(entry_marble_id(entry)));
        if (at == collected.end()) continue;
        collected.erase(at);
        if (is_teams || std::find(marbles.begin(), marbles.end(), entry) == marbles.end())
          marbles.push_back(entry);
      }
    }
  }
  if (!marbles.empty())
    r->spawn_objs_on_event(engine::Value(std::move(marbles)), true, true, true, engine::Value(),
                           kMixerSpawn, {}, engine::Value(m::kCatRacing));

  // 11. The marbles are prepared; an elimination final races to the finish line.
  disable_marbles_col();
  if (race_mode == 2 && current_leg == final_round) move_missing_parts_end_line(true);

  // 12. The finish line is live again.
  for (engine::Node* n : t->nodes_in_group("spawned_on_test"))
    if (auto* o = dynamic_cast<PlacedObject*>(n); o && o->obj_name == "finish line")
      o->record.set_rate(Event::Collision, 100);

  // 13. The mixer spins.
  if (auto* mixer = dynamic_cast<PlacedObject*>(r->find_object(m::kMixer))) {
    mixer->set_visible(true);
    const engine::ObjectId mid = mixer->id();
    t->call_deferred(
        [mid] {
          if (auto* o = engine::Object::get<PlacedObject>(mid)) {
            o->set_collision_layer_bit(0, true);
            o->set_collision_mask_bit(0, true);
          }
        },
        mid);
    if (auto* rot = mixer->find_child_of<TweenRot>("TweenRot")) rot->start_anim();
  }
  mixing = true;
}

}  // namespace game
