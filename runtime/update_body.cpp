/*
 * Switches placed objects in and out of area mode and pins them to the scene's anchor. In area
 * mode the trigger area under the collision shape holds the body's mask and layer while the body's
 * own are 0; leaving reads them back from there. The pin functions work apart from this and find
 * their joint by name.
 */
#include "runtime/update_body.h"

#include "engine/core/node_tree.h"
#include "engine/physics/pin_joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/shapes.h"
#include "runtime/map_loader.h"
#include "runtime/scene_root.h"

namespace game {

namespace {
constexpr const char* kStaticPin = "StaticPin";
constexpr const char* kTriggerArea = "Area";
}  // namespace

engine::Node* collision_node(engine::Node* obj) {
  if (!obj) return nullptr;
  for (engine::Node* k : obj->children())
    if (dynamic_cast<engine::CollisionShape*>(k)) return k;
  return nullptr;
}

engine::Area* trigger_area(engine::Node* obj) {
  engine::Node* shape = collision_node(obj);
  if (!shape) return nullptr;
  // Found by type. An area queued for deletion is passed over, so re-entering area mode in the
  // same frame builds a new one.
  for (engine::Node* k : shape->children())
    if (auto* a = dynamic_cast<engine::Area*>(k))
      if (!a->is_queued_for_deletion()) return a;
  return nullptr;
}

void enter_area_mode(engine::Node* obj) {
  auto* body = dynamic_cast<engine::RigidBody*>(obj);
  if (!body) return;
  engine::Area* area = trigger_area(obj);
  if (!area) {
    auto* shape = dynamic_cast<engine::CollisionShape*>(collision_node(obj));
    if (!shape) return;
    engine::Node* copy = get_colpoly_copy(*shape);
    if (!copy) return;
    // The copy sits under the shape itself, so it takes none of the shape's own transform.
    if (auto* d = dynamic_cast<engine::Drawable*>(copy)) {
      d->set_position({});
      d->set_rotation(0);
      d->set_scale({1, 1});
    }
    area = new engine::Area();
    area->set_name(kTriggerArea);
    area->add_child(copy);
    // Persistent, so a copy of the object reports to its own handler.
    area->connect("body_entered", obj->id(), "_on_Body_body_entered", engine::kConnectPersistent);
    shape->add_child(area);
  }
  // Copy first, then zero: with mask 3 and layer 1 the area gets both before the body drops to 0
  // and 0.
  area->set_collision_mask(body->collision_mask());
  area->set_collision_layer(body->collision_layer());
  body->set_mode(engine::BodyMode::Kinematic);
  body->set_collision_mask(0);
  body->set_collision_layer(0);
}

// Does nothing without a live area. The body's mode is not touched, and without take_layer its
// layer stays as it is.
void leave_area_mode(engine::Node* obj, bool take_layer) {
  auto* body = dynamic_cast<engine::Body*>(obj);
  engine::Area* area = trigger_area(obj);
  if (!body || !area) return;
  body->set_collision_mask(area->collision_mask());
  if (take_layer) body->set_collision_layer(area->collision_layer());
  area->queue_free();
}

bool has_static_pin(engine::Node* obj) {
  return obj && dynamic_cast<engine::PinJoint*>(obj->find_child(kStaticPin)) != nullptr;
}

void add_static_pin(SceneRoot& root, engine::Node* obj) {
  auto* d = dynamic_cast<engine::Drawable*>(obj);
  if (!d || has_static_pin(obj) || !root.pin_anchor) return;
  auto* j = new engine::PinJoint();
  j->set_name(kStaticPin);
  obj->add_child(j);
  // Node paths start at the joint, so it must be in the tree first.
  j->set_node_a(j->path_to(obj));
  j->set_node_b(j->path_to(root.pin_anchor));
}

void remove_static_pin(engine::Node* obj) {
  if (!obj) return;
  if (auto* j = dynamic_cast<engine::PinJoint*>(obj->find_child(kStaticPin))) {
    // Detached and freed at once, so has_static_pin no longer finds it and a new pin can follow
    // directly.
    obj->remove_child(j);
    j->free_now();
  }
}

}  // namespace game
