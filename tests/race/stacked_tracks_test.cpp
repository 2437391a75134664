// Ten built-in tracks stacked as the legs of one classic race, as the game loads them: 20
// marbles from the mixer must pass all ten and each get its record. Seeded orders drawn from
// the 21 tracks, and the two runs of ten in folder order either side of track 10. Each leg's
// teleports send marbles within that leg.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "game_scene.h"
#include "runtime/obj/teleport.h"

namespace {

namespace m = game::menu;

constexpr int kMarbles = 20;
constexpr int kLegs = 10;

struct Stack {
  const char* name;
  std::vector<int> tracks;
};

// Ten distinct tracks in an order drawn with `seed`.
std::vector<int> drawn(uint64_t seed) {
  std::vector<int> all(m::kBuiltinTrackCount);
  std::iota(all.begin(), all.end(), 0);
  engine::Random rng;
  rng.set_seed(seed);
  for (size_t i = all.size() - 1; i > 0; --i)
    std::swap(all[i], all[static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(i)))]);
  all.resize(kLegs);
  return all;
}

std::vector<int> run(int from) {
  std::vector<int> v(kLegs);
  std::iota(v.begin(), v.end(), from);
  return v;
}

struct StackedTracks : racetest::GameScene, ::testing::WithParamInterface<Stack> {};

TEST_P(StackedTracks, TwentyMarblesPassTenLegs) {
  engine::global_random().set_seed(31);
  auto roster = slot(m::kSlotRoster);
  auto list = slot(m::kSlotMarbles);
  ASSERT_GE(list->size(), static_cast<size_t>(kMarbles));
  roster->clear();
  for (size_t i = 0; i < kMarbles; ++i)
    roster->push_back(engine::Value(engine::Array((*list)[i].items())));
  engine::Array ids;
  for (int t : GetParam().tracks)
    ids.push_back(engine::Value("default_track_" + std::to_string(t)));
  f->sel_tracks_ids = engine::Value(ids);
  *slot(m::kSlotLegs) = ids;
  f->current_menu = 5;
  f->start_btn_clicked();

  auto* table = dynamic_cast<engine::Drawable*>(f->results_table());
  ASSERT_NE(table, nullptr);
  // Ten legs of at most a minute each, and the loading and mixing before them.
  int frames = 0;
  bool checked_links = false;
  // A leg is placed by its point (540, 960), as the design screen frames it.
  auto leg_top = [&] { return f->leg_start().y - 960; };
  while (frames < 60 * 60 * 12 && !table->is_visible_in_tree()) {
    tree.step(1);
    ++frames;
    if (checked_links || f->race_loading || f->mixing) continue;
    // Once the legs are in place, every teleport sends marbles within its own leg.
    checked_links = true;
    auto leg_of = [&](engine::Vec2 p) {
      return static_cast<int>(std::floor((p.y - leg_top()) / f->leg_step().y));
    };
    for (engine::Node* n : root->objects->children()) {
      auto* tp = dynamic_cast<game::Teleport*>(n->find_child("Teleport"));
      auto* pad = dynamic_cast<game::PlacedObject*>(n);
      if (!tp || !pad || tp->is_target) continue;
      for (const engine::Value& v : tp->target_nodes.items()) {
        auto* target = dynamic_cast<engine::Drawable*>(v.as_object());
        ASSERT_NE(target, nullptr) << "teleport " << pad->name() << " lost a target";
        EXPECT_EQ(leg_of(target->global_position()), leg_of(pad->global_position()))
            << "teleport " << pad->name();
      }
    }
  }
  EXPECT_TRUE(checked_links);
  // Where the marbles still racing are: leg and place in it.
  std::string where;
  if (!table->is_visible_in_tree())
    for (const engine::Value& item : *slot(m::kSlotRacing))
      if (auto* b = dynamic_cast<game::PlacedBase*>(item[0].as_object())) {
        engine::Vec2 p = b->global_position() - engine::Vec2{f->leg_start().x - 540, leg_top()};
        int leg = static_cast<int>(std::floor(p.y / f->leg_step().y));
        where += " " + std::to_string(static_cast<int>(p.x)) + ", " +
                 std::to_string(static_cast<int>(p.y - leg * f->leg_step().y)) + " in leg " +
                 std::to_string(leg + 1) + ";";
      }
  ASSERT_TRUE(table->is_visible_in_tree()) << "no results after " << frames / 60 << " s; "
                                           << f->race_results.size() << " finished;" << where;
  EXPECT_EQ(f->race_results.size(), static_cast<size_t>(kMarbles));
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, StackedTracks,
                         ::testing::Values(Stack{"Drawn1", drawn(1)}, Stack{"Drawn2", drawn(2)},
                                           Stack{"Drawn3", drawn(3)}, Stack{"Drawn4", drawn(4)},
                                           Stack{"Drawn5", drawn(5)}, Stack{"Drawn6", drawn(6)},
                                           Stack{"Drawn7", drawn(7)}, Stack{"Drawn8", drawn(8)},
                                           Stack{"First", run(0)}, Stack{"Last", run(11)}),
                         [](const ::testing::TestParamInfo<Stack>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
