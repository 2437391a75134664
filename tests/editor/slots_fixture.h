#pragma once
// A headless editor scene for the slot, save and undo tests: the runtime's scene root with
// its skeleton, fresh data and user folders, and small tracks made of named bodies.
#include <filesystem>
#include <string>
#include <vector>

#include "editor/autosave.h"
#include "editor/track_slots.h"
#include "engine/io/config_file.h"
#include "runtime/map_nodes.h"
#include "runtime/obj/placed_object.h"
#include "tests/runtime/map_builders.h"
#include "tests/runtime/map_fixture.h"

namespace slotstest {

using maptest::LogCapture;
namespace fs = std::filesystem;

struct EditorScene : maptest::MapScene {
  game::EditorMapState state;
  game::EditorMapHooks hooks;

  EditorScene() { engine::make_folders(game::slots_folder()); }

  game::PlacedObject* add_body(const std::string& name, engine::Vec2 pos) {
    game::PlacedObject* b = maptest::body(name, pos);
    root->objects->add_child(maptest::owned(b));
    game::settings_node(b)->set("layer_idx",
                                engine::Value(int64_t(root->objects->child_count() - 1)));
    ++root->obj_id_count;
    return b;
  }
  game::PlacedObject* object(const std::string& name) const {
    return dynamic_cast<game::PlacedObject*>(root->find_object(name));
  }
  // Names and x positions of the objects shown, in child order ("A@100 B@300").
  std::string shown() const {
    std::string out;
    for (engine::Node* n : root->objects->children()) {
      auto* d = dynamic_cast<engine::Drawable*>(n);
      if (!out.empty()) out += " ";
      out += n->name() + "@" + std::to_string(d ? int(d->position().x) : 0);
    }
    return out;
  }
  // An edit as the tools end one: change the scene, then autosave with the undo step.
  void move(const std::string& name, double x) {
    object(name)->set_position({x, object(name)->position().y});
    game::autosave(*root, state, hooks, true);
  }
};

// The files of a folder with their bytes, for comparing a folder before and after.
inline std::string folder_bytes(const std::string& folder) {
  std::string out;
  for (const std::string& f : engine::list_files(folder))
    out += f + "\n" + maptest::read_text(folder + "/" + f) + "\n";
  return out;
}

// `map.cfg` of a folder, or an empty file.
inline engine::ConfigFile map_cfg(const std::string& folder) {
  engine::ConfigFile f;
  f.load(folder + "/map.cfg");
  return f;
}

// A slot folder holding only a map.cfg named `name`.
inline void make_slot(int64_t id, const std::string& name) {
  engine::ConfigFile f;
  f.set_value("Settings", "map_name", engine::Value(name));
  engine::make_folders(game::slot_folder(id));
  f.save(game::slot_folder(id) + "/map.cfg");
}

}  // namespace slotstest
