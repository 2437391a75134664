// The built-in tracks raced one by one, headless, as the track tests race them: 20 marbles of
// race size dropped from where the mixer releases them, stepped until the last leaves the
// bottom. Prints each track's simulated and wall seconds, the suite's ratio (the race
// benchmark's goal is 100x) and the slowest track.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_run.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/core/random.h"
#include "engine/io/paths.h"
#include "engine/io/scene_codec.h"
#include "engine/physics/shapes.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/placed_object.h"

namespace fs = std::filesystem;

namespace {

// With a radius of 65.5 the marbles are 131 wide, so the 140 spacing of the start grid in `race`
// leaves 9 between neighbours.
constexpr int kMarbles = 20;
// 5400 steps, 90 simulated seconds at 60 steps a second; a marble stuck on a track ends the race
// here instead of looping forever.
constexpr int kMaxFrames = 60 * 90;
// The y works out as 2804 - 3400 = -596, above the track's origin since y grows downward.
const engine::Vec2 kMixer{544, 2804 - (4360 - 960)};

using Clock = std::chrono::steady_clock;

struct Run {
  int frames = 0;
  double wall = 0;
  int left = 0;
};

// Both generators get fixed seeds before the root enters the tree, so loading and racing start
// from the same random state on every run of a given track.
Run race(const std::string& data, int track) {
  engine::global_random().set_seed(7 + static_cast<uint64_t>(track));
  engine::NodeTree tree;
  auto* root = new game::MapEditor();
  root->rng.set_seed(11);
  root->map_folder = data + "/tracks/" + std::to_string(track);
  tree.root()->add_child(root);
  std::vector<game::PlacedObject*> marbles;
  for (int i = 0; i < kMarbles; ++i) {
    auto* m = dynamic_cast<game::PlacedObject*>(
        engine::SceneCodec::load(data + "/assets/testmarble.scn"));
    if (!m) continue;
    m->set_name("m" + std::to_string(i));
    if (engine::Node* trail = m->find_child("Trail")) trail->free_now();
    m->trail = false;
    static_cast<engine::CircleShape*>(m->shape_node())->set_radius(65.5);
    // Five columns by four rows centred on the mixer: marble 0 starts at (264, -806), marble 19 at
    // (824, -386).
    m->set_position(kMixer + engine::Vec2{(i % 5 - 2) * 140.0, (i / 5 - 1.5) * 140.0});
    root->objects->add_child(m);
    root->set_obj_for_test(m);
    marbles.push_back(m);
  }
  Run r;
  // Counts the marbles that loaded, not `kMarbles`; counting one that was skipped above would keep
  // the loop running to the frame limit.
  r.left = static_cast<int>(marbles.size());
  std::vector<bool> out(marbles.size(), false);
  // The clock starts after the loading, so `wall` covers the steps and the small position scan
  // alone.
  auto t0 = Clock::now();
  for (; r.frames < kMaxFrames && r.left > 0; ++r.frames) {
    tree.step(1);
    for (size_t i = 0; i < marbles.size(); ++i)
      if (!out[i] && marbles[i]->global_position().y > 2470) {
        // The flag makes each marble count once, though it may stay below the line for many later
        // steps.
        out[i] = true;
        --r.left;
      }
  }
  r.wall = std::chrono::duration<double>(Clock::now() - t0).count();
  return r;
}

}  // namespace

int main() {
  const benchutil::Run bench_run("bench_track_suite");
  const std::string data = bench_run.data.string();

  // The huge starting ratio lets the first track replace it.
  double sim_total = 0, wall_total = 0, slowest_ratio = 1e18;
  int slowest = -1;
  std::printf("track suite, %d marbles on each built-in track alone\n", kMarbles);
  for (int t = 0; t < game::menu::kBuiltinTrackCount; ++t) {
    Run r = race(data, t);
    const double sim = r.frames / 60.0;
    sim_total += sim;
    wall_total += r.wall;
    const double ratio = r.wall > 0 ? sim / r.wall : 0;
    if (ratio < slowest_ratio) {
      slowest_ratio = ratio;
      slowest = t;
    }
    std::printf("  track %2d: %6.2f s simulated in %6.3f s wall: %7.1fx%s\n", t, sim, r.wall, ratio,
                r.left ? "  (marbles left on the track)" : "");
  }
  // Total over total, not the mean of the track ratios: 10 s in 0.1 s and 10 s in 0.4 s give 40x,
  // where the mean would say 62.5x.
  std::printf("  suite:    %6.2f s simulated in %6.3f s wall: %7.1fx (goal 100x)\n", sim_total,
              wall_total, wall_total > 0 ? sim_total / wall_total : 0);
  std::printf("  slowest:  track %d at %.1fx\n", slowest, slowest_ratio);
  return 0;
}
