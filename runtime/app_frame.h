#pragma once
// What crosses a scene switch, as the game scenes see it. The application provides the one
// instance (under the tree's root, beside the current scene); the scenes only read and write
// these members, so the arrows between the game folders and the application point one way.
#include <cstdint>
#include <string>

#include "engine/core/node.h"

namespace engine {
class NodeTree;
}

namespace game {

inline constexpr const char* kGameScene = "MapEditor";
inline constexpr const char* kTrackEditorScene = "TrackEditor";
inline constexpr const char* kMarbleEditorScene = "MarbleEditor";
inline constexpr const char* kBootScene = "BootScreen";

class AppFrame : public engine::Node {
  ENGINE_CLASS(AppFrame, engine::Node)
 public:
  static void bind(engine::ClassInfo& c);
  // The one instance under the tree's root (null before the application added it).
  static AppFrame* of(const engine::NodeTree* tree);
  static constexpr const char* kNodeName = "BackgroundLoad";
  // The loading label over every scene: `L_Loading` on the frame's overlay layer.
  static constexpr const char* kOverlay = "Overlay";
  static constexpr const char* kLoadingName = "L_Loading";
  static constexpr const char* kLoadingLabel = "Overlay/L_Loading";

  bool editor = false;                  // an editor scene is open
  std::string scene_name = kGameScene;  // what the splash opens next
  int64_t coins = 0;                    // the balance handed to an editor
  int64_t current_version = 57;         // the data version the editors write
  bool screen_stretch = false;          // the stretch rule changed the view

  // Replaces the current scene (at the end of the frame). False for an unknown scene.
  virtual bool load_scene(const std::string& scene) = 0;
};

}  // namespace game
