#pragma once
// Object file pairs: every placed object of a map folder is stored as its saved scene
// `obj_<name>.scn` (the object's owned node subtree in our saved-scene text, see
// engine/io/scene_codec.h: names, kinds, transforms, physics values, shapes, sprites,
// textures, curves, owned attachments and persistent links) and beside it the settings file
// `obj_<name>.cfg` with the members of its behaviours in the sections `PSettings`, `Settings`,
// `TSettings`, `LSettings`, `TPSettings`, `ISettings` and one per tween child.
//
// A path object is passed and stored as the path; its rider's settings are the `Settings`
// section of the path's file.
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/io/config_file.h"

namespace game {

class SceneRoot;

// Where the game's readers and the track editor's differ; one flag, one copy of the code.
struct MapPolicy {
  bool editor = false;
};

// The teleport template the editor's reader adds when a file has teleport settings.
inline constexpr const char* kTeleportTemplate = "assets/objects/teleport";

// The settings file of one object (a path object: the path).
engine::ConfigFile get_obj_config_file(const engine::Node& obj);

// Writes the pair of each object into `folder` (which exists and which the caller emptied).
// The selection is cleared while packing, so no selection look is stored, and put back.
// False when a file could not be written or a name cannot be a file name (logged).
bool save_obj_scene_file(SceneRoot& root, const std::string& folder,
                         const std::vector<engine::Node*>& objs);

// Applies a loaded settings file to a freshly instanced object before it enters the map.
// `where` names the file in log lines.
void set_obj_settings(SceneRoot& root, engine::Node& obj, const engine::ConfigFile& cfg,
                      const MapPolicy& policy, const std::string& where = "object settings");

// Signal links the files and the loader re-make.
inline constexpr const char* kCollisionSignal = "body_entered";
inline constexpr const char* kInputSignal = "input_event";
inline constexpr const char* kBodyHandler = "_on_Body_body_entered";
inline constexpr const char* kInputHandler = "_on_Body_input_event";
inline constexpr const char* kAxleInputHandler = "_on_Axle_input_event";
inline constexpr const char* kTeleportHandler = "_on_Teleport_body_entered";

}  // namespace game
