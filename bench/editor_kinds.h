#pragma once
// The placed objects the editor benchmarks work on: the map-load benchmark's kinds (bodies
// with labels, trails, rotation tweens, teleports, and a path every 50 objects), built in a
// running track editor.
#include <string>

#include "engine/anim/tween.h"
#include "engine/io/scene_codec.h"
#include "engine/physics/shapes.h"
#include "engine/render/sprite.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/obj_tween.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/teleport.h"
#include "runtime/obj/trail.h"
#include "runtime/scene_root.h"

namespace benchkinds {

inline game::PlacedObject* make_body(int i) {
  auto* b = new game::PlacedObject();
  b->set_name(std::to_string(i));
  b->set_position({double(i % 20) * 50, double(i / 20) * 70});
  b->layer_idx = i;
  b->set_input_pickable(true);
  b->set_gravity_scale(0);
  auto* shape = new engine::CircleShape();
  shape->set_name("Shape");
  shape->set_radius(20 + i % 7);
  b->add_child(shape);
  auto* sprite = new engine::Sprite();
  sprite->set_name("Sprite");
  sprite->set_texture(engine::Texture::solid(64, 64, {0.2, 0.4, 0.6, 1}));
  sprite->set_scale({(20.0 + i % 7) / 32, (20.0 + i % 7) / 32});
  shape->add_child(sprite);
  if (i % 3 == 0) {
    auto* l = new game::ObjLabel();
    l->label_text = "Object " + std::to_string(i);
    b->add_child(l);
  }
  if (i % 5 == 0) b->add_child(new game::Trail());
  if (i % 4 == 0) {
    auto* t = new game::TweenRot();
    t->fin_val = 360.0;
    b->add_child(t);
  }
  if (i % 10 == 1) {
    auto* tp = new game::Teleport();
    tp->target_nodes = engine::Value::array({engine::Value(std::to_string(i + 1))});
    b->add_child(tp);
  }
  b->record.set_rates(engine::Value::array({0, i % 2 ? 100 : 0, 0}));
  return b;
}

// `n` objects under the root's `Objects`; every 50th rides a path. Returns the first id free.
inline int add_objects(game::SceneRoot& r, int n) {
  for (int i = 0; i < n; ++i) {
    engine::Node* top = make_body(i);
    if (i % 50 == 0) {
      auto* p = new game::PathObject();
      p->set_name(std::to_string(i + 100000));
      p->curve()->add_point({0, 0});
      p->curve()->add_point({400, 300});
      auto* f = new engine::PathFollower();
      p->add_child(f);
      f->add_child(new engine::Tween());
      f->add_child(top);
      r.path_nodes.as_array()->push_back(engine::Value(p));
      top = p;
    }
    engine::SceneCodec::own_subtree(*top);
    r.objects->add_child(top);
  }
  r.obj_id_count = n + 100000 + n;
  return n;
}

}  // namespace benchkinds
