#pragma once
// The game scene's root `MapEditor`: builds the scene's node map, loads the built-in menu
// map on entry and puts it into play, answers the pointer for the drag tool and the free
// camera, and hosts the event interpreter and the spawner.
#include <functional>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "runtime/scene_root.h"
#include "runtime/update_interpreter.h"

namespace game {

class MapEditor : public SceneRoot {
  ENGINE_CLASS(MapEditor, SceneRoot)
 public:
  MapEditor();
  static void bind(engine::ClassInfo& c);

  // The controller the scene gets under the name `Functions` (none until one is registered).
  using ControllerFactory = std::function<ControllerSurface*()>;
  static void set_controller_factory(ControllerFactory f);

  // The folder start-up loads; empty means the built-in menu map `map/`.
  std::string map_folder;
  std::string map_path;  // folder of the loaded map
  std::string map_name;
  // Bounds of the free camera (exclusive).
  double cam_min_x = -1630, cam_max_x = 2710, cam_min_y = 1920, cam_max_y = 30000;

  // Further nodes of the scene.
  engine::Node* dragmarble = nullptr;
  engine::Node* tb_get_coins = nullptr;
  engine::Node* asp_sfxloop = nullptr;
  engine::Node* asp_music1 = nullptr;
  engine::Node* asp_music2 = nullptr;
  engine::Node* tweenmusic = nullptr;
  engine::Node* tweenexplode = nullptr;

  UpdateInterpreter interpreter;

  ControllerSurface* functions() override;
  void check_update_on_event(Event event, engine::Node* owner, engine::Node* body) override {
    interpreter.check_update_on_event(event, owner, body);
  }
  void update_anim_tween(engine::Tween* a, const std::string& command, bool backwards = false) {
    interpreter.update_anim_tween(a, command, backwards);
  }

  // Start-up steps (run in this order on entry).
  void load_fonts();  // the interface fonts into `fonts`
  void load_map();
  void play_map();

  static bool sort_layer_idx_track(const engine::Value& a, const engine::Value& b);

  engine::Texture user_load_icon(const std::string& path) const;

  void play_sfx(const std::string& path) override;
  bool user_file_exists(const std::string& relative) const override;
  void reconnect_pinjoints(bool in_play) override;
  bool editor_open() const override;

  void on_ready() override;
  void on_input(const engine::InputEvent& e) override;

 private:
  engine::Vec2 pointer_world(engine::Vec2 view_pos) const;
  ControllerSurface* functions_ = nullptr;
};

// A texture of the PNG file at `path` below the per-user data folder; empty when there is no
// such file (or the path leaves the folder).
engine::Texture user_load_icon(const std::string& path);

// The interface faces of the built-in data folder, primary first, then the faces that draw
// the scripts it lacks. Empty when the primary cannot be opened (each failure logs a line).
std::vector<engine::FontFaceRef> load_interface_faces();

}  // namespace game
