#pragma once
// A headless track editor: the real root `TrackEditor` over fresh data and user folders, and
// helpers to inject pointer drags.
#include <filesystem>
#include <fstream>
#include <string>

#include "app/background_load.h"
#include "app/frame_scenes.h"
#include "editor/track_editor.h"
#include "engine/core/input_event.h"
#include "engine/core/node_tree.h"
#include "engine/io/paths.h"
#include "engine/render/camera.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace edtest {

// The track editor as the game opens it: the application in `tree`, then the splash into the
// editor scene; the editor's root, or null when another scene came up.
inline game::TrackEditor* open_through_splash(engine::NodeTree& tree) {
  game::start_application(tree);
  auto* bl = game::BackgroundLoad::of(&tree);
  bl->scene_name = game::kTrackEditorScene;
  bl->editor = true;
  bl->load_scene(game::kBootScene);
  tree.step(40);
  return dynamic_cast<game::TrackEditor*>(tree.current_scene());
}

struct TrackEditorScene {
  testsupport::TempFolder data{"editor-data"}, user{"editor-user"};
  testsupport::LogCapture log;
  engine::NodeTree tree;
  game::TrackEditor* root = nullptr;

  // `data_root` empty: a bare data folder (no interface, no templates).
  explicit TrackEditorScene(const std::string& data_root = "") {
    engine::Paths::set_roots(data_root.empty() ? data.path : data_root, user.path);
  }
  ~TrackEditorScene() { engine::Paths::set_roots("", ""); }

  game::TrackEditor* start() {
    root = new game::TrackEditor();
    tree.root()->add_child(root);
    tree.step(1);
    return root;
  }
  engine::Camera* cam() const { return root->camera(); }

  // One pointer motion of (dx, dy) screen pixels with the pointer held or not.
  void drag(double dx, double dy, bool held = true) {
    engine::InputEvent e;
    e.kind = engine::InputKind::PointerMotion;
    e.relative = {dx, dy};
    e.position = {540, 960};
    e.pressed = held;
    root->on_input(e);
  }

  void user_file(const std::string& rel, const std::string& text) {
    std::filesystem::path p = std::filesystem::path(user.path) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  bool user_exists(const std::string& rel) const {
    return std::filesystem::exists(std::filesystem::path(user.path) / rel);
  }
};

}  // namespace edtest
