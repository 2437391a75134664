#pragma once
// A headless scene for the map-folder tests: fresh data and user folders per test with the
// few templates the loaders instance, and a scene root with the nodes the files fill.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/io/scene_codec.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "runtime/scene_root.h"
#include "runtime/scene_skeleton.h"
#include "runtime/track_counter.h"
#include "runtime/track_timer.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace maptest {

using testsupport::LogCapture;

using testsupport::TempFolder;

inline std::string read_text(const std::string& path) {
  std::string s;
  engine::read_file(path, s);
  return s;
}

inline void write_text(const std::string& path, const std::string& text) {
  engine::make_folders(std::filesystem::path(path).parent_path().string());
  engine::write_file_atomic(path, text);
}

// Saves `n` as a template of the data folder and frees it.
inline void save_template(const std::string& data_root, const std::string& rel, engine::Node* n) {
  std::string path = data_root + "/" + rel + ".scn";
  engine::make_folders(std::filesystem::path(path).parent_path().string());
  engine::SceneCodec::save(*n, path);
  n->free_now();
}

struct MapScene {
  TempFolder data, user;
  engine::NodeTree tree;
  game::SceneRoot* root;

  MapScene() {
    engine::Paths::set_roots(data.path, user.path);
    save_template(data.path, "assets/Counter", new game::TrackCounter());
    save_template(data.path, "assets/Timer", new game::TrackTimer());
    root = make_root();
    tree.root()->add_child(root);
  }

  static game::SceneRoot* make_root() {
    auto* r = new game::SceneRoot();
    game::build_scene_skeleton(*r);
    return r;
  }

  // A second root in the same tree (a scene that reads what the first one wrote).
  game::SceneRoot* another_root() {
    game::SceneRoot* r = make_root();
    tree.root()->add_child(r);
    return r;
  }

  game::TrackCounter* add_counter(const std::string& name) {
    return add_named<game::TrackCounter>(root->counters, name);
  }
  game::TrackTimer* add_timer(const std::string& name) {
    return add_named<game::TrackTimer>(root->timers, name);
  }

  // A new node of kind T named `name` under `parent`.
  template <class T>
  static T* add_named(engine::Node* parent, const std::string& name) {
    auto* n = new T();
    n->set_name(name);
    parent->add_child(n);
    return n;
  }
};

}  // namespace maptest
