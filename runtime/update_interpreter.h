#pragma once
// The event interpreter: every fired event of a placed object, counter or timer comes to
// `check_update_on_event`, which rolls the event's execution rate, resolves each entry's
// target and applies the entry's attribute groups to it.
//
// One interpreter serves the game scene and the track editor's test play. The few points in
// which they differ are the fields of `UpdatePolicy`; each scene root owns an interpreter
// with its own policy and its own spawner.
#include <functional>
#include <set>
#include <string>

#include "engine/anim/tween.h"
#include "engine/core/node.h"
#include "runtime/update_record.h"

namespace game {

class SceneRoot;

struct UpdatePolicy {
  // Circle scale with a fixed value: an image of this height gets its scale multiplied.
  double circle_image_height = 256;
  double circle_image_factor = 2;
  bool scale_outline = true;                // a marble's `S_Item` outline follows the scale
  bool trail_width_from_controller = true;  // else the trail width is 100 x scale x 4
  bool label_fade = true;                   // a label shown by a visibility update fades out
  bool run_functions = true;                // `run_func` reaches the controller
  bool free_whole_path = true;              // deleting a spawned rider frees its path object

  static UpdatePolicy game_scene() { return {}; }
  static UpdatePolicy track_editor() {
    UpdatePolicy p;
    p.circle_image_height = 250;
    p.circle_image_factor = 2.05078125;
    p.scale_outline = false;
    p.trail_width_from_controller = false;
    p.label_fade = false;
    p.run_functions = false;
    p.free_whole_path = false;
    return p;
  }
};

// What a spawn update asks of the scene's spawner (see spawn_objs_on_event).
struct SpawnRequest {
  engine::Value items;  // spawn items (the stored list itself)
  bool all_items = false;
  bool rand_order = false;
  bool fixed_pos = false;
  engine::Value positions;  // nil: none
  engine::Vec2 start, step;
  engine::Value category;  // category id, nil: none
};

// A resolved target: a node, or one of the markers "Map" and "Category".
struct UpdateTarget {
  enum Kind { None, NodeTarget, Map, Category };
  Kind kind = None;
  engine::Node* node = nullptr;
};

class UpdateInterpreter {
 public:
  UpdateInterpreter(SceneRoot& root, UpdatePolicy policy) : root_(root), policy_(policy) {}

  const UpdatePolicy& policy() const { return policy_; }
  // The scene's spawner; without one spawn updates do nothing.
  std::function<void(SpawnRequest&)> spawner;

  // The single entry point for every fired event (body null for tick and click events).
  void check_update_on_event(Event event, engine::Node* owner, engine::Node* body);
  // Resolves a target id as the dispatcher does (a path object as its rider).
  UpdateTarget resolve_target(const std::string& id, engine::Node* owner, engine::Node* body) const;
  // Resets ("reset"), pauses ("pause") or resumes (anything else) an animator; a path's
  // animator restarts its path, backwards when asked.
  void update_anim_tween(engine::Tween* animator, const std::string& command,
                         bool backwards = false);
  // Clears what play spawned (group `spawned_on_test`): out of its categories, freed at the
  // end of the frame; the follow camera is kept.
  void del_spawned_objs();

 private:
  using Entry = CompiledEntry;
  UpdateTarget resolve(const CompiledTarget& t, engine::Node* owner, engine::Node* body) const;
  // Applies one entry to its resolved target.
  void apply_entry(const Entry& e, const UpdateTarget& target, engine::Node* owner,
                   engine::Node* body);
  void apply_node_groups(const Entry& e, engine::Node* target, engine::Node* owner,
                         engine::Node* body);
  void apply_map_groups(const Entry& e, engine::Node* owner, engine::Node* body);
  void apply_category_entry(const Entry& e, engine::Node* owner, engine::Node* body);

  void gravity(const Entry& e, engine::Node* t);
  void velocity(const Entry& e, engine::Node* t);
  void scale(const Entry& e, engine::Node* t);
  void position(const Entry& e, engine::Node* t);
  void visibility(const Entry& e, engine::Node* t);
  void mode(const Entry& e, engine::Node* t);
  void anim(const Entry& e, engine::Node* t);
  void label(const Entry& e, engine::Node* t, engine::Node* owner, engine::Node* body);
  void counter_val(const Entry& e, engine::Node* t);
  void timer_state(const Entry& e, engine::Node* t);
  void timer_val(const Entry& e, engine::Node* t);

  void run_func(const Entry& e, engine::Node* owner, engine::Node* body);
  void map_state(const Entry& e);
  void camera(const Entry& e, engine::Node* body);
  void audio(const Entry& e);
  void spawn_objs(const Entry& e);
  void edit_categories(const Entry& e, engine::Node* owner, engine::Node* body);

  SceneRoot& root_;
  UpdatePolicy policy_;
  std::set<std::string> unknown_functions_;  // logged once each
};

}  // namespace game
