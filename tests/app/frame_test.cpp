// The application frame: the splash, scene switches and the back button.
#include <gtest/gtest.h>

#include "app/background_load.h"
#include "app/frame_scenes.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/image.h"
#include "engine/io/paths.h"
#include "engine/render/renderer.h"
#include "tests/runtime/map_folders.h"

using namespace game;

namespace {
struct App {
  engine::NodeTree tree;
  engine::LogSink old = engine::set_log_sink([this](const std::string& l) { log.push_back(l); });
  std::vector<std::string> log;
  App() {
    engine::Paths::set_roots("/nonexistent/data", "/nonexistent/user");
    start_application(tree);
  }
  ~App() { engine::set_log_sink(old); }
  BackgroundLoad* bl() { return BackgroundLoad::of(&tree); }
};
}  // namespace

TEST(Splash, OpensTheNamedSceneAfterHalfASecond) {
  App app;
  app.tree.step(2);
  ASSERT_EQ(app.tree.current_scene_name(), kBootScene);
  app.tree.step(27);
  EXPECT_EQ(app.tree.current_scene_name(), kBootScene);
  app.tree.step(3);
  EXPECT_EQ(app.tree.current_scene_name(), kGameScene);
  BackgroundLoad* kept = app.bl();

  // An editor that is not built in yet: one line, and the splash returns to the game.
  app.bl()->scene_name = kMarbleEditorScene;
  app.bl()->editor = true;
  app.bl()->load_scene(kBootScene);
  app.tree.step(40);
  EXPECT_EQ(app.tree.current_scene_name(), kGameScene);
  EXPECT_FALSE(app.bl()->editor);
  EXPECT_EQ(app.bl(), kept) << "BackgroundLoad survives every switch";
}

TEST(BackButton, SecondPressInsideTheWindowQuits) {
  App app;
  app.bl()->back_requested();
  app.tree.step(static_cast<int>(BackgroundLoad::kQuitWindow * 60) + 5);
  EXPECT_FALSE(app.tree.quit_requested()) << "presses further apart only restart the window";
  app.bl()->back_requested();
  app.tree.step(10);
  EXPECT_FALSE(app.tree.quit_requested());
  app.bl()->back_requested();
  EXPECT_TRUE(app.tree.quit_requested());
}

TEST(EditorChooser, CancelChangesNothing) {
  App app;
  app.tree.step(32);
  auto* panel = app.tree.current_scene()->get_node("HUD2/EditorPanel");
  ASSERT_NE(panel, nullptr);
  panel->call("set_visible", {true});
  static_cast<EditorPanel*>(panel)->_on_TB_CancelEditor_button_up();
  app.tree.step(40);
  EXPECT_FALSE(app.bl()->editor);
  EXPECT_EQ(app.tree.current_scene_name(), kGameScene);
}

// The game scene plays the menu map of whatever data folder it is given.
TEST(Splash, TheGameScenePlaysTheDataFoldersMenuMap) {
  scenetest::LogCapture log;  // a small map lacks most of what the menus need
  scenetest::DataFolders d;
  {
    scenetest::FolderWriter w;
    w.add(maptest::body("7", {300, 300}))->body_mode = 2;
    ASSERT_TRUE(w.write(d.menu_map()));
  }
  engine::NodeTree tree;
  start_application(tree);
  tree.step(32);
  auto* root = dynamic_cast<MapEditor*>(tree.current_scene());
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->playing());
  EXPECT_EQ(root->map_path, d.menu_map());
  auto* o = root->objects->find_child_of<PlacedObject>("7");
  ASSERT_TRUE(o);
  tree.step(10);
  EXPECT_GT(o->position().y, 300) << "in play";
}

// The splash and the loading label draw their text in the interface font of the data folder,
// and work handed to the loading label waits until a frame has shown it.
TEST(Splash, LogoAndLoadingLabelDrawInTheInterfaceFont) {
  maptest::TempFolder user;
  engine::Paths::set_roots(TEST_DATA, user.path);
  engine::NodeTree tree;
  engine::Renderer r(tree, engine::make_offscreen_backend(1080, 1920));
  start_application(tree);
  auto bright_middle = [&r] {
    engine::Image shot = r.capture_image();
    int n = 0;
    for (int y = 800; y < 1120; y += 2)
      for (int x = 0; x < 1080; x += 2) {
        engine::Color c = shot.get_pixel(x, y);
        n += c.r > 0.8 && c.g > 0.8 && c.b > 0.8;
      }
    return n;
  };
  tree.step(2);
  ASSERT_EQ(tree.current_scene_name(), kBootScene);
  EXPECT_GT(bright_middle(), 200) << "the logo";
  auto* logo = dynamic_cast<engine::Label*>(tree.current_scene()->get_node("Layer/Logo"));
  ASSERT_TRUE(logo);
  logo->set_visible(false);
  ASSERT_EQ(bright_middle(), 0);

  BackgroundLoad* bl = BackgroundLoad::of(&tree);
  uint64_t before = r.frames_drawn(), ran_after = 0;
  bl->show_loading([&] { ran_after = r.frames_drawn(); });
  EXPECT_GT(bright_middle(), 200) << "the loading label";
  tree.step(1);
  EXPECT_EQ(ran_after, 0u) << "the load waits for a frame that shows the label";
  tree.step(2);
  EXPECT_GT(ran_after, before);
  EXPECT_TRUE(bl->loading_shown()) << "shown until the loader hides it";
  bl->hide_loading();
  EXPECT_EQ(bright_middle(), 0);
  engine::Paths::set_roots("", "");
}
