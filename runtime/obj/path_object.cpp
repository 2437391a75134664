/*
 * Carries a rider along a curve by tweening the follower's unit offset, one run at a time.
 * `start_tween` clears the tween and queues a single run; the tween's signals then lead to
 * `on_run_step`, which switches the rider's collision near the ends, and to `on_run_completed`,
 * which picks the next run. `begin_animation` may shorten `duration` for a partial first run, and
 * `on_run_completed` restores it. All of this relies on the follower's child order: tween at index
 * 0, rider at index 1.
 */
#include "runtime/obj/path_object.h"

#include <cmath>

#include "engine/core/log.h"
#include "runtime/obj/placed_base.h"
#include "runtime/obj/props.h"

namespace game {

ENGINE_REGISTER_CLASS(PathObject);

namespace {
// The rider stops colliding with layer 0 this close to the end of a run.
constexpr double kPassThrough = 0.25;

// An unknown transition code ends the test before the ease code is looked up, so the ease is then
// InOut whatever `ease_code` holds.
void curve_of(int64_t trans_code, int64_t ease_code, engine::Trans& t, engine::Ease& e) {
  t = engine::Trans::Linear;
  e = engine::Ease::InOut;
  if (!engine::trans_from_code(trans_code, t) || !engine::ease_from_code(ease_code, e))
    engine::log_line("animation: unknown transition or ease code, using the defaults");
}
}  // namespace

void PathObject::bind(engine::ClassInfo& c) {
  using P = PathObject;
  using engine::PropKind;
  using engine::Type;
  c.prop("points", &P::points);
  transient(c, "points");  // handles; the settings file stores their count
  c.prop("closed", &P::closed);
  c.prop("trans_type", &P::trans_type);
  c.prop("ease_type", &P::ease_type);
  c.prop("duration", &P::duration);
  c.prop("has_delay", &P::has_delay);
  c.prop("delay", &P::delay);
  c.prop("delay_once", &P::delay_once);
  c.prop("prev_dur", &P::prev_dur);
  c.prop("is_uoffset", &P::is_uoffset);
  c.prop("uoffset", &P::uoffset);
  c.prop("repeat", &P::repeat);
  c.prop("path_mode", &P::path_mode);
  c.prop("path_start", &P::path_start);
  c.prop("path_end", &P::path_end);
  c.prop("rotate", &P::rotate);
  c.prop("path_parent", &P::path_parent, PropKind::Nullable);
  transient(c, "path_parent");
  c.prop("path_parent_id", &P::path_parent_id, PropKind::Nullable, Type::String);
  c.prop("path_children", &P::path_children);
  transient(c, "path_children");
  c.prop("saved_id", &P::saved_id, PropKind::Nullable, Type::String);
  c.prop("points_size", &P::points_size);
  c.prop("edit_layer", &P::edit_layer);
  c.method<P>("start_tween", [](P& p, const engine::Args& a) {
    p.start_tween(!a.empty() && a[0].as_bool());
    return engine::Value();
  });
}

engine::PathFollower* PathObject::follower() const {
  for (engine::Node* k : children())
    if (auto* f = dynamic_cast<engine::PathFollower*>(k)) return f;
  return nullptr;
}

engine::Tween* PathObject::path_tween() {
  engine::PathFollower* f = follower();
  if (!f) return nullptr;
  auto* t = dynamic_cast<engine::Tween*>(f->child(0));
  if (!t) {
    t = new engine::Tween();
    t->set_name("Tween");
    // Inserted in front: a rider that stood alone at index 0 moves to index 1, where `rider()`
    // looks for it.
    f->add_child_at(t, 0);
  }
  connect_tween(t);
  return t;
}

PlacedBase* PathObject::rider() const {
  engine::PathFollower* f = follower();
  return f ? dynamic_cast<PlacedBase*>(f->child(1)) : nullptr;
}

engine::Node* stand_in(engine::Node* n) {
  // By the class table, not a dynamic_cast: every fired entry asks this of its target.
  if (n)
    for (const engine::ClassInfo* c = &n->get_class(); c; c = c->parent())
      if (c == &PathObject::static_class()) return static_cast<PathObject*>(n)->rider();
  return n;
}

bool PathObject::is_running() const {
  engine::PathFollower* f = follower();
  auto* t = f ? dynamic_cast<engine::Tween*>(f->child(0)) : nullptr;
  return t && t->is_active();
}

void PathObject::connect_tween(engine::Tween* t) {
  if (connected_) return;
  connected_ = true;
  t->connect(
      "tween_step",
      [this](const engine::Args& a) { on_run_step(a.size() > 2 ? a[2].as_real() : 0); }, 0, id());
  t->connect(
      "tween_completed", [this](const engine::Args&) { on_run_completed(); }, 0, id());
}

void PathObject::start_tween(bool backward) {
  engine::Tween* t = path_tween();
  if (!t) return;
  // Each call replaces the run before it, so two runs never drive the offset together.
  t->remove_all();
  engine::Trans tr;
  engine::Ease ea;
  curve_of(trans_type, ease_type, tr, ea);
  double from = backward ? path_end : path_start, to = backward ? path_start : path_end;
  // With looping off the offset can rest at 1, the value by which `on_run_completed` knows the end
  // of a forth run.
  follower()->set_loop(false);
  follower()->set_rotate(rotate);
  t->interpolate_property(follower(), "unit_offset", from, to, duration, tr, ea,
                          has_delay ? delay : 0);
  if (is_inside_tree()) t->start();
}

void PathObject::begin_animation() {
  has_delay = true;
  if (uoffset != 0) {
    // The first run covers the rest of the curve at the speed of a full one.
    if (!is_uoffset) prev_dur = duration;
    is_uoffset = true;
    path_start = uoffset;
    // With `uoffset` 0.25 and a full duration of 3 s, the first run goes from 0.25 to 1 in 2.25 s.
    duration = prev_dur * (1 - uoffset);
  }
  start_tween();
}

void PathObject::on_run_step(double elapsed) {
  engine::PathFollower* f = follower();
  if (!f || f->child_count() < 2) {
    // The rider was deleted: its path goes with it.
    if (engine::Tween* t = f ? dynamic_cast<engine::Tween*>(f->child(0)) : nullptr) t->stop_all();
    queue_free();
    return;
  }
  PlacedBase* r = rider();
  if (!r) return;
  // With a duration of 3 s, layer 0 is off after 2.75 s and on between 0.25 s and 2.75 s; before
  // 0.25 s the bit keeps what the previous run left.
  if (duration - elapsed < kPassThrough)
    r->set_collision_mask_bit(0, false);
  else if (elapsed > kPassThrough)
    r->set_collision_mask_bit(0, true);
}

void PathObject::on_run_completed() {
  if (delay != 0) has_delay = !delay_once;
  if (is_uoffset) {
    is_uoffset = false;
    // The partial start is dropped for the end opposite `path_end`: 1 for a path that ends at 0,
    // otherwise 0.
    path_start = path_end == 0 ? 1 : 0;
    duration = prev_dur;
    start_tween();
  }
  engine::PathFollower* f = follower();
  if (!f) return;
  // Modes 1 and 3 share a branch because their direction lies in `path_start` and `path_end`. Mode
  // 2 always returns from 1, and sets out again from 0 only with `repeat`.
  if (path_mode == 1 || path_mode == 3) {
    if (repeat) start_tween();
  } else if (path_mode == 2) {
    // Which way to go next is read from where the follower stands.
    double u = f->unit_offset();
    if (std::fabs(u - 1) < 1e-6)
      start_tween(true);
    else if (std::fabs(u) < 1e-6 && repeat)
      start_tween();
  }
}

}  // namespace game
