#include "engine/platform/main_loop.h"

#include <SDL2/SDL.h>

#include "engine/core/log.h"

namespace engine {

namespace {
int run_headless(NodeTree& tree, const LoopOptions& opt) {
  int n = 0;
  while (!tree.quit_requested() && (opt.frames < 0 || n < opt.frames)) {
    tree.iteration(tree.physics_step());
    ++n;
  }
  return tree.exit_code();
}
}  // namespace

int run_main_loop(NodeTree& tree, const LoopOptions& opt) {
  if (opt.headless) return run_headless(tree, opt);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log_line(std::string("window: SDL could not start: ") + SDL_GetError());
    return 1;
  }
  SDL_Window* win = SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, opt.window_width,
                                     opt.window_height, SDL_WINDOW_RESIZABLE);
  if (!win) {
    log_line(std::string("window: could not open: ") + SDL_GetError());
    SDL_Quit();
    return 1;
  }
  tree.set_clock(std::make_unique<RealClock>());
  uint64_t last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  int n = 0;
  while (!tree.quit_requested() && (opt.frames < 0 || n < opt.frames)) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
      if (ev.type == SDL_QUIT) tree.quit(0);
    uint64_t now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last) / freq;
    last = now;
    if (dt > 0.25) dt = 0.25;
    tree.iteration(dt);
    ++n;
    SDL_Delay(1);
  }
  SDL_DestroyWindow(win);
  SDL_Quit();
  return tree.exit_code();
}

}  // namespace engine
