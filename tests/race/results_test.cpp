// The results table: ordinal suffixes, short numbers, times, the row order of every mode,
// and the fill itself (grey cells, the player's place, podium ids, texts from members).
#include <gtest/gtest.h>

#include "engine/ui/rich_text.h"
#include "game_scene.h"

namespace {

using engine::Array;
using engine::Value;
using racetest::GameScene;
namespace m = game::menu;

// A tens digit of one turns off the last-digit rule for 11, 12 and 13, which take "th", while 21
// and 22 go back to "st" and "nd".
TEST(ResultHelpers, SuffixAndShortNumbers) {
  const std::pair<int64_t, const char*> suffixes[] = {
      {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},     {11, "11th"},   {12, "12th"},
      {13, "13th"}, {21, "21st"}, {22, "22nd"}, {101, "101st"}, {111, "111st"}, {100, "100th"}};
  for (auto [n, want] : suffixes) EXPECT_EQ(game::get_result_suffix(n), want) << n;

  struct S {
    int64_t n, threshold;
    const char* want;
  };
  // The threshold is inclusive: 9999 stays plain under a threshold of 10000, but 10000 becomes
  // "10K". One decimal is kept unless it is zero, so 12345 gives "12.3K" and 12000 gives "12K".
  // Exactly 1000000 is still written in thousands, and a negative number comes back in full
  // whatever its size.
  const S nums[] = {
      {9999, 10000, "9999"},    {12345, 10000, "12.3K"},     {12000, 10000, "12K"},
      {1234567, 10000, "1.2M"}, {1000000, 10000, "1000K"},   {-50000, 10000, "-50000"},
      {10000, 10000, "10K"},    {999999, 1000000, "999999"}, {5000000, 1000000, "5M"}};
  for (const S& s : nums) EXPECT_EQ(game::simplify_num(s.n, s.threshold), s.want) << s.n;
}

TEST(ResultHelpers, TimesAndSortOrders) {
  // Times are in milliseconds: 65432 is 1 minute and 5.432 seconds, shown to hundredths. Minutes
  // do not roll over into hours, so an hour reads "60:00.00". The empty string marks a marble
  // without a time and stays empty.
  EXPECT_EQ(game::result_time_text(Value(65432)), "01:05.43");
  EXPECT_EQ(game::result_time_text(Value(3600000)), "60:00.00");
  EXPECT_EQ(game::result_time_text(Value("")), "");

  // Both comparators read index 2 of a record, which holds a time or a points total. A missing
  // time sorts after any real one, and two missing times compare false both ways, as a strict
  // ordering requires. Points sort the other way, highest first.
  auto rec = [](Value time) { return Value(Array{Value(), Value("n"), time, Value("id")}); };
  EXPECT_TRUE(game::sort_time_results(rec(Value(5)), rec(Value(9))));
  EXPECT_FALSE(game::sort_time_results(rec(Value(9)), rec(Value(5))));
  EXPECT_TRUE(game::sort_time_results(rec(Value(99999)), rec(Value(""))));
  EXPECT_FALSE(game::sort_time_results(rec(Value("")), rec(Value(5))));
  EXPECT_FALSE(game::sort_time_results(rec(Value("")), rec(Value(""))));
  EXPECT_TRUE(game::sort_pts_results(rec(Value(30)), rec(Value(20))));
  EXPECT_FALSE(game::sort_pts_results(rec(Value(20)), rec(Value(30))));
}

// The name is the id with an "M" before it, so a table row for "a" reads "Ma" and cannot be
// mistaken for the id.
Value r(const char* id, Value time = Value(1000)) {
  return Value(
      Array{Value(engine::Color{1, 0, 0, 1}), Value(std::string("M") + id), time, Value(id)});
}
// Nested calls build the round-based form: the outer list holds one inner list of records per
// round.
Value leg(std::initializer_list<Value> rows) { return Value(Array(rows)); }

std::vector<std::string> ids(const Array& rows) {
  std::vector<std::string> out;
  for (const Value& row : rows) out.push_back(row[3].to_string());
  return out;
}

TEST(ResultHelpers, OrderOfRowsByMode) {
  using V = std::vector<std::string>;
  struct C {
    const char* what;
    Value results;
    int64_t mode;
    bool dontbefirst, dontexplode;
    V want;
  };
  // Classic results are one flat list; the round modes hold a list per round and are read from the
  // last round back. Elimination keeps the order inside each round, so {e1, e2}, {f1, f2} gives
  // f1, f2, e1, e2. Modes 5 and 4 here also reverse inside the round: after the winner comes k4,
  // the last one out. A repeated id keeps its first record, even when that one has no time and the
  // later one has.
  const C cases[] = {
      {"classic as written",
       leg({r("a"), r("b"), r("c", Value(""))}),
       1,
       false,
       false,
       {"a", "b", "c"}},
      {"don't be first: the last to finish first",
       leg({r("a"), r("b"), r("c", Value(""))}),
       1,
       true,
       false,
       {"c", "b", "a"}},
      {"an id kept once, the first met",
       leg({r("a", Value("")), r("b"), r("a", Value(500))}),
       1,
       false,
       false,
       {"a", "b"}},
      {"elimination: last round first",
       leg({leg({r("e1"), r("e2")}), leg({r("f1"), r("f2")})}),
       2,
       false,
       false,
       {"f1", "f2", "e1", "e2"}},
      {"beat the boss: winner first, the last killed next",
       leg({leg({r("k1"), r("k2")}), leg({r("k3"), r("k4")}), leg({r("w")})}),
       5,
       false,
       false,
       {"w", "k4", "k3", "k2", "k1"}},
      {"don't explode: later legs reversed",
       leg({leg({r("x1"), r("x2")}), leg({r("y1"), r("y2")}), leg({r("w")})}),
       4,
       false,
       true,
       {"w", "y2", "y1", "x2", "x1"}},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ids(game::results_order(c.results, c.mode, c.dontbefirst, c.dontexplode)), c.want);
  }
  // The records themselves are left as they were.
  Value classic = leg({r("a"), r("b")});
  // The result is dropped on purpose: the flag asks for the reversed order, so a sort done in
  // place would leave "b" first in the argument.
  game::results_order(classic, 1, true, false);
  EXPECT_EQ(classic[0][3].as_string(), "a");
}

