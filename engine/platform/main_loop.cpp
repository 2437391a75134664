/*
 * Drives the tree frame by frame until it asks to quit or the frame limit is reached, then returns
 * its exit code. With a window, each turn drains the SDL events, measures the real time since the
 * last turn and passes it to the tree. Headless, each turn passes exactly one physics step and no
 * window is opened.
 */
#include "engine/platform/main_loop.h"

#include <SDL2/SDL.h>

#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/platform/system.h"

namespace engine {

namespace {
int run_headless(NodeTree& tree, const LoopOptions& opt) {
  int n = 0;
  // A negative limit never ends the loop; 0 runs no frame at all.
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
  System::set_window_size({static_cast<double>(opt.window_width), static_cast<double>(opt.window_height)});
  // Without a device the game runs silent on the clock-driven mixer (one log line).
  mixer().open_device();
  // Read after the window and the audio device are opened, so that start-up time is not counted
  // into the first frame.
  uint64_t last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  int n = 0;
  while (!tree.quit_requested() && (opt.frames < 0 || n < opt.frames)) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      // The remaining events are still drained and tree.iteration is still called once before the
      // outer condition sees the quit.
      if (ev.type == SDL_QUIT) tree.quit(0);
      if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        System::set_window_size({static_cast<double>(ev.window.data1), static_cast<double>(ev.window.data2)});
      if (ev.type == SDL_DROPFILE && ev.drop.file) {
        InputEvent drop;
        drop.kind = InputKind::FileDrop;
        drop.text = ev.drop.file;
        SDL_free(ev.drop.file);
        tree.push_input(drop);
      }
    }
    uint64_t now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last) / freq;
    last = now;
    // After a stall of 3 s the tree is told 0.25 s, so it never has to catch up on the rest.
    if (dt > 0.25) dt = 0.25;
    tree.iteration(dt);
    ++n;
    SDL_Delay(1);
  }
  mixer().close_device();
  SDL_DestroyWindow(win);
  SDL_Quit();
  return tree.exit_code();
}

}  // namespace engine
