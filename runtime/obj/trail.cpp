#include "runtime/obj/trail.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/shapes.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/pending_move.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/props.h"
#include "runtime/scene_root.h"

namespace game {

ENGINE_REGISTER_CLASS(Trail);

void Trail::bind(engine::ClassInfo& c) {
  using T = Trail;
  c.prop("colors", &T::colors);
  c.prop("length", &T::length);
  c.prop("time_update", &T::time_update);
  transient(c, "time_update");
  c.prop("time_stuck", &T::time_stuck);
  transient(c, "time_stuck");
  c.prop("stop_trail_update", &T::stop_trail_update);
  transient(c, "stop_trail_update");
  c.prop("mchrome_val", &T::mchrome_val);
}

Trail::Trail() {
  set_name("Trail");
  // The line stays where the marble has been, so it ignores the marble's transform.
  set_top_level(true);
  set_physics_processing(true);
}

namespace {
constexpr double kMixerRadius = 65.5;
constexpr double kMarbleScale = 0.256;
const engine::Vec2 kMixerCentre{540, 2804};
constexpr double kEditorLapse = 0.043;
constexpr size_t kEditorPoints = 10;

bool is_rainbow(const std::string& id) { return id == "666" || id == "1857" || id == "1858"; }

// The child `name` of `parent` as a `T`, through the handle of the last look-up: the search by
// name and the cast run again only once that node is gone, moved or renamed.
template <class T>
T* cached_child(engine::ObjectId& handle, const engine::Node* parent, const char* name) {
  if (engine::Object* o = engine::Object::from_id(handle)) {
    auto* t = static_cast<T*>(o);
    if (t->parent() == parent && t->name() == name) return t;
  }
  T* t = parent ? dynamic_cast<T*>(parent->find_child(name)) : nullptr;
  handle = t ? t->id() : engine::ObjectId{};
  return t;
}
}  // namespace

void Trail::on_enter_tree() {
  engine::Polyline::on_enter_tree();
  auto* m = dynamic_cast<PlacedObject*>(parent());
  marble_ = m ? m->id() : engine::ObjectId{};
  SceneRoot* r = scene_root_of(this);
  root_ = r ? r->id() : engine::ObjectId{};
  set_up();
}

void Trail::set_up() {
  auto* m = dynamic_cast<PlacedObject*>(parent());
  engine::Drawable* face = m ? m->sprite() : nullptr;
  gradient = trail_gradient(colors, face ? face->modulate() : engine::Color{1, 1, 1, 1});
  clear_points();
  SceneRoot* r = scene_root_of(this);
  ControllerSurface* f = r ? r->functions() : nullptr;
  if (!f) return;
  width = static_cast<double>(f->trail_width);
  // The selected shop trail lends its line's width curve and texture.
  auto* item = engine::Object::get<engine::Node>(f->sel_trail);
  auto* look = item ? dynamic_cast<engine::Polyline*>(item->find_descendant("Trail")) : nullptr;
  if (!look || look == this) return;
  if (!look->width_curve.empty()) width_curve = look->width_curve;
  if (!look->texture.empty()) {
    texture = look->texture;
    texture_mode = look->texture_mode;
  }
}

void Trail::on_physics_process(double dt) {
  // Both are ancestors, so they stay while the trail is in the tree; a handle that no longer
  // matches means the trail moved, and both are found again.
  engine::Node* up = parent();
  if (!up || engine::Object::from_id(marble_) != up) {
    auto* pm = dynamic_cast<PlacedObject*>(up);
    marble_ = pm ? pm->id() : engine::ObjectId{};
    root_ = {};
  }
  auto* m = static_cast<PlacedObject*>(engine::Object::from_id(marble_));
  auto* r = static_cast<SceneRoot*>(engine::Object::from_id(root_));
  if (!r) {
    r = scene_root_of(this);
    root_ = r ? r->id() : engine::ObjectId{};
  }
  if (!m || !r) return;
  if (r->editor_open()) {
    editor_step(*m, *r, dt);
    return;
  }
  if (r->playing()) game_step(*m, *r, r->controller(), dt);
}

double Trail::camera_zoom(SceneRoot& r) {
  if (!r.cam) return 1;
  if (r.cam->id() != cam_seen_) {
    cam_seen_ = r.cam->id();
    cam_is_camera_ = dynamic_cast<engine::Camera*>(r.cam) != nullptr;
  }
  return cam_is_camera_ ? static_cast<engine::Camera*>(r.cam)->zoom().x : 1;
}

void Trail::game_step(PlacedObject& m, SceneRoot& r, ControllerSurface& f, double dt) {
  time_update += dt;
  if (auto* outline = cached_child<engine::Drawable>(outline_, m.shape_node(), "S_Item"))
    outline->set_global_rotation(0);
  // Nothing below moves the marble itself before the trail's update is done.
  const engine::Vec2 at = m.global_position();
  if (auto* name = cached_child<ObjLabel>(label_, &m, "Label")) {
    bool shown = f.show_marbles_names && !f.showing_reward;
    name->set_visible(shown);
    if (shown) {
      // The 1080 px wide centred label hangs above the marble at every zoom.
      // Set only when changed: a move makes every cached global transform stale.
      double zoom = camera_zoom(r);
      if (name->scale() != engine::Vec2(zoom, zoom)) name->set_scale({zoom, zoom});
      const engine::Vec2 above = at - engine::Vec2(1080 * zoom / 2, zoom * 85 + 65);
      if (name->global_position() != above) name->set_global_position(above);
    }
  }
  if (stop_trail_update) return;
  if (time_update > f.upd_trail_lapse) {
    if (m.sleeping()) m.set_sleeping(false);
    if (!m.visible() && !f.mixing) m.set_visible(true);
    sample(m, r, at, dt, trail_max_points(static_cast<double>(f.trail_length)));
    if (at.y < 0 && !f.showing_reward) {
      // Left the top of the map: straight back down.
      m.reset_gravity();
      m.set_linear_velocity({0, 3000});
    }
    if (f.mixing) keep_in_mixer(m, r, f, at);
    time_update = 0;
  }
  cycle_colours(m);
}

void Trail::sample(PlacedObject& m, SceneRoot& r, engine::Vec2 at, double dt, size_t max_points) {
  if (!trail_sample(points, at, dt, time_stuck, max_points)) return;
  if (m.grav_dir == -1) {
    // Resting against the ceiling of its own upward gravity: gravity turns back instead.
    m.reset_gravity();
    return;
  }
  m.apply_central_impulse(
      {r.rng.randf_range(-100, 100), r.rng.randf_range(-kMaxImpulse, -kMinImpulse)});
}

void Trail::keep_in_mixer(PlacedObject& m, SceneRoot& r, ControllerSurface& f, engine::Vec2 p) {
  bool outside = p.x < 12 || p.x > 1064 || p.y < 2258 || p.y > 3314;
  if (outside || r.rng.randf() < 0.005) {
    m.new_pos = kMixerCentre;
    m.pos_op = kPosSet;
    m.tp_pinmode = false;
    m.teleport_state = true;
    m.set_sleeping(false);
    m.set_linear_velocity({});
    m.set_angular_velocity(0);
    m.reset_gravity();
  }
  auto* circle = dynamic_cast<engine::CircleShape*>(m.shape_node());
  if (!circle || circle->radius() == kMixerRadius) return;
  // Every marble has the same size in the mixer.
  if (engine::Drawable* face = m.sprite()) {
    auto* sp = dynamic_cast<engine::Sprite*>(face);
    double k = sp && sp->texture().height() == 250 ? kMarbleScale * 2.05078125 : kMarbleScale;
    face->set_scale({k, k});
  }
  circle->set_radius(kMixerRadius);
  width = static_cast<double>(f.trail_width) * kMarbleScale * 4;
}

void Trail::cycle_colours(PlacedObject& m) {
  // The id is read in place: a loader or a spawner may set it after the trail came in.
  const std::string& id = m.saved_id.as_string();
  bool rainbow = is_rainbow(id), chrome = id == "832";
  if ((!rainbow && !chrome) || m.immortal) return;
  auto* face = dynamic_cast<engine::Sprite*>(m.sprite());
  if (!face) return;
  if (rainbow) {
    double h = face->hue() + 0.003;
    face->set_hue(h >= 1 ? h - 1 : h);
  } else {
    double v = face->brightness() + (mchrome_val == 1 ? -0.01 : 0.01);
    if (v < 0) mchrome_val = 0;
    if (v >= 1) mchrome_val = 1;
    face->set_brightness(std::clamp(v, 0.0, 1.0));
  }
  gradient = tint_gradient(face->self_modulate());
}

void Trail::editor_step(PlacedObject& m, SceneRoot& r, double dt) {
  const engine::Vec2 at = m.global_position();
  if (r.playing() && at.y < 3000) {
    time_update += dt;
    if (time_update <= kEditorLapse) return;
    if (m.sleeping()) m.set_sleeping(false);
    sample(m, r, at, dt, kEditorPoints);
    if (at.y < -3000) {
      m.reset_gravity();
      m.set_linear_velocity({});
    }
    time_update = 0;
  } else if (r.marbles && m.parent() == r.marbles) {
    // Test marbles vanish when play stops or when they fall out of the map.
    m.queue_free();
  }
}

}  // namespace game
