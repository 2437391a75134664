// The results table: one row per marble or team, the name in its colour and the time, with
// the player's place and the podium ids it leaves for the end of the race; and the helpers
// the race shares (ordinal suffix, short numbers, the two sort orders).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/drawable.h"
#include "engine/ui/rich_text.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"

namespace game {

namespace m = game::menu;

std::string get_result_suffix(int64_t n) {
  const int64_t last = n % 10;
  // Only 11, 12 and 13 themselves take "th"; 111 stays "111st" (no race has that many).
  if (last == 1 && n != 11) return std::to_string(n) + "st";
  if (last == 2 && n != 12) return std::to_string(n) + "nd";
  if (last == 3 && n != 13) return std::to_string(n) + "rd";
  return std::to_string(n) + "th";
}

std::string simplify_num(int64_t num, int64_t threshold) {
  if (num < threshold) return std::to_string(num);
  static const char* const kUnits[] = {"", "K", "M", "B", "T"};
  double value = std::fabs(static_cast<double>(num));
  size_t unit = 0;
  while (value > 1000) {
    value = std::floor(value / 100) / 10;
    if (unit + 1 < std::size(kUnits)) ++unit;
  }
  return plain_number(std::round(value * 10) / 10) + kUnits[unit];
}

bool sort_pts_results(const engine::Value& a, const engine::Value& b) {
  return a.size() > 2 && b.size() > 2 && a[2].as_real() > b[2].as_real();
}

bool sort_time_results(const engine::Value& a, const engine::Value& b) {
  // A text time (a marble that never finished) counts as infinite.
  const bool at = a.size() > 2 && a[2].is_number(), bt = b.size() > 2 && b[2].is_number();
  if (!at) return false;
  if (!bt) return true;
  return a[2].as_real() < b[2].as_real();
}

std::string result_time_text(const engine::Value& t) {
  if (!t.is_number()) return t.is_string() ? t.as_string() : std::string();
  const int64_t ms = std::max<int64_t>(0, t.as_int());
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld.%02lld", static_cast<long long>(ms / 60000),
                static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000 / 10));
  return buf;
}

engine::Array results_order(const engine::Value& race_results, int64_t race_mode, bool dontbefirst,
                            bool dontexplode) {
  const engine::Value copy = race_results.deep_copy();
  engine::Array joined;
  if (race_mode == 1) {
    joined = copy.items();
  } else {
    // The last round first (its finishers stand above the earlier rounds' eliminated), except
    // in beat the boss, whose list is turned round as a whole below.
    std::vector<engine::Value> legs(copy.items().begin(), copy.items().end());
    if (race_mode != 5) std::reverse(legs.begin(), legs.end());
    bool first_taken = false;
    for (const engine::Value& leg : legs) {
      engine::Array rows = leg.items();
      // Exploded marbles of a round then stand in the reverse order of their explosions.
      if (dontexplode && first_taken) std::reverse(rows.begin(), rows.end());
      first_taken = true;
      joined.insert(joined.end(), rows.begin(), rows.end());
    }
  }
  engine::Array out;
  std::vector<engine::Value> seen;
  for (const engine::Value& rec : joined) {
    const engine::Value id = rec.size() > 3 ? rec[3] : engine::Value();
    if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
    seen.push_back(id);
    out.push_back(rec);
  }
  if ((race_mode == 1 && dontbefirst) || race_mode == 5) std::reverse(out.begin(), out.end());
  return out;
}

engine::Node* Functions::results_table() const {
  engine::Node* holder = hud_object(m::kResults);
  return holder ? holder->find_child_of<engine::RichText>("RichTextLabel") : nullptr;
}

bool Functions::bracket_showing() const {
  auto* b = dynamic_cast<engine::Drawable*>(panel("TournamentBracket"));
  return b && b->visible();
}

namespace {

engine::Color record_colour(const engine::Value& c) {
  engine::Color out{1, 1, 1, 1};
  if (c.is_color()) return c.as_color();
  if (c.is_string()) engine::parse_hex_color(c.as_string(), out);
  return out;
}

}  // namespace

void Functions::show_race_results(engine::Node* table_node, int64_t finished, int64_t marble_count,
                                  int64_t marbles_left) {
  unlock_achievement("a_kvn");
  race_duration = race_clock_msec() - race_start_time;
  auto* table = dynamic_cast<engine::RichText*>(table_node);
  if (table) {
    if (!bracket_showing()) table->set_visible(true);
    // Names go in as plain text through the calls, never as markup: a marble or team named
    // with braces cannot restyle or break the table.
    table->clear();
    table->push_table(2);
    table->push_cell();
    table->add_text(race_results_tr + "\t");
    table->pop();
    table->push_cell();
    table->add_text(time_tr);
    table->pop();
  }
  if (table && finished == marble_count - 1) table->scroll_to_top();

  const engine::Array rows = results_order(race_results, race_mode, dontbefirst, dontexplode);
  std::string player_id;
  if (selected_marble.size() > 0)
    if (auto* n = dynamic_cast<engine::Node*>(selected_marble[0].as_object()))
      player_id = n->name();
  player_result = 0;
  podium_marbles_ids.array_ref().clear();
  int64_t n = 0;
  for (const engine::Value& rec : rows) {
    ++n;
    const engine::Value id = rec.size() > 3 ? rec[3] : engine::Value();
    if (table) {
      table->push_cell();
      table->push_color(record_colour(rec.size() > 0 ? rec[0] : engine::Value()));
      table->add_text(std::to_string(n) + ". " + (rec.size() > 1 ? rec[1].to_string() : "") + " ");
      table->pop();
      table->pop();
      const bool grey =
          (race_mode == 2 && n > marbles_left) || ((race_mode == 4 || race_mode == 5) && n > 1);
      table->push_cell();
      if (grey) table->push_color({0x80 / 255.0, 0x80 / 255.0, 0x80 / 255.0, 1});
      table->add_text(result_time_text(rec.size() > 2 ? rec[2] : engine::Value()));
      if (grey) table->pop();
      table->pop();
    }
    if (is_teams ? (id.is_number() && id.as_int() == 0)
                 : (!player_id.empty() && id.is_string() && id.as_string() == player_id))
      player_result = n;
    engine::Array& podium = podium_marbles_ids.array_ref();
    if (n <= 3 && std::find(podium.begin(), podium.end(), id) == podium.end()) podium.push_back(id);
  }
  if (table) table->pop();

  check_internet();
  if (bracket_showing()) return;
  if (race_mode != 1) {
    if (current_leg == final_round) {
      if (auto* p = dynamic_cast<PathObject*>(hud_object(m::kNextRound)))
        if (auto* o = dynamic_cast<PlacedObject*>(p->rider()))
          if (ObjLabel* l = o->obj_label()) {
            l->label_text = continue_tr;
            l->label_value.clear();
            l->set_text(continue_tr);
          }
      if (panel_below_and_still(m::kNextRound)) slide_in(m::kNextRound);
    }
  } else {
    if (auto* p = dynamic_cast<PathObject*>(hud_object(m::kClassicContinue)))
      if (auto* o = dynamic_cast<engine::Drawable*>(p->rider())) o->set_visible(true);
    if (panel_below_and_still(m::kClassicContinue)) slide_in(m::kClassicContinue);
  }
}

}  // namespace game
