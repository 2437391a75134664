#include "tools/content/build_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/io/scene_codec.h"
#include "engine/physics/pin_joint.h"
#include "engine/physics/shapes.h"
#include "engine/render/camera.h"
#include "engine/render/polygon.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "runtime/map_nodes.h"
#include "runtime/map_writer.h"
#include "runtime/obj/obj_label.h"
#include "runtime/scene_skeleton.h"
#include "tools/content/paint.h"

namespace game::content {

using engine::Array;
using engine::Value;

namespace {

engine::Color colour_of(const std::string& s) { return hex(s.c_str()); }

// A copy of `list` with element `i` replaced: record lists may share their arrays.
Value with(const Value& list, size_t i, Value v) {
  Array a = list.items();
  if (a.size() <= i) a.resize(i + 1);
  a[i] = std::move(v);
  return Value(std::move(a));
}

}  // namespace

void set_event(Value& objs, Value& atbs, Value& vals, size_t event, Array targets, Array names,
               Array values) {
  objs = with(objs, event, Value(std::move(targets)));
  atbs = with(atbs, event, Value(std::move(names)));
  vals = with(vals, event, Value(std::move(values)));
}

namespace {

// A self entry without attributes, then a Map entry that runs the controller method.
void run_record(Value& objs, Value& atbs, Value& vals, size_t event, const std::string& func) {
  set_event(objs, atbs, vals, event, Array{Value("Self"), Value("Map")},
            Array{Value(Array{}), Value::array({"run_func", "run_sel_func"})},
            Array{Value(Array{}), Value::array({true, func})});
}

// Names and places `b` and gives it its collision node and sprite.
template <class T>
T* dressed(T* b, const std::string& name, Vec2 pos, const Shape& shape, const Look& look) {
  b->set_name(name);
  b->set_position(pos);
  // As the loader leaves every object, so a reload writes the same files.
  if (b->has_property("input_pickable")) b->set("input_pickable", true);
  engine::CollisionShape* s = nullptr;
  Vec2 size;
  switch (shape.kind) {
    case Shape::Circle: {
      auto* c = new engine::CircleShape();
      c->set_radius(shape.radius);
      size = {shape.radius * 2, shape.radius * 2};
      s = c;
      break;
    }
    case Shape::Rect: {
      auto* r = new engine::RectangleShape();
      r->set_extents(shape.half);
      size = shape.half * 2.0;
      s = r;
      break;
    }
    case Shape::Poly: {
      auto* p = new engine::PolygonShape();
      p->set_points(shape.points);
      s = p;
      break;
    }
  }
  s->set_name("Shape");
  b->add_child(s);
  if (shape.kind == Shape::Poly) {
    // A polygon shows itself filled in the look's colour.
    auto* poly = new engine::Polygon();
    poly->set_name("Sprite");
    poly->points = shape.points;
    poly->color = colour_of(look.colour);
    s->add_child(poly);
  } else if (!look.texture.empty()) {
    auto* sp = new engine::Sprite();
    sp->set_name("Sprite");
    engine::Texture t = engine::Texture::load(look.texture);
    sp->set_texture(t);
    if (!t.empty()) sp->set_scale(size / t.size());
    sp->set_modulate(colour_of(look.colour));
    s->add_child(sp);
  }
  return b;
}

}  // namespace

PlacedObject* body(const std::string& name, Vec2 pos, const Shape& shape, const Look& look) {
  return dressed(new PlacedObject(), name, pos, shape, look);
}

Axle* axle_body(const std::string& name, Vec2 pos, const Shape& shape, const Look& look) {
  return dressed(new Axle(), name, pos, shape, look);
}

void label(PlacedObject* obj, const std::string& text, int size, const std::string& colour,
           Vec2 offset, bool outline, int align) {
  auto* l = new ObjLabel();
  l->set_name("Label");
  l->label_text = text;
  l->label_fsize = size;
  l->label_align = align;
  l->outline = outline;
  l->outline_size = outline ? std::max(4, size / 12) : 3;
  // The label draws from the top of its line: lift it by half the primary face's line
  // height (ascent plus descent, 1.36 of the size) so the text sits on `offset`.
  double line = size * 1.362 + (outline ? 2.0 * l->outline_size : 0);
  l->set_position({offset.x, std::round(offset.y - line / 2)});
  l->set_modulate(colour_of(colour));
  obj->label = true;
  obj->add_child(l);
}

void icon(PlacedObject* obj, const std::string& texture, double size, const std::string& colour,
          Vec2 offset) {
  auto* sp = new engine::Sprite();
  sp->set_name("S_Icon");
  engine::Texture t = engine::Texture::load(texture);
  sp->set_texture(t);
  if (!t.empty()) sp->set_scale(Vec2{size, size} / t.size());
  sp->set_position(offset);
  sp->set_modulate(colour_of(colour));
  obj->shape_node()->add_child(sp);
}

void pin(PlacedObject* obj, const std::string& partner) {
  obj->is_pinned = true;
  auto* j = new engine::PinJoint();
  j->set_name(partner);
  obj->add_child(j);
}

void hide_look(PlacedObject* obj) {
  for (engine::Node* n : {obj->find_child("Label"),
                          obj->shape_node() ? obj->shape_node()->find_child("Sprite") : nullptr,
                          obj->shape_node() ? obj->shape_node()->find_child("S_Icon") : nullptr})
    if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(false);
}

// The run record of `event` into the object's record, at `rates`.
void run_record(PlacedObject* obj, game::Event event, const std::string& func, Value rates) {
  Value objs = obj->record.objs(), atbs = obj->record.atbs(), vals = obj->record.values();
  run_record(objs, atbs, vals, static_cast<size_t>(event), func);
  obj->record.set_objs(objs);
  obj->record.set_atbs(atbs);
  obj->record.set_values(vals);
  obj->record.set_rates(std::move(rates));
}

void on_click(PlacedObject* obj, const std::string& func) {
  run_record(obj, game::Event::Click, func, Value::array({0, 0, 100}));
}

void on_collision(PlacedObject* obj, const std::string& func) {
  run_record(obj, game::Event::Collision, func, with(obj->record.rates(), 1, Value(100)));
}

void on_event(engine::Node* owner, const std::string& func) {
  Value objs = Value::array({Array{}}), atbs = Value::array({Array{}}),
        vals = Value::array({Array{}});
  set_event(objs, atbs, vals, 0, Array{Value("Map")},
            Array{Value::array({"run_func", "run_sel_func"})}, Array{Value::array({true, func})});
  owner->set("update_objs", objs);
  owner->set("update_atbs", atbs);
  owner->set("update_values", vals);
  owner->set("exe_rate", Value::array({100}));
}

void marble_material(PlacedObject* obj) { obj->set_friction(0.2); }

void hud(PlacedBase* obj) { obj->in_hud = true; }

PathObject* slide_path(const std::string& name, PlacedBase* rider, Vec2 from, Vec2 to,
                       double duration) {
  auto* p = new PathObject();
  p->set_name(name);
  p->curve()->add_point(from);
  p->curve()->add_point(to);
  p->duration = duration;
  p->prev_dur = duration;
  p->repeat = false;
  p->rotate = false;
  // Sine out: quick off screen, gentle as it lands; the items pinned to the rider follow it
  // one physics step behind, so a softer start keeps them close to it.
  p->trans_type = 1;
  p->ease_type = 1;
  auto* f = new engine::PathFollower();
  f->set_name("PathFollow");
  f->set_rotate(false);  // a panel slides upright from its first placement on
  p->add_child(f);
  auto* t = new engine::Tween();
  t->set_name("Tween");
  f->add_child(t);
  rider->set_position({});
  rider->follow_path = true;
  f->add_child(rider);
  return p;
}

MapScene::MapScene() {
  root_ = new SceneRoot();
  build_scene_skeleton(*root_);
  // The follow camera's limits are the map's: the design width across, open downwards.
  static_cast<engine::Camera*>(root_->camfollow)->set_limits(0, 1080, -1e7, 1e7);
  tree_.root()->add_child(root_);
}

MapScene::~MapScene() {
  // Objects kept for spawning live outside the tree; they go with the scene.
  for (engine::Node* n : nodes_in(root_->save_del_objs)) n->free_now();
}

engine::Node* MapScene::add(engine::Node* top) {
  engine::SceneCodec::own_subtree(*top);
  root_->objects->add_child(top);
  settings_node(top)->set("layer_idx", layer_++);
  next_id_ = std::max<int>(next_id_, std::atoi(top->name().c_str()) + 1);
  return top;
}

engine::Node* MapScene::keep_for_spawning(PlacedBase* obj) {
  engine::SceneCodec::own_subtree(*obj);
  obj->save_on_del = true;
  obj->saved_id = obj->name();  // as a reload leaves it: kept objects are not linked again
  obj->in_tree = false;
  obj->layer_idx = layer_++;
  root_->save_del_objs.array_ref().push_back(Value(static_cast<engine::Object*>(obj)));
  next_id_ = std::max<int>(next_id_, std::atoi(obj->name().c_str()) + 1);
  return obj;
}

TrackCounter* MapScene::counter(const std::string& name, const std::string& title, int64_t value) {
  auto* c = new TrackCounter();
  c->set_name(name);
  c->counter_name = title;
  c->value = value;
  root_->counters->add_child(c);
  root_->counter_id_count = std::max<int64_t>(root_->counter_id_count, std::atoi(name.c_str()) + 1);
  return c;
}

TrackTimer* MapScene::timer(const std::string& name, const std::string& title, double wait) {
  auto* t = new TrackTimer();
  t->set_name(name);
  t->timer_name = title;
  t->waittime = wait;
  root_->timers->add_child(t);
  root_->timer_id_count = std::max<int64_t>(root_->timer_id_count, std::atoi(name.c_str()) + 1);
  return t;
}

bool MapScene::write(const std::string& folder, const std::string& folder_id,
                     const std::string& name) {
  root_->obj_id_count = next_id_;
  // Draw order as the loader numbers it: the objects in play first, then those kept aside.
  int64_t layer = 0;
  for (engine::Node* n : root_->objects->children()) settings_node(n)->set("layer_idx", layer++);
  for (engine::Node* n : nodes_in(root_->save_del_objs)) n->set("layer_idx", layer++);
  std::string field = name;
  MapSaveOptions options;
  options.name_field = &field;
  return write_map_folder(*root_, folder, folder_id, options);
}

}  // namespace game::content
