// A headless race as the game steps it: 20 and 100 marbles with trails and name labels on
// two fixed tracks (copies kept beside this file, so later content changes do not move the
// figure), no window, no drawing. Prints simulated seconds per wall second.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/paths.h"
#include "runtime/game_root.h"
#include "runtime/map_nodes.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/placed_object.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 20 * 60;  // 20 simulated seconds

class BenchController : public game::ControllerSurface {
 public:
  bool is_game_controller() const override { return true; }
};

struct Race {
  engine::NodeTree tree;
  game::MapEditor* root = nullptr;
  BenchController* ctrl = nullptr;

  Race(const std::string& track, int marbles) {
    game::MapEditor::set_controller_factory([this] { return ctrl = new BenchController(); });
    root = new game::MapEditor();
    game::MapEditor::set_controller_factory(nullptr);
    root->map_folder = track;
    tree.root()->add_child(root);
    root->rng.set_seed(7);
    ctrl->show_marbles_names = true;
    for (int i = 0; i < marbles; ++i) {
      auto* m = dynamic_cast<game::PlacedObject*>(game::instance_data_scene("assets/testmarble"));
      if (!m) return;
      m->set_name("Marble");
      m->set_position({120.0 + (i % 7) * 140, 100.0 + (i / 7) * 140});
      auto* label = new game::ObjLabel();
      label->set_name("Label");
      label->label_text = "Marble " + std::to_string(i);
      m->add_child(label);
      m->label = true;
      root->objects->add_child(m);
      root->set_obj_for_test(m);
    }
  }
};

// Copies of the fixture tracks under a temporary user folder, where map folders may lie.
std::string user_folder(const fs::path& exe_dir) {
  fs::path user = fs::temp_directory_path() / ("bench_race_step_" + std::to_string(getpid()));
  // The build names sources relative to the build folder, where the program lies.
  fs::path here = (exe_dir / fs::path(__FILE__)).parent_path();
  fs::create_directories(user);
  fs::copy(here / "tracks", user / "tracks", fs::copy_options::recursive);
  return user.string();
}

}  // namespace

int main() {
  fs::path exe_dir = fs::canonical("/proc/self/exe").parent_path();
  fs::path data = exe_dir / "data";
  std::string user = user_folder(exe_dir);
  engine::Paths::set_roots(data.string(), user);
  engine::set_log_sink([](const std::string&) {});  // a track's log lines are not the figure
  std::printf("headless race, %d frames (%.0f simulated s), simulated / wall time\n", kFrames,
              kFrames / 60.0);
  for (const char* track : {"0", "4"})
    for (int marbles : {20, 100}) {
      double best = 0;
      for (int rep = 0; rep < 3; ++rep) {
        Race race(user + "/tracks/" + track, marbles);
        auto t0 = std::chrono::steady_clock::now();
        race.tree.step(kFrames);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        best = std::max(best, (kFrames / 60.0) / wall);
      }
      std::printf("  track %s, %3d marbles: %7.1fx\n", track, marbles, best);
    }
  fs::remove_all(user);
  return 0;
}
