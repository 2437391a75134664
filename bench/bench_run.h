#pragma once
// What a benchmark of the built game sets up before its figures: the data folder beside the
// executable, a fresh user folder of its own (removed again at the end), no log lines (they
// are not the figure) and no network (answers arriving at any frame would change the runs).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/paths.h"
#include "race/functions.h"
#include "runtime/game_root.h"

namespace benchutil {

struct Run {
  std::filesystem::path data, user;

  explicit Run(const std::string& name) {
    namespace fs = std::filesystem;
    setenv("MARBLES_OFFLINE", "1", 1);
    data = fs::canonical("/proc/self/exe").parent_path() / "data";
    user = fs::temp_directory_path() / (name + "_" + std::to_string(getpid()));
    fs::create_directories(user);
    engine::Paths::set_roots(data.string(), user.string());
    engine::set_log_sink([](const std::string&) {});
  }
  ~Run() {
    std::error_code ec;
    std::filesystem::remove_all(user, ec);
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
};

// The game scene made current in `tree`, and its controller (null, with a line, without one).
inline game::Functions* open_game_scene(engine::NodeTree& tree) {
  auto* root = new game::MapEditor();
  tree.set_current_scene(root);
  auto* f = dynamic_cast<game::Functions*>(root->functions());
  if (!f) std::printf("no controller in the game scene\n");
  return f;
}

}  // namespace benchutil
