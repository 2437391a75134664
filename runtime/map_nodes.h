#pragma once
// Small lookups the map-folder code shares: paths and their riders, node names of handles,
// saved ids, and the naming of the files of a map folder.
#include <string>
#include <vector>

#include "engine/core/node.h"

namespace game {

class PathObject;
class PlacedBase;

// The saved scene of an object is `obj_<name>` plus this ending: our own text encoding of a
// node subtree (engine/io/scene_codec.h). It must never contain "counter" or "timer", which
// the counter and timer readers match anywhere in a file name.
inline constexpr const char* kSceneExt = ".scn";
// Settings file of the pair.
inline constexpr const char* kSettingsExt = ".cfg";

std::string obj_scene_file(const std::string& name);     // "obj_<name>.scn"
std::string obj_settings_file(const std::string& name);  // "obj_<name>.cfg"
// `folder` joined with a file name, whether or not `folder` ends with a separator.
std::string folder_file(const std::string& folder, const std::string& name);

// Whether a folder entry is the saved scene of an object pair.
bool is_obj_scene_file(const std::string& entry);
// "obj_12.scn" -> "obj_12.cfg".
std::string settings_file_for(const std::string& scene_entry);

// A path object's rider, or null for anything else.
PlacedBase* path_rider(const engine::Node* n);
// The path object that carries `rider`, or null when it rides none.
PathObject* rider_path(const engine::Node* rider);
// The object the settings stand for: a path's rider, else the node itself.
engine::Node* settings_node(engine::Node* n);
// The node a selection entry stands for under `Objects`: a rider's path, else the node.
engine::Node* top_object(engine::Node* n);

// The `saved_id` member of a placed body, path object, counter or timer; null for any other
// node. Unset until a file gives one; the loader clears it once the links are made.
engine::Value* saved_id_field(engine::Node* n);
// `saved_id` of a node as text ("" when it has none).
std::string saved_id_of(const engine::Node* n);

// Node name of a handle value; other values are kept as they are (names not yet linked).
engine::Value name_of(const engine::Value& v);
// Deep copy of nested lists with every handle replaced by its node name.
engine::Value names_in(const engine::Value& v);

// A fresh instance of a saved scene of the built-in data folder ("assets/Counter": parts
// checked, the scene ending added); null (logged) when it cannot be read.
engine::Node* instance_data_scene(const std::string& relative);

// Handles of a list value that still resolve to nodes.
std::vector<engine::Node*> nodes_in(const engine::Value& list);

}  // namespace game
