/*
 * Drives a tree from start-up to an exit code, either headless in fixed steps or against a real
 * window and clock. Both ways build the renderer, then the interface input and the body input on
 * its view, then settle the view size and run the start callback before the first frame. The
 * windowed way also drains the SDL queue into tree events before each iteration. Both finish with
 * the optional screenshot while the renderer still lives.
 */
#include "engine/shell/main_loop.h"

#include <SDL2/SDL.h>

#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/input/body_pointer.h"
#include "engine/input/input.h"
#include "engine/io/image.h"
#include "engine/os/system.h"
#include "engine/render/renderer.h"
#include "engine/ui/gui_input.h"

namespace engine {

namespace {

// The stretch is settled before the input state gets the view rectangle, and both come before
// on_start, so the callback already meets the final view. Without stretch_view it is told false.
void setup_view(NodeTree& tree, Renderer& r, const LoopOptions& opt, int w, int h) {
  bool changed = false;
  if (opt.stretch_view) {
    log_line("screen resolution: " + std::to_string(w) + " x " + std::to_string(h));
    changed = r.view().apply_stretch(w, h);
  }
  // The input state follows the pointer from the first event and knows what the view shows.
  Input::of(tree)->set_view_rect(Rect2({0, 0}, r.view().size()));
  if (opt.on_start) opt.on_start(changed);
}

// A picture that cannot be captured or written turns exit code 0 into 1, but a non-zero code from
// the tree wins.
int finish(NodeTree& tree, Renderer& r, const LoopOptions& opt) {
  if (opt.screenshot_path.empty()) return tree.exit_code();
  Image shot = r.capture_image();
  if (shot.empty() || !shot.save_png(opt.screenshot_path)) {
    log_line("screenshot: could not write " + opt.screenshot_path);
    return tree.exit_code() ? tree.exit_code() : 1;
  }
  return tree.exit_code();
}

int run_headless(NodeTree& tree, const LoopOptions& opt) {
  Renderer r(tree, make_offscreen_backend(opt.window_width, opt.window_height), opt.design_size);
  r.set_draw_every_frame(false);
  // Nothing headless reaches the desktop: web addresses are recorded, not opened.
  System::record_urls(true);
  GuiInput gui(tree, &r.view());
  BodyPointerInput bodies(tree, &r.view());
  setup_view(tree, r, opt, opt.window_width, opt.window_height);
  System::set_window_size(
      {static_cast<double>(opt.window_width), static_cast<double>(opt.window_height)});
  int n = 0;
  // A negative frame limit leaves only a quit request to end the loop; a limit of 0 runs no
  // iteration at all.
  while (!tree.quit_requested() && (opt.frames < 0 || n < opt.frames)) {
    // Each step lasts exactly one physics step, whatever time really passed, so game time does not
    // depend on the machine's speed.
    tree.iteration(tree.physics_step());
    ++n;
  }
  return finish(tree, r, opt);
}

// Window pixels -> output pixels (they differ on high-density screens) -> view.
Vec2 to_view(SDL_Window* win, const Renderer& r, double x, double y) {
  // A 540-wide window with an output 1080 wide gives kx = 2, so a pointer at x = 100 becomes
  // output pixel 200. A window size of zero falls back to a factor of 1 instead of dividing by
  // zero.
  int ww = 1, wh = 1;
  SDL_GetWindowSize(win, &ww, &wh);
  double kx = ww > 0 ? r.view().output_width() / static_cast<double>(ww) : 1;
  double ky = wh > 0 ? r.view().output_height() / static_cast<double>(wh) : 1;
  return r.view().output_to_view({x * kx, y * ky});
}

// One SDL event gives at most one tree event: cases that return push nothing, cases that break
// reach push_input with `e` filled in.
void translate(const SDL_Event& ev, SDL_Window* win, Renderer& r, NodeTree& tree) {
  InputEvent e;
  switch (ev.type) {
    case SDL_QUIT:
      tree.quit(0);
      return;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        System::set_window_size(
            {static_cast<double>(ev.window.data1), static_cast<double>(ev.window.data2)});
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      e.kind = InputKind::PointerButton;
      e.position = to_view(win, r, ev.button.x, ev.button.y);
      e.button = ev.button.button;
      e.pressed = ev.type == SDL_MOUSEBUTTONDOWN;
      // SDL counts on through a fast series, so the test for exactly 2 keeps a third click from
      // being another double click.
      e.double_click = ev.button.clicks == 2;
      break;
    case SDL_MOUSEMOTION: {
      e.kind = InputKind::PointerMotion;
      e.position = to_view(win, r, ev.motion.x, ev.motion.y);
      // The earlier position goes through the same mapping, so the centring offset cancels in the
      // subtraction and the movement comes out in view units.
      Vec2 before = to_view(win, r, ev.motion.x - ev.motion.xrel, ev.motion.y - ev.motion.yrel);
      e.relative = e.position - before;
      // For motion, `pressed` tells a drag with the left button from a hover.
      e.pressed = (ev.motion.state & SDL_BUTTON_LMASK) != 0;
      break;
    }
    case SDL_MOUSEWHEEL: {
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      e.kind = InputKind::Wheel;
      e.position = to_view(win, r, mx, my);
      e.wheel = ev.wheel.preciseY;
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The phone's back request; Escape stands in for it on a desktop.
      if (ev.key.keysym.sym == SDLK_AC_BACK || ev.key.keysym.sym == SDLK_ESCAPE) {
        // Releases and key repeats are dropped, so holding the key asks to go back once.
        if (ev.type != SDL_KEYDOWN || ev.key.repeat) return;
        e.kind = InputKind::Back;
        e.pressed = true;
        break;
      }
      e.kind = InputKind::Key;
      e.key = ev.key.keysym.sym;
      e.pressed = ev.type == SDL_KEYDOWN;
      break;
    case SDL_TEXTINPUT:
      e.kind = InputKind::Text;
      e.text = ev.text.text;
      break;
    case SDL_DROPFILE:
      e.kind = InputKind::FileDrop;
      // SDL hands over ownership of the name, so it is copied into the event before being freed.
      e.text = ev.drop.file ? ev.drop.file : "";
      SDL_free(ev.drop.file);
      break;
    default:
      return;
  }
  tree.push_input(e);
}

// SDL falls back to its offscreen or dummy driver when no display opens; a window there is
// invisible, so the game would run for ever unseen. Chosen on purpose (SDL_VIDEODRIVER)
// they are the caller's business.
bool real_video_driver() {
  const char* d = SDL_GetCurrentVideoDriver();
  if (!d) return false;
  std::string name = d;
  if (name != "offscreen" && name != "dummy") return true;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // Only the very driver that was asked for passes: asking for one and landing on "dummy" still
  // counts as no display.
  return asked && name == asked;
}

}  // namespace

int run_main_loop(NodeTree& tree, const LoopOptions& opt) {
  if (opt.headless) return run_headless(tree, opt);
  int started;
  {
    // Display probes print their own complaints; ours below say it in one line.
    QuietStderr quiet;
    started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  // With neither variable set, a failed start is put down to the missing display and ends with
  // code 2; otherwise SDL's own error is logged and the code is 1.
  bool no_display = !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY");
  if (started != 0 && !no_display) {
    log_line(std::string("window: SDL could not start: ") + SDL_GetError());
    return 1;
  }
  if (started != 0 || !real_video_driver()) {
    log_line("no display: set DISPLAY, or run with --headless");
    if (started == 0) SDL_Quit();
    return 2;
  }
  SDL_Window* win = SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, opt.window_width, opt.window_height,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!win) {
    log_line(std::string("window: could not open: ") + SDL_GetError());
    SDL_Quit();
    return 1;
  }
  auto backend = make_window_backend(win);
  if (!backend) {
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 1;
  }
  int code = 0;
  {
    // The block around this ends the renderer and its backend before the window they draw to is
    // destroyed.
    Renderer r(tree, std::move(backend), opt.design_size);
    GuiInput gui(tree, &r.view());
    BodyPointerInput bodies(tree, &r.view());
    int ww = opt.window_width, wh = opt.window_height;
    // The window may not have got the size it asked for, so the view is set up from the real one.
    SDL_GetWindowSize(win, &ww, &wh);
    setup_view(tree, r, opt, ww, wh);
    tree.set_clock(std::make_unique<RealClock>());
    System::set_window_size({static_cast<double>(ww), static_cast<double>(wh)});
    // Without a device the game runs silent on the clock-driven mixer (one log line).
    mixer().open_device();
    // Read after set-up, so the time spent in on_start does not count towards the first frame.
    uint64_t last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    int n = 0;
    while (!tree.quit_requested() && (opt.frames < 0 || n < opt.frames)) {
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) translate(ev, win, r, tree);
      uint64_t now = SDL_GetPerformanceCounter();
      double dt = static_cast<double>(now - last) / freq;
      last = now;
      // A stall of 2 s is passed on as 0.25 s: the game falls behind real time rather than leaping
      // ahead.
      if (dt > 0.25) dt = 0.25;
      tree.iteration(dt);
      ++n;
      // Without vsync (software rendering) keep to about 60 frames a second.
      double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
      // A frame that took 5 ms leaves 11.67 ms, cut to a delay of 11 ms. With vsync the frame has
      // normally used up its time and no delay follows.
      if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
    }
    code = finish(tree, r, opt);
    mixer().close_device();
  }
  SDL_DestroyWindow(win);
  SDL_Quit();
  return code;
}

}  // namespace engine
