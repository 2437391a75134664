// Beat the clock and beat the boss: the round's clock (from the first finish, or from the
// start in don't explode and beat the boss), its expiry, the early end once every marble is
// in, the explosions of don't explode, the boss, the records these modes keep of a finish and
// the ends of both modes.
#include <algorithm>
#include <map>

#include "engine/anim/tween.h"
#include "engine/audio/sound_player.h"
#include "engine/core/node_tree.h"
#include "engine/core/timer.h"
#include "engine/io/paths.h"
#include "engine/physics/shapes.h"
#include "engine/ui/rich_text.h"
#include "race/functions.h"
#include "race/records.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/trail.h"
#include "runtime/text_format.h"

namespace game {

namespace m = game::menu;

using records::marble_colour;
using records::marble_name;
using records::marble_of;
using records::record;

namespace {

constexpr engine::Vec2 kStartPoint{544, 2804};  // where the boss is released
constexpr double kLastMarbleWait = 0.25;
constexpr double kPanelOutWait = 0.5;  // the time-left panel leaves after the button came
constexpr double kCheckLastPause = 0.7;
constexpr double kExplodeScale = 4.3, kExplodeGrow = 1.25, kExplodeFade = 7.0;
constexpr engine::Color kGrey{0.5, 0.5, 0.5, 1}, kWhite{1, 1, 1, 1}, kRed{1, 0, 0, 1};
constexpr int64_t kAchievementRoster = 14, kAchievementRounds = 10;

// The marble colour as the lists keep it: the first trail colour, else the picture's tint.
std::string marble_hex(const PlacedObject& b) {
  // A trail with no colours falls through to the sprite's tint, and a marble without a sprite
  // counts as opaque white, so there is a colour string to show in either case.
  if (Trail* t = b.trail_node(); t && t->colors.size() > 0) return t->colors[0].to_string();
  return color_hex(b.sprite() ? b.sprite()->modulate() : engine::Color{1, 1, 1, 1});
}

// The time may be an empty string for a marble that never came in. The rest of the code reads
// these records by position: index 2 is the time and index 3 the id.
engine::Value marble_record(const PlacedObject& b, engine::Value time) {
  return record(marble_colour(b), marble_name(b), std::move(time), b.saved_id);
}

// The live marbles of a slot, in slot order.
std::vector<PlacedObject*> slot_marbles(const MapEditor* r, int slot) {
  std::vector<PlacedObject*> out;
  // A null root or an unset slot gives an empty list, so callers can test empty() without checking
  // the root first. Marbles queued for deletion are left out even while the slot still holds them.
  auto s = r ? r->category_slot(slot) : engine::Value::ArrayRef();
  if (!s) return out;
  for (const engine::Value& it : *s)
    if (PlacedObject* b = marble_of(it); b && !b->is_queued_for_deletion()) out.push_back(b);
  return out;
}

// Only an integer counts as a time. Records of marbles still out carry an empty string at index 2,
// so a time of 0 is still a time.
bool has_time(const engine::Value& rec) { return rec.size() > 2 && rec[2].is_int(); }

// A marble recorded after the places were taken: its record without time gets the time, else
// the record is appended. `keep_time_order` re-sorts the list (timed first, by time) when a
// record without time received one.
void record_late(engine::Array& list, engine::Value rec, bool keep_time_order) {
  // Matching is by id at index 3, and only a record still without time is filled. With A at 5000,
  // B and C untimed, C arriving at 7000 gives A, C, B when keep_time_order is set. A record that
  // is appended instead stays at the end, unsorted.
  for (engine::Value& r : list)
    if (r.size() > 3 && r[3] == rec[3] && !has_time(r)) {
      r.array_ref()[2] = rec[2];
      if (keep_time_order) std::stable_sort(list.begin(), list.end(), sort_time_results);
      return;
    }
  list.push_back(std::move(rec));
}

bool lists_id(const engine::Array& list, const engine::Value& id) {
  for (const engine::Value& r : list)
    if (r.size() > 3 && r[3] == id) return true;
  return false;
}

}  // namespace

// ---- the clock ---------------------------------------------------------------------------

void Functions::connect_clock() {
  // The timeout goes through clock_ran_out rather than straight to the expiry handler, because
  // that handler tells a real expiry from an early end by the clock state set there.
  if (engine::Timer* clock = timer("Timer_BeatTheClock"))
    clock->connect(
        "timeout", [this](const engine::Args&) { clock_ran_out(); }, 0, id());
  MapEditor* r = game_root();
  if (auto* tw = r ? dynamic_cast<engine::Tween*>(r->tweenexplode) : nullptr)
    tw->connect(
        "tween_completed",
        [this](const engine::Args& a) {
          if (a.size() > 1) _on_TweenExplode_tween_completed(a[0].as_object(), a[1].to_string());
        },
        0, id());
}

double Functions::clock_seconds_left() const {
  engine::Timer* clock = timer("Timer_BeatTheClock");
  return clock ? clock->time_left() : 0;
}

void Functions::show_round_clock() {
  slide_in(m::kTimeLeft);
  ObjLabel* label = rider_label(m::kTimeLeft);
  // Beat the boss counts down rel_time_left, the other mode time_left. The label stays grey while
  // the clock is idle, and start_clock turns it white.
  set_label(label, time_left_text(race_mode == 5 ? rel_time_left : time_left));
  if (label) label->set_modulate(kGrey);
  clock_state = Clock::Idle;
  if (race_mode == 5 || dontexplode) {
    // The round's time starts with the round: the start stamps `start_time` now.
    start_clock(race_mode == 5 ? rel_time_left : time_left);
    // This must follow start_clock, which has just computed the offset from a start_time that the
    // round has not stamped yet. A clock that begins with the round has offset 0.
    started_timer_time = 0;
    if (PathObject* elim = dynamic_cast<PathObject*>(hud_object(m::kElimPanel));
        elim && elim->rider())
      if (auto* list = elim->rider()->find_child_of<engine::RichText>("RichTextLabel"))
        list->clear();
  }
}

void Functions::start_clock(double seconds) {
  // Keeps how far into the round the clock began, in milliseconds: a round started at 10000 whose
  // clock starts at 52000 gives 42000. Callers that know a better value overwrite it right after
  // this call.
  started_timer_time = race_clock_msec() - start_time;
  if (engine::Timer* clock = timer("Timer_BeatTheClock")) {
    clock->one_shot = true;
    // The floor of 0.01 seconds keeps a zero or negative duration away from the timer, so such a
    // clock still runs out almost at once.
    clock->start(std::max(seconds, 0.01));
  }
  clock_state = Clock::Running;
  MapEditor* r = game_root();
  if (auto* p = r ? dynamic_cast<engine::SoundPlayer*>(r->asp_sfxloop) : nullptr) {
    p->set_stream(engine::Paths::data({"audio", "sfx", "timer.wav"}));
    p->play();
  }
  if (ObjLabel* label = rider_label(m::kTimeLeft)) label->set_modulate(kWhite);
}

void Functions::stop_clock() {
  if (engine::Timer* clock = timer("Timer_BeatTheClock")) clock->stop();
  MapEditor* r = game_root();
  if (auto* p = r ? dynamic_cast<engine::SoundPlayer*>(r->asp_sfxloop) : nullptr) p->stop();
  // RanOut survives a stop on purpose of the state: finishes recorded afterwards are still treated
  // as late. Code that wants a fresh round has to set Idle itself, as the restart does.
  if (clock_state == Clock::Running) clock_state = Clock::Idle;
}

void Functions::clock_ran_out() {
  // The state changes before the handler runs, since the handler reads it to choose between the
  // red zero label and a shorter next round.
  if (clock_state == Clock::Running) clock_state = Clock::RanOut;
  _on_Timer_BeatTheClock_timeout();
}

void Functions::end_clock_early() {
  // Stopping first turns Running into Idle, so the handler called after the wait does not see an
  // expiry and shortens the next round's time instead.
  stop_clock();
  engine::NodeTree* t = tree();
  if (!t) return;
  // Owned by the round: a restart or the next round within the wait drops it.
  t->wait(round_owner(), kLastMarbleWait, [this] {
    // The mode is tested again because the callback runs a quarter of a second later, when the
    // race may no longer be in this mode.
    if (race_mode != 4) return;
    if (dontexplode)
      end_btc_dontexplode_round();
    else
      _on_Timer_BeatTheClock_timeout();
  });
}

// ---- expiry ------------------------------------------------------------------------------

void Functions::_on_Timer_BeatTheClock_timeout() {
  if (in_menu) return;
  MapEditor* r = game_root();
  if (!r) return;
  if (auto* p = dynamic_cast<engine::SoundPlayer*>(r->asp_sfxloop)) p->stop();
  // Reached both from the timer and from end_clock_early. Only the first sets RanOut; otherwise
  // the clock was stopped with time to spare.
  if (clock_state == Clock::RanOut) {
    ObjLabel* label = rider_label(m::kTimeLeft);
    set_label(label, "00:00.00");
    if (label) label->set_modulate(kRed);
  } else if (race_mode == 4) {
    // Every marble made it in time: the next round is shorter.
    time_left = release_time_after_round(time_left);
  }
  set_next_round_label(next_round_tr);

  if (race_mode == 5) {
    // The boss enters at the start, as one group of no category.
    r->spawn_objs_on_event(engine::Value(engine::Array{engine::Value::array({m::kBossMarble})}),
                           true, false, true, engine::Value(), kStartPoint, {}, engine::Value());
    slide_out(m::kTimeLeft);
    return;
  }
  if (race_mode != 4) return;
  // In don't explode an expiry costs one marble rather than ending the round. explode_last_marble
  // then decides whether the race is over or the clock starts again.
  if (dontexplode) {
    explode_last_marble();
    return;
  }
  // A round being raced lies below final_round. Ending the race sets the two equal and granting a
  // round raises final_round by one, so a second call after the race was decided changes nothing.
  if (current_leg >= final_round) return;  // decided already

  const std::vector<PlacedObject*> racing = slot_marbles(r, m::kSlotRacing);
  const std::vector<PlacedObject*> finished = slot_marbles(r, m::kSlotFinished);
  engine::Array& leg = leg_list(current_leg);
  const int64_t roster = static_cast<int64_t>(slot_size(m::kSlotRoster));
  bool grant = false;
  if (!is_teams) {
    // At least two marbles must be in for another round. With a single finisher the race ends
    // here: the winner goes into the list first, then those still racing, without a time.
    grant = finished.size() > 1;
    if (!grant) {
      if (first_result_btt.size() > 3) {
        // The copy is deep because the alpha is forced to 1 below, and that change must not reach
        // the stored first result. The size test skips the empty list that stands for no finish
        // yet.
        engine::Value winner = first_result_btt.deep_copy();
        engine::Color c = winner[0].as_color();
        c.a = 1;
        winner.array_ref()[0] = c;
        leg.push_back(winner);
        unlock_if_player_won(winner[3], "a_beattc_c");
      }
      for (PlacedObject* b : racing) leg.push_back(marble_record(*b, engine::Value("")));
      race_ended = true;
      final_round = current_leg;
      set_next_round_label(continue_tr);
      show_race_results(results_table(), static_cast<int64_t>(finished.size()) + 1, roster,
                        static_cast<int64_t>(rem_marbles_ids.size()));
    }
  } else {
    // What counts is distinct teams, not marbles: three finishers all of team 1 leave one entry
    // here, so no further round is granted and the race ends.
    std::vector<int64_t> finished_teams;
    for (PlacedObject* b : finished) {
      const int64_t idx = get_marble_team_idx(b);
      if (std::find(finished_teams.begin(), finished_teams.end(), idx) == finished_teams.end())
        finished_teams.push_back(idx);
    }
    grant = finished_teams.size() > 1;
    // Teams with no marble in time are out, each listed once without time.
    std::vector<int64_t> listed;
    for (PlacedObject* b : racing) {
      const int64_t idx = get_marble_team_idx(b);
      if (idx >= static_cast<int64_t>(teams.size())) continue;
      engine::Value& team = teams.array_ref()[static_cast<size_t>(idx)];
      // A team's entry 4 goes down once for each of its marbles still out, but only when the race
      // goes on. The listing below happens once per team: with three marbles out and entry 5 at 0,
      // the count drops by three and one record is added.
      if (grant && team.size() > 4) team.array_ref()[4] = team[4].as_int() - 1;
      const bool none_in = team.size() > 5 && team[5].as_int() == 0;
      if (none_in && std::find(listed.begin(), listed.end(), idx) == listed.end()) {
        listed.push_back(idx);
        leg.push_back(record(marble_colour(*b), team[1].to_string(), engine::Value(""), idx));
      }
    }
    if (!grant) {
      if (first_result_btt.size() > 3) {
        engine::Value winner = first_result_btt.deep_copy();
        engine::Color c = winner[0].as_color();
        c.a = 1;
        winner.array_ref()[0] = c;
        // The teams that are out were added in the loop above, so the winner is inserted at the
        // front to stand ahead of them. The individual branch gets the same order by adding its
        // winner first.
        leg.insert(leg.begin(), winner);
      }
      race_ended = true;
      final_round = current_leg;
      set_next_round_label(continue_tr);
      const int64_t n = static_cast<int64_t>(finished.size());
      show_race_results(results_table(), n, n, 0);
    }
  }
  if (grant) grant_round(racing);
  slide_in(m::kNextRound);
  slide_out_time_left_later();
}

void Functions::grant_round(const std::vector<PlacedObject*>& out) {
  MapEditor* r = game_root();
  // Opens one more round: final_round moves up, an empty result list is added for it, and the
  // remaining ids become those of the finished slot. The slot must therefore still hold this
  // round's finishers when this runs, while `out` supplies only the names and colours for the
  // elimination panel.
  ++final_round;
  race_results.array_ref().push_back(engine::Value(engine::Array{}));
  engine::Array ids;
  for (PlacedObject* b : slot_marbles(r, m::kSlotFinished)) ids.push_back(b->saved_id);
  rem_marbles_ids = engine::Value(std::move(ids));
  engine::Array entries;
  for (PlacedObject* b : out)
    entries.push_back(engine::Value::array({marble_name(*b), marble_hex(*b)}));
  write_round_elim_list(engine::Value(std::move(entries)));
  slide_in(m::kElimPanel);
}

void Functions::slide_out_time_left_later() {
  if (engine::NodeTree* t = tree())
    t->wait(round_owner(), kPanelOutWait, [this] { slide_out(m::kTimeLeft); });
}

void Functions::unlock_if_player_won(const engine::Value& winner_id,
                                     const std::string& achievement) {
  MapEditor* r = game_root();
  // Requires an individual race with a roster of at least 14 and round 10 or later, so a win in
  // round 9 gives nothing. The winner's id is compared with the node name of the selected marble,
  // so the two must agree; team ids are integers and never match.
  if (is_teams || !r || static_cast<int64_t>(slot_size(m::kSlotRoster)) < kAchievementRoster ||
      current_leg < kAchievementRounds || selected_marble.size() == 0)
    return;
  auto* mine = dynamic_cast<engine::Node*>(selected_marble[0].as_object());
  if (mine && winner_id.is_string() && winner_id.as_string() == mine->name())
    unlock_achievement(achievement);
}

// ---- don't explode -----------------------------------------------------------------------

void Functions::explode_last_marble() {
  MapEditor* r = game_root();
  if (!r) return;
  _on_Timer_CheckLast_timeout();
  auto* last = engine::Object::get<PlacedObject>(last_marble);
  // last_marble is an id, so it is looked up and checked again here. If it no longer names a
  // racing marble, the function leaves without changing the lists or restarting the clock.
  if (!last || !is_racing(last_marble)) return;
  const int64_t time = race_clock_msec() - start_time;

  update_fin_marble_label(nullptr, last, true);
  const engine::Value entry = engine::Value::array({marble_name(*last), marble_hex(*last)});
  engine::Array& exploded = btc_round_elim_m.array_ref();
  // An individual race lists the same name and colour once. A team race keeps repeats, since
  // several marbles may share both.
  if (is_teams || std::find(exploded.begin(), exploded.end(), entry) == exploded.end())
    exploded.push_back(entry);
  if (is_teams) {
    const int64_t idx = get_marble_team_idx(last);
    if (idx < static_cast<int64_t>(teams.size())) {
      engine::Value& team = teams.array_ref()[static_cast<size_t>(idx)];
      if (team.size() > 4) {
        // The team loses one marble, and only when its count reaches 0 is the team itself recorded
        // as out, with the time of this explosion. A team going from 2 to 1 adds no record.
        team.array_ref()[4] = team[4].as_int() - 1;
        if (team[4].as_int() == 0)
          leg_list(current_leg)
              .push_back(record(marble_colour(*last), team[1].to_string(), time, idx));
      }
    }
  }
  // The camera is taken off the marble before the explosion starts, because the marble node is
  // queued for deletion when its fade completes.
  if (r->camfollow && r->camfollow->parent() == last && cam_mode != 4) hang_follow_camera(nullptr);
  // The marble has to leave the slot by hand. It stays alive through the seven-second fade, so
  // slot_marbles would go on counting it and the end tests below would see one racer too many. The
  // loop breaks after the erase because the iterator is no longer valid.
  if (auto racing = r->category_slot(m::kSlotRacing))
    for (auto it = racing->begin(); it != racing->end(); ++it)
      if (marble_of(*it) == last) {
        racing->erase(it);
        break;
      }
  engine::Array& rem = rem_marbles_ids.array_ref();
  if (auto it = std::find(rem.begin(), rem.end(), last->saved_id); it != rem.end()) rem.erase(it);
  // Kept so that a restart of the round can bring the marble back: add_timed_restart_ids reads
  // this list and empties it.
  del_marbles_ids_bu.array_ref().push_back(last->saved_id);
  explode_marble(last);

  // The end tests.
  const std::vector<PlacedObject*> racing = slot_marbles(r, m::kSlotRacing);
  const std::vector<PlacedObject*> finished = slot_marbles(r, m::kSlotFinished);
  bool ended = false;
  if (!is_teams) {
    // The race ends when no more than one marble is left in total, racing or finished. One racing
    // and none finished ends it; one racing and one finished does not, since the racer may still
    // come in.
    if ((racing.size() < 2 && finished.empty()) || (racing.empty() && finished.size() < 2)) {
      ended = true;
      engine::Value winner;
      // A lone racer wins without a time, a lone finisher with the time of its finish. If nobody
      // is left, the winner stays nil and no result list is added, yet the race still ends.
      if (!racing.empty())
        winner = marble_record(*racing.front(), engine::Value(""));
      else if (finished.size() == 1 && first_result_btc.size() > 3)
        winner = first_result_btc;
      if (!winner.is_nil()) {
        race_results.array_ref().push_back(engine::Value(engine::Array{winner}));
        unlock_if_player_won(winner[3], "a_beattc_c");
      }
      race_ended = true;
      final_round = current_leg;
      set_next_round_label(continue_tr);
      show_race_results(results_table(), static_cast<int64_t>(finished.size()) + 1,
                        static_cast<int64_t>(slot_size(m::kSlotRoster)),
                        static_cast<int64_t>(rem_marbles_ids.size()));
    }
  } else {
    ended = one_team_left(time, first_result_btc, false);
  }
  if (ended) {
    slide_in(m::kNextRound);
    slide_out_time_left_later();
    return;
  }
  // The others race on against a fresh clock.
  start_clock(time_left);
  // This only empties the panel. The exploded marbles stay in btc_round_elim_m until the round
  // ends, when they are all written together.
  write_round_elim_list(engine::Value(engine::Array{}));
}

// Ends the race if one team holds all the marbles left, and returns whether it did. Racing {2, 2}
// with finished {2} ends it for team 2 with the given time; finished {2, 3} does not. When nobody
// is racing, the stored first_result supplies the winner. Nothing is changed when it returns
// false.
bool Functions::one_team_left(int64_t time, const engine::Value& first_result, bool boss) {
  MapEditor* r = game_root();
  const std::vector<PlacedObject*> racing = slot_marbles(r, m::kSlotRacing);
  const std::vector<PlacedObject*> finished = slot_marbles(r, m::kSlotFinished);
  auto one_team = [this](const std::vector<PlacedObject*>& list, int64_t& idx) {
    // An empty list is no team at all, so with nobody racing and nobody finished neither branch
    // below applies and the race is not ended here.
    if (list.empty()) return false;
    idx = get_marble_team_idx(list.front());
    for (PlacedObject* b : list)
      if (get_marble_team_idx(b) != idx) return false;
    return true;
  };
  int64_t racing_team = -1, finished_team = -1;
  const bool racing_one = one_team(racing, racing_team);
  const bool finished_one = one_team(finished, finished_team);
  int64_t shown = 0;
  if (racing_one && (finished.empty() || (finished_one && finished_team == racing_team))) {
    if (racing_team >= static_cast<int64_t>(teams.size())) return false;
    race_results.array_ref().push_back(engine::Value(engine::Array{
        record(marble_colour(*racing.back()),
               teams[static_cast<size_t>(racing_team)][1].to_string(), time, racing_team)}));
    shown = static_cast<int64_t>(racing.size());
  } else if (racing.empty() && finished_one) {
    if (first_result.size() > 3)
      race_results.array_ref().push_back(engine::Value(engine::Array{first_result}));
    shown = static_cast<int64_t>(finished.size());
  } else {
    return false;
  }
  race_ended = true;
  final_round = current_leg;
  set_next_round_label(continue_tr);
  if (boss)
    show_race_results(results_table(), 0, 0, 0);
  else
    show_race_results(results_table(), shown, shown, 0);
  return true;
}

void Functions::end_btc_dontexplode_round() {
  if (results_table_shown()) return;
  MapEditor* r = game_root();
  // If marbles exploded, their names are shown and the list is emptied for the next round, leaving
  // the time as it was. Only a round without an explosion makes the next one shorter.
  if (btc_round_elim_m.size() > 0) {
    write_round_elim_list(btc_round_elim_m);
    btc_round_elim_m = engine::Value(engine::Array{});
  } else {
    time_left = release_time_after_round(time_left);
  }
  // With two or more in, the finishers become the field of one more round, as in grant_round. The
  // elimination list has been written above from the explosions instead of from marbles still
  // racing.
  if (slot_size(m::kSlotFinished) > 1) {
    ++final_round;
    race_results.array_ref().push_back(engine::Value(engine::Array{}));
    engine::Array ids;
    for (PlacedObject* b : slot_marbles(r, m::kSlotFinished)) ids.push_back(b->saved_id);
    rem_marbles_ids = engine::Value(std::move(ids));
    set_next_round_label(next_round_tr);
  }
  if (!panel_shown_or_moving(m::kElimPanel)) slide_in(m::kElimPanel);
  slide_in(m::kNextRound);
  slide_out_time_left_later();
}

// Starts the effect but leaves the slots and id lists alone; the caller has to take the marble out
// of them. The node itself goes later, in the tween's completion handler.
void Functions::explode_marble(PlacedObject* marble) {
  MapEditor* r = game_root();
  if (!marble || !r) return;
  // Both changes wait for the end of the physics step.
  marble->set_mode(engine::BodyMode::Static);
  if (auto* shape = dynamic_cast<engine::CollisionShape*>(marble->shape_node()))
    shape->set_disabled(true);
  if (Trail* trail = marble->trail_node()) trail->queue_free();
  if (auto* tw = dynamic_cast<engine::Tween*>(r->tweenexplode)) {
    tw->interpolate_property(marble, "scale", engine::Value(engine::Vec2{1, 1}),
                             engine::Value(engine::Vec2{kExplodeScale, kExplodeScale}),
                             kExplodeGrow, engine::Trans::Quart, engine::Ease::Out);
    // The alpha aims below zero so that the marble disappears well before the tween ends. It
    // passes 0 after two thirds of its travel, which a quart ease-out reaches in about 1.7 of the
    // 7 seconds.
    tw->interpolate_property(marble, "modulate", engine::Value(engine::Color{1, 1, 1, 1}),
                             engine::Value(engine::Color{1, 1, 1, -0.5}), kExplodeFade,
                             engine::Trans::Quart, engine::Ease::Out);
    tw->start();
  }
  // A boom already playing is left to finish rather than cut off and restarted.
  if (auto* p = dynamic_cast<engine::SoundPlayer*>(r->asp_sfx[2]); p && !p->playing()) {
    p->set_stream(engine::Paths::data({"audio", "sfx", "boom.wav"}));
    p->play();
  }
  // The check for the last marble pauses for 0.7 seconds after an explosion. The timer is looked
  // up again in the callback rather than captured, so the callback holds no pointer across the
  // wait.
  if (engine::Timer* check = timer("Timer_CheckLast")) {
    check->stop();
    if (engine::NodeTree* t = tree())
      t->wait(round_owner(), kCheckLastPause, [this] {
        if (engine::Timer* c = timer("Timer_CheckLast")) c->start();
      });
  }
}

void Functions::_on_TweenExplode_tween_completed(engine::Object* obj, const std::string& key) {
  // Two properties are animated and each reports its own end. The scale is done after 1.25
  // seconds, and freeing the marble then would cut off the fade, so only the end of modulate
  // counts.
  if (key != "modulate") return;
  if (auto* n = dynamic_cast<engine::Node*>(obj)) n->queue_free();
}

// ---- beat the boss -----------------------------------------------------------------------

void Functions::end_btb_round() {
  if (results_table_shown()) return;
  // The list is emptied once written, so a second call in the same round does not replace the
  // panel's text.
  if (btb_round_elim_m.size() > 0) {
    write_round_elim_list(btb_round_elim_m);
    btb_round_elim_m = engine::Value(engine::Array{});
  }
  if (!panel_shown_or_moving(m::kElimPanel)) slide_in(m::kElimPanel);
}

void Functions::end_beat_the_boss() {
  MapEditor* r = game_root();
  if (!r) return;
  const std::vector<PlacedObject*> racing = slot_marbles(r, m::kSlotRacing);
  const size_t finished = slot_size(m::kSlotFinished);
  // If nobody finished, the first marble still racing wins without a time and joins the current
  // round's list. Otherwise the stored finish gets a list of its own.
  if (!racing.empty() && finished == 0)
    leg_list(current_leg).push_back(marble_record(*racing.front(), engine::Value("")));
  else if (first_result_btb.size() > 3)
    race_results.array_ref().push_back(engine::Value(engine::Array{first_result_btb}));
  const engine::Array& all = race_results.items();
  // Either branch above adds its record at the end of a list, so the winner is read back as the
  // last record of the last list. The size tests cover a race without any record.
  if (!all.empty() && all.back().size() > 0)
    unlock_if_player_won(all.back()[all.back().size() - 1][3], "a_beattb_c");
  race_ended = true;
  final_round = current_leg;
  set_next_round_label(continue_tr);
  show_race_results(results_table(), static_cast<int64_t>(finished) + 1,
                    static_cast<int64_t>(slot_size(m::kSlotRoster)),
                    static_cast<int64_t>(rem_marbles_ids.size()));
  // The button slides in only if it rests below the screen and is not already moving, so a slide
  // in progress is not started over.
  if (!bracket_showing() && panel_below_and_still(m::kNextRound)) slide_in(m::kNextRound);
}

void Functions::check_end_beat_the_boss_teams() {
  if (!one_team_left(race_clock_msec() - start_time, first_result_btb, true)) return;
  if (!bracket_showing() && panel_below_and_still(m::kNextRound)) slide_in(m::kNextRound);
}

// ---- records of a finish -----------------------------------------------------------------

std::function<void()> Functions::record_timed_finish(const FinishCall& c) {
  PlacedObject& b = *c.marble;
  const bool eliminated = c.eliminated;
  const int64_t place = c.place, time = c.time, team_idx = c.team_idx;
  const bool team_ok = is_teams && team_idx < static_cast<int64_t>(teams.size());
  const std::string name =
      team_ok ? teams[static_cast<size_t>(team_idx)][1].to_string() : marble_name(b);
  // In a team race the record carries the team's index and name instead of the marble's, which is
  // why ids at index 3 are integers there.
  const engine::Value id = is_teams ? engine::Value(team_idx) : b.saved_id;
  const engine::Color colour = marble_colour(b);
  engine::Array& leg = leg_list(current_leg);

  if (race_mode == 4) {
    // Only an idle clock is started, so later finishes leave it alone, whether it is running or
    // has run out. started_timer_time is then set to the finish time, so the offset equals the
    // time in the first result exactly.
    if (!dontexplode && clock_state == Clock::Idle) {
      // The first finish of the round starts the clock.
      first_marble_id_btt = b.saved_id.to_string();
      start_clock(time_left);
      started_timer_time = time;
      first_result_btt = record(colour, name, time, id);
    }
    // Overwritten by each marble that comes in. It is used as the winner only when a single marble
    // or a single team is left.
    if (dontexplode && !eliminated) first_result_btc = record(colour, name, time, id);
    if (is_teams || clock_state != Clock::RanOut) return {};
    // Late: after the clock ran out, in order of time.
    record_late(leg, marble_record(b, time), true);
    // True for the last but one: with 8 marbles left, place 7. The returned work then lists the
    // one still racing without a time, unless the expiry has listed it already.
    if (place != c.num_marbles_left - 1) return {};
    return [this] {
      MapEditor* r = game_root();
      const std::vector<PlacedObject*> racing = slot_marbles(r, m::kSlotRacing);
      if (racing.empty()) return;
      engine::Array& list = leg_list(current_leg);
      if (!lists_id(list, racing.back()->saved_id))
        list.push_back(marble_record(*racing.back(), engine::Value("")));
    };
  }

  // Beat the boss.
  if (is_teams) {
    if (eliminated && team_ok) {
      engine::Value& team = teams.array_ref()[static_cast<size_t>(team_idx)];
      if (team.size() > 4) {
        team.array_ref()[4] = team[4].as_int() - 1;
        if (team[4].as_int() == 0) leg.push_back(record(colour, name, time, id));
      }
    } else if (!eliminated) {
      first_result_btb = record(colour, name, time, id);
    }
  } else if (eliminated) {
    // Eliminations keep the order in which they happen, so the list is not sorted by time here.
    record_late(leg, marble_record(b, time), false);
  } else {
    first_result_btb = record(colour, name, time, id);
  }
  return [this, place] {
    // The round is over only when the racing slot is empty. A first place alone is not enough to
    // go on with, and a race already decided must not get the next-round label.
    if (slot_size(m::kSlotRacing) > 0 || place <= 1 || race_ended) return;
    // Everyone left is in: the round is over with its survivors.
    set_next_round_label(next_round_tr);
    if (panel_below_and_still(m::kNextRound)) slide_in(m::kNextRound);
    if (panel_shown_or_moving(m::kTimeLeft)) slide_out(m::kTimeLeft);
    end_btb_round();
    stop_clock();
  };
}

// ---- the elimination list ------------------------------------------------------------------

void Functions::write_round_elim_list(const engine::Value& entries) {
  auto* panel_path = dynamic_cast<PathObject*>(hud_object(m::kElimPanel));
  engine::Node* rider = panel_path ? panel_path->rider() : nullptr;
  auto* list = rider ? rider->find_child_of<engine::RichText>("RichTextLabel") : nullptr;
  if (!list) return;
  std::vector<std::pair<std::string, std::string>> rows;
  std::map<std::string, std::string> first_colour;
  for (const engine::Value& e : entries.items()) {
    if (e.size() < 2) continue;
    rows.emplace_back(e[0].to_string(), e[1].to_string());
    // emplace keeps the first colour seen for a name, and this runs before the sort. Rows Bob red,
    // Abe blue, Bob green therefore print as Abe blue, Bob red, Bob red.
    first_colour.emplace(rows.back().first, rows.back().second);
  }
  // Byte order of UTF-8 is code-point order: "Abe" before "abe" before "bob".
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  list->clear();
  for (const auto& [name, hex] : rows) {
    engine::Color c{1, 1, 1, 1};
    color_from_hex(first_colour[name], c);
    list->push_color(c);
    // Plain text, never markup: a name is shown as it is.
    list->add_text("- " + name + "\n");
    list->pop();
  }
}

// ---- restart ---------------------------------------------------------------------------------

void Functions::restart_timed_round() {
  btb_was_elim = false;
  stop_clock();
  // Needed after stop_clock, which leaves RanOut as it is. Without it, finishes in the repeated
  // round would count as late and the first of them would not start the clock.
  clock_state = Clock::Idle;
  // The round is raced again: any round granted or winner listed during it goes, and the
  // round after it is again the planned last one.
  engine::Array& all = race_results.array_ref();
  // Cuts the lists granted or added after this round. In round 3 with four lists the fourth goes,
  // and final_round becomes 4.
  if (current_leg >= 1 && static_cast<int64_t>(all.size()) > current_leg)
    all.resize(static_cast<size_t>(current_leg));
  final_round = current_leg + 1;
  btc_round_elim_m = engine::Value(engine::Array{});
  if (panel_shown_or_moving(m::kTimeLeft)) slide_out(m::kTimeLeft);
}

void Functions::add_timed_restart_ids(engine::Array& ids) {
  if (race_mode == 4 && dontexplode) {
    for (const engine::Value& id : del_marbles_ids_bu.items()) ids.push_back(id);
    // Emptied once handed over, so a second restart does not return the same marbles twice.
    del_marbles_ids_bu = engine::Value(engine::Array{});
  }
  if (race_mode != 5) return;
  engine::Array& rem = rem_marbles_ids.array_ref();
  for (const engine::Value& id : btb_elim_marbles_ids.items()) {
    // Marbles the boss eliminated go to the restart and also back among the remaining ids. In an
    // individual race an id already there is not added again.
    ids.push_back(id);
    // A team race lists a marble once for every time it races.
    if (is_teams || std::find(rem.begin(), rem.end(), id) == rem.end()) rem.push_back(id);
  }
  btb_elim_marbles_ids = engine::Value(engine::Array{});
  btb_round_elim_m = engine::Value(engine::Array{});
  MapEditor* r = game_root();
  if (auto* cam = r ? dynamic_cast<engine::Drawable*>(r->camfollow) : nullptr)
    cam->set_position({});
}

// ---- the round loaders' mode specifics -------------------------------------------------------

void Functions::timed_round_loaded() {
  // A continued race keeps its remaining and deleted ids even in round 1. For a new race only beat
  // the boss fills the remaining ids from the field; otherwise they start empty and are set when a
  // round is granted.
  if (current_leg == 1 && !continue_last_race) {
    // A new race: nothing of an earlier one decides this one.
    race_ended = false;
    del_marbles_ids_bu = engine::Value(engine::Array{});
    engine::Array ids;
    if (race_mode == 5)
      for (PlacedObject* m : racing_marbles()) ids.push_back(m->saved_id);
    rem_marbles_ids = engine::Value(std::move(ids));
  }
  // A winner comes only from the round being decided.
  first_result_btc = engine::Value(engine::Array{});
  first_result_btb = engine::Value(engine::Array{});
  first_result_btt = engine::Value(engine::Array{});
  btc_round_elim_m = engine::Value(engine::Array{});
  btb_round_elim_m = engine::Value(engine::Array{});
  clock_state = Clock::Idle;
}

}  // namespace game
