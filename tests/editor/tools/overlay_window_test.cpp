// A frame in the middle of a handle drag, drawn in a real window under a virtual X server
// (xvfb-run), with the grid on: the grid lines, the overlay's frame and bands, the selection
// corners and the stretched object are where the player sees them. Skipped, with the reason,
// only when no virtual server can start on this machine.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "editor/tools/scale_gizmo.h"
#include "editor/track_editor.h"
#include "engine/core/node_tree.h"
#include "engine/io/image.h"
#include "engine/io/paths.h"
#include "engine/physics/shapes.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/shell/main_loop.h"
#include "runtime/editor_contract.h"
#include "runtime/obj/placed_object.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using engine::Vec2;

namespace {

const char* kXvfb =
    "flock -o /tmp/marbles-xvfb.lock xvfb-run -a -s '-screen 0 1080x1920x24' env -u "
    "SDL_VIDEODRIVER ";
const char* kInnerFlag = "EDITOR_WINDOW_INNER";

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

// The camera shows the world at zoom 2 about (540, 960): view = (world - 540|960) / 2 + 540|960.
constexpr double kZoom = 2;
Vec2 world_to_view(Vec2 w) { return (w - Vec2(540, 960)) / kZoom + Vec2(540, 960); }

// Builds the scene, presses the X handle and drags it, then quits mid-drag.
struct Driver : engine::Node {
  game::TrackEditor* root = nullptr;
  game::PlacedObject* box = nullptr;
  int frame = 0;
  bool dragging_at_end = false;
  Vec2 face_scale_at_end;
  explicit Driver(game::TrackEditor* r) : root(r) { set_processing(true); }

  void push_mouse(Uint32 type, Vec2 view, Vec2 rel_view) {
    SDL_Window* win = SDL_GetWindowFromID(1);
    int ww = 540, wh = 960;
    if (win) SDL_GetWindowSize(win, &ww, &wh);
    const double k = ww / 1080.0;
    SDL_Event ev{};
    ev.type = type;
    if (type == SDL_MOUSEMOTION) {
      ev.motion.windowID = win ? SDL_GetWindowID(win) : 0;
      ev.motion.state = SDL_BUTTON_LMASK;
      ev.motion.x = static_cast<int>(view.x * k);
      ev.motion.y = static_cast<int>(view.y * k);
      ev.motion.xrel = static_cast<int>(rel_view.x * k);
      ev.motion.yrel = static_cast<int>(rel_view.y * k);
    } else {
      ev.button.windowID = win ? SDL_GetWindowID(win) : 0;
      ev.button.button = SDL_BUTTON_LEFT;
      ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      ev.button.clicks = 1;
      ev.button.x = static_cast<int>(view.x * k);
      ev.button.y = static_cast<int>(view.y * k);
    }
    SDL_PushEvent(&ev);
  }

