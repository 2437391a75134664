#pragma once
// The `Trail` of a marble: a fading line in world coordinates behind it, whose per-step work
// also looks after the marble (name label, outline, waking, stuck kicks, mixer, colour cycles).
#include <vector>

#include "engine/render/polyline.h"
#include "runtime/obj/trail_logic.h"

namespace game {

class ControllerSurface;
class ObjLabel;
class PlacedObject;
class SceneRoot;

class Trail : public engine::Polyline {
  ENGINE_CLASS(Trail, engine::Polyline)
 public:
  Trail();
  static void bind(engine::ClassInfo& c);

  engine::Value colors = engine::Array{};  // hex colour texts, the first at the marble
  int64_t length = 30;                     // stored with the design; play uses the player's length
  double time_update = 0;                  // since the last trail update
  double time_stuck = 0;                   // rest time, counted per trail update
  bool stop_trail_update = false;          // set 3 s after the marble finished
  int64_t mchrome_val = 1;  // direction of the chrome marble's brightness swing: 1 darker

  // The entering set-up: gradient from the colours, an empty line, the player's width and
  // the look of the selected shop trail. The spawner runs it again after a recolouring.
  void set_up();

  void on_enter_tree() override;
  void on_physics_process(double dt) override;

 private:
  void game_step(PlacedObject& m, SceneRoot& r, ControllerSurface& f, double dt);
  void editor_step(PlacedObject& m, SceneRoot& r, double dt);
  void sample(PlacedObject& m, SceneRoot& r, engine::Vec2 at, double dt, size_t max_points);
  void keep_in_mixer(PlacedObject& m, SceneRoot& r, ControllerSurface& f, engine::Vec2 at);
  void cycle_colours(PlacedObject& m);
  double camera_zoom(SceneRoot& r);

  // What every step reaches, found once: the marble and the scene root on entry (both
  // ancestors), the outline, the name label and the camera through handles that are looked
  // up again only once their node is gone or moved.
  engine::ObjectId marble_, root_;
  engine::ObjectId outline_, label_;
  engine::ObjectId cam_seen_;
  bool cam_is_camera_ = false;
};

}  // namespace game
