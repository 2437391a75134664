// Elimination rounds: the end of a round when its last spot is taken (who is out, the team
// counts, the list of the eliminated, the next-round button), the records the finish handler
// writes in this mode and the teams still in the race.
#include <algorithm>

#include "engine/core/node_tree.h"
#include "engine/ui/rich_text.h"
#include "race/functions.h"
#include "race/records.h"
#include "runtime/categories.h"
#include "runtime/game_root.h"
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

constexpr double kRoundEndWait = 0.25;  // the last qualifiers still cross meanwhile

}  // namespace

// ---- teams ------------------------------------------------------------------------------------

int64_t Functions::get_num_teams_left() const {
  // In a tournament only the teams of the match (those with a marble in the roster) count.
  std::vector<engine::Value> present;
  if (tournament)
    if (MapEditor* r = game_root())
      if (auto roster = r->category_slot(m::kSlotRoster))
        for (const engine::Value& e : *roster) present.emplace_back(entry_marble_id(e));
  int64_t n = 0;
  for (const engine::Value& team : teams.items()) {
    if (team.size() <= 4 || team[4].as_int() <= 0) continue;
    if (tournament) {
      bool here = false;
      for (const engine::Value& id : team[3].items())
        here = here || std::find(present.begin(), present.end(), id) != present.end();
      if (!here) continue;
    }
    ++n;
  }
  return n;
}

// ---- the elimination list ---------------------------------------------------------------------

void Functions::write_elimination_list(const std::vector<PlacedObject*>& out) {
  auto* path = dynamic_cast<PathObject*>(hud_object(m::kElimPanel));
  engine::Node* rider = path ? path->rider() : nullptr;
  auto* list = rider ? rider->find_child_of<engine::RichText>("RichTextLabel") : nullptr;
  if (!list) return;
  struct Line {
    std::string name;
    engine::Color colour;
  };
  std::vector<Line> lines;
  for (PlacedObject* b : out) {
    Line l{marble_name(*b), marble_colour(*b)};
    // A repeated name keeps the colour of its first line.
    for (const Line& e : lines)
      if (e.name == l.name) {
        l.colour = e.colour;
        break;
      }
    lines.push_back(l);
  }
  // Byte order of UTF-8 text is the order of its code points.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Line& a, const Line& b) { return a.name < b.name; });
  list->clear();
  // Names go in as plain text, never as markup, so no name can restyle the list.
  for (const Line& l : lines) {
    list->push_color(l.colour);
    list->add_text("- " + l.name + "\n");
    list->pop();
  }
}

// ---- the end of a round -----------------------------------------------------------------------

