/*
 * Routes pointer events to the physics bodies under the pointer. The hook drops other kinds and
 * handled events, finds the current scene's world, maps the position into it and lets
 * deliver_pointer pick and notify the bodies.
 */
#include "engine/input/body_pointer.h"

#include <utility>
#include <vector>

#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/view.h"

namespace engine {

int deliver_pointer(PhysicsWorld& world, const InputEvent& e, Vec2 world_point, const Value& view) {
  std::vector<PickHit> hits = world.pick(world_point, e.position);
  if (hits.empty()) return 0;
  ObjectId event_id = world.keep_until_frame_end(std::make_unique<InputEventRef>(e));
  // Ids are collected before any callback runs, because a callback may free bodies that later hits
  // still point to.
  std::vector<std::pair<ObjectId, int>> targets;
  for (const PickHit& h : hits) targets.push_back({h.body->id(), h.shape});
  int n = 0;
  for (auto& [id, shape] : targets) {
    auto* b = static_cast<Body*>(Object::from_id(id));
    // An earlier callback may have freed this body or moved it to another world; such bodies are
    // not counted.
    if (!b || b->world() != &world) continue;
    ++n;
    b->on_input_event(view, e, shape);
    b = static_cast<Body*>(Object::from_id(id));  // the callback may have freed it
    if (b) b->emit("input_event", {view, Value(event_id), shape});
  }
  return n;
}

BodyPointerInput::BodyPointerInput(NodeTree& tree, const View* view) : tree_(tree), view_(view) {
  tree_.add_hook(this);
}

BodyPointerInput::~BodyPointerInput() { tree_.remove_hook(this); }

bool BodyPointerInput::input(const InputEvent& e) {
  delivered_ = 0;
  if (e.kind != InputKind::PointerButton && e.kind != InputKind::PointerMotion) return false;
  if (e.handled) return false;
  Node* scene = tree_.current_scene();
  PhysicsWorld* world = scene ? PhysicsWorld::of(scene, false) : nullptr;
  if (!world) return false;
  // The event itself keeps its view position; only the pick uses the world point.
  Vec2 world_point = view_ ? view_->view_to_world(&tree_, e.position) : e.position;
  delivered_ = deliver_pointer(*world, e, world_point);
  return false;
}

}  // namespace engine
