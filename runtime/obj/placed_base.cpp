/*
 * Gives placed bodies their stored properties, their life in the scene tree and their gravity. The
 * scene root is cached on entry and dropped on exit, and `on_ready`, input and the life time end
 * all work through it. A body comes up static and asleep, and stays so until something else
 * changes its mode. When its life time ends it leaves its parent and is handed to the root, or
 * queued for deletion if there is no root.
 */
#include "runtime/obj/placed_base.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/physics/physics_world.h"
#include "runtime/obj/props.h"
#include "runtime/scene_root.h"

namespace game {

engine::Value empty_record(int events) {
  engine::Array a;
  // Each event gets an array of its own; a count of zero or less gives an empty record.
  for (int i = 0; i < events; ++i) a.push_back(engine::Array{});
  return a;
}

void PlacedBase::bind(engine::ClassInfo& c) {
  using B = PlacedBase;
  using engine::PropKind;
  using engine::Type;
  c.prop("layer_idx", &B::layer_idx, PropKind::Nullable, Type::Int);
  c.prop("saved_id", &B::saved_id, PropKind::Nullable, Type::String);
  c.prop("group_id", &B::group_id);
  c.prop("edit_layer", &B::edit_layer);
  c.prop("categories", &B::categories, PropKind::Fixed, Type::Array);
  c.prop("body_mode", &B::body_mode);
  c.prop("vel", &B::vel);
  c.prop("angvel", &B::angvel);
  c.prop("grav_dir", &B::grav_dir);
  c.prop("grav_strength", &B::grav_strength);
  c.prop("anim_astart", &B::anim_astart);
  c.prop("anim_rot", &B::anim_rot, PropKind::Nullable, Type::Bool);
  c.prop("anim_scale", &B::anim_scale, PropKind::Nullable, Type::Bool);
  c.prop("follow_path", &B::follow_path);
  c.prop("is_pinned", &B::is_pinned);
  c.prop("click_delay", &B::click_delay);
  c.prop("timetolive", &B::timetolive);
  c.prop("save_on_del", &B::save_on_del);
  c.prop("in_tree", &B::in_tree);
  c.prop("in_hud", &B::in_hud);
  c.prop("part_of_track", &B::part_of_track);
  transient(c, "part_of_track");
  // Set again every time the object enters a scene or is put into play: not part of a file.
  for (const char* n : {"mode", "sleeping", "contact_monitor", "contacts_reported"})
    transient(c, n);
  c.method<B>("timetolive_timeout", [](B& b, const engine::Args&) {
    b.timetolive_timeout();
    return engine::Value();
  });
  c.method<B>("add_collision_exception_with", [](B& b, const engine::Args& a) {
    if (auto* other = a.empty() ? nullptr : dynamic_cast<engine::Body*>(a[0].as_object()))
      b.add_collision_exception(other);
    return engine::Value();
  });
  c.method<B>("remove_collision_exception_with", [](B& b, const engine::Args& a) {
    if (auto* other = a.empty() ? nullptr : dynamic_cast<engine::Body*>(a[0].as_object()))
      b.remove_collision_exception(other);
    return engine::Value();
  });
}

void PlacedBase::on_enter_tree() {
  engine::RigidBody::on_enter_tree();
  root_ = scene_root_of(this);
}

void PlacedBase::on_exit_tree() {
  engine::RigidBody::on_exit_tree();
  // Cleared so that `root()` never hands out a root the object has left.
  root_ = nullptr;
}

void PlacedBase::on_ready() {
  // Play modes come later, when the map is put into play; until then it holds still.
  set_mode(engine::BodyMode::Static);
  set_contact_monitor(true);
  // The monitor and a contact count above zero go together: contacts are what lead to
  // `body_entered`.
  set_contacts_reported(10);
  set_sleeping(true);
  set_input_processing(false);
  if (root_ && root_->playing()) add_to_group("spawned_on_test");
}

void PlacedBase::on_input(const engine::InputEvent& e) {
  if (root_) root_->drag_input(this, e);
}

void PlacedBase::apply_gravity(int64_t dir, double strength) {
  if (!std::isfinite(strength)) {
    engine::log_line("object " + name() + ": gravity factor is not finite, gravity unchanged");
    return;
  }
  engine::PhysicsWorld* w = engine::PhysicsWorld::of(this, false);
  // Without a physics world the magnitude falls back to 980.
  double g = w ? w->gravity_magnitude() : 980.0;
  if (dir == 2 || dir == 3) {
    set_gravity_scale(0);
    // Left with strength 2 and a magnitude of 980 gives a force of (-1960, 0), with the world's
    // own gravity scaled to 0.
    set_applied_force({(dir == 2 ? -g : g) * strength, 0});
  } else {
    // An unknown direction, such as 7, counts as down.
    if (dir != -1 && dir != 0 && dir != 1) dir = 1;
    set_gravity_scale(static_cast<double>(dir) * strength);
    // Drops the sideways force an earlier direction 2 or 3 may have left; otherwise the body would
    // keep drifting.
    set_applied_force({});
  }
  grav_dir = strength == 0 ? 0 : dir;
}

std::vector<engine::PinJoint*> PlacedBase::pin_joints() const {
  std::vector<engine::PinJoint*> out;
  for (engine::Node* k : children())
    if (auto* j = dynamic_cast<engine::PinJoint*>(k)) out.push_back(j);
  return out;
}

void PlacedBase::timetolive_timeout() {
  engine::Node* p = parent();
  if (!p) return;
  // Root and tree are both fetched before `remove_child`, because leaving the tree clears `root_`.
  SceneRoot* r = root_ ? root_ : scene_root_of(this);
  engine::NodeTree* t = tree();
  // Without a root to hold it nobody could add it back; it goes at the end of the frame.
  if (!r && !t) return;
  p->remove_child(this);
  if (r)
    r->hold_removed(this);
  else
    t->queue_free(this);
}

}  // namespace game
