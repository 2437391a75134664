// The rounds of the round-based modes (elimination, points, beat the clock, beat the boss):
// the frame every round loader shares, the round change between two rounds, the marbles
// still in the race, the closing lines of a round and the spots of an elimination round.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/text/translation.h"
#include "engine/ui/rich_text.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/trail.h"
#include "runtime/track_timer.h"

namespace game {

namespace m = game::menu;

// ---- numbers of the rounds ------------------------------------------------------------------

int64_t elim_final_round(int64_t roster, int64_t per_round) {
  // A value below 1 would divide by zero on the next line, so such a setting counts as one marble
  // out per round.
  if (per_round < 1) per_round = 1;
  // Division rounded up, so a partial last batch still gets its own round: 10 marbles at 3 per
  // round give 12 / 3 = 4 rounds.
  int64_t rounds = (roster + per_round - 1) / per_round;
  // With one out per round the division gives as many rounds as marbles. 8 marbles would get 8
  // rounds, and this cuts them to 7.
  if (rounds >= roster) rounds = roster - 1;
  // A roster of 0 or 1 reaches this line with -1 or 0 rounds, and the result is still one round.
  return std::max<int64_t>(1, rounds);
}

// Works out how many places a round offers. With 10 marbles, 3 out per round and 4 rounds, rounds
// 1 to 3 give 7, 4 and 2 (10 - 9 = 1 is raised to 2). The final round counts from the marbles
// really left, so 2 remaining give 1 place.
int64_t elim_round_spots(int64_t roster, int64_t per_round, int64_t round, int64_t final_round,
                         int64_t remaining) {
  // The test for round 1 comes first, so a race whose only round is also its final one still
  // counts from the roster and not from the remaining list, which may be empty then.
  if (round <= 1 || round < final_round) return std::max<int64_t>(2, roster - round * per_round);
  return remaining - 1;
}

// Shortens the release time in big steps first, then small ones, without going under 1 by its own
// doing: 12 becomes 7, 10 becomes 5, 9.5 becomes 8.5, 2 becomes 1, and 1.9 stays 1.9.
double release_time_after_round(double seconds) {
  if (seconds - 5 >= 5) return seconds - 5;
  if (seconds - 1 >= 1) return seconds - 1;
  return seconds;
}

// Reduces the different shapes of an entry to one id string that can be compared with the saved id
// lists. An entry is a marble, its id, or an array with either of them first. A placed marble
// without a saved id goes by its node name, and an entry with neither node nor string gives an
// empty string.
std::string entry_marble_id(const engine::Value& entry) {
  const engine::Value& v = entry.is_array() && entry.size() > 0 ? entry[0] : entry;
  if (auto* b = dynamic_cast<PlacedBase*>(v.as_object())) {
    if (b->saved_id.is_string() && !b->saved_id.as_string().empty()) return b->saved_id.as_string();
    return b->name();
  }
  if (auto* n = dynamic_cast<engine::Node*>(v.as_object())) return n->name();
  return v.is_string() ? v.as_string() : std::string();
}

namespace {

constexpr engine::Vec2 kMixerSpawn{544, 2804};  // where the marbles of a round are spawned

bool holds(const engine::Array& list, const engine::Value& v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// Unwraps an entry as entry_marble_id does, but gives null for anything that is not a live
// PlacedObject pointer, so callers must test the result.
PlacedObject* marble_of(const engine::Value& entry) {
  const engine::Value& v = entry.is_array() && entry.size() > 0 ? entry[0] : entry;
  return dynamic_cast<PlacedObject*>(v.as_object());
}

std::string shown_name(const PlacedObject& b) {
  if (ObjLabel* l = b.obj_label()) return l->label_text;
  return b.obj_name;
}

// Prefers the first trail colour. If the trail is missing, has no colours or its text does not
// parse, the sprite's tint is used, and white when there is no sprite either.
engine::Color shown_colour(const PlacedObject& b) {
  if (Trail* t = b.trail_node(); t && t->colors.size() > 0) {
    engine::Color c{1, 1, 1, 1};
    if (engine::parse_hex_color(t->colors[0].as_string(), c)) return c;
  }
  if (engine::Drawable* s = b.sprite()) return s->modulate();
  return {1, 1, 1, 1};
}

ObjLabel* next_round_label_node(const Functions& f) {
  engine::Node* holder = stand_in(f.hud_object(m::kNextRound));
  return holder ? holder->find_child_of<ObjLabel>("Label") : nullptr;
}

TrackTimer* countdown(const Functions& f) {
  MapEditor* r = f.game_root();
  return r && r->timers ? r->timers->find_child_of<TrackTimer>(m::kCountdownTimer) : nullptr;
}

// The spawned copy of a closing line's item.
engine::Value slot_front(const MapEditor& r, int slot) {
  // A nil result covers both a missing slot and an empty one, and spawn_round_legs skips the line
  // in either case.
  auto s = r.category_slot(slot);
  return s && !s->empty() ? s->front() : engine::Value();
}

}  // namespace

void Functions::bind_rounds(engine::ClassInfo& c) {
  run_target(c, "update_elim_label", &Functions::update_elim_label);
  c.method<Functions>("get_num_teams_left", [](Functions& f, const engine::Args&) {
    return engine::Value(f.get_num_teams_left());
  });
}

// ---- texts ------------------------------------------------------------------------------------

void Functions::load_round_texts() {
  engine::Translations& texts = engine::Translations::global();
  // The lookup hands back the key itself when there is no translation. In that case the member
  // keeps the text it already had, so a raw key does not reach the screen.
  auto word = [&texts](const char* key, std::string& into, const char* after = "") {
    if (std::string t = texts.tr(key); t != key) into = t + after;
  };
  word("KEY53", next_round_tr);
  word("KEY75", final_round_tr);
  word("KEY16", continue_tr);
  word("KEY506", round_tr);
  word("KEY78", race_results_tr);
  word("KEY79", scoreboard_tr);
  word("KEY51", eliminated_tr, ":");
  if (std::string t = texts.tr("KEY9"); t != "KEY9") points_tr = title_case(t);
}

// ---- small helpers ------------------------------------------------------------------------------

int64_t Functions::roster_size() const {
  MapEditor* r = game_root();
  auto roster = r ? r->category_slot(m::kSlotRoster) : nullptr;
  return roster ? static_cast<int64_t>(roster->size()) : 0;
}

// The text is stored as well as shown, because next_round_label reads label_text back and
// open_round compares it with continue_tr to learn that the race is decided. Changing only the
// visible text would break that check.
void Functions::set_next_round_label(const std::string& text) {
  if (ObjLabel* l = next_round_label_node(*this)) {
    l->label_text = text;
    l->label_value.clear();
    l->set_text(text);
  }
}

std::string Functions::next_round_label() const {
  ObjLabel* l = next_round_label_node(*this);
  return l ? l->label_text : std::string();
}

// Gives the record list of a round, counted from 1, and creates any lists missing before it. Round
// 3 on an empty race_results adds three lists and returns the third, while 0 or less is treated as
// round 1. The reference points into race_results, so don't hold it while that list grows.
engine::Array& Functions::leg_list(int64_t round) {
  engine::Array& legs = race_results.array_ref();
  const size_t want = static_cast<size_t>(std::max<int64_t>(1, round));
  while (legs.size() < want) legs.push_back(engine::Value(engine::Array{}));
  engine::Value& leg = legs[want - 1];
  if (!leg.is_array()) leg = engine::Value(engine::Array{});
  return leg.array_ref();
}

// The result depends on current_leg and, in the final round, on rem_marbles_ids, so both must be
// up to date before this is asked.
int64_t Functions::round_spots() const {
  return elim_round_spots(roster_size(), elim_per_round, current_leg, final_round,
                          static_cast<int64_t>(rem_marbles_ids.size()));
}

void Functions::set_spots_counter() { set_counter(m::kSpotsLeftCounter, round_spots()); }

// ---- the frame ---------------------------------------------------------------------------------

bool Functions::open_round() {
  // The race was decided: the press ends it (the next-round press stops before this; a load
  // that gets here anyway still ends the race and loads nothing).
  if (current_leg >= 1 && next_round_label() == continue_tr) {
    show_reward_panel();
    return false;
  }
  // The backup must be a deep copy, because team entries are changed in place later
  // (spawn_remaining_marbles rewrites item 4), and a shared copy would change with them.
  if (is_teams) teams_backup = teams.deep_copy();
  // Holds the number of the round about to load, since current_leg goes up only on the next line.
  current_round_backup = current_leg + 1;
  ++current_leg;
  // A race begins with rounds to go, whatever the button said at the end of the last one.
  if (current_leg == 1) set_next_round_label(next_round_tr);
  return true;
}

void Functions::spawn_round_legs(bool finish_line, bool elim_line) {
  MapEditor* r = game_root();
  if (!r) return;
  // The first round's tracks are drawn by the loaders themselves. From the second round on they
  // are redrawn here, as many as were selected before.
  if (current_leg >= 2) get_random_tracks(static_cast<int64_t>(sel_tracks_ids.size()), true);
  // Legs are gathered in a new array, so the lines appended below do not end up in the legs slot.
  // The lines come last so that they follow the tracks.
  engine::Array legs;
  if (auto s = r->category_slot(m::kSlotLegs)) legs.assign(s->begin(), s->end());
  if (finish_line)
    if (engine::Value fin = slot_front(*r, m::kSlotFinishLine); !fin.is_nil()) legs.push_back(fin);
  if (elim_line)
    if (engine::Value el = slot_front(*r, m::kSlotElimLine); !el.is_nil()) legs.push_back(el);
  r->spawn_objs_on_event(engine::Value(std::move(legs)), true, false, false, engine::Value(),
                         leg_start(), leg_step(), engine::Value());
}

engine::Array Functions::spawn_remaining_marbles() {
  engine::Array taken;
  MapEditor* r = game_root();
  if (!r) return taken;
  auto roster = r->category_slot(m::kSlotRoster);
  const engine::Array& remaining = rem_marbles_ids.items();
  if (roster) {
    if (is_teams) {
      // On a continued race item 4 of each team is counted afresh below, so it has to start from
      // zero.
      if (continue_last_race)
        for (engine::Value& team : teams.array_ref())
          if (team.size() > 4) team.array_ref()[4] = 0;
      // A marble listed n times in the roster races as often as its id is listed.
      engine::Array left = remaining;
      for (const engine::Value& entry : *roster) {
        // Each match uses up one id. With a, a, b remaining and a roster of a, a, b, c, the
        // entries a, a, b are taken and c stays out.
        auto it = std::find(left.begin(), left.end(), engine::Value(entry_marble_id(entry)));
        if (it == left.end()) continue;
        left.erase(it);
        taken.push_back(entry);
        if (continue_last_race) {
          const engine::Value id(entry_marble_id(entry));
          engine::Array& list = teams.array_ref();
          for (engine::Value& team : list)
            if (team.size() > 4 && holds(team[3].items(), id)) {
              team.array_ref()[4] = team[4].as_int() + 1;
              break;
            }
        }
      }
    } else {
      // Without teams an id may match just once: an entry equal to one already taken is left out,
      // so a marble repeated in the roster races a single time.
      for (const engine::Value& entry : *roster)
        if (holds(remaining, engine::Value(entry_marble_id(entry))) && !holds(taken, entry))
          taken.push_back(entry);
    }
  }
  for (int slot : {m::kSlotRacing, m::kSlotFinished})
    if (auto s = r->category_slot(slot)) s->clear();
  // The spawn gets its own array, so whatever it does to the order leaves the list returned to
  // round_change alone.
  if (!taken.empty())
    r->spawn_objs_on_event(engine::Value(engine::Array(taken)), true, true, true, engine::Value(),
                           kMixerSpawn, {}, engine::Value(m::kCatRacing));
  return taken;
}

// Runs after open_round, so current_leg already names the new round. The order of the steps
// matters: step 1 must read the racing slot before step 3 removes the marbles and step 5 refills
// the slot, and step 7 picks from the marbles step 5 spawned.
void Functions::round_change() {
  MapEditor* r = game_root();
  engine::NodeTree* t = tree();
  if (!r || !t) return;
  engine::Random& rnd = engine::global_random();
  // Time since the marbles were released, as play_spots_left_anim sets start_time at that moment.
  // It is taken once so that every straggler gets the same value.
  const int64_t now = race_clock_msec() - start_time;

  // 1. The marbles still racing did not make it: one shared time, in random order.
  if ((race_mode == 2 || race_mode == 4) && !is_teams && !continue_last_race) {
    engine::Array left;
    if (auto racing = r->category_slot(m::kSlotRacing))
      for (const engine::Value& it : *racing)
        if (PlacedObject* b = marble_of(it); b && !b->is_queued_for_deletion())
          left.push_back(engine::Value(static_cast<engine::Object*>(b)));
    rnd.shuffle(left);
    // The records belong to the round just finished, hence current_leg - 1.
    engine::Array& prev = leg_list(current_leg - 1);
    for (const engine::Value& v : left) {
      auto* b = dynamic_cast<PlacedObject*>(v.as_object());
      if (!b) continue;
      // A marble already listed (it crossed after the spots were taken) keeps its record.
      bool listed = false;
      // Item 3 of a record is the saved id. Shorter records have no id to compare and are passed
      // over.
      for (const engine::Value& rec : prev)
        listed = listed || (rec.size() > 3 && rec[3] == b->saved_id);
      if (listed) continue;
      prev.push_back(engine::Value(engine::Array{engine::Value(shown_colour(*b)),
                                                 engine::Value(shown_name(*b)), engine::Value(now),
                                                 b->saved_id}));
    }
  }

  // 2. The timed modes' own items.
  if (race_mode == 4) del_marbles_ids_bu.array_ref().clear();
  if (race_mode == 5) {
    // The time shrinks only if btb_was_elim was not set and the race is not being continued. The
    // flag is cleared right after, so it holds back a single round change.
    if (!btb_was_elim && !continue_last_race)
      rel_time_left = release_time_after_round(rel_time_left);
    btb_was_elim = false;
    btb_elim_marbles_ids.array_ref().clear();
  }

  // 3. The last round goes, with every wait it left pending.
  drop_round_waits();
  del_spawned_objs_and_reset_mixer();
  // Points mode does not call spawn_remaining_marbles, which empties both slots for the other
  // modes, so they are emptied here. The score copies are deep so that points of the coming round
  // leave them unchanged.
  if (race_mode == 3) {
    if (is_teams)
      scoreboard_teams_backup = scoreboard_teams.deep_copy();
    else
      scoreboard_backup = scoreboard.deep_copy();
    pts_elim_marbles_bu = pts_elim_marbles.deep_copy();
    for (int slot : {m::kSlotRacing, m::kSlotFinished})
      if (auto s = r->category_slot(slot)) s->clear();
  }

  // 4. Panels of the last round.
  if (race_mode != 3 && !continue_last_race && panel_shown_or_moving(m::kElimPanel))
    slide_out(m::kElimPanel);
  if (race_mode == 5)
    if (auto* cam = dynamic_cast<engine::Drawable*>(r->camfollow)) cam->set_position({});

  // 5. The marbles of this round.
  engine::Array spawned;
  // Points mode draws on the whole roster and drops a marble only when pts_elim is on and it has
  // been eliminated. The other modes go by rem_marbles_ids.
  if (race_mode == 3) {
    if (auto roster = r->category_slot(m::kSlotRoster))
      for (const engine::Value& entry : *roster)
        if (!pts_elim || !points_eliminated(entry_marble_id(entry))) spawned.push_back(entry);
    if (!spawned.empty())
      r->spawn_objs_on_event(engine::Value(engine::Array(spawned)), true, true, true,
                             engine::Value(), kMixerSpawn, {}, engine::Value(m::kCatRacing));
  } else {
    spawned = spawn_remaining_marbles();
  }

  // 6. The follow camera rides the camera path from its start.
  if (auto* path = dynamic_cast<PathObject*>(r->objects ? r->objects->find_child(m::kCameraPath)
                                                        : nullptr)) {
    if (engine::Node* rider = path->rider()) {
      hang_follow_camera(rider);
      if (auto* cam = dynamic_cast<engine::Camera*>(r->camfollow)) cam->make_current();
    }
    r->update_anim_tween(path->path_tween(), "reset", false);
  }

  // 7. A player whose marble is out backs one of this round's marbles.
  if (auto player = r->category_slot(m::kSlotPlayer)) {
    // With no marble picked the id is empty. In the modes that use rem_marbles_ids it then counts
    // as out unless the list holds an empty id, and the player is given a marble.
    const std::string pid = player->empty() ? std::string() : entry_marble_id(player->front());
    const bool out = race_mode == 3 ? pts_elim && points_eliminated(pid)
                                    : !holds(rem_marbles_ids.items(), engine::Value(pid));
    // An empty list would make the upper bound of the random index -1, so the pick is left
    // unchanged when nothing was spawned.
    if (out && !spawned.empty()) {
      const engine::Value& pick = spawned[static_cast<size_t>(
          rnd.randi_range(0, static_cast<int64_t>(spawned.size()) - 1))];
      const engine::Value& v = pick.is_array() && pick.size() > 0 ? pick[0] : pick;
      player->clear();
      // Slot entries are arrays with the marble first, so the bare marble taken from the pick is
      // wrapped again.
      player->push_back(engine::Value::array({v}));
    }
  }

  // 8. The countdown of this round.
  if (TrackTimer* cd = countdown(*this)) {
    cd->set_paused(false);
    cd->start_timer(cd->waittime);
  }
}

// ---- the loaders ------------------------------------------------------------------------------

void Functions::load_elimination_round() {
  if (!open_round()) return;
  const int64_t n = roster_size();
  if (current_leg == 1) {
    // Everyone races the first round; a list left from an earlier race would shrink it.
    if (!continue_last_race) rem_marbles_ids.array_ref().clear();
    final_round = elim_final_round(n, elim_per_round);
    if (race_results.size() == 0)
      for (int64_t i = 0; i < final_round; ++i)
        race_results.array_ref().push_back(engine::Value(engine::Array{}));
    if (sel_tracks_ids.size() == 0 || random_tracks)
      get_random_tracks(static_cast<int64_t>(sel_tracks_ids.size()));
  } else if (current_leg <= final_round) {
    // Must come before spawn_round_legs, because the round change deletes spawned objects.
    round_change();
  }
  if (current_leg <= final_round) {
    // Only the final round gets the finish line, while the elimination line is spawned in every
    // round.
    const bool last = current_leg == final_round;
    spawn_round_legs(last, true);
    if (last)
      move_missing_parts_end_line(true);
    else
      move_missing_parts_end_line(false, "finish line elim");
    // Comes after the round change so that the counter uses the current round and the remaining
    // list.
    set_spots_counter();
    if (current_leg == 1) {
      if (MapEditor* r = game_root())
        if (auto player = r->category_slot(m::kSlotPlayer); player && !player->empty())
          selected_marble = engine::Value(engine::Array(player->front().items()));
    }
  }
  disable_marbles_col();
}

void Functions::load_points_round() {
  if (!open_round()) return;
  if (auto* table = dynamic_cast<engine::Drawable*>(results_table())) table->set_visible(false);
  if (current_leg == 1) {
    if (sel_tracks_ids.size() == 0 || random_tracks)
      get_random_tracks(static_cast<int64_t>(sel_tracks_ids.size()));
  } else if (current_leg <= rounds) {
    round_change();
  }
  if (current_leg <= rounds) {
    spawn_round_legs(true, false);
    move_missing_parts_end_line();
  }
  disable_marbles_col();
}

void Functions::load_beat_the_clock_round() {
  if (!open_round()) return;
  if (current_leg == 1) {
    final_round = 2;  // the clock grants further rounds while the race goes on
    // A continued race arrives with its records already filled, and those are kept.
    if (race_results.size() == 0)
      race_results.array_ref().push_back(engine::Value(engine::Array{}));
    t_left_backup = time_left;
    if (sel_tracks_ids.size() == 0 || random_tracks)
      get_random_tracks(static_cast<int64_t>(sel_tracks_ids.size()));
  } else if (current_leg <= final_round) {
    round_change();
  }
  timed_round_loaded();
  if (current_leg <= final_round) {
    spawn_round_legs(true, false);
    move_missing_parts_end_line();
  }
  disable_marbles_col();
}

void Functions::load_beat_the_boss_round() {
  if (!open_round()) return;
  // There is always a next round until the race is decided.
  if (static_cast<int64_t>(race_results.size()) < current_leg) {
    // Keeps final_round one ahead of the race: round 1 with no records adds a list and sets it to
    // 2, round 2 then sets it to 3. If the list for this round already exists, final_round stays
    // as it is.
    race_results.array_ref().push_back(engine::Value(engine::Array{}));
    final_round = current_leg + 1;
  }
  if (current_leg == 1) {
    // Filled from the marbles on the track only when empty, so a list restored for a continued
    // race is kept.
    if (rem_marbles_ids.size() == 0)
      for (PlacedObject* b : racing_marbles())
        rem_marbles_ids.array_ref().push_back(engine::Value(b->saved_id_text()));
    rel_t_left_backup = rel_time_left;
    if (sel_tracks_ids.size() == 0 || random_tracks)
      get_random_tracks(static_cast<int64_t>(sel_tracks_ids.size()));
  } else if (current_leg <= final_round) {
    round_change();
  }
  timed_round_loaded();
  if (current_leg <= final_round) {
    spawn_round_legs(true, false);
    move_missing_parts_end_line();
  }
  disable_marbles_col();
}

}  // namespace game
