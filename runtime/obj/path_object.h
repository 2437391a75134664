#pragma once
// A path animation: the path object holds the curve and a follower; the follower holds the
// run's tween (first child) and the rider (second child), a placed object carried along.
#include <string>

#include "engine/anim/path.h"
#include "engine/anim/tween.h"

namespace game {

class PlacedBase;

class PathObject : public engine::Path {
  ENGINE_CLASS(PathObject, engine::Path)
 public:
  static void bind(engine::ClassInfo& c);

  engine::Value points = engine::Array{};  // the editable path points (placed objects)
  bool closed = false;
  int64_t trans_type = 0;  // linear
  int64_t ease_type = 2;   // in-out
  double duration = 3;
  bool has_delay = false;
  double delay = 0;
  bool delay_once = true;   // the delay waits before the first run only
  double prev_dur = 3;      // the full duration while the first run is shortened
  bool is_uoffset = false;  // the coming run is the partial first run from `uoffset`
  double uoffset = 0;
  bool repeat = true;
  int64_t path_mode = 1;  // 1 forward, 2 forth and back, 3 backward
  double path_start = 0, path_end = 1;
  bool rotate = true;
  engine::ObjectId path_parent;
  engine::Value path_parent_id;
  engine::Value path_children = engine::Array{};
  engine::Value saved_id;
  int64_t points_size = 0;
  int64_t edit_layer = 1;

  engine::PathFollower* follower() const;
  engine::Tween* path_tween();  // made when the follower has none
  PlacedBase* rider() const;
  bool is_running() const;

  // One run from `path_start` to `path_end` (backward: the other way round).
  void start_tween(bool backward = false);
  // Prepares the first run of a started animation (delay, partial run from `uoffset`).
  void begin_animation();

 private:
  void connect_tween(engine::Tween* t);
  void on_run_step(double elapsed);
  void on_run_completed();
  bool connected_ = false;
};

// A path object stands for its rider wherever the game names an object (update targets,
// categories, the follow camera, draw layers): its rider, null when it has none; any other
// node is itself.
engine::Node* stand_in(engine::Node* n);

}  // namespace game