  void on_process(double) override {
    // The scene starts once the window's renderer runs, as the splash opens it in the game.
    if (++frame == 1) tree()->set_current_scene(root);
    const Vec2 handle = world_to_view({540 + 256, 1100});
    if (frame == 3) {
      root->camera()->set_zoom({kZoom, kZoom});
      root->camera()->set_position({540, 960});
      // The palette would cover the lower bands.
      if (auto* p = dynamic_cast<engine::Drawable*>(root->ui(game::editor::kPalette)))
        p->set_visible(false);
      box = new game::PlacedObject();
      box->set_name("0");
      box->set_position({540, 1100});
      box->set_input_pickable(true);
      box->set_gravity_scale(0);
      auto* shape = new engine::RectangleShape();
      shape->set_name("Shape");
      shape->set_extents({128, 128});
      box->add_child(shape);
      auto* face = new engine::Sprite();
      face->set_name("Sprite");
      face->set_texture(engine::Texture::solid(512, 512, {0.1, 0.1, 0.3, 1}));
      face->set_scale({0.5, 0.5});
      shape->add_child(face);
      root->objects->add_child(box);
      root->select_obj(box);
      root->_on_TB_Grid_button_up();
      root->set_editor_btn_pressed("resize", "TB_Resize");
    }
    if (frame == 8) push_mouse(SDL_MOUSEBUTTONDOWN, handle, {});
    for (int i = 1; i <= 4; ++i)
      if (frame == 9 + i) push_mouse(SDL_MOUSEMOTION, handle + Vec2(20.0 * i, 0), {20, 0});
    if (frame == 20) {
      auto* g = dynamic_cast<game::ScaleGizmo*>(root->scale_handlers);
      dragging_at_end = g && g->is_dragging_x;
      face_scale_at_end = dynamic_cast<engine::Drawable*>(box->get_node("Shape/Sprite"))->scale();
      tree()->quit(0);
    }
    if (frame > 600) tree()->quit(1);
  }
};

// `over` at `alpha` over `under`, as the window blends it.
engine::Color blend(engine::Color under, engine::Color over, double alpha) {
  return {under.r + (over.r - under.r) * alpha, under.g + (over.g - under.g) * alpha,
          under.b + (over.b - under.b) * alpha, 1};
}

::testing::AssertionResult near(engine::Color got, engine::Color want, double tol = 0.09) {
  if (std::fabs(got.r - want.r) <= tol && std::fabs(got.g - want.g) <= tol &&
      std::fabs(got.b - want.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r << ", "
         << want.g << ", " << want.b << ")";
}

}  // namespace

TEST(EditorWindow, MidDragFrameShowsTheGridTheBandsAndTheCorners) {
  if (std::getenv(kInnerFlag)) GTEST_SKIP() << "outer half";
  std::string why;
  if (!xvfb_works(why)) GTEST_SKIP() << why;
  testsupport::TempFolder scratch{"editor-window"};
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string log = scratch.path + "/log";
  std::string cmd = std::string(kInnerFlag) + "=" + scratch.path + " " + kXvfb + self +
                    " --gtest_filter=EditorWindowInner.* >" + log + " 2>&1";
  if (std::system(cmd.c_str()) != 0) {
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ADD_FAILURE() << "the window run failed: " << cmd << "\n" << text;
  }
}

TEST(EditorWindowInner, MidDrag) {
  const char* dir = std::getenv(kInnerFlag);
  if (!dir) GTEST_SKIP() << "runs only under Xvfb";
  testsupport::TempFolder user{"editor-window-user"};
  engine::Paths::set_roots(TEST_DATA, user.path);
  const std::string shot_path = std::string(dir) + "/mid_drag.png";
  Vec2 scale;
  bool dragging = false;
  {
    engine::NodeTree tree;
    auto* root = new game::TrackEditor();
    auto* driver = new Driver(root);
    tree.root()->add_child(driver);
    engine::LoopOptions opt;
    opt.window_width = 540;
    opt.window_height = 960;
    opt.screenshot_path = shot_path;
    ASSERT_EQ(engine::run_main_loop(tree, opt), 0);
    scale = driver->face_scale_at_end;
    dragging = driver->dragging_at_end;
  }
  engine::Paths::set_roots("", "");
  EXPECT_TRUE(dragging) << "the frame is taken mid-drag";
  EXPECT_NEAR(scale.x, 0.5 + 4 * 20 * 0.005, 1e-9) << "four motions of 20 view pixels";
  engine::Image img;
  ASSERT_TRUE(img.load(shot_path));
  ASSERT_EQ(img.width(), 540);
  const double k = img.width() / 1080.0;
  auto at = [&](Vec2 world) {
    Vec2 v = world_to_view(world) * k;
    return img.get_pixel(static_cast<int>(v.x), static_cast<int>(v.y));
  };
  // The sky between the lines, far from every mark.
  const engine::Color sky = at({610, 500});
  EXPECT_TRUE(near(sky, {112 / 255.0, 209 / 255.0, 254 / 255.0}, 0.06)) << "the sky";
  const engine::Color grey{0.43, 0.43, 0.43};
  EXPECT_TRUE(near(at({540, 500}), blend(sky, grey, 0.43))) << "a vertical grid line (cell 135)";
  EXPECT_TRUE(near(at({610, 540}), blend(sky, grey, 0.43))) << "a horizontal grid line";
  EXPECT_TRUE(near(at({22, 1000}), blend(sky, {0, 1, 0}, 0.5))) << "the playfield frame";
  EXPECT_TRUE(near(at({300, 2400}), blend(sky, {1, 0.4, 0}, 0.5))) << "the lower caution band";
  EXPECT_TRUE(near(at({610, 1940}), blend(sky, {1, 1, 0}, 0.5))) << "the lower warning frame";
  // The corners frame the stretched face (0.9 x 0.5 of 512 x 512): somewhere within that much
  // of the object's origin, the corner picture's yellow shows.
  int corner = 0;
  const Vec2 centre = world_to_view({540, 1100}) * k, half = Vec2(0.9 * 512, 0.5 * 512) / kZoom * k;
  for (int y = static_cast<int>(centre.y - half.y); y <= static_cast<int>(centre.y + half.y); ++y)
    for (int x = static_cast<int>(centre.x - half.x); x <= static_cast<int>(centre.x + half.x); ++x)
      corner += near(img.get_pixel(x, y), {1, 0.83, 0}, 0.08) ? 1 : 0;
  EXPECT_GT(corner, 20) << "the selection corners";
  // The stretched face itself, under its highlight, right of where it ended before the drag.
  EXPECT_FALSE(near(at({540 + 200, 1100}), sky, 0.1)) << "the face reaches past its old edge";
}
