#pragma once
// Runs a tree either in a real window (SDL events, real clock) or headless (virtual clock,
// fixed steps as fast as the machine goes).
#include <string>

#include "engine/core/node_tree.h"

namespace engine {

struct LoopOptions {
  bool headless = false;
  int frames = -1;  // stop after this many frames; -1 runs until quit
  std::string title = "Game";
  int window_width = 540;
  int window_height = 960;
};

// Returns the process exit code.
int run_main_loop(NodeTree& tree, const LoopOptions& opt);

}  // namespace engine
