#pragma once
// Runs a tree either in a real window (SDL events, real clock, the accelerated renderer) or
// headless (virtual clock, fixed steps as fast as the machine goes, an offscreen surface
// that draws only when something captures it). Both attach a Renderer, the interface's
// input delivery and, after it, the delivery to pickable bodies; the renderer is reachable
// through Renderer::active().
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/node_tree.h"

namespace engine {

struct LoopOptions {
  bool headless = false;
  int frames = -1;  // stop after this many frames; -1 runs until quit
  std::string title = "Game";
  int window_width = 540;
  int window_height = 960;
  Vec2 design_size{1080, 1920};
  // Applies the portrait stretch rule to the window size at start (logged once).
  bool stretch_view = true;
  // When set, the view is saved there as PNG after the last frame.
  std::string screenshot_path;
  // Runs once before the first frame, with whether the stretch rule changed the view.
  std::function<void(bool stretched)> on_start;
};

// Returns the process exit code.
int run_main_loop(NodeTree& tree, const LoopOptions& opt);

}  // namespace engine
