// The real window back-end, under a virtual X server (xvfb-run). Skipped, with the reason,
// only when no virtual server can start on this machine.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/node_tree.h"
#include "engine/io/image.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/shell/main_loop.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// xvfb-run -a races for a free display when several start at once: one at a time.
const char* kXvfb =
    "flock -o /tmp/marbles-xvfb.lock xvfb-run -a -s '-screen 0 1080x1920x24' env -u "
    "SDL_VIDEODRIVER ";

bool xvfb_works(std::string& why) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
    why = "xvfb-run is not installed (scripts/setup installs xvfb)";
    return false;
  }
  if (std::system((std::string(kXvfb) + "true >/dev/null 2>&1").c_str()) != 0) {
    why = "Xvfb is installed but could not start";
    return false;
  }
  return true;
}

fs::path scratch(const char* name) {
  fs::path p = fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}
}  // namespace

TEST(Window, MarblesOpensItsPortraitWindowAndSavesTheView) {
  std::string why;
  if (!xvfb_works(why)) GTEST_SKIP() << why;
  fs::path dir = scratch("render-window");
  fs::path game = fs::path(TEST_DATA).parent_path() / "marbles";
  ASSERT_TRUE(fs::exists(game)) << game;
  struct Case {
    const char* window;
    int w, h;  // the view on the window: 1080 x 1920 fitted, bars beside it when needed
  } cases[] = {{"540x960", 540, 960}, {"600x1000", 563, 1000}, {"720x1280", 720, 1280}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    fs::path shot = dir / (std::string(c.window) + ".png");
    std::string cmd = std::string(kXvfb) + game.string() + " --frames 30 --window " + c.window +
                      " --user-dir " + (dir / "user").string() + " --screenshot " + shot.string() +
                      " >" + (dir / "log").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Image img;
    ASSERT_TRUE(img.load(shot.string()));
    EXPECT_EQ(img.width(), c.w);
    EXPECT_EQ(img.height(), c.h);
  }
  fs::remove_all(dir);
}

// Runs itself again under the virtual server, where the inner tests draw into a window.
TEST(Window, KnownSceneDrawsInARealWindow) {
  if (std::getenv("RENDER_WINDOW_INNER")) GTEST_SKIP() << "outer half";
  std::string why;
  if (!xvfb_works(why)) GTEST_SKIP() << why;
  std::string self = fs::read_symlink("/proc/self/exe").string();
  fs::path log = scratch("render-inner") / "log";
  // One process per inner test: starting video again after SDL_Quit in one process does not
  // always find the display again.
  for (const char* inner : {"WindowInner.RedSpriteTintedHalfBlueReadsBack",
                            "WindowInner.ResizeKeepsTheStartUpLayoutLetterboxed"}) {
    std::string cmd = std::string("RENDER_WINDOW_INNER=1 ") + kXvfb + self +
                      " --gtest_filter=" + inner + " >" + log.string() + " 2>&1";
    if (std::system(cmd.c_str()) != 0) {
      std::ifstream in(log);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ADD_FAILURE() << "the drawing under Xvfb failed: " << cmd << "\n" << text;
    }
  }
  fs::remove_all(log.parent_path());
}

TEST(WindowInner, RedSpriteTintedHalfBlueReadsBack) {
  if (!std::getenv("RENDER_WINDOW_INNER")) GTEST_SKIP() << "runs only under Xvfb";
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* win = SDL_CreateWindow("test", 0, 0, 540, 960, SDL_WINDOW_RESIZABLE);
  ASSERT_NE(win, nullptr) << SDL_GetError();
  {
    NodeTree tree;
    auto backend = make_window_backend(win);
    ASSERT_NE(backend, nullptr);
    Renderer r(tree, std::move(backend));
    r.set_clear_color({0, 0, 0, 0});
    auto* s = new Sprite();
    s->set_texture(Texture::solid(40, 40, {1, 0, 0, 1}));
    s->set_position({100, 200});
    s->set_modulate({0.5, 0.5, 1, 1});
    tree.root()->add_child(s);
    tree.step(3);
    EXPECT_EQ(r.frames_drawn(), 3u);
    Image shot = r.capture_image(1080, 1920);
    ASSERT_EQ(shot.width(), 1080);
    Color c = shot.get_pixel(100, 200);
    EXPECT_NEAR(c.r, 0.5, 0.02);
    EXPECT_NEAR(c.b, 0, 0.02);
    EXPECT_NEAR(shot.get_pixel(5, 5).a, 0, 0.01);  // transparent clear colour kept
  }
  SDL_DestroyWindow(win);
  SDL_Quit();
}

