#pragma once
// A track editor with real pointer delivery for the editing tools: an open-editor frame, the
// input state, bodies picked through the editor camera, and small makers of placed bodies,
// axles, pin joints and paths with their points and handles.
#include <string>
#include <vector>

#include "engine/anim/path.h"
#include "engine/anim/tween.h"
#include "engine/input/body_pointer.h"
#include "engine/input/input.h"
#include "engine/io/image.h"
#include "engine/physics/pin_joint.h"
#include "engine/physics/shapes.h"
#include "engine/render/sprite.h"
#include "engine/render/view.h"
#include "runtime/app_frame.h"
#include "runtime/obj/axle.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "tests/editor/editor_scene.h"

namespace tooltest {

using game::PlacedObject;
using V = engine::Value;

struct OpenEditor : game::AppFrame {
  bool load_scene(const std::string&) override { return true; }
};

struct ToolScene : edtest::TrackEditorScene {
  engine::View view;
  engine::Input* input = nullptr;
  std::unique_ptr<engine::BodyPointerInput> bodies;
  game::TrackEditor* r = nullptr;

  ToolScene() {
    auto* frame = new OpenEditor();
    frame->set_name(game::AppFrame::kNodeName);
    frame->editor = true;
    tree.root()->add_child(frame);
    input = engine::Input::of(tree);
    bodies = std::make_unique<engine::BodyPointerInput>(tree, &view);
    r = start();
    tree.set_current_scene(r);  // pointer delivery reaches the current scene's world
  }

  // A pickable body with a circle (or a box when `box`) holding a 40 x 20 sprite.
  PlacedObject* body(const std::string& name, engine::Vec2 at, int64_t layer, double radius = 30,
                     engine::Node* parent = nullptr) {
    auto* o = new PlacedObject();
    o->set_name(name);
    o->layer_idx = V(layer);
    o->set_position(at);
    auto* shape = new engine::CircleShape();
    shape->set_name("CollisionShape");
    shape->set_radius(radius);
    auto* sprite = new engine::Sprite();
    sprite->set_name("Sprite");
    sprite->set_texture(engine::Texture::from_image(engine::Image::create(40, 20)));
    shape->add_child(sprite);
    o->add_child(shape);
    o->set_input_pickable(true);
    (parent ? parent : r->objects)->add_child(o);
    return o;
  }

  game::Axle* axle(const std::string& name, engine::Vec2 at, int64_t layer) {
    auto* a = new game::Axle();
    a->set_name(name);
    a->layer_idx = V(layer);
    a->set_position(at);
    auto* shape = new engine::CircleShape();
    shape->set_name("CollisionShape");
    shape->set_radius(16);
    a->add_child(shape);
    a->set_input_pickable(true);
    r->objects->add_child(a);
    return a;
  }

  // Hangs `b` on `a`: the axle's joint named after the body, as the loader leaves it.
  engine::PinJoint* hang(game::Axle* a, PlacedObject* b) {
    auto* j = new engine::PinJoint();
    j->set_name(b->name());
    a->add_child(j);
    j->set_node_a(j->path_to(a));
    j->set_node_b(j->path_to(b));
    a->pjoint_ids.array_ref().push_back(V(b->name()));
    b->axle = true;
    b->axle_nodes.array_ref().push_back(V(a));
    return j;
  }

  // A path `name` whose rider `<name>r` sits at the first of `at`; one point per entry, named
  // `<name>p<i>`, each with handles at (-40, 0) and (40, 0).
  game::PathObject* path(const std::string& name, const std::vector<engine::Vec2>& at,
                         int64_t layer, bool closed = false) {
    auto* p = new game::PathObject();
    p->set_name(name);
    p->closed = closed;
    auto* f = new engine::PathFollower();
    f->set_name("PathFollow");
    p->add_child(f);
    f->add_child(new engine::Tween());
    r->objects->add_child(p);
    for (engine::Vec2 v : at) p->curve()->add_point(v);
    if (closed) p->curve()->add_point(at.front());
    body(name + "r", {}, layer, 30, f);
    for (size_t i = 0; i < at.size(); ++i) {
      PlacedObject* pt = body(name + "p" + std::to_string(i), at[i], layer + 1 + int64_t(i), 20);
      pt->path_id = V(name);
      pt->path_point_idx = V(int64_t(i));
      for (auto [h, x] : {std::pair{"LeftTan", -40.0}, std::pair{"RightTan", 40.0}}) {
        PlacedObject* t = body(h, {x, 0}, 0, 10, pt);
        t->layer_idx = V(double(layer + 1 + int64_t(i)) + (x < 0 ? 0.1 : 0.2));
      }
      p->points.array_ref().push_back(V(pt));
    }
    return p;
  }

  engine::Vec2 screen(engine::Vec2 world) const { return view.world_to_view(&tree).xform(world); }

  // Pointer input in world coordinates, one frame each (the tools act on the ticks between).
  void press(engine::Vec2 w, int frames = 1) {
    tree.push_input(engine::pointer_button_event(screen(w), true));
    tree.step(frames);
  }
  void move_to(engine::Vec2 w, int frames = 1) {
    engine::Vec2 p = screen(w);
    engine::InputEvent e = engine::pointer_motion_event(p, p - input->pointer_position());
    e.pressed = true;
    tree.push_input(e);
    tree.step(frames);
  }
  void release(engine::Vec2 w, int frames = 1) {
    tree.push_input(engine::pointer_button_event(screen(w), false));
    tree.step(frames);
  }
  // A press, `held` frames, a release and `after` frames.
  void tap(engine::Vec2 w, int held = 2, int after = 1) {
    press(w, held);
    release(w, after);
  }
  // A press and its release in one frame, as a slow frame brings a short tap to one tick.
  void quick_tap(engine::Vec2 w, int after = 1) {
    tree.push_input(engine::pointer_button_event(screen(w), true));
    release(w, after);
  }
  // A held move and the release in one frame: the move reaches the tools with the lift.
  void move_and_release(engine::Vec2 w, int after = 1) {
    engine::Vec2 p = screen(w);
    engine::InputEvent e = engine::pointer_motion_event(p, p - input->pointer_position());
    e.pressed = true;
    tree.push_input(e);
    release(w, after);
  }
  void drag(engine::Vec2 from, engine::Vec2 to, int steps = 4) {
    press(from);
    move_to(from);
    for (int i = 1; i <= steps; ++i) move_to(from + (to - from) * (double(i) / steps));
    release(to, 2);
  }

  std::vector<std::string> selected() const {
    std::vector<std::string> out;
    for (engine::Node* n : r->selection()) out.push_back(n->name());
    return out;
  }
};

}  // namespace tooltest
