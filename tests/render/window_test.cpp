// The real window back-end, under a virtual X server (xvfb-run). Skipped, with the reason,
// only when no virtual server can start on this machine.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/node_tree.h"
#include "engine/io/image.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
const char* kXvfb = "xvfb-run -a -s '-screen 0 1080x1920x24' env -u SDL_VIDEODRIVER ";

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

// Runs itself again under the virtual server, where the inner test draws into a window.
TEST(Window, KnownSceneDrawsInARealWindow) {
  if (std::getenv("RENDER_WINDOW_INNER")) GTEST_SKIP() << "outer half";
  std::string why;
  if (!xvfb_works(why)) GTEST_SKIP() << why;
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string cmd = std::string("RENDER_WINDOW_INNER=1 ") + kXvfb + self +
                    " --gtest_filter=WindowInner.* >/dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << "the drawing under Xvfb failed: " << cmd;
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
