// Each built-in track raced on its own: 20 marbles of race size dropped from where the mixer
// releases them, plain physics, no controller. Every marble must leave through the bottom.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/node_tree.h"
#include "engine/io/scene_codec.h"
#include "engine/physics/shapes.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/placed_object.h"
#include "tests/runtime/map_fixture.h"

namespace {

constexpr double kTrackHeight = 2400;
constexpr int kMarbles = 20;
constexpr int kStepsPerSecond = 60;
// The mixer's spawn point (544, 2804) seen from the first leg, which the menu map puts with
// its reference point (540, 960) at (540, 4360).
const engine::Vec2 kMixer{544, 2804 - (4360 - 960)};

struct TrackRace : ::testing::TestWithParam<int> {};

TEST_P(TrackRace, EveryMarbleReachesTheBottom) {
  maptest::TempFolder user;
  engine::Paths::set_roots(TEST_DATA, user.path);
  engine::NodeTree tree;
  auto* root = new game::MapEditor();
  root->map_folder = std::string(TEST_DATA) + "/tracks/" + std::to_string(GetParam());
  maptest::LogCapture log;
  tree.root()->add_child(root);
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  ASSERT_TRUE(root->playing());

  std::vector<game::PlacedObject*> marbles;
  for (int i = 0; i < kMarbles; ++i) {
    // The data folder's test marble, at the size every marble has in a race, without its
    // trail (which looks after marbles for the controller).
    auto* m = dynamic_cast<game::PlacedObject*>(
        engine::SceneCodec::load(std::string(TEST_DATA) + "/assets/testmarble.scn"));
    ASSERT_NE(m, nullptr);
    m->set_name("m" + std::to_string(i));
    if (engine::Node* trail = m->find_child("Trail")) trail->free_now();
    m->trail = false;
    static_cast<engine::CircleShape*>(m->shape_node())->set_radius(65.5);
    m->set_position(kMixer + engine::Vec2{(i % 5 - 2) * 140.0, (i / 5 - 1.5) * 140.0});
    root->objects->add_child(m);
    root->set_obj_for_test(m);
    marbles.push_back(m);
  }
  std::vector<int> out_at(kMarbles, -1);
  int left = kMarbles, step = 0;
  for (; step < 90 * kStepsPerSecond && left > 0; ++step) {
    tree.step(1);
    for (int i = 0; i < kMarbles; ++i)
      if (out_at[i] < 0 && marbles[i]->global_position().y > kTrackHeight + 70) {
        out_at[i] = step;
        --left;
      }
  }
  for (int i = 0; i < kMarbles; ++i)
    EXPECT_GE(out_at[i], 0) << "marble " << i << " still at " << marbles[i]->global_position().x
                            << ", " << marbles[i]->global_position().y;
  RecordProperty("leg_seconds", std::to_string(step / kStepsPerSecond));
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, TrackRace, ::testing::Range(0, game::menu::kBuiltinTrackCount));

}  // namespace
