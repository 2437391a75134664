// A whole classic race headless, from the start button to the results table: six marbles
// over tracks 0 and 1, seeded.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "game_scene.h"

namespace {

namespace m = game::menu;
using WholeRace = racetest::GameScene;

// Every placed body below `n`.
void bodies_below(engine::Node* n, std::vector<game::PlacedBase*>& out) {
  if (!n) return;
  for (engine::Node* k : n->children()) {
    if (auto* b = dynamic_cast<game::PlacedBase*>(k)) out.push_back(b);
    bodies_below(k, out);
  }
}

TEST_F(WholeRace, SixMarblesOverTwoTracksEachGetOneRecordInOrder) {
  engine::global_random().set_seed(21);
  auto roster = slot(m::kSlotRoster);
  auto list = slot(m::kSlotMarbles);
  roster->clear();
  for (size_t i = 0; i < 6; ++i)
    roster->push_back(engine::Value(engine::Array((*list)[i].items())));
  f->sel_tracks_ids = engine::Value::array({"default_track_0", "default_track_1"});
  *slot(m::kSlotLegs) = f->sel_tracks_ids.items();
  f->current_menu = 5;
  f->start_btn_clicked();

  int frames = 0;
  bool checked_hud = false;
  auto* table = dynamic_cast<engine::Drawable*>(f->results_table());
  ASSERT_NE(table, nullptr);
  while (frames < 60 * 300 && !table->is_visible_in_tree()) {
    tree.step(1);
    ++frames;
    if (!checked_hud && !f->mixing && !f->race_loading) {
      checked_hud = true;
      // Racing marbles share no layer or mask bit with any body of the interface.
      uint32_t racing_bits = 0;
      for (const engine::Value& item : *slot(m::kSlotRacing))
        if (auto* b = dynamic_cast<game::PlacedBase*>(item[0].as_object()))
          racing_bits |= b->collision_layer() | b->collision_mask();
      tree.step(1);  // the release's collision bits land at the end of the step
      for (const engine::Value& item : *slot(m::kSlotRacing))
        if (auto* b = dynamic_cast<game::PlacedBase*>(item[0].as_object()))
          racing_bits |= b->collision_layer() | b->collision_mask();
      ASSERT_NE(racing_bits, 0u);
      std::vector<game::PlacedBase*> screen;
      bodies_below(root->hud, screen);
      bodies_below(root->hud2, screen);
      for (game::PlacedBase* b : screen)
        EXPECT_EQ((b->collision_layer() | b->collision_mask()) & racing_bits, 0u) << b->name();
    }
  }
  ASSERT_TRUE(table->is_visible_in_tree()) << "no results table after " << frames << " frames";
  ASSERT_TRUE(checked_hud);

  const engine::Value& records = f->race_results;
  ASSERT_EQ(records.size(), 6u);
  std::set<std::string> names;
  int64_t last = -1;
  for (size_t i = 0; i < records.size(); ++i) {
    const engine::Value& time = records[i][2];
    names.insert(records[i][3].to_string());
    if (time.is_string()) {
      EXPECT_EQ(i, records.size() - 1) << "only the last marble goes untimed";
      continue;
    }
    EXPECT_GE(time.as_int(), last);
    last = time.as_int();
  }
  EXPECT_EQ(names.size(), 6u);  // one record per marble
  EXPECT_GT(f->race_duration, 0);
}

}  // namespace
