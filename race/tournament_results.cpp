// The tournament's results: the end of a match handed to the bracket, the winner moving on,
// the semi-final losers meeting for third place, the podium after the final, and the way back
// to the track list between two matches.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/rich_text.h"
#include "race/functions.h"
#include "race/records.h"
#include "race/tournament.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"

namespace game {

namespace m = game::menu;

namespace {

// Turns a finished race into the next step of the bracket. hand_match_to_bracket names the winner
// with match_winner_id and passes it to update_bracket, which puts the winning side into the next
// stage's list in `tour_matches` and gathers the third-place sides and the podium; the panel's
// continue button later moves the counters and leads to open_next_match. The 1-based
// `tour_current_stage` and `tour_current_match` choose the match unless the panel's
// `is_3rd_place_match` is set, so the winner has to be worked out before update_bracket changes
// that flag. With teams a side is an index into `teams`, otherwise a marble id.
std::string text_of(const engine::Value& id) {
  return id.is_string() ? id.as_string() : id.to_string();
}

// A side's id against a race's id: team indexes as whole numbers (a record may hold one as
// a real), marble ids as texts.
bool same_side(const engine::Value& a, const engine::Value& b, bool teams) {
  if (teams) return a.is_number() && b.is_number() && a.as_int() == b.as_int();
  // A nil id matches nothing, so a race without a podium ends in the fallback of match_winner_id.
  return !a.is_nil() && !b.is_nil() && text_of(a) == text_of(b);
}

// The first of `sides` that is `id`, or sides.end().
std::vector<engine::Value>::const_iterator find_side(const std::vector<engine::Value>& sides,
                                                     const engine::Value& id, bool teams) {
  return std::find_if(sides.begin(), sides.end(),
                      [&](const engine::Value& s) { return same_side(s, id, teams); });
}

}  // namespace

void Functions::bind_tournament(engine::ClassInfo& c) {
  // A call by name may leave arguments out: the stage then is the current one and the match is not
  // the one for third place.
  c.method<Functions>("update_bracket", [](Functions& f, const engine::Args& a) {
    f.update_bracket(a.size() > 0 ? a[0] : engine::Value(),
                     a.size() > 1 ? a[1].as_int(f.tour_current_stage) : f.tour_current_stage,
                     a.size() > 2 && a[2].as_bool());
    return engine::Value();
  });
  run_target(c, "restore_bracket_textures", &Functions::restore_bracket_textures);
  c.method<Functions>("get_tour_match_team_names", [](Functions& f, const engine::Args&) {
    return f.get_tour_match_team_names();
  });
  c.method<Functions>("get_ad_reward", [](Functions& f, const engine::Args& a) {
    f.get_ad_reward(a.size() > 0 && a[0].as_bool());
    return engine::Value();
  });
  c.method<Functions>("_on_marble_entered", [](Functions& f, const engine::Args& a) {
    if (!a.empty()) f._on_podium_marble_entered(dynamic_cast<engine::Node*>(a[0].as_object()));
    return engine::Value();
  });
}

// ---- who is who -----------------------------------------------------------------------------

std::string Functions::player_marble_id() const {
  return selected_marble.is_array() && selected_marble.size() > 0 ? entry_marble_id(selected_marble)
                                                                  : std::string();
}

PlacedObject* Functions::marble_by_id(const std::string& marble_id) const {
  MapEditor* r = game_root();
  auto all = r ? r->category_slot(m::kSlotMarbles) : engine::Value::ArrayRef();
  if (!all || marble_id.empty()) return nullptr;
  for (const engine::Value& e : *all)
    if (entry_marble_id(e) == marble_id) return records::marble_of(e);
  return nullptr;
}

int64_t Functions::entry_team(const engine::Value& entry) const {
  const engine::Value id(entry_marble_id(entry));
  const engine::Array& list = teams.items();
  // Element 3 of a team is its list of marble ids. The result is the team's place in `teams`, the
  // index by which sides are compared; -1 means the marble is in no team.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].size() > 3)
      for (const engine::Value& v : list[i][3].items())
        if (v == id) return static_cast<int64_t>(i);
  return -1;
}

PlacedObject* Functions::team_leader(const engine::Value& team) const {
  if (!team.is_array() || team.size() <= 3 || !team[3].is_array() || team[3].size() == 0)
    return nullptr;
  return marble_by_id(text_of(team[3][0]));
}

engine::Array Functions::team_entries(const engine::Value& team,
                                      const engine::Array& roster) const {
  engine::Array out;
  if (!team.is_array() || team.size() <= 3) return out;
  // Entries come out in roster order, not in the team's order, and the break keeps an id listed
  // twice from adding its entry twice.
  for (const engine::Value& e : roster) {
    const engine::Value id(entry_marble_id(e));
    for (const engine::Value& v : team[3].items())
      if (v == id) {
        out.push_back(e);
        break;
      }
  }
  return out;
}

std::vector<int64_t> Functions::match_teams(const engine::Value& match) const {
  std::vector<int64_t> out;
  for (const engine::Value& e : tour_flat_entries(match)) {
    // Teams are listed in order of first appearance and entries without a team are left out:
    // entries of teams 2, 2, 0, 0 give 2, 0.
    const int64_t t = entry_team(e);
    if (t >= 0 && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
  }
  return out;
}

engine::Value Functions::current_match() const {
  // The third-place match is looked for before the counters are read, as they already point to the
  // final while it is raced.
  if (is_3rd_place_match()) return tour_3rd_place;
  if (tour_current_stage < 1 || static_cast<size_t>(tour_current_stage) > tour_matches.size())
    return {};
  const engine::Value& stage = tour_matches[static_cast<size_t>(tour_current_stage - 1)];
  if (tour_current_match < 1 || static_cast<size_t>(tour_current_match) > stage.size()) return {};
  return stage[static_cast<size_t>(tour_current_match - 1)];
}

engine::Value Functions::get_tour_match_team_names() const {
  engine::Array names;
  std::vector<int64_t> seen;
  for (const engine::Value& e : roster_list()) {
    const int64_t t = entry_team(e);
    if (t < 0 || std::find(seen.begin(), seen.end(), t) != seen.end()) continue;
    seen.push_back(t);
    const engine::Value& team = teams[static_cast<size_t>(t)];
    names.push_back(team.size() > 1 ? team[1] : engine::Value(""));
    if (names.size() == 2) break;
  }
  return engine::Value(std::move(names));
}

// ---- the end of a match ---------------------------------------------------------------------

engine::Value Functions::match_winner_id() {
  const engine::Value match = current_match();
  std::vector<engine::Value> sides;
  if (is_teams) {
    for (int64_t t : match_teams(match)) sides.push_back(engine::Value(t));
  } else {
    for (const engine::Value& e : tour_flat_entries(match))
      sides.push_back(engine::Value(entry_marble_id(e)));
  }
  const engine::Value first =
      podium_marbles_ids.size() > 0 ? podium_marbles_ids[0] : engine::Value();
  // The side's own id is returned rather than the podium's, so a team index held as a real goes on
  // to the bracket as a whole number.
  if (auto at = find_side(sides, first, is_teams); at != sides.end()) return *at;
  if (sides.empty()) {
    engine::log_line("tournament: the match of stage " + std::to_string(tour_current_stage) +
                     " has no sides; the race's winner " + text_of(first) + " moves on");
    return first.is_nil() ? engine::Value("") : first;
  }
  engine::log_line("tournament: the race's podium names no side of the match (" + text_of(first) +
                   "); its first side " + text_of(sides[0]) + " moves on");
  // The first side stands in, so the bracket moves on even when the podium does not fit the match.
  return sides[0];
}

void Functions::hand_match_to_bracket() {
  MapEditor* r = game_root();
  if (r)
    if (auto* layer = dynamic_cast<engine::Drawable*>(r->objects)) layer->set_visible(false);
  slide_out(race_mode == 1 ? m::kClassicContinue : m::kNextRound);
  slide_out(m::kRaceButtons);
  if (auto* table = dynamic_cast<engine::Drawable*>(results_table())) table->set_visible(false);
  // The arguments are worked out while `is_3rd_place_match` still holds; update_bracket clears it.
  update_bracket(match_winner_id(), tour_current_stage, is_3rd_place_match());
}

void Functions::update_bracket(const engine::Value& winner, int64_t stage, bool third_place_ended) {
  TournamentBracket* panel = bracket_panel();
  if (third_place_ended) {
    // 1. The winner of the match for third place is the third on the podium.
    if (panel) {
      panel->is_3rd_place_match = false;
      panel->third_place_ended = true;
    }
    // This goes in before the final's ids; the reversal after the final turns it into the third
    // place.
    tour_podium_ids.array_ref().push_back(winner);
  } else if (stage >= 1 && stage <= 5) {
    // 2. The sides of the match just raced: an entry each, or a team's entries each.
    const engine::Array entries = tour_flat_entries(current_match());
    std::vector<engine::Value> side_ids;
    std::vector<engine::Value> sides;
    for (const engine::Value& e : entries) {
      engine::Value sid =
          is_teams ? engine::Value(entry_team(e)) : engine::Value(entry_marble_id(e));
      // Entries of one team join one side wherever they stand in the flat list; without teams each
      // entry is a side of its own.
      auto at = std::find(side_ids.begin(), side_ids.end(), sid);
      if (is_teams && at != side_ids.end()) {
        sides[static_cast<size_t>(at - side_ids.begin())].array_ref().push_back(e);
        continue;
      }
      side_ids.push_back(sid);
      sides.push_back(is_teams ? engine::Value(engine::Array{e}) : e);
    }
    auto won = find_side(side_ids, winner, is_teams);
    if (won == side_ids.end() && !sides.empty()) {
      engine::log_line("tournament: " + text_of(winner) + " is no side of the match; " +
                       text_of(side_ids[0]) + " moves on");
      won = side_ids.cbegin();
    }
    // A match without sides gives w = 0 with nothing in `sides`, which is why uses of `sides[w]`
    // test the size first.
    const size_t w = static_cast<size_t>(won - side_ids.cbegin());
    // `stage` counts from 1, so used as an index it names the list of the stage after. A result of
    // stage 3 goes into list 3, which is stage 4.
    while (tour_matches.size() <= static_cast<size_t>(stage))
      tour_matches.array_ref().push_back(engine::Value(engine::Array{}));
    engine::Array& next = tour_matches.array_ref()[static_cast<size_t>(stage)].array_ref();
    // A new match opens when the last has two sides: the first two winners meet in match 0, the
    // third opens match 1. A team is added as one nested list, so the size counts sides, not
    // marbles.
    if (next.empty() || next.back().size() >= 2) next.push_back(engine::Value(engine::Array{}));
    if (w < sides.size()) next.back().array_ref().push_back(sides[w]);
    const std::string me = player_marble_id();
    for (size_t i = 0; i < sides.size(); ++i) {
      if (i == w) continue;
      // With teams, index 0 counts as the player's side; otherwise the selected marble decides.
      // Losing sets the stage reached to the one just raced.
      const bool mine =
          is_teams ? side_ids[i] == engine::Value(int64_t{0}) : text_of(side_ids[i]) == me;
      if (mine) tour_player_reached_stage = stage;
    }
    if (panel && w < sides.size()) {
      const int64_t t = is_teams ? side_ids[w].as_int(-1) : -1;
      PlacedObject* picture = !is_teams ? records::marble_of(sides[w])
                              : t >= 0 && static_cast<size_t>(t) < teams.size()
                                  ? team_leader(teams[static_cast<size_t>(t)])
                                  : nullptr;
      panel->fill_next_slot(static_cast<int>(stage), picture);
    }
    // 3. The semi-final losers meet for third place; the final fills the podium.
    if (stage == 4) {
      for (size_t i = 0; i < sides.size(); ++i)
        if (i != w) tour_3rd_place.array_ref().push_back(sides[i]);
      // The first semi-final leaves one loser here and the second makes two, which turns the next
      // race into the match for third place.
      if (tour_3rd_place.size() >= 2 && panel) panel->is_3rd_place_match = true;
    } else if (stage == 5 && w < sides.size()) {
      for (size_t i = 0; i < sides.size(); ++i)
        if (i != w) {
          tour_podium_ids.array_ref().push_back(side_ids[i]);
          break;
        }
      tour_podium_ids.array_ref().push_back(side_ids[w]);
      // With third C, loser B and winner A the list grows to C, B, A and is turned into A, B, C,
      // best first. Without a match for third place it is just A, B.
      std::reverse(tour_podium_ids.array_ref().begin(), tour_podium_ids.array_ref().end());
      if (is_teams ? side_ids[w] == engine::Value(int64_t{0}) : text_of(side_ids[w]) == me)
        tour_player_reached_stage = 5;
    }
  }
  // 4. The pairings are fixed from the first result on: shuffling now would throw the
  // played matches away.
  if (panel) {
    panel->show_randomize(false);
    // This has to be set before the panel is shown: _on_visibility_changed would otherwise refill
    // the first stage and empty `tour_matches`.
    panel->bracket_updated = true;
    panel->set_visible(true);
  }
}

void Functions::open_next_match() {
  current_menu = 5;
  MapEditor* r = game_root();
  if (!r) return;
  // hand_match_to_bracket hid this layer for the bracket.
  if (auto* layer = dynamic_cast<engine::Drawable*>(r->objects)) layer->set_visible(true);
  if (ObjLabel* next = rider_label(m::kNextRound); next && next->label_text == continue_tr)
    set_label(next, next_round_tr);
  // Fired as an event, not tapped: a tap's guards (the cooldown, the note label, a pointer
  // in view) would drop it.
  if (auto* tracks = dynamic_cast<PathObject*>(hud_object(m::kTracksMenu));
      tracks && tracks->rider())
    r->check_update_on_event(Event::Click, tracks->rider(), nullptr);
  show_loading_label(false);
}

}  // namespace game