namespace {
// Resizes the game's window once the loop runs, then checks the view and a real click.
struct ResizeProbe : Node {
  int frame = 0, resized_at = -1;
  Vec2 view_before, view_after, clicked{-1, -1};
  Rect2 rect_after;
  int out_w = 0, out_h = 0;
  ResizeProbe() {
    set_processing(true);
    set_input_processing(true);
  }
  void on_process(double) override {
    Renderer* r = Renderer::active();
    SDL_Window* win = SDL_GetWindowFromID(1);
    if (!r || !win) return;
    ++frame;
    if (frame == 3) {
      view_before = r->view().size();
      SDL_SetWindowSize(win, 768, 1024);  // re-applying the stretch rule would give 1440 x 1920
    }
    if (resized_at < 0 && r->view().output_width() == 768 && r->view().output_height() == 1024) {
      resized_at = frame;
      view_after = r->view().size();
      rect_after = r->view().output_rect();
      SDL_Event ev{};
      ev.type = SDL_MOUSEBUTTONDOWN;
      ev.button.windowID = SDL_GetWindowID(win);
      ev.button.button = SDL_BUTTON_LEFT;
      ev.button.state = SDL_PRESSED;
      ev.button.clicks = 1;
      ev.button.x = 384;  // the window's centre
      ev.button.y = 512;
      SDL_PushEvent(&ev);
    }
    // A loaded machine may take many frames to deliver the resize; done as soon as it lands.
    if (frame > 1800 || (resized_at > 0 && frame > resized_at + 5)) tree()->quit(0);
  }
  void on_input(const InputEvent& e) override {
    if (e.kind == InputKind::PointerButton && e.pressed) clicked = e.position;
  }
};
}  // namespace

// A window resized after start-up keeps the start-up view (no re-layout), fitted into the new
// window with bars, and the pointer still lands where the player sees it.
TEST(WindowInner, ResizeKeepsTheStartUpLayoutLetterboxed) {
  if (!std::getenv("RENDER_WINDOW_INNER")) GTEST_SKIP() << "runs only under Xvfb";
  NodeTree tree;
  auto* probe = new ResizeProbe();
  tree.root()->add_child(probe);
  auto* s = new Sprite();
  s->set_texture(Texture::solid(200, 200, {1, 0, 0, 1}));
  s->set_position({540, 960});  // the view's centre
  tree.root()->add_child(s);
  fs::path shot = scratch("render-resize") / "after.png";
  LoopOptions opt;
  opt.window_width = 720;  // the stretch rule gives a 1080 x 1920 view
  opt.window_height = 1280;
  opt.screenshot_path = shot.string();
  ASSERT_EQ(run_main_loop(tree, opt), 0);
  ASSERT_GT(probe->resized_at, 0) << "the window never took its new size";
  EXPECT_EQ(probe->view_before, Vec2(1080, 1920));
  EXPECT_EQ(probe->view_after, probe->view_before);
  double k = 1024.0 / 1920;  // bars left and right
  EXPECT_NEAR(probe->rect_after.position.x, (768 - 1080 * k) / 2, 1);
  EXPECT_NEAR(probe->rect_after.position.y, 0, 1);
  EXPECT_NEAR(probe->rect_after.size.y, 1024, 1);
  EXPECT_NEAR(probe->clicked.x, 540, 4);
  EXPECT_NEAR(probe->clicked.y, 960, 4);
  Image img;
  ASSERT_TRUE(img.load(shot.string()));
  EXPECT_NEAR(img.width(), 1080 * k, 1);
  EXPECT_NEAR(img.height(), 1024, 1);
  Color mid = img.get_pixel(img.width() / 2, img.height() / 2);
  EXPECT_GT(mid.r, 0.9);
  EXPECT_LT(mid.g, 0.1);
  fs::remove_all(shot.parent_path());
}