using Results = GameScene;

TEST_F(Results, TableRowsGreyCellsPlayerAndPodium) {
  auto* table = dynamic_cast<engine::RichText*>(f->results_table());
  ASSERT_NE(table, nullptr);
  // The player's marble is the roster's "b".
  auto* player = new engine::Node();
  // The player's place is found by comparing ids with this node, which has no saved id, so its
  // name has to serve as the id.
  player->set_name("b");
  root->add_child(player);
  f->selected_marble = Value(Array{Value(player)});
  f->race_results =
      leg({leg({r("e1"), r("e2")}), leg({r("a", Value(65432)), r("b"), r("c", Value(""))})});
  f->race_mode = 2;
  f->current_leg = f->final_round = 2;
  f->race_results_tr = "Resultados";
  f->time_tr = "Tiempo";
  f->continue_tr = "SEGUIR";
  f->show_race_results(table, 2, 5, 3);

  EXPECT_TRUE(table->visible());
  auto rows = table->table_rows(0);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0][0], "Resultados\t");
  EXPECT_EQ(rows[0][1], "Tiempo");
  EXPECT_EQ(rows[1][0], "1. Ma ");
  EXPECT_EQ(rows[1][1], "01:05.43");
  EXPECT_EQ(rows[3][1], "");
  // Rows after the marbles left (the earlier rounds' eliminated) are grey; the finalists not.
  const auto& cells = table->blocks()[0].cells;
  // Cells lie in one flat list, two per row, so row * 2 + 1 is the time cell of that row. A cell
  // without spans or without a colour of its own counts as not grey.
  auto grey = [&](size_t row) {
    const auto& spans = cells[row * 2 + 1].spans;
    return !spans.empty() && spans[0].has_color && spans[0].color.r < 0.6;
  };
  EXPECT_FALSE(grey(1));
  EXPECT_FALSE(grey(3));
  EXPECT_TRUE(grey(4));
  EXPECT_TRUE(grey(5));
  EXPECT_EQ(f->player_result, 2);
  EXPECT_EQ(f->podium_marbles_ids, Value(Array{Value("a"), Value("b"), Value("c")}));
  // The next-round button reads the member's text, so the round flow can recognise it.
  game::PlacedObject* next = rider(m::kNextRound);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->find_child_of<game::ObjLabel>("Label")->text(), "SEGUIR");

  // Beat the clock: every row but the first is grey; the player not listed reads 0.
  f->race_mode = 4;
  // With no marble selected there is nothing to look for in the rows, and the place must drop from
  // the earlier 2 to 0.
  f->selected_marble = Value();
  f->show_race_results(table, 2, 5, 3);
  EXPECT_FALSE(grey(1));
  EXPECT_TRUE(grey(2));
  EXPECT_EQ(f->player_result, 0);
}

TEST_F(Results, NamesAreTextNeverMarkupAndTeamsFindTheirPlayer) {
  auto* table = dynamic_cast<engine::RichText*>(f->results_table());
  ASSERT_NE(table, nullptr);
  f->race_mode = 1;
  f->is_teams = true;
  // Team records carry a hex text colour and a numeric team index where marble records have a
  // colour value and an id. If the braces were parsed, the name would open a second table, which
  // the block count below would show.
  Value evil =
      Value(Array{Value("ffffff"), Value("{color=#ff0000}{table=1}Red"), Value(1500), Value(1)});
  Value mine = Value(Array{Value("00ff00"), Value("Us"), Value(2500), Value(0)});
  f->race_results = leg({evil, mine});
  f->show_race_results(table, 2, 6, 6);
  ASSERT_EQ(table->blocks().size(), 1u);
  auto rows = table->table_rows(0);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][0], "1. {color=#ff0000}{table=1}Red ");
  // Team 0 is the player's; it stands in the second row here, so the place is 2.
  EXPECT_EQ(f->player_result, 2);
  EXPECT_EQ(f->podium_marbles_ids, Value(Array{Value(1), Value(0)}));
  // Every fill is an achievement, kept by the local game services in the user folder.
  engine::ConfigFile ach;
  ASSERT_TRUE(ach.load(user_file("achievements.cfg")));
  EXPECT_TRUE(ach.get_value("Unlocked", "a_kvn").as_bool());
  // A hex text colour paints the name.
  const auto& spans = table->blocks()[0].cells[4].spans;
  ASSERT_FALSE(spans.empty());
  EXPECT_DOUBLE_EQ(spans[0].color.g, 1.0);
  EXPECT_DOUBLE_EQ(spans[0].color.r, 0.0);
}

}  // namespace
