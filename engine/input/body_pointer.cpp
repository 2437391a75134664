#include "engine/input/body_pointer.h"

#include "engine/physics/physics_world.h"
#include "engine/render/view.h"

namespace engine {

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
  Vec2 world_point = view_ ? view_->view_to_world(&tree_, e.position) : e.position;
  delivered_ = world->deliver_pointer(e, world_point);
  return false;
}

}  // namespace engine
