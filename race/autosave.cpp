// The race autosave: written after every leg load by the key table, read back (through the
// typed whitelist of autosave_read.cpp) when the player continues the race, with the
// tournament's lists rebuilt from the saved ids.
#include "race/autosave.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/io/folders.h"
#include "engine/ui/rich_text.h"
#include "race/functions.h"
#include "race/tournament.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/settings_store.h"

namespace game {

namespace m = game::menu;
using engine::Array;
using engine::Value;

void Functions::bind_autosave(engine::ClassInfo&) {}

namespace {

// A marble entry ([node]) stands for its marble's id; a team's list for the ids of its marbles,
// nested in place.
Value side_ids(const Value& side) {
  if (side.is_array() && side.size() > 0 && side[0].is_array()) {
    Array ids;
    for (const Value& e : side.items()) ids.push_back(Value(entry_marble_id(e)));
    return Value(std::move(ids));
  }
  return Value(entry_marble_id(side));
}

Value match_ids(const Value& match) {
  Array out;
  for (const Value& side : match.items()) out.push_back(side_ids(side));
  return Value(std::move(out));
}

Value id_list(const Value& entries) {
  Array out;
  for (const Value& e : entries.items()) out.push_back(Value(entry_marble_id(e)));
  return Value(std::move(out));
}

// Seconds as the file keeps them: cut to a whole number.
int64_t whole_seconds(double s) { return static_cast<int64_t>(std::trunc(s)); }

}  // namespace

void Functions::autosave_race_progress() {
  // Nothing is loaded (or the race just ended and was reset): nothing to continue.
  if (current_leg == 0) return;
  const std::string path = race_autosave_path();
  if (path.empty()) return;
  engine::ConfigFile file;
  // Keys this write does not set keep what the file held; a file that does not read is set
  // aside first rather than written over.
  if (engine::path_exists(path)) {
    std::string text;
    if (!engine::read_file(path, text, engine::ConfigFile::kMaxSmallTextBytes) ||
        !file.parse(text)) {
      file.clear();
      std::string store_said;
      const std::string aside = set_autosave_aside(path, store_said);
      engine::log_line("race autosave: the old file does not read" +
                       (aside.empty() ? "; writing a new one (" + store_said + ")"
                                      : "; kept as " + aside + ", writing a new one"));
    }
  }
  const char* s = kRaceAutosaveSection;
  auto put = [&file, s](const char* key, Value v) { file.set_value(s, key, std::move(v)); };
  put("race_mode", race_mode);
  put("selected_marble_id",
      selected_marble.is_array() && selected_marble.size() > 0
          ? Value(entry_marble_id(selected_marble))
          : Value(selected_marble_id.is_string() ? selected_marble_id.as_string() : ""));
  if (tournament) {
    TournamentBracket* bracket = bracket_panel();
    put("tournament", true);
    put("tour_bracket", tour_bracket);
    Array stages;
    for (const Value& stage : tour_matches.items()) {
      Array matches;
      for (const Value& match : stage.items()) matches.push_back(match_ids(match));
      stages.push_back(Value(std::move(matches)));
    }
    put("tour_matches_ids", Value(std::move(stages)));
    put("tour_3rd_place_ids", match_ids(tour_3rd_place));
    put("marbles_backup_ids", bracket ? id_list(bracket->marbles_backup) : Value(Array{}));
    put("tour_current_stage", tour_current_stage);
    put("tour_current_match", tour_current_match);
    put("tour_podium_ids", tour_podium_ids.deep_copy());
    put("tour_player_reached_stage", tour_player_reached_stage);
    put("is_3rd_place_match", is_3rd_place_match());
  }
  if (is_teams) put("is_teams", true);
  if (race_mode >= 2) {
    // The round loaders add one before loading: a continue reloads the round being raced.
    put("current_leg", current_leg - 1);
    put("final_round", final_round);
    put("rem_marbles_ids", rem_marbles_ids.deep_copy());
    put("race_results", race_results.deep_copy());
  }
  if (race_mode == 3) {
    if (is_teams) {
      put("scoreboard_teams", scoreboard_teams.deep_copy());
    } else {
      put("scoreboard", scoreboard.deep_copy());
      put("pts_elim_marbles", pts_elim_marbles.deep_copy());
    }
  }
  if (race_mode == 4) {
    put("time_left", whole_seconds(time_left));
    put("t_left_backup", whole_seconds(t_left_backup));
  }
  if (race_mode == 5) {
    put("rel_time_left", whole_seconds(rel_time_left));
    put("rel_t_left_backup", whole_seconds(rel_t_left_backup));
  }
  put("http_req_count", http_req_count);
  put("http_req_success", http_req_success);
  // Atomic: a kill during the write leaves the old file or the new one, never half of one.
  if (!file.save(path)) engine::log_line("race autosave: could not write " + path);
}

void Functions::load_race_autosave() {
  engine::ConfigFile accepted;
  if (read_race_autosave(*this, accepted) == AutosaveRead::Accepted) apply_race_autosave(accepted);
}

void Functions::apply_race_autosave(const engine::ConfigFile& file) {
  const char* s = kRaceAutosaveSection;
  auto has = [&](const char* key) { return file.has_section_key(s, key); };
  auto get = [&](const char* key) { return file.get_value(s, key); };
  auto int_of = [&](const char* key, int64_t& into) {
    if (has(key)) into = get(key).as_int();
  };
  auto list_of = [&](const char* key, Value& into) {
    if (has(key)) into = get(key);
  };
  auto secs_of = [&](const char* key, double& into) {
    if (has(key)) into = static_cast<double>(get(key).as_int());
  };
  // Every key passed the checks: all of them land together.
  int_of("race_mode", race_mode);
  if (has("selected_marble_id")) selected_marble_id = get("selected_marble_id");
  // Written only when true: a file without them is a single race of single marbles, whatever
  // the last choices of this session were.
  tournament = has("tournament") && get("tournament").as_bool();
  is_teams = has("is_teams") && get("is_teams").as_bool();
  int_of("tour_bracket", tour_bracket);
  int_of("tour_current_stage", tour_current_stage);
  int_of("tour_current_match", tour_current_match);
  list_of("tour_podium_ids", tour_podium_ids);
  int_of("tour_player_reached_stage", tour_player_reached_stage);
  int_of("current_leg", current_leg);
  int_of("final_round", final_round);
  list_of("rem_marbles_ids", rem_marbles_ids);
  list_of("race_results", race_results);
  list_of("scoreboard_teams", scoreboard_teams);
  list_of("scoreboard", scoreboard);
  list_of("pts_elim_marbles", pts_elim_marbles);
  secs_of("time_left", time_left);
  secs_of("t_left_backup", t_left_backup);
  secs_of("rel_time_left", rel_time_left);
  secs_of("rel_t_left_backup", rel_t_left_backup);
  int_of("http_req_count", http_req_count);
  int_of("http_req_success", http_req_success);
  TournamentBracket* bracket = bracket_panel();
  if (bracket && has("is_3rd_place_match"))
    bracket->is_3rd_place_match = get("is_3rd_place_match").as_bool();

  if (tournament) {
    // The lists come back as entries of the marbles there are; an id none has (a custom
    // marble deleted since) is dropped.
    auto entry = [this](const Value& id) {
      return find_autosave_marble(*this, id.as_string(), is_teams);
    };
    auto rebuild_side = [&](const Value& side, Array& into) {
      if (side.is_array()) {
        Array team;
        for (const Value& id : side.items())
          if (Value e = entry(id); !e.is_nil()) team.push_back(e);
        into.push_back(Value(std::move(team)));
      } else if (Value e = entry(side); !e.is_nil()) {
        into.push_back(e);
      }
    };
    Array stages;
    const Value tour_matches_saved = get("tour_matches_ids");
    for (const Value& stage : tour_matches_saved.items()) {
      Array matches;
      for (const Value& match : stage.items()) {
        Array sides;
        for (const Value& sd : match.items()) rebuild_side(sd, sides);
        matches.push_back(Value(std::move(sides)));
      }
      stages.push_back(Value(std::move(matches)));
    }
    tour_matches = Value(std::move(stages));
    Array third;
    const Value tour_3rd_place_saved = get("tour_3rd_place_ids");
    for (const Value& sd : tour_3rd_place_saved.items()) rebuild_side(sd, third);
    tour_3rd_place = Value(std::move(third));
    if (bracket) {
      Array backup;
      const Value marbles_backup_saved = get("marbles_backup_ids");
      for (const Value& id : marbles_backup_saved.items())
        if (Value e = entry(id); !e.is_nil()) backup.push_back(e);
      bracket->marbles_backup = Value(std::move(backup));
    }
    // A team tournament's pictures wait until the wizard has rebuilt the teams.
    if (!is_teams) restore_bracket_textures();
  }

  // The next-round button takes the mode's colour.
  const char* tints[] = {nullptr, nullptr, "#770000", "#007700", "#777700", "#007575"};
  if (race_mode >= 2 && race_mode <= 5)
    if (auto* o = dynamic_cast<PlacedObject*>(stand_in(hud_object(m::kNextRound))))
      if (engine::Drawable* img = o->sprite()) {
        engine::Color c{1, 1, 1, 1};
        if (engine::parse_hex_color(tints[race_mode], c)) img->set_modulate(c);
      }
}

}  // namespace game
