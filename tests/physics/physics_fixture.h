#pragma once
// A scene with helpers to make bodies; every test steps the tree as the game does.
#include <gtest/gtest.h>

#include "engine/core/node_tree.h"
#include "engine/physics/area.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/shapes.h"

namespace engine::test {

class PhysicsTest : public ::testing::Test {
 public:
  NodeTree tree;
  Drawable* scene = nullptr;

  void SetUp() override {
    scene = new Drawable();
    scene->set_name("Scene");
    tree.set_current_scene(scene);
  }

  PhysicsWorld* world() { return PhysicsWorld::of(scene); }

  template <class B = RigidBody>
  B* add_body(Vec2 pos, CollisionShape* shape, Node* parent = nullptr) {
    auto* b = new B();
    b->set_position(pos);
    b->add_child(shape);
    (parent ? parent : scene)->add_child(b);
    return b;
  }
  template <class B = RigidBody>
  B* ball(Vec2 pos, double radius = 30, Node* parent = nullptr) {
    auto* c = new CircleShape();
    c->set_radius(radius);
    return add_body<B>(pos, c, parent);
  }
  template <class B = RigidBody>
  B* box(Vec2 pos, Vec2 extents, Node* parent = nullptr) {
    auto* r = new RectangleShape();
    r->set_extents(extents);
    return add_body<B>(pos, r, parent);
  }
  // A wide floor whose top edge is at y = 1000.
  StaticBody* floor_body() { return box<StaticBody>({540, 1020}, {1000, 20}); }

  void steps(int n) { tree.step(n); }
};

}  // namespace engine::test
