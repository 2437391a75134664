#pragma once
// The map loader: turns the object file pairs of a map folder into placed objects under the
// root's `Objects`, names them, and re-makes every link the files store as saved ids (label
// sources, teleport targets, axles and pin joints, shared path curves, path points, category
// items, the labels of counters and timers).
//
// Saved ids live from reading to the end of linking: a name in a file is matched against the
// `saved_id` of the loaded nodes, never against their new node names, so an object renamed
// because its id was taken keeps every link of its batch. The game and the track editor
// share this one copy; `MapPolicy::editor` holds their differences.
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "runtime/map_config.h"
#include "runtime/object_files.h"

namespace game {

class Axle;
class ObjLabel;
class PathObject;
class PlacedBase;
class PlacedObject;
class SceneRoot;

// A track's own folder (`.../tracks/<n>` or `.../tracks/custom/<n>`): what it holds is part of
// the race course.
bool is_track_folder(const std::string& folder);

class MapLoader {
 public:
  MapLoader(SceneRoot& root, MapPolicy policy) : root_(root), policy_(policy) {}

  // The paths that own their curve: the root's `path_nodes` unless set (the editor's
  // overlay list).
  void set_curve_owner_list(engine::Value* list) { curve_owners_ = list; }

  // A folder's entries without hidden ones: full names, or only the extensions (the text
  // after the last dot, "" for none). A folder that cannot be opened gives none.
  static std::vector<std::string> get_dir_files(const std::string& folder,
                                                bool extensions_only = false);

  // A whole map: map.cfg, counters, timers, objects (palette kind "custom"), the finishing
  // links, and the layer sort. Returns what the editors take from map.cfg.
  MapConfigRead load_map(const std::string& folder);

  // Loads the saved scenes of `folder` (every one, or the given entries in order; in the game
  // a "custom_marble_<id>" entry builds that marble of the player). Each object is named and
  // selected; with `add_to_tree` it is added under `Objects` and the batch is linked,
  // otherwise the caller places the objects and calls reconnect_objects. Returns the top
  // objects made.
  std::vector<engine::Node*> load_objs(const std::string& folder,
                                       const std::string& palette_kind = "",
                                       const std::vector<std::string>& files = {},
                                       bool add_to_tree = true);

  // Resolves the saved-id links among the selected objects.
  void reconnect_objects();
  // The last step of a whole-map load (categories, kept objects, counter and timer labels,
  // saved ids cleared, selection cleared).
  void finish_obj_connections();
  // Moves the selection to the front (or back) of `Objects` by `layer_idx` and renumbers.
  void move_objs_layers(bool front = true);
  // Re-points the pin joints of the selection at the current nodes.
  void reconnect_pinjoints(bool on_test = false);

  // The editor's rebuild of a loaded body: a fresh body with the same class, properties and
  // children, every node owned by it, handlers linked, pickable. Frees `body`.
  engine::Node* get_rigidbody_copy(engine::Node* body);

  // Selects the objects whose node names are listed (a path by its rider).
  void select_names(const engine::Value& names);

 private:
  engine::Node* load_one(const std::string& folder, const std::string& entry,
                         const std::vector<std::string>& listing, const std::string& kind,
                         bool listed, bool add_to_tree);
  engine::Node* custom_marble(const std::string& entry);
  void name_object(engine::Node& top, const std::string& folder);
  void collision_event_off(engine::Node& body);
  // The steps of reconnect_objects, in its order; the path points wait for every path.
  void link_label_source(ObjLabel& label);
  void link_teleport(engine::Node& obj, engine::Node& tp);
  void link_axle_joints(Axle& axle);
  void link_pinned(PlacedBase& obj);
  void link_path(PathObject& path);
  void link_path_point(PlacedObject& pt, const std::vector<engine::Node*>& sel);
  void select(engine::Node* n);
  std::vector<engine::Node*> selection() const;
  engine::Node* selected_by_saved_id(const std::string& id) const;
  engine::Value& curve_owners();

  SceneRoot& root_;
  MapPolicy policy_;
  engine::Value* curve_owners_ = nullptr;
};

// A new collision node of the same kind, name, transform and disabled flag, with the same
// radius, extents or points; `shape` is not changed.
engine::Node* get_colpoly_copy(const engine::Node& shape);

// Folder-relative data: meta key holding the folder an object was loaded from.
inline constexpr const char* kLoadedFromMeta = "loaded_from";

}  // namespace game
