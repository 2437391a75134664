#pragma once
// Small placed objects for the map tests, built the way the editor leaves them: every node
// owned by its top object.
#include <string>

#include "engine/anim/path.h"
#include "engine/io/scene_codec.h"
#include "engine/physics/pin_joint.h"
#include "engine/physics/shapes.h"
#include "engine/render/sprite.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/obj_tween.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/teleport.h"
#include "runtime/obj/trail.h"

namespace maptest {

inline game::PlacedObject* body(const std::string& name, engine::Vec2 pos = {}) {
  auto* b = new game::PlacedObject();
  b->set_name(name);
  b->set_position(pos);
  b->set_input_pickable(true);  // as the palette's objects are
  auto* shape = new engine::CircleShape();
  shape->set_name("Shape");
  shape->set_radius(32);
  b->add_child(shape);
  auto* sprite = new engine::Sprite();
  sprite->set_name("Sprite");
  sprite->set_modulate({0.2, 0.4, 0.6, 1});
  shape->add_child(sprite);
  return b;
}

template <class T>
T* attach(engine::Node* to) {
  auto* n = new T();
  to->add_child(n);
  return n;
}

inline game::PathObject* path(const std::string& name, game::PlacedObject* rider) {
  auto* p = new game::PathObject();
  p->set_name(name);
  p->curve()->add_point({0, 0});
  p->curve()->add_point({300, 0}, {-40, 0}, {40, 0});
  p->curve()->add_point({300, 400});
  auto* f = new engine::PathFollower();
  f->set_name("PathFollow");
  p->add_child(f);
  auto* t = new engine::Tween();
  t->set_name("Tween");
  f->add_child(t);
  f->add_child(rider);
  return p;
}

// Owns the whole subtree and returns the top, ready to go under `Objects`.
template <class T>
T* owned(T* top) {
  engine::SceneCodec::own_subtree(*top);
  return top;
}

}  // namespace maptest
