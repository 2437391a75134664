// Each built-in track raced on its own: 20 marbles of race size dropped from where the mixer
// releases them, seeded, plain physics, no controller. Every marble leaves through the bottom
// within the race window, none rests on the way, none leaves with its gravity or size still
// changed, and every gate they are meant to knock open is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/node_tree.h"
#include "engine/core/random.h"
#include "engine/io/scene_codec.h"
#include "engine/physics/shapes.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/placed_object.h"
#include "tests/runtime/map_fixture.h"

namespace {

constexpr double kTrackHeight = 2400;
constexpr double kRaceRadius = 65.5;
constexpr int kMarbles = 20;
constexpr int kStepsPerSecond = 60;
// The window a leg's last marble leaves in: below it the reward's lowest tier, above it the
// default clocks run out.
constexpr double kFirstSecond = 15, kLastSecond = 60;  // of the last marble
constexpr int kRestSteps = 3 * kStepsPerSecond;
constexpr double kRestDistance = 20;  // moving less than this counts as resting
// Falling from the top of a leg at normal gravity gives no more than this.
constexpr double kMaxLeavingSpeed = 2500;
// The mixer's spawn point (544, 2804) seen from the first leg, which the menu map puts with
// its reference point (540, 960) at (540, 4360).
const engine::Vec2 kMixer{544, 2804 - (4360 - 960)};

struct Marble {
  game::PlacedObject* body = nullptr;
  int out_at = -1;
  engine::Vec2 anchor;
  int anchor_step = 0;
  int longest_rest = 0;
  engine::Vec2 rest_at;
};

// Whether `o` opens itself when touched: its collision record switches its own mode.
bool opens_when_touched(game::PlacedObject& o) {
  engine::Value objs = o.record.objs(), atbs = o.record.atbs();
  if (objs.size() < 2 || atbs.size() < 2) return false;
  for (size_t i = 0; i < objs[1].size() && i < atbs[1].size(); ++i)
    if (objs[1][i].to_string() == "Self")
      for (const engine::Value& name : atbs[1][i].items())
        if (name.to_string() == "mode") return true;
  return false;
}

struct TrackRace : ::testing::TestWithParam<int> {};

TEST_P(TrackRace, TwentyMarblesLeaveInTheWindowUnchangedWithoutResting) {
  // Every random source of the run, the root's own included, replays from this seed.
  engine::Random::seed_randomize(7 + GetParam());
  maptest::TempFolder user;
  engine::Paths::set_roots(TEST_DATA, user.path);
  engine::NodeTree tree;
  auto* root = new game::MapEditor();
  root->map_folder = std::string(TEST_DATA) + "/tracks/" + std::to_string(GetParam());
  maptest::LogCapture log;
  tree.root()->add_child(root);
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  ASSERT_TRUE(root->playing());

  std::vector<Marble> marbles(kMarbles);
  for (int i = 0; i < kMarbles; ++i) {
    // The data folder's test marble, at the size every marble has in a race, without its
    // trail (which looks after marbles for the controller).
    auto* m = dynamic_cast<game::PlacedObject*>(
        engine::SceneCodec::load(std::string(TEST_DATA) + "/assets/testmarble.scn"));
    ASSERT_NE(m, nullptr);
    m->set_name("m" + std::to_string(i));
    if (engine::Node* trail = m->find_child("Trail")) trail->free_now();
    m->trail = false;
    static_cast<engine::CircleShape*>(m->shape_node())->set_radius(kRaceRadius);
    m->set_position(kMixer + engine::Vec2{(i % 5 - 2) * 140.0, (i / 5 - 1.5) * 140.0});
    root->objects->add_child(m);
    root->set_obj_for_test(m);
    marbles[i].body = m;
    marbles[i].anchor = m->global_position();
  }
  int left = kMarbles, step = 0;
  for (; step < 90 * kStepsPerSecond && left > 0; ++step) {
    tree.step(1);
    for (int i = 0; i < kMarbles; ++i) {
      Marble& mb = marbles[i];
      if (mb.out_at >= 0) continue;
      game::PlacedObject* m = mb.body;
      engine::Vec2 p = m->global_position();
      if ((p - mb.anchor).length() > kRestDistance) {
        mb.anchor = p;
        mb.anchor_step = step;
      } else if (step - mb.anchor_step > mb.longest_rest) {
        mb.longest_rest = step - mb.anchor_step;
        mb.rest_at = p;
      }
      if (p.y <= kTrackHeight + 70) continue;
      mb.out_at = step;
      --left;
      SCOPED_TRACE("marble " + std::to_string(i));
      EXPECT_EQ(m->grav_dir, 1);
      EXPECT_DOUBLE_EQ(m->gravity_scale(), 1.0);
      EXPECT_EQ(m->applied_force().length(), 0.0);
      EXPECT_DOUBLE_EQ(static_cast<engine::CircleShape*>(m->shape_node())->radius(), kRaceRadius);
      EXPECT_LT(m->linear_velocity().length(), kMaxLeavingSpeed);
    }
  }
  int first = -1, last = -1;
  for (int i = 0; i < kMarbles; ++i) {
    const Marble& mb = marbles[i];
    EXPECT_GE(mb.out_at, 0) << "marble " << i << " still at " << mb.body->global_position().x
                            << ", " << mb.body->global_position().y;
    EXPECT_LE(mb.longest_rest, kRestSteps) << "marble " << i << " rested " << mb.longest_rest
                                           << " steps at " << mb.rest_at.x << ", " << mb.rest_at.y;
    if (mb.out_at < 0) continue;
    if (first < 0 || mb.out_at < first) first = mb.out_at;
    last = std::max(last, mb.out_at);
  }
  // Every gate a marble knocks open was knocked open.
  for (engine::Node* n : root->objects->children()) {
    if (auto* o = dynamic_cast<game::PlacedObject*>(n); o && opens_when_touched(*o)) {
      EXPECT_EQ(o->body_mode, 3) << "gate " << o->name() << " still shut";
    }
  }
  double first_s = static_cast<double>(first) / kStepsPerSecond;
  double last_s = static_cast<double>(last) / kStepsPerSecond;
  EXPECT_GT(first_s, 0);
  EXPECT_GE(last_s, kFirstSecond);
  EXPECT_LE(last_s, kLastSecond);
  RecordProperty("first_seconds", std::to_string(first_s));
  RecordProperty("last_seconds", std::to_string(last_s));
  std::printf("track %d: first %.1f s, last %.1f s\n", GetParam(), first_s, last_s);
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, TrackRace, ::testing::Range(0, game::menu::kBuiltinTrackCount));

}  // namespace
