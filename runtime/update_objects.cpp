// The attribute groups of node targets: placed objects (a path object by its rider),
// counters and timers. A group the target has no members for does nothing to it.
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/shapes.h"
#include "engine/render/sprite.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/obj_tween.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/trail.h"
#include "runtime/scene_root.h"
#include "runtime/track_counter.h"
#include "runtime/track_timer.h"
#include "runtime/update_body.h"
#include "runtime/update_interpreter.h"

namespace game {

namespace {

// Accepts the bounds in either order. Velocity needs this because it negates y: values 2 and 5
// become -200 and -500, so the first bound is now the larger.
double uniform(engine::Random& rng, double a, double b) {
  return a <= b ? rng.randf_range(a, b) : rng.randf_range(b, a);
}

engine::Vec2 global_pos(engine::Node* n) {
  auto* d = dynamic_cast<engine::Drawable*>(n);
  return d ? d->global_position() : engine::Vec2{};
}

// The object named by a position companion: `Objects`, then `HUD`, a path by its rider.
engine::Node* named_object(SceneRoot& root, const engine::Value& name) {
  // Null tells the caller to keep the position given as a vector.
  if (!name.is_string() || name.as_string().empty()) return nullptr;
  return stand_in(root.find_object(name.as_string()));
}

// Only placed objects have an image here; a null or other target gives null, which label() relies
// on when its source is missing.
engine::Drawable* image_of(engine::Node* t) {
  if (auto* o = dynamic_cast<PlacedObject*>(t)) return o->sprite();
  return nullptr;
}

}  // namespace

// ---- placed objects -------------------------------------------------------------------------

void UpdateInterpreter::apply_node_groups(const Entry& e, engine::Node* t, engine::Node* owner,
                                          engine::Node* body) {
  for (Attr group : e.groups) {
    // Each group may free the target (a click that kills it); stop when it is gone.
    engine::ObjectId tid = t->id();
    switch (group) {
      case Attr::gravity:
        gravity(e, t);
        break;
      case Attr::velocity:
        velocity(e, t);
        break;
      case Attr::scale:
        scale(e, t);
        break;
      case Attr::position:
        position(e, t);
        break;
      case Attr::visibility:
        visibility(e, t);
        break;
      case Attr::mode:
        mode(e, t);
        break;
      case Attr::anim:
        anim(e, t);
        break;
      case Attr::label:
        label(e, t, owner, body);
        break;
      case Attr::runonclick:
        if (auto* o = dynamic_cast<PlacedObject*>(t)) o->on_click_event();
        break;
      case Attr::counter_val:
        counter_val(e, t);
        break;
      case Attr::timer_state:
        timer_state(e, t);
        break;
      case Attr::timer_val:
        timer_val(e, t);
        break;
      default:
        break;  // the map's groups
    }
    // The id was taken before the group ran, because t may point to freed memory by now and must
    // not be read to find out.
    if (!engine::Object::is_valid(tid)) return;
  }
}

void UpdateInterpreter::gravity(const Entry& e, engine::Node* t) {
  // Both companions must be present; the defaults below cover only values of the wrong type.
  if (!e.has_all({Attr::grav_dir, Attr::grav_strength})) return;
  int64_t d = e.get(Attr::grav_dir).as_int(1);
  double s = e.get(Attr::grav_strength).as_real(1);
  // Direction 0 means a random pick: a draw of 0 gives -1, and a draw of 3 gives 3. The draw comes
  // from the global generator, not from root_.rng as in the groups below.
  if (d == 0) {
    static const int64_t kDirs[] = {-1, 1, 2, 3};
    d = kDirs[engine::global_random().randi_range(0, 3)];
  }
  // Other numbers are dropped here, so apply_gravity receives one of these four.
  if (d != -1 && d != 1 && d != 2 && d != 3) return;
  if (auto* b = dynamic_cast<PlacedBase*>(t)) b->apply_gravity(d, s);
}

void UpdateInterpreter::velocity(const Entry& e, engine::Node* t) {
  auto* body = dynamic_cast<engine::RigidBody*>(t);
  if (!body || !e.has(Attr::vel_vector)) return;
  engine::Vec2 a = e.get(Attr::vel_vector).as_vec2();
  // Record units are hundredths of the engine's, with y reversed: (2, 3) becomes (200, -300).
  engine::Vec2 v{a.x * 100, a.y * -100};
  if (e.flag(Attr::randvel)) {
    // A missing second vector falls back to the first, so the range shrinks to a single value.
    engine::Vec2 b = e.get(Attr::vel_vector2).as_vec2(a);
    v = {uniform(root_.rng, a.x * 100, b.x * 100), uniform(root_.rng, a.y * -100, b.y * -100)};
  }
  // An infinite or NaN speed must not reach the physics body, where it would spread into its
  // position.
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
  body->set_linear_velocity(v);
  // A sleeping body is not simulated, so it has to be woken for the new speed to show.
  body->set_sleeping(false);
}

// Sizes the image and the collision shape together so that what is seen matches what collides. An
// object without a collision shape is left alone, image included.
void UpdateInterpreter::scale(const Entry& e, engine::Node* t) {
  auto* o = dynamic_cast<PlacedObject*>(t);
  if (!o || !e.has(Attr::scale_vector)) return;
  engine::Vec2 s = e.get(Attr::scale_vector).as_vec2({1, 1});
  bool random = e.flag(Attr::randscale);
  if (random) {
    engine::Vec2 b = e.get(Attr::scale_vector2).as_vec2(s);
    // Each axis is drawn separately, so a random scale may change the proportions.
    s = {uniform(root_.rng, s.x, b.x), uniform(root_.rng, s.y, b.y)};
  }
  if (!std::isfinite(s.x) || !std::isfinite(s.y)) return;
  auto* shape = dynamic_cast<engine::CollisionShape*>(collision_node(o));
  if (!shape) return;
  engine::Drawable* img = o->sprite();
  if (auto* circle = dynamic_cast<engine::CircleShape*>(shape)) {
    // A circle stays round: x alone sets both axes, and y is ignored.
    if (img) img->set_scale({s.x, s.x});
    // The radius takes the absolute value because a negative scale is a mirrored image: -0.5 gives
    // 128.
    circle->set_radius(256 * std::abs(s.x));
    if (random) return;
    // Images of this one height get an extra factor on top of the scale just set; the collision
    // radius is not affected by it.
    if (auto* sp = dynamic_cast<engine::Sprite*>(img))
      if (sp->texture().height() == static_cast<int>(policy_.circle_image_height))
        sp->set_scale(sp->scale() * policy_.circle_image_factor);
    if (policy_.scale_outline)
      if (auto* outline = dynamic_cast<engine::Drawable*>(shape->find_child("S_Item")))
        outline->set_scale({s.x, s.x});
    if (Trail* tr = o->trail_node()) {
      double base = policy_.trail_width_from_controller
                        ? static_cast<double>(root_.controller().trail_width)
                        : 100.0;
      // With a base of 100, a scale of 0.25 gives a width of 100 * 0.25 * 4 = 100.
      tr->width = base * s.x * 4;
    }
  } else if (auto* rect = dynamic_cast<engine::RectangleShape*>(shape)) {
    if (img) img->set_scale(s);
    // The extents follow the scale the image really has, or the requested one when there is no
    // image. They are half sizes: (0.5, -1) gives (128, 256).
    engine::Vec2 is = img ? img->scale() : s;
    rect->set_extents({256 * std::abs(is.x), 256 * std::abs(is.y)});
  } else {
    shape->set_scale(s);
  }
}

// Works out the destination and leaves it on the object as a pending teleport; the node itself is
// not moved here.
void UpdateInterpreter::position(const Entry& e, engine::Node* t) {
  auto* o = dynamic_cast<PlacedObject*>(t);
  if (!o || !e.has(Attr::pos_vector)) return;
  engine::Vec2 p = e.get(Attr::pos_vector).as_vec2();
  engine::Node* first = named_object(root_, e.get(Attr::pos_obj));
  // A named object that is found overrides the vector; otherwise the vector stands.
  if (first) p = global_pos(first);
  engine::Vec2 np = p;
  if (e.flag(Attr::randpos)) {
    // The default is p after the lookup above, so without a second point the result is the first
    // object's place.
    engine::Vec2 q = e.get(Attr::pos_vector2).as_vec2(p);
    if (engine::Node* second = named_object(root_, e.get(Attr::pos_obj2))) q = global_pos(second);
    // The point lies in the box spanned by both corners: (0, 0) and (100, 40) may give (70, 10).
    np = {uniform(root_.rng, p.x, q.x), uniform(root_.rng, p.y, q.y)};
  }
  o->new_pos = np;
  o->tp_pinmode = e.get(Attr::pos_pinmode);
  o->pos_op = e.get(Attr::pos_op).as_int(kPosSet);
  o->teleport_state = true;
  // The body is woken so that a resting object does not sit on the request.
  if (auto* body = dynamic_cast<engine::RigidBody*>(t)) body->set_sleeping(false);
}

void UpdateInterpreter::visibility(const Entry& e, engine::Node* t) {
  auto* o = dynamic_cast<PlacedObject*>(t);
  engine::Drawable* img = image_of(t);
  if (!o || !img || !e.has(Attr::visibility_mode)) return;
  int64_t m = e.get(Attr::visibility_mode).as_int(0);
  // 1 shows, 2 hides, and other values toggle what the image shows now. The label then follows the
  // image's new state rather than toggling by itself.
  bool show = m == 1 ? true : m == 2 ? false : !img->visible();
  img->set_visible(show);
  if (!o->label) return;
  ObjLabel* l = o->obj_label();
  if (!l) return;
  // Read before the change, since the fade below must start only when the label goes from hidden
  // to shown.
  bool was = l->visible();
  l->set_visible(show);
  if (policy_.label_fade && show && !was)
    if (auto* fade = dynamic_cast<engine::Tween*>(l->find_child("Tween"))) {
      engine::Color c = l->modulate();
      // Drops a fade still running, which would otherwise keep writing the same property. The new
      // one takes alpha from 1 to 0 in one second and leaves the colour as it is.
      fade->remove_all();
      fade->interpolate_property(l, "modulate", engine::Color{c.r, c.g, c.b, 1},
                                 engine::Color{c.r, c.g, c.b, 0}, 1.0, engine::Trans::Linear);
      fade->start();
    }
}

void UpdateInterpreter::mode(const Entry& e, engine::Node* t) {
  auto* o = dynamic_cast<PlacedBase*>(t);
  auto* body = dynamic_cast<engine::RigidBody*>(t);
  if (!o || !body || !e.has(Attr::body_mode)) return;
  // The default is the current mode, so a value of the wrong type ends at the next check as no
  // change.
  int64_t m = e.get(Attr::body_mode).as_int(o->body_mode);
  if (o->body_mode == m) return;
  // Stored before placed_mode() is asked, so that the branches below act on the new mode.
  o->body_mode = m;
  if (o->placed_mode() == PlacedMode::Area) {
    enter_area_mode(t);
    return;
  }
  if (o->placed_mode() == PlacedMode::Static) {
    // Static has two forms. An unpinned object becomes kinematic with an empty collision mask; a
    // pinned one stays rigid and is held by a `StaticPin`, added only if it has none yet.
    if (!o->is_pinned) {
      if (body->mode() != engine::BodyMode::Kinematic) {
        body->set_mode(engine::BodyMode::Kinematic);
        body->set_collision_mask(0);
      }
    } else if (!has_static_pin(t)) {
      body->set_mode(engine::BodyMode::Rigid);
      add_static_pin(root_, t);
    }
  } else {
    // A pinned static body is rigid already, held only by its `StaticPin`: dynamic lets go.
    remove_static_pin(t);
    if (body->mode() != engine::BodyMode::Rigid) body->set_mode(engine::BodyMode::Rigid);
  }
  // Reached for static and dynamic alike, after the body has its new mode; the area branch has
  // returned by then.
  leave_area_mode(t, true);
}

void UpdateInterpreter::anim(const Entry& e, engine::Node* t) {
  auto* o = dynamic_cast<PlacedBase*>(t);
  if (!o || !e.has(Attr::anim_tween)) return;
  const std::string cmd = e.get(Attr::anim_tween).as_string();
  bool bw = e.flag(Attr::anim_bw);
  // A rider hangs under a follower, which hangs under the path, hence the two steps up. Only the
  // path's animation can run backwards, so the other two tweens do not get that flag.
  if (o->follow_path)
    if (engine::Node* f = o->parent())
      if (auto* p = dynamic_cast<PathObject*>(f->parent()))
        update_anim_tween(p->path_tween(), cmd, bw);
  if (!o->anim_rot.is_nil())
    update_anim_tween(dynamic_cast<engine::Tween*>(o->find_child("TweenRot")), cmd);
  if (!o->anim_scale.is_nil())
    update_anim_tween(dynamic_cast<engine::Tween*>(o->find_child("TweenScale")), cmd);
}

void UpdateInterpreter::label(const Entry& e, engine::Node* t, engine::Node* owner,
                              engine::Node* body) {
  ObjLabel* l = t->find_child_of<ObjLabel>("Label");
  if (!l) return;
  auto label_of = [](engine::Node* n) { return n ? n->find_child_of<ObjLabel>("Label") : nullptr; };
  if (e.flag(Attr::label_dispvalue)) {
    const std::string from = e.get(Attr::label_value).as_string();
    // Text other than these two gives no source: the label keeps its value and is just refreshed.
    ObjLabel* src = from == "collider" ? label_of(body)
                    : from == "self"   ? label_of(owner)
                                       : nullptr;
    if (src) l->label_value = src->label_text;
    l->update_text();
  }
  if (e.flag(Attr::label_updcolor)) {
    const std::string from = e.get(Attr::label_color).as_string();
    // The colour comes from the source's image, not from its label, so a source that is not a
    // placed object changes nothing.
    engine::Node* src = from == "collider" ? body : from == "self" ? owner : nullptr;
    if (engine::Drawable* img = image_of(src)) l->set_modulate(img->modulate());
  }
}

// ---- counters and timers --------------------------------------------------------------------

void UpdateInterpreter::counter_val(const Entry& e, engine::Node* t) {
  auto* c = dynamic_cast<TrackCounter*>(t);
  engine::Value v = e.get(Attr::counter_new_val);
  if (!c || !v.is_number()) return;
  // Mode 1 replaces the value, and other modes add to it.
  if (e.get(Attr::counter_val_mode).as_int(0) == 1) {
    c->value = v;
  } else if (c->value.is_int() && v.is_int()) {
    c->value = c->value.as_int() + v.as_int();
  } else {
    c->value = c->value.as_real() + v.as_real();
  }
  // The field is written directly, so the counter has to be told afterwards.
  c->value_updated();
}

void UpdateInterpreter::timer_state(const Entry& e, engine::Node* t) {
  auto* tm = dynamic_cast<TrackTimer*>(t);
  if (!tm || !e.has(Attr::timer_new_state)) return;
  const std::string s = e.get(Attr::timer_new_state).as_string();
  if (s == "pause") {
    tm->set_paused(true);
    return;
  }
  // States other than pause let the timer run on; reset also starts it again.
  tm->set_paused(false);
  if (s == "reset") tm->start_timer();
}

void UpdateInterpreter::timer_val(const Entry& e, engine::Node* t) {
  auto* tm = dynamic_cast<TrackTimer*>(t);
  engine::Value v = e.get(Attr::timer_new_val);
  if (!tm || !v.is_number()) return;
  // Mode 1 sets the time, and other modes adjust what is left: 4 seconds left and a value of -1.5
  // give 2.5.
  double secs =
      e.get(Attr::timer_val_mode).as_int(0) == 1 ? v.as_real() : tm->time_left() + v.as_real();
  tm->start_timer(secs);
}

void UpdateInterpreter::update_anim_tween(engine::Tween* a, const std::string& command,
                                          bool backwards) {
  if (!a) return;
  if (command == "reset") {
    // Resumed first, because a reset after a pause should leave the animation running.
    a->resume_all();
    a->reset_all();
    // A path's animator: its run starts again from the start (or from the end, backwards).
    if (auto* f = dynamic_cast<engine::PathFollower*>(a->parent()))
      if (auto* p = dynamic_cast<PathObject*>(f->parent())) {
        // The old steps are removed before start_tween sets up the run, so they do not play beside
        // the new ones.
        a->remove_all();
        p->start_tween(backwards);
      }
    return;
  }
  if (command == "pause") {
    a->stop_all();
    return;
  }
  // Commands other than reset and pause resume the tween.
  a->resume_all();
}

}  // namespace game
