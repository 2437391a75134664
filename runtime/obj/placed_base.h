#pragma once
// What every placed body shares, the placed object and the axle alike: identity, editor
// layer, groups and categories, body mode, start motion and gravity, animation flags, pins.
// It is the physics body itself, so its saved scene carries transform, mass, material,
// collision bits and shapes.
#include <string>
#include <vector>

#include "engine/physics/pin_joint.h"
#include "engine/physics/rigid_body.h"

namespace game {

class SceneRoot;

// The modes of `body_mode`, by their stored numbers.
enum class PlacedMode : int64_t { Static = 1, Rigid = 2, Area = 3 };

class PlacedBase : public engine::RigidBody {
  ENGINE_CLASS(PlacedBase, engine::RigidBody)
 public:
  static void bind(engine::ClassInfo& c);

  engine::Value layer_idx;  // int, unset until the loader numbers it: draw order under `Objects`
  engine::Value saved_id;   // text, unset: the node name the object was saved with
  int64_t group_id = 0;     // object group (node group `objs_group_<id>`); 0 = none
  int64_t edit_layer = 1;   // editor layer 1 to 10
  engine::Value categories = engine::Array{};  // ids of the categories holding the object
  int64_t body_mode = 1;                       // a `PlacedMode`, stored by its number
  engine::Vec2 vel;                            // start velocity, hundreds of px/s, y up
  double angvel = 0;                           // start angular velocity, rad/s
  int64_t grav_dir = 1;                        // 1 down, -1 up, 2 left, 3 right, 0 none
  double grav_strength = 1;
  bool anim_astart = false;    // animations start when the map is put into play
  engine::Value anim_rot;      // bool, unset: has a `TweenRot`
  engine::Value anim_scale;    // bool, unset: has a `TweenScale`
  bool follow_path = false;    // rides a path
  bool is_pinned = false;      // pinned to partners by joints named after them
  double click_delay = 0;      // cooldown after a click event, seconds
  double timetolive = 61;      // edited life time, seconds; 61 = unlimited, nothing counts it down
  bool save_on_del = false;    // keep the files when deleted (spawn template)
  bool in_tree = true;         // false = deleted but kept for spawning
  bool in_hud = false;         // moved under `HUD` when put into play
  bool part_of_track = false;  // loaded from a track folder (not saved)
  // The saved scene this object was made from (set by whoever instanced it; not saved).
  std::string made_from;

  std::string saved_id_text() const { return saved_id.as_string(); }
  PlacedMode placed_mode() const { return static_cast<PlacedMode>(body_mode); }

  // Gravity by direction (1 down, -1 up, 0 none, 2 left, 3 right) and factor: up and down
  // scale the world's gravity, left and right replace it with a constant force of its size.
  // A factor of 0 stores direction 0.
  void apply_gravity(int64_t dir, double strength);
  // Normal gravity: down, factor 1, no constant force.
  void reset_gravity() { apply_gravity(1, 1); }

  // Pin joints among the children (those named after partners, and `StaticPin`).
  std::vector<engine::PinJoint*> pin_joints() const;

  // Leaves the scene without being destroyed: the root holds it until the race is cleared,
  // so it can still be added back.
  void timetolive_timeout();

  void on_enter_tree() override;
  void on_exit_tree() override;
  void on_ready() override;
  // Only while an editor tool drags the object: it hands the events to its root's tool.
  void on_input(const engine::InputEvent& e) override;

 protected:
  // The scene root while in the tree (cached on entry).
  SceneRoot* root() const { return root_; }

 private:
  SceneRoot* root_ = nullptr;
};

}  // namespace game
