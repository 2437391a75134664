// Points rounds: the round's results collected by the finish handler, the trigger that scores
// the round, the place points and the round factor, the scoreboard (marbles and teams) shown
// in the results table, points elimination, and the player's place and podium it leaves.
#include <algorithm>
#include <cmath>

#include "engine/ui/rich_text.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/trail.h"

namespace game {

namespace m = game::menu;

// Finishes gather in race_results as [colour, name, marble id], with team index and node name
// added for teams. points_round_due tells whether a finish closes the round; score_points_round
// then turns the order of the records into points, sorts the boards, draws the table and empties
// race_results. Marble rows are [colour, name, total, round points, marble id], plus the team
// index for teams; team rows end in the team index instead. A place earns per_round less the
// places ahead of it, so with 5 per round places 1, 2 and 6 earn 5, 4 and 0.
int64_t place_points(int64_t place, int64_t per_round) {
  return std::max<int64_t>(0, per_round - (place - 1));
}

double points_round_factor(double multiplier, int64_t round) {
  double f = multiplier;
  if (multiplier > 1.0)
    for (int64_t i = 0; i < round - 2; ++i) f += f / (100 / ((multiplier - 1) * 100));
  return f;
}

// Halves round away from zero, so 7.5 becomes 8.
int64_t round_points(double v) { return static_cast<int64_t>(std::llround(v)); }

namespace {

const engine::Color kWhite{1, 1, 1, 1};

bool holds(const engine::Array& list, const engine::Value& v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

engine::Color colour_of(const engine::Value& c) {
  if (c.is_color()) return c.as_color();
  engine::Color out = kWhite;
  if (c.is_string()) engine::parse_hex_color(c.as_string(), out);
  return out;
}

// Index 2 is the total in marble rows and team rows alike, so both boards sort with this. The
// comparison has to be strict for stable_sort to see equal totals as ties.
bool higher_total(const engine::Value& a, const engine::Value& b) {
  return a.size() > 2 && b.size() > 2 && a[2].as_int() > b[2].as_int();
}

// One scoreboard line: "N. name " in the row's colour, the round's "+points " in white, the
// total centred on the right. Names go in as plain text, never as markup.
void table_row(engine::RichText& t, int64_t n, const engine::Color& colour, const std::string& name,
               int64_t round, int64_t total) {
  t.push_cell();
  t.push_color(colour);
  t.add_text(std::to_string(n) + ". " + name + " ");
  t.pop();
  if (round != 0) {
    t.push_color(kWhite);
    t.add_text("+" + simplify_num(round) + " ");
    t.pop();
  }
  // This closes the cell; the colours were closed above. Pushes and pops must balance, since one
  // pop too many would close the caller's table.
  t.pop();
  t.push_cell();
  t.push_center();
  t.add_text(simplify_num(total));
  t.pop();
  t.pop();
}

// The empty second cell completes the row of the two-column table; without it, later names would
// slide into the totals column.
void text_row(engine::RichText& t, const std::string& left) {
  t.push_cell();
  t.add_text(left);
  t.pop();
  t.push_cell();
  t.pop();
}

}  // namespace

bool Functions::points_eliminated(const std::string& marble_id) const {
  return holds(pts_elim_marbles.items(), engine::Value(marble_id));
}

// ---- records of a finish ------------------------------------------------------------------

void Functions::record_points_finish(const FinishCall& c) {
  // Once the table is up the round has been scored and race_results emptied, so a late finish
  // stored now would count in the next scoring.
  if (results_table_shown()) return;
  engine::Array& list = race_results.array_ref();
  auto add = [this, &list](PlacedObject& b, const engine::Color& colour, const std::string& name) {
    // With teams the node name is part of the record, so marbles alike in everything else still
    // count separately.
    engine::Value rec =
        is_teams ? engine::Value::array({engine::Value(colour), engine::Value(name), b.saved_id,
                                         get_marble_team_idx(&b), engine::Value(b.name())})
                 : engine::Value::array({engine::Value(colour), engine::Value(name), b.saved_id});
    if (!holds(list, rec)) list.push_back(rec);
  };
  // The finisher goes in before those still racing, because the position in the list becomes the
  // place.
  if (c.marble) add(*c.marble, c.colour, c.name);
  // With 5 per round and 8 marbles left, only places 5 and 7 go on to add the rest.
  if (c.place != pts_per_round && c.place != c.num_marbles_left - 1) return;
  // Everyone still racing has a result when the round is scored, in slot order.
  for (PlacedObject* b : racing_marbles()) {
    // The first trail colour wins over the sprite's tint, and white remains when there is neither.
    engine::Color colour = kWhite;
    if (engine::Drawable* s = b->sprite()) colour = s->modulate();
    if (Trail* tr = b->trail_node(); tr && tr->colors.size() > 0)
      engine::parse_hex_color(tr->colors[0].as_string(), colour);
    std::string name = b->obj_name;
    if (ObjLabel* l = b->obj_label()) name = l->label_text;
    add(*b, colour, name);
  }
}

bool Functions::points_round_due(int64_t place, int64_t num_marbles_left) const {
  // With 5 per round, 8 marbles left close the round at place 5, while 4 left close it at place 3,
  // when just one is still out. A later place also counts until the table shows, so a skipped
  // closing place cannot leave the round unscored.
  const int64_t least = num_marbles_left <= pts_per_round ? num_marbles_left - 1 : pts_per_round;
  return place == least || (place > least && !results_table_shown());
}

// ---- the scoring --------------------------------------------------------------------------

void Functions::score_points_round(int64_t num_marbles, int64_t num_marbles_left) {
  MapEditor* r = game_root();
  race_duration = race_clock_msec() - race_start_time;
  // A missing table only skips the drawing; points, elimination and podium are still worked out.
  auto* table = dynamic_cast<engine::RichText*>(results_table());
  const bool last_round = current_leg == rounds;
  if (table) {
    if (!bracket_showing()) table->set_visible(true);
    table->clear();
    // The table stays open while the team and marble rows are added and is closed by the last pop
    // after them.
    table->push_table(2);
    table->push_cell();
    table->add_text((last_round ? race_results_tr : scoreboard_tr) + "\t\t\t");
    table->pop();
    table->push_cell();
    table->push_center();
    table->add_text(points_tr);
    table->pop();
    table->pop();
    table->scroll_to_top();
  }
  if (last_round) unlock_achievement("a_kvn");

  const double f = points_round_factor(pts_multiplier, current_leg);
  // Exact repeats of a result count once.
  engine::Array results;
  for (const engine::Value& rec : race_results.items())
    if (!holds(results, rec)) results.push_back(rec);

  engine::Array& board = scoreboard.array_ref();
  // With teams the marble rows last one round only; running totals live in scoreboard_teams.
  if (is_teams) board.clear();
  for (size_t i = 0; i < results.size(); ++i) {
    const engine::Value& rec = results[i];
    if (rec.size() < 3) continue;
    // The place comes from the position in results, so a record that is too short still uses up
    // its place.
    const int64_t p = place_points(static_cast<int64_t>(i) + 1, pts_per_round);
    if (is_teams) {
      board.push_back(engine::Value::array(
          {rec[0], rec[1], p, p, rec[2], rec.size() > 3 ? rec[3] : engine::Value(0)}));
    } else if (static_cast<int64_t>(board.size()) < num_marbles) {
      // While the board is still filling, a result becomes a new row whose total equals its round
      // points, without the round factor.
      board.push_back(engine::Value::array({rec[0], rec[1], p, p, rec[2]}));
    } else {
      // Later results add to the row with the same marble id. Second place with 5 per round and a
      // factor of 1.5 wins 4 * 1.5 = 6.
      const int64_t won = round_points(static_cast<double>(p) * f);
      for (engine::Value& row : board)
        if (row.size() > 4 && row[4] == rec[2]) {
          row.array_ref()[2] = row[2].as_int() + won;
          row.array_ref()[3] = won;
          break;
        }
    }
  }
  // These records are now counted; left in place they would score again next round.
  race_results.array_ref().clear();
  engine::Array& podium = podium_marbles_ids.array_ref();
  podium.clear();
  // Ties keep the order they had.
  std::stable_sort(board.begin(), board.end(), higher_total);

  // Points elimination: the lowest total still racing leaves, with every row tied with it.
  if (pts_elim && !is_teams && num_marbles_left > 2 && current_leg < rounds) {
    // This copy allows the eliminations below to be undone. With four left and totals 20, 12, 9,
    // 9, both nines leave and two remain. With 20, 9, 9, 9, three would leave, so the old list is
    // put back.
    const engine::Array before = pts_elim_marbles.items();
    const int64_t e = static_cast<int64_t>(before.size());
    int64_t newly = 0;
    bool have_lowest = false;
    int64_t lowest = 0;
    // The rows already out are expected at the bottom after the sort, so the walk starts above
    // them: 8 rows with 2 out start at index 5. It stops at index 1, so the leader never leaves.
    for (int64_t pos = static_cast<int64_t>(board.size()) - 1 - e; pos >= 1; --pos) {
      const engine::Value& row = board[static_cast<size_t>(pos)];
      if (row.size() <= 4) continue;
      if (!have_lowest) {
        have_lowest = true;
        lowest = row[2].as_int();
      } else if (row[2].as_int() != lowest) {
        continue;
      }
      pts_elim_marbles.array_ref().push_back(row[4]);
      ++newly;
    }
    // Never fewer than two in the next round: then nobody leaves.
    if (num_marbles_left - newly < 2) pts_elim_marbles = engine::Value(engine::Array(before));
  }

  std::string player_id;
  if (selected_marble.size() > 0)
    if (auto* n = dynamic_cast<engine::Node*>(selected_marble[0].as_object()))
      player_id = n->name();
  // Zero stands for no place found, and remains if neither a team row nor a marble row matches the
  // player.
  player_result = 0;

  if (is_teams) {
    engine::Array& teams_board = scoreboard_teams.array_ref();
    // Team rows are made only when the board is empty, so their totals carry over from round to
    // round.
    if (teams_board.empty()) {
      auto new_row = [this](int64_t idx) {
        const engine::Value& team = teams[static_cast<size_t>(idx)];
        return engine::Value::array(
            {engine::Value(), team.size() > 1 ? team[1] : engine::Value(""), 0, 0, idx});
      };
      if (tournament) {
        // In a tournament only the two teams met first in the roster get a row, in the order they
        // are met.
        std::vector<int64_t> met;
        if (auto roster = r ? r->category_slot(m::kSlotRoster) : nullptr)
          for (const engine::Value& entry : *roster) {
            const engine::Value id(entry_marble_id(entry));
            for (size_t t = 0; t < teams.size(); ++t)
              if (teams[t].size() > 3 && holds(teams[t][3].items(), id)) {
                if (std::find(met.begin(), met.end(), static_cast<int64_t>(t)) == met.end() &&
                    met.size() < 2)
                  met.push_back(static_cast<int64_t>(t));
                break;
              }
          }
        for (int64_t idx : met) teams_board.push_back(new_row(idx));
      } else {
        for (size_t t = 0; t < teams.size(); ++t)
          teams_board.push_back(new_row(static_cast<int64_t>(t)));
      }
    }
    for (engine::Value& trow : teams_board) {
      if (trow.size() <= 4) continue;
      int64_t sum = 0;
      for (const engine::Value& row : board)
        if (row.size() > 5 && row[5] == trow[4]) {
          // Members' round points add up to the team's: places 1 and 4 with 5 per round give 5 + 2
          // = 7, and a total of 10 becomes 17.
          sum += row[3].as_int();
          // The board is already sorted, so the team takes the colour of its best scoring member
          // this round, and keeps it afterwards.
          if (trow[0].is_nil()) trow.array_ref()[0] = row[0];
        }
      trow.array_ref()[3] = sum;
      trow.array_ref()[2] = trow[2].as_int() + sum;
    }
    std::stable_sort(teams_board.begin(), teams_board.end(), higher_total);
    int64_t n = 0;
    for (const engine::Value& trow : teams_board) {
      if (trow.size() <= 4) continue;
      ++n;
      if (table)
        table_row(*table, n, trow[0].is_nil() ? kWhite : colour_of(trow[0]), trow[1].to_string(),
                  trow[3].as_int(), trow[2].as_int());
      // Team index 0 is treated as the player's team.
      if (trow[4].as_int() == 0) player_result = n;
      // The podium list holds team indexes here; place_podium_marbles swaps each for the team's
      // first marble.
      if (n <= 3 && !holds(podium, trow[4])) podium.push_back(trow[4]);
    }
    if (table) {
      text_row(*table, "");
      text_row(*table, title_case(round_tr) + " " + std::to_string(current_leg));
    }
  }

  const int64_t eliminated = static_cast<int64_t>(pts_elim_marbles.size());
  for (size_t i = 0; i < board.size(); ++i) {
    const engine::Value& row = board[i];
    if (row.size() <= 4) continue;
    const int64_t n = static_cast<int64_t>(i) + 1;
    const bool players =
        !player_id.empty() && row[4].is_string() && row[4].as_string() == player_id;
    if (i == 0 && last_round && players && !is_teams && num_marbles >= 14 && rounds >= 10)
      unlock_achievement("a_pts_w");
    // The heading goes in just before the first eliminated row: with 10 marbles and 3 out, that is
    // index 7.
    if (pts_elim && table && eliminated > 0 && static_cast<int64_t>(i) == num_marbles - eliminated)
      text_row(*table, eliminated_tr);
    if (table)
      table_row(*table, n, colour_of(row[0]), row[1].to_string(), row[3].as_int(), row[2].as_int());
    // With teams, the place and the podium were already set from the team rows, so marble rows are
    // only drawn.
    if (!is_teams) {
      if (players) player_result = n;
      if (n <= 3 && !holds(podium, row[4])) podium.push_back(row[4]);
    }
  }
  if (table) table->pop();

  check_internet();
  if (current_leg == rounds - 1) set_next_round_label(final_round_tr);
  if (current_leg == rounds) set_next_round_label(continue_tr);
  // Round points are cleared only after drawing. A marble without a result next round keeps its
  // row and would otherwise show these points again.
  for (engine::Value& row : board)
    if (row.size() > 3) row.array_ref()[3] = 0;
  // The check for a panel already shown or moving keeps a second scoring from starting the slide
  // again.
  if (!bracket_showing() && !panel_shown_or_moving(m::kNextRound)) slide_in(m::kNextRound);
}

}  // namespace game