void Functions::update_elim_label() {
  if (race_mode != 2) return;
  engine::NodeTree* t = tree();
  if (!t) return;
  t->wait(round_owner(), kRoundEndWait, [this] {
    MapEditor* r = game_root();
    if (!r) return;
    auto racing = r->category_slot(m::kSlotRacing);
    auto finished = r->category_slot(m::kSlotFinished);
    if (current_leg < final_round && racing && finished) {
      // 1. The spots are taken.
      if (panel_shown_or_moving(m::kSpotsLeft)) slide_out(m::kSpotsLeft);
      // 2. Marbles that crossed after the spots were taken are out too, the last first,
      // until the round has its eliminations; two always go on.
      while (finished->size() > 2 && static_cast<int64_t>(racing->size()) < elim_per_round) {
        const engine::Value item = finished->back();
        update_category_remove_objs(*r, item, m::kSlotFinished);
        update_category_add_objs(*r, item, m::kSlotRacing);
      }
      std::vector<PlacedObject*> qualified, out;
      for (const engine::Value& it : *finished)
        if (PlacedObject* b = marble_of(it)) qualified.push_back(b);
      for (const engine::Value& it : *racing)
        if (PlacedObject* b = marble_of(it)) out.push_back(b);
      // 3. Who races the next round.
      engine::Array& ids = rem_marbles_ids.array_ref();
      ids.clear();
      for (PlacedObject* b : qualified) ids.push_back(b->saved_id);
      // 4. Teams: counts, the teams that are out, and a team that is alone left.
      if (is_teams) {
        const int64_t time = race_clock_msec() - start_time;
        engine::Array& leg = leg_list(current_leg);
        engine::Array& list = teams.array_ref();
        for (PlacedObject* b : out) {
          const int64_t idx = get_marble_team_idx(b);
          if (idx >= static_cast<int64_t>(list.size())) continue;
          engine::Value& team = list[static_cast<size_t>(idx)];
          if (team.size() <= 5) continue;
          team.array_ref()[4] = team[4].as_int() - 1;
          if (team[5].as_int() == 0 && !record_of(leg, engine::Value(idx)))
            leg.push_back(record(marble_colour(*b), team[1].to_string(), engine::Value(time), idx));
        }
        if (!qualified.empty()) {
          const int64_t first = get_marble_team_idx(qualified.front());
          bool one = true;
          for (PlacedObject* b : qualified) one = one && get_marble_team_idx(b) == first;
          if (one && first < static_cast<int64_t>(list.size())) {
            current_leg = final_round;
            race_ended = true;
            leg_list(final_round)
                .push_back(record(marble_colour(*qualified.back()),
                                  list[static_cast<size_t>(first)][1].to_string(),
                                  engine::Value(time), first));
            const int64_t q = static_cast<int64_t>(qualified.size());
            show_race_results(results_table(), q, q, 0);
          }
        }
      }
      // 5. Who is out.
      if (!race_ended) {
        write_elimination_list(out);
        slide_in(m::kElimPanel);
      }
    }
    set_next_round_label(current_leg == final_round - 1 ? final_round_tr
                         : current_leg == final_round   ? continue_tr
                                                        : next_round_tr);
    if (!panel_shown_or_moving(m::kNextRound)) slide_in(m::kNextRound);
  });
}

// ---- records of a finish ------------------------------------------------------------------

bool Functions::record_elimination_finish(const FinishCall& c) {
  const bool last = current_leg == final_round;
  const int64_t spots = round_spots();
  if (c.place <= spots && !last) return false;
  engine::Array& leg = leg_list(current_leg);
  if (is_teams) {
    if (!last || c.team_idx >= static_cast<int64_t>(teams.size())) return false;
    const engine::Value& team = teams[static_cast<size_t>(c.team_idx)];
    if (team.size() <= 5 || team[4].as_int() != team[5].as_int()) return false;
    const int64_t left = get_num_teams_left();
    if (static_cast<int64_t>(leg.size()) < left)
      leg.push_back(record(c.colour, team[1].to_string(), engine::Value(c.time), c.team_idx));
    else if (!leg.empty())
      leg.back().array_ref()[2] = c.time;
    // Only the call that completed a team waits for the last one.
    return static_cast<int64_t>(leg.size()) == left - 1;
  }
  if (c.place > spots) {
    // Crossed after the spots were taken.
    if (engine::Value* rec = record_of(leg, c.id))
      rec->array_ref()[2] = c.time;
    else
      leg.push_back(record(c.colour, c.name, engine::Value(c.time), c.id));
  } else if (c.place < c.num_marbles_left) {
    leg.push_back(record(c.colour, c.name, engine::Value(c.time), c.id));
  } else if (engine::Value* rec = record_of(leg, c.id)) {
    rec->array_ref()[2] = c.time;
  } else {
    leg.push_back(record(c.colour, c.name, engine::Value(c.time), c.id));
  }
  return last && c.place == c.num_marbles_left - 1;
}

void Functions::record_last_elimination_marble() {
  MapEditor* r = game_root();
  auto racing = r ? r->category_slot(m::kSlotRacing) : nullptr;
  if (!racing || racing->empty()) return;
  PlacedObject* b = marble_of(racing->back());
  if (!b) return;
  engine::Array& leg = leg_list(current_leg);
  if (!is_teams) {
    if (!record_of(leg, b->saved_id))
      leg.push_back(record(marble_colour(*b), marble_name(*b), engine::Value(""), b->saved_id));
    return;
  }
  const int64_t idx = get_marble_team_idx(b);
  if (idx < static_cast<int64_t>(teams.size()) && !record_of(leg, engine::Value(idx)))
    leg.push_back(record(marble_colour(*b), teams[static_cast<size_t>(idx)][1].to_string(),
                         engine::Value(""), idx));
}

}  // namespace game
