// Fast forward over a race: a new leg starts at normal speed, and the times recorded during
// fast forward are game time, as long as the same race would take at normal speed.
#include <gtest/gtest.h>

#include "engine/render/sprite.h"
#include "game_scene.h"

namespace {

using engine::Array;
using engine::Value;
using racetest::GameScene;
namespace m = game::menu;

using RaceSpeed = GameScene;

std::string icon(game::MapEditor* root, const char* button) {
  auto* b = dynamic_cast<game::PlacedObject*>(root->hud->find_child(button));
  auto* s =
      b && b->shape_node() ? b->shape_node()->find_child_of<engine::Sprite>("S_Icon") : nullptr;
  return s ? s->texture().path() : "";
}

TEST_F(RaceSpeed, ANewLegAfterFastForwardRunsAtNormalSpeed) {
  auto roster = slot(m::kSlotRoster);
  auto all = slot(m::kSlotMarbles);
  roster->clear();
  for (size_t i = 0; i < 3; ++i) roster->push_back((*all)[i]);
  f->sel_tracks_ids = Array{Value("default_track_0")};
  slot(m::kSlotLegs)->clear();
  slot(m::kSlotLegs)->push_back(Value("default_track_0"));
  f->current_menu = 5;
  f->fast_forward();
  ASSERT_DOUBLE_EQ(tree.time_scale(), 1.7);
  f->start_btn_clicked();
  tree.step(2);
  EXPECT_DOUBLE_EQ(f->time_scale, 1.0);
  EXPECT_DOUBLE_EQ(tree.time_scale(), 1.0);
  EXPECT_EQ(icon(root, m::kFastForward), "textures/fast-forward1.png");
}

TEST_F(RaceSpeed, TimesRecordedDuringFastForwardAreGameTime) {
  auto roster = slot(m::kSlotRoster);
  auto all = slot(m::kSlotMarbles);
  roster->clear();
  for (size_t i = 0; i < 2; ++i) roster->push_back((*all)[i]);
  root->spawn_objs_on_event(Value(Array(roster->begin(), roster->end())), true, false, true,
                            Value(), {544, 2804}, {}, Value(m::kCatRacing));
  tree.step(1);
  f->race_mode = 1;
  f->mixing = false;
  f->in_menu = false;
  f->current_leg = 1;
  f->start_time = f->race_clock_msec();
  f->fast_forward();
  const uint64_t clock_before = tree.ticks_msec();
  tree.step(120);  // two seconds of the player's time
  const int64_t shown = static_cast<int64_t>(tree.ticks_msec() - clock_before);
  auto* first = dynamic_cast<game::PlacedObject*>((*slot(m::kSlotRacing))[0][0].as_object());
  f->update_fin_marble_label(nullptr, first, false);
  ASSERT_EQ(f->race_results.size(), 1u);
  const int64_t recorded = f->race_results[0][2].as_int(-1);
  // 1.7 times the steps ran; the record counts them, as the same race at normal speed would.
  EXPECT_NEAR(static_cast<double>(recorded), shown * 1.7, 1000.0 / 60 + 1);
  EXPECT_EQ(recorded, f->race_clock_msec() - f->start_time);
}

}  // namespace
