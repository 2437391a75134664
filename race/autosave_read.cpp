// The typed whitelist the race autosave is read through: the key table with each key's type
// and range, then the checks that the race it describes can go on with the marbles the
// player has now. Only a file that passes them all is handed on.
#include <algorithm>
#include <functional>

#include "engine/core/log.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "race/autosave.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/placed_base.h"
#include "runtime/settings_store.h"

namespace game {

namespace m = game::menu;
using engine::Array;
using engine::Value;

std::string race_autosave_path() { return engine::Paths::user({kRaceAutosaveFile}); }

namespace {

// ---- shapes -------------------------------------------------------------------------------

bool is_id(const Value& v) { return v.is_string() || v.is_int(); }
// A record keeps a marble's saved id as the marble holds it, unset included.
bool record_id(const Value& v) { return is_id(v) || v.is_nil(); }

bool all_of(const Value& v, const std::function<bool(const Value&)>& ok) {
  if (!v.is_array()) return false;
  for (const Value& e : v.items())
    if (!ok(e)) return false;
  return true;
}

bool id_list(const Value& v) {
  return all_of(v, [](const Value& e) { return e.is_string(); });
}

// A side of a match: a marble id, or a team's list of marble ids.
bool side(const Value& v) { return v.is_string() || id_list(v); }
bool side_list(const Value& v) { return all_of(v, side); }
bool stage_lists(const Value& v) {
  return v.is_array() && v.size() <= 6 &&
         all_of(v, [](const Value& st) { return all_of(st, side_list); });
}

// [colour, name, time in ms or "", marble id or team index]
bool race_record(const Value& r) {
  return r.is_array() && r.size() == 4 && r[0].is_color() && r[1].is_string() &&
         ((r[2].is_int() && r[2].as_int() >= 0) || r[2].is_string()) && record_id(r[3]);
}
// [colour, name, marble id] or, in a team race, [colour, name, marble id, team index, node]
bool points_record(const Value& r) {
  return r.is_array() && (r.size() == 3 || r.size() == 5) && r[0].is_color() && r[1].is_string() &&
         record_id(r[2]) && (r.size() == 3 || (r[3].is_int() && r[4].is_string()));
}
// [colour, name, total, last round, marble id] (a team race adds the team index)
bool score_row(const Value& r) {
  return r.is_array() && (r.size() == 5 || r.size() == 6) && r[0].is_color() && r[1].is_string() &&
         r[2].is_int() && r[3].is_int() && record_id(r[4]) && (r.size() == 5 || r[5].is_int());
}
// [colour or nothing yet, team name, total, last round, team index]
bool team_score_row(const Value& r) {
  return r.is_array() && r.size() == 5 && (r[0].is_color() || r[0].is_nil()) && r[1].is_string() &&
         r[2].is_int() && r[3].is_int() && r[4].is_int() && r[4].as_int() >= 0;
}

// ---- the key table ------------------------------------------------------------------------

struct Key {
  const char* name;
  std::function<bool(const Value&)> ok;
  const char* want;  // for the log line
};

std::function<bool(const Value&)> int_in(int64_t lo, int64_t hi) {
  return [lo, hi](const Value& v) { return v.is_int() && v.as_int() >= lo && v.as_int() <= hi; };
}
bool boolean(const Value& v) { return v.is_bool(); }

constexpr int64_t kMany = int64_t{1} << 40;

const std::vector<Key>& key_table() {
  static const std::vector<Key> keys = {
      {"race_mode", int_in(1, 5), "a mode 1 to 5"},
      {"selected_marble_id", [](const Value& v) { return v.is_string(); }, "a marble id"},
      {"tournament", boolean, "true or false"},
      {"tour_bracket",
       [](const Value& v) {
         return v.is_int() &&
                (v.as_int() == 4 || v.as_int() == 8 || v.as_int() == 16 || v.as_int() == 32);
       },
       "4, 8, 16 or 32"},
      {"tour_matches_ids", stage_lists, "stage lists of matches of ids"},
      {"tour_3rd_place_ids", side_list, "a match of ids"},
      {"marbles_backup_ids", id_list, "a list of marble ids"},
      {"tour_current_stage", int_in(1, 5), "a stage 1 to 5"},
      {"tour_current_match", int_in(1, 16), "a match 1 to 16"},
      {"tour_podium_ids",
       [](const Value& v) { return v.is_array() && v.size() <= 3 && all_of(v, is_id); },
       "up to three ids"},
      {"tour_player_reached_stage", int_in(1, 6), "a stage 1 to 6"},
      {"is_3rd_place_match", boolean, "true or false"},
      {"is_teams", boolean, "true or false"},
      {"current_leg", int_in(0, kMany), "a round index of 0 or more"},
      {"final_round", int_in(1, kMany), "a round of 1 or more"},
      {"rem_marbles_ids", id_list, "a list of marble ids"},
      {"race_results", [](const Value& v) { return v.is_array(); }, "a list"},
      {"scoreboard_teams", [](const Value& v) { return all_of(v, team_score_row); },
       "team scoreboard rows"},
      {"scoreboard", [](const Value& v) { return all_of(v, score_row); }, "scoreboard rows"},
      {"pts_elim_marbles", id_list, "a list of marble ids"},
      {"time_left", int_in(1, kMany), "seconds of 1 or more"},
      {"t_left_backup", int_in(1, kMany), "seconds of 1 or more"},
      {"rel_time_left", int_in(1, kMany), "seconds of 1 or more"},
      {"rel_t_left_backup", int_in(1, kMany), "seconds of 1 or more"},
      {"http_req_count", int_in(0, kMany), "a count of 0 or more"},
      {"http_req_success", int_in(0, kMany), "a count of 0 or more"},
  };
  return keys;
}

const Key* find_key(const std::string& name) {
  for (const Key& k : key_table())
    if (name == k.name) return &k;
  return nullptr;
}

// ---- the marbles there are ----------------------------------------------------------------

bool entry_is(const Value& entry, const std::string& id, bool by_node_name) {
  const Value& v = entry.is_array() && entry.size() > 0 ? entry[0] : entry;
  auto* n = dynamic_cast<engine::Node*>(v.as_object());
  if (!n) return false;
  if (entry_marble_id(entry) == id) return true;
  return by_node_name && n->name() == id;
}

}  // namespace

// Finds marbles by id as the rebuild does: in a team race every marble (slot 1) by node name,
// else the roster by marble id.
Value find_autosave_marble(const Functions& f, const std::string& id, bool teams) {
  MapEditor* r = f.game_root();
  auto list = r ? r->category_slot(teams ? m::kSlotMarbles : m::kSlotRoster) : nullptr;
  if (!list) return {};
  for (const Value& e : *list)
    if (entry_is(e, id, teams)) return e;
  return {};
}

std::string check_race_autosave(const Functions& f, const engine::ConfigFile& in,
                                engine::ConfigFile& out) {
  out.clear();
  const char* s = kRaceAutosaveSection;
  for (const std::string& name : in.section_keys(s)) {
    const Key* k = find_key(name);
    if (!k) {
      engine::log_line("race autosave: ignoring '" + name + "', no key of a saved race");
      continue;
    }
    Value v = in.get_value(s, name);
    if (!k->ok(v)) return "'" + name + "' = " + v.to_string() + " is not " + k->want;
    out.set_value(s, name, v);
  }
  auto has = [&](const char* key) { return out.has_section_key(s, key); };
  auto get = [&](const char* key) { return out.get_value(s, key); };
  if (!has("race_mode")) return "it names no race mode";
  const int64_t mode = get("race_mode").as_int();
  const bool teams = get("is_teams").as_bool();
  const bool tour = get("tournament").as_bool();

  // A tournament: the stage and match lie inside the bracket, and the match to race has two
  // sides among the marbles there are.
  if (tour) {
    for (const char* key :
         {"tour_bracket", "tour_matches_ids", "tour_current_stage", "tour_current_match"})
      if (!has(key)) return std::string("a tournament without '") + key + "'";
    const int64_t bracket = get("tour_bracket").as_int();
    const int64_t first_stage = bracket == 4 ? 4 : bracket == 8 ? 3 : bracket == 16 ? 2 : 1;
    const int64_t stage = get("tour_current_stage").as_int();
    const int64_t match = get("tour_current_match").as_int();
    if (stage < first_stage)
      return "stage " + std::to_string(stage) + " is not in a bracket of " +
             std::to_string(bracket);
    const bool third = get("is_3rd_place_match").as_bool();
    if (!third && match > (int64_t{1} << (5 - stage)))
      return "stage " + std::to_string(stage) + " has no match " + std::to_string(match);
    Value sides;
    if (third) {
      sides = get("tour_3rd_place_ids");
    } else {
      const Value stages = get("tour_matches_ids");
      if (static_cast<int64_t>(stages.size()) >= stage &&
          static_cast<int64_t>(stages[static_cast<size_t>(stage - 1)].size()) >= match)
        sides = stages[static_cast<size_t>(stage - 1)][static_cast<size_t>(match - 1)];
    }
    int64_t resolved = 0;
    for (const Value& sd : sides.items()) {
      if (sd.is_string()) {
        resolved += !find_autosave_marble(f, sd.as_string(), teams).is_nil();
      } else {
        bool any = false;
        for (const Value& id : sd.items())
          any = any || !find_autosave_marble(f, id.as_string(), teams).is_nil();
        resolved += any;
      }
    }
    if (resolved < 2)
      return "the match to race has " + std::to_string(resolved) + " side(s) among the marbles";
  }

  // The round-based modes: a round still to race, its leg lists and two marbles for it.
  if (mode >= 2) {
    for (const char* key : {"current_leg", "final_round", "rem_marbles_ids", "race_results"})
      if (!has(key)) return std::string("a round race without '") + key + "'";
    const int64_t leg = get("current_leg").as_int();
    const int64_t last = mode == 3 ? f.rounds : get("final_round").as_int();
    if (leg >= last)
      return "round " + std::to_string(leg + 1) + " is past the last, " + std::to_string(last);
    const Value results = get("race_results");
    if (mode == 3) {
      if (!all_of(results, points_record)) return "'race_results' holds no points records";
    } else {
      if (!all_of(results, [](const Value& l) { return all_of(l, race_record); }))
        return "'race_results' holds no lists of race records";
      if (static_cast<int64_t>(results.size()) < leg + 1)
        return "round " + std::to_string(leg + 1) + " has no results list (" +
               std::to_string(results.size()) + " lists)";
    }
    // Who races the round: everyone in the first, else the marbles still in the race (in
    // points mode those not eliminated by points).
    MapEditor* r = f.game_root();
    auto roster = r ? r->category_slot(m::kSlotRoster) : nullptr;
    int64_t racing = 0;
    if (mode == 3 || leg == 0) {
      const Value out_ids = get("pts_elim_marbles");
      if (roster)
        for (const Value& e : *roster) {
          const std::string id = entry_marble_id(e);
          const auto& gone = out_ids.items();
          racing += !id.empty() &&
                    (mode != 3 || std::find(gone.begin(), gone.end(), Value(id)) == gone.end());
        }
      // A team race's roster is filled from its teams after the continue.
      if (teams) racing = std::max<int64_t>(racing, 2);
    } else {
      const Value rem_marbles_saved = get("rem_marbles_ids");
      for (const Value& id : rem_marbles_saved.items())
        racing += !find_autosave_marble(f, id.as_string(), teams).is_nil();
    }
    if (racing < 2)
      return "only " + std::to_string(racing) + " of its marbles can race round " +
             std::to_string(leg + 1);
  }
  return {};
}

std::string set_autosave_aside(const std::string& path, std::string& store_said) {
  // The store's own line is folded into the caller's: one line says what happened.
  engine::LogSink old = engine::set_log_sink(
      [&store_said](const std::string& l) { store_said += store_said.empty() ? l : "; " + l; });
  const std::string aside = SettingsStore::set_aside(path);
  engine::set_log_sink(old);
  return aside;
}

AutosaveRead read_race_autosave(const Functions& f, engine::ConfigFile& out) {
  out.clear();
  const std::string path = race_autosave_path();
  if (path.empty() || !engine::path_exists(path)) return AutosaveRead::Absent;
  std::string reason;
  std::string text;
  engine::ConfigFile in;
  if (!engine::read_file(path, text, engine::ConfigFile::kMaxSmallTextBytes))
    reason = "it cannot be read";
  else if (!in.parse(text))
    reason = "line " + std::to_string(in.error().line) + ": " + in.error().message;
  else
    reason = check_race_autosave(f, in, out);
  if (reason.empty()) return AutosaveRead::Accepted;
  out.clear();
  std::string store_said;
  const std::string aside = set_autosave_aside(path, store_said);
  engine::log_line(
      "race autosave: " + reason + "; the race cannot go on" +
      (aside.empty() ? ", and the file stays (" + store_said + ")" : ", set aside as " + aside));
  return AutosaveRead::Refused;
}

}  // namespace game
