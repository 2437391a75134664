/*
 * Casts a ray from the object, bounces it off the bodies whose mask matches and lays the path out
 * as the points of a polyline. Entering the tree finds or makes the four child parts and stores
 * their ids, which the accessors resolve again on each use. Each physics step in play then casts
 * while `active` is set and, for an intermittent beam, starts a delayed width tween whose
 * completion flips `active`. `tween_completed` keeps a second switch from being scheduled while
 * one is pending.
 */
#include "runtime/obj/laser_beam.h"

#include "engine/core/log.h"
#include "engine/physics/body.h"
#include "runtime/obj/layers.h"
#include "runtime/obj/placed_object.h"
#include "runtime/scene_root.h"

namespace game {

ENGINE_REGISTER_CLASS(LaserBeam);

void LaserBeam::bind(engine::ClassInfo& c) {
  using L = LaserBeam;
  c.prop("state_on", &L::state_on);
  c.prop("active", &L::active);
  c.prop("beam_length", &L::beam_length);
  c.prop("intermittent", &L::intermittent);
  c.prop("on_time", &L::on_time);
  c.prop("off_time", &L::off_time);
  c.prop("lim_ref", &L::lim_ref);
  c.prop("max_ref", &L::max_ref);
  c.prop("tween_completed", &L::tween_completed);
}

LaserBeam::LaserBeam() {
  set_name("LaserBeam");
  set_physics_processing(true);
}

namespace {
template <class T>
T* find_kind(const engine::Node& n) {
  for (engine::Node* k : n.children())
    if (auto* t = dynamic_cast<T*>(k)) return t;
  return nullptr;
}
}  // namespace

engine::RayCast* LaserBeam::ray() const { return engine::Object::get<engine::RayCast>(ray_); }
engine::Polyline* LaserBeam::line() const { return engine::Object::get<engine::Polyline>(line_); }
engine::Drawable* LaserBeam::end_marker() const {
  return engine::Object::get<engine::Drawable>(end_);
}
engine::Tween* LaserBeam::switch_tween() const {
  return engine::Object::get<engine::Tween>(tween_);
}

void LaserBeam::ensure_parts() {
  auto* r = find_kind<engine::RayCast>(*this);
  if (!r) {
    r = new engine::RayCast();
    r->set_name("RayCast");
    add_child(r);
  }
  // The beam casts it by hand, several times per step.
  r->set_enabled(false);
  r->set_rotation(0);
  ray_ = r->id();
  auto* l = find_kind<engine::Polyline>(*this);
  if (!l) {
    l = new engine::Polyline();
    l->set_name("Line");
    l->points = {{0, 0}, {beam_length, 0}};
    l->width = width_beam_on;
    add_child(l);
  }
  line_ = l->id();
  auto* e = dynamic_cast<engine::Drawable*>(find_child("End"));
  if (!e) {
    e = new engine::Drawable();
    e->set_name("End");
    add_child(e);
  }
  end_ = e->id();
  auto* t = find_kind<engine::Tween>(*this);
  if (!t) {
    t = new engine::Tween();
    t->set_name("Tween");
    add_child(t);
  }
  // This runs on every tree entry, so a tween that is already connected must not be connected
  // again: two calls of switch_done() per switch would flip `active` and flip it back.
  if (t->id() != tween_)
    t->connect(
        "tween_all_completed", [this](const engine::Args&) { switch_done(); }, 0, id());
  tween_ = t->id();
}

void LaserBeam::on_enter_tree() {
  ensure_parts();
  auto* owner = dynamic_cast<PlacedObject*>(parent());
  if (owner && owner->sprite()) set_modulate(owner->sprite()->modulate());
  engine::Polyline* l = line();
  // A line that came with the template may hold fewer than two points, and the next statement
  // writes the second.
  if (l->points.size() < 2) l->points.resize(2);
  l->points[1] = {beam_length, 0};
  // The ray starts at the object that carries the beam, which must not count as its first hit.
  if (owner) ray()->add_exception(owner);
}

void LaserBeam::on_physics_process(double) {
  SceneRoot* r = scene_root_of(this);
  if (!r) return;
  if (r->playing()) {
    if (active) intersect_raycast();
    if (intermittent && tween_completed) schedule_switch();
  } else if (!tween_completed) {
    // Out of play a pending switch is dropped and the beam shows its saved state.
    if (engine::Tween* t = switch_tween()) t->remove_all();
    tween_completed = true;
    active = state_on;
    line()->width = state_on ? width_beam_on : width_beam_off;
  }
}

void LaserBeam::schedule_switch() {
  engine::Tween* t = switch_tween();
  if (!t) return;
  // The delay comes first, then the short width change. With the defaults a lit beam stays at 24
  // for 3 s and narrows to 3 within 0.1 s. `active` holds its old value all that time, so the beam
  // goes on casting until it has narrowed.
  double from = active ? width_beam_on : width_beam_off;
  double to = active ? width_beam_off : width_beam_on;
  t->interpolate_property(line(), "width", from, to, tween_time, engine::Trans::Expo,
                          engine::Ease::Out, active ? on_time : off_time);
  t->start();
  tween_completed = false;
}

void LaserBeam::switch_done() {
  // The width the tween ended on tells which way the switch went; the comparison is exact because
  // the tween's end values are these same constants.
  bool on = line()->width == width_beam_on;
  line()->set_effect(on ? engine::Effect::BeamOn : engine::Effect::BeamOff);
  end_marker()->set_visible(on);
  active = !active;
  tween_completed = true;
}

int LaserBeam::intersect_raycast() {
  engine::RayCast* ray = this->ray();
  engine::Polyline* line = this->line();
  if (!ray || !line) return 0;
  SceneRoot* root = scene_root_of(this);
  // Without a scene root five layers are assumed.
  const int layers = root ? static_cast<int>(root->num_layers) : 5;
  const double turn = global_rotation();

  std::vector<engine::Vec2>& pts = line->points;
  if (pts.empty()) pts.push_back({0, 0});
  pts[0] = {0, 0};
  double remaining = beam_length;
  int hits = 0, casts = 0;
  engine::Vec2 start, dir{1, 0};
  auto cast = [&] {
    ray->set_position(start);
    ray->set_cast_to(dir * remaining);
    ray->force_update();
  };
  cast();
  while (remaining > 0 && ray->is_colliding()) {
    engine::Body* body = ray->collider();
    if (!body) break;
    if (!laser_mask_hits(ray->collision_mask(), body->collision_mask(), layers)) {
      // Passes through it until its mask changes (the body's collision_changed).
      ray->add_exception(body);
      if (auto* p = dynamic_cast<PlacedObject*>(body)) {
        // The object lists each beam that ignores it once, however often the beam meets it.
        engine::Value me(this);
        bool known = false;
        for (const engine::Value& v : p->laser_exception.items()) known = known || v == me;
        if (!known) p->laser_exception.array_ref().push_back(me);
      }
      cast();
      continue;
    }
    // Corner restarts count too, so a beam stuck in a corner still ends.
    if (++casts > kMaxHits) {
      if (!limit_logged_) engine::log_line("collision limit reached");
      limit_logged_ = true;
      break;
    }
    ++hits;
    // Local coordinates, drawn slightly towards the beam's origin: (1001, 0) becomes (1000, 0).
    // After a straight first hit the next cast thus starts just short of the surface instead of on
    // it.
    engine::Vec2 p = to_local(ray->collision_point()) / 1.001;
    if (pts.size() <= static_cast<size_t>(hits)) pts.resize(static_cast<size_t>(hits) + 1);
    engine::Vec2 before = pts[static_cast<size_t>(hits - 1)];
    pts[static_cast<size_t>(hits)] = p;
    // With `max_ref` 1 the first hit reflects and the second sets the remaining length to 0, which
    // ends the loop and puts the end of the beam on that hit.
    if (lim_ref && hits > max_ref)
      remaining = 0;
    else
      remaining -= start.distance_to(p);
    if (p.distance_to(before) < 1) {
      // A corner: drop the point and go on from the one before, the way the ray went.
      --hits;
      start = before;
    } else {
      // The normal is global while `dir` is local, so the object's rotation is taken out first.
      // Then the direction is mirrored: (1, 0) against a normal of (-1, 0) has the dot product -1
      // and gives (-1, 0).
      engine::Vec2 n = ray->collision_normal().rotated(-turn);
      dir = dir - n * (2 * dir.dot(n));
      start = p;
    }
    // A negative rest would put the end point behind `start`.
    if (remaining < 0) remaining = 0;
    cast();
  }
  // The limit is logged once, and again only after a cast has stayed within it; a beam that stays
  // stuck does not log every step.
  if (casts <= kMaxHits) limit_logged_ = false;
  // The line holds the origin, the counted hits and the end, so two hits make four points.
  // Resizing also drops the points left from a longer path.
  pts.resize(static_cast<size_t>(hits) + 2);
  pts[static_cast<size_t>(hits) + 1] = start + dir * remaining;
  if (engine::Drawable* e = end_marker()) e->set_position(pts.back());
  last_hits = hits;
  return hits;
}

}  // namespace game
