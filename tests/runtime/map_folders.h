#pragma once
// Fixture map folders for the scene tests: fresh data and user folders per test, filled by
// the runtime's own map writer from a scratch scene, so the game scene reads exactly what
// the editors and the content builder write.
#include <string>

#include "engine/io/paths.h"
#include "runtime/map_config.h"
#include "runtime/map_nodes.h"
#include "runtime/map_writer.h"
#include "runtime/obj/axle.h"
#include "scene_fixture.h"
#include "tests/runtime/map_builders.h"
#include "tests/runtime/map_fixture.h"

namespace scenetest {

// Data and user folders of one test, with the counter and timer templates the loaders use.
struct DataFolders {
  maptest::TempFolder data, user;
  DataFolders() {
    engine::Paths::set_roots(data.path, user.path);
    maptest::save_template(data.path, game::kCounterTemplate, new game::TrackCounter());
    maptest::save_template(data.path, game::kTimerTemplate, new game::TrackTimer());
  }
  ~DataFolders() { engine::Paths::set_roots("", ""); }
  std::string menu_map() const { return data / "map"; }
  std::string track(const std::string& id) const { return data / ("tracks/" + id); }
};

// A scratch scene whose objects, counters, timers and categories become one map folder.
struct FolderWriter {
  engine::NodeTree tree;
  game::SceneRoot* root;
  FolderWriter() : root(maptest::MapScene::make_root()) { tree.root()->add_child(root); }

  // Adds a top object (a path object stands for its rider) with its draw order.
  template <class T>
  T* add(T* top, engine::Value layer_idx) {
    root->objects->add_child(maptest::owned(top));
    game::settings_node(top)->set("layer_idx", layer_idx);
    return top;
  }
  template <class T>
  T* add(T* top) {
    return add(top, engine::Value(static_cast<int64_t>(root->objects->child_count())));
  }
  game::TrackCounter* counter(const std::string& name) {
    return maptest::MapScene::add_named<game::TrackCounter>(root->counters, name);
  }
  game::TrackTimer* timer(const std::string& name) {
    return maptest::MapScene::add_named<game::TrackTimer>(root->timers, name);
  }
  bool write(const std::string& folder) { return game::write_map_folder(*root, folder, "0", {}); }
};

// An axle with a collision node, as the palette has them.
inline game::Axle* axle(const std::string& name, engine::Vec2 pos = {}) {
  auto* a = new game::Axle();
  a->set_name(name);
  a->set_position(pos);
  auto* shape = new engine::CircleShape();
  shape->set_name("Shape");
  shape->set_radius(16);
  a->add_child(shape);
  return a;
}

// A category record [[id, name], items].
inline engine::Value category(int64_t id, const std::string& name, engine::Array items = {}) {
  return engine::Value::array({engine::Value::array({id, name}), engine::Value(std::move(items))});
}

// The objects under `Objects` spawned from the object saved as `saved_id`, in child order.
inline std::vector<game::PlacedBase*> copies_of(game::SceneRoot& root,
                                                const std::string& saved_id) {
  std::vector<game::PlacedBase*> out;
  for (engine::Node* n : root.objects->children())
    if (auto* b = dynamic_cast<game::PlacedBase*>(game::settings_node(n));
        b && game::saved_id_of(b) == saved_id)
      out.push_back(b);
  return out;
}

}  // namespace scenetest
