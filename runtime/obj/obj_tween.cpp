/*
 * Animates one property of the parent drawable, one run at a time. run() loads a single
 * interpolation and starts it; the tween's own signals then call on_run_started() and completed(),
 * and the latter decides by `mode` whether another run follows. The subclasses name the property,
 * read its current value and compare it with the ends. The scale variant also takes the object out
 * of collisions when it ends at zero and puts it back when the next run starts.
 */
#include "runtime/obj/obj_tween.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/units.h"
#include "runtime/obj/placed_base.h"
#include "runtime/obj/props.h"
#include "runtime/scene_root.h"

namespace game {

ENGINE_REGISTER_CLASS(TweenRot);
ENGINE_REGISTER_CLASS(TweenScale);

void ObjTween::bind(engine::ClassInfo& c) {
  using T = ObjTween;
  c.prop("repeat_anim", &T::repeat_anim);
  c.prop("mode", &T::mode);
  c.prop("has_delay", &T::has_delay);
  c.prop("delay", &T::delay);
  c.prop("delay_once", &T::delay_once);
  c.prop("ini_val", &T::ini_val);
  c.prop("fin_val", &T::fin_val);
  c.prop("duration", &T::duration);
  c.prop("trans_type", &T::trans_type);
  c.prop("ease_type", &T::ease_type);
  c.method<T>("start_anim", [](T& t, const engine::Args&) {
    t.start_anim();
    return engine::Value();
  });
}

ObjTween::ObjTween() {
  connect(
      "tween_completed", [this](const engine::Args&) { completed(); }, 0, id());
  connect(
      "tween_started", [this](const engine::Args&) { on_run_started(); }, 0, id());
}

engine::Drawable* ObjTween::target() const { return dynamic_cast<engine::Drawable*>(parent()); }

void ObjTween::run(bool backward) {
  // Drops whatever is still loaded, so two runs never write the same property together. It comes
  // before the checks, so a call that is refused below still stops the old run.
  remove_all();
  engine::Drawable* obj = target();
  if (!obj || ini_val.is_nil() || fin_val.is_nil()) return;
  engine::Trans tr = engine::Trans::Linear;
  engine::Ease ea = engine::Ease::OutIn;
  // `ease_type` is looked up only once `trans_type` is known; after an unknown transition code the
  // ease stays OutIn.
  if (!engine::trans_from_code(trans_type, tr) || !engine::ease_from_code(ease_type, ea))
    engine::log_line("animation: unknown transition or ease code, using the defaults");
  const engine::Value& from = backward ? fin_val : ini_val;
  const engine::Value& to = backward ? ini_val : fin_val;
  // Ends the target would refuse would be refused again on every frame of the run.
  auto fits = [this](const engine::Value& v) {
    return std::string_view(property()) == "scale"
               ? v.is_vec2() && engine::phys::scale_ok(v.as_vec2())
               : v.is_number() && engine::phys::angle_ok(engine::deg_to_rad(v.as_real()));
  };
  if (!fits(from) || !fits(to)) {
    engine::log_line("animation: " + name() + " has an end value out of range, not run");
    return;
  }
  interpolate_property(obj, property(), from, to, duration, tr, ea, has_delay ? delay : 0);
  start();
}

void ObjTween::reset_anim() {
  // The order matters: reset_all() needs a loaded run to know the start value, and remove_all()
  // then keeps that run from playing.
  start_anim();
  reset_all();
  remove_all();
}

void ObjTween::completed() {
  // With a delay of 2 and `delay_once` set, the first run waits 2 s and the runs after it start at
  // once.
  if (delay != 0) has_delay = !delay_once;
  // Must come before the modes, because they may load the next run while this hook still has to
  // see where the last one ended.
  on_run_end();
  if (mode == 1 && repeat_anim) {
    run(false);
  } else if (mode == 3 && repeat_anim) {
    run(true);
  } else if (mode == 2) {
    // Where the object stands tells which leg has ended. From 0 to 90 degrees, ending at 90 always
    // starts the way back, and ending at 0 goes forth again only with `repeat_anim`. A value equal
    // to neither end stops the animation.
    engine::Value v = current_value();
    if (same(v, fin_val))
      run(true);
    else if (same(v, ini_val) && repeat_anim)
      run(false);
  }
}

// ---- rotation ------------------------------------------------------------------------------

void TweenRot::bind(engine::ClassInfo&) {}
TweenRot::TweenRot() { set_name("TweenRot"); }

engine::Value TweenRot::current_value() const {
  engine::Drawable* obj = target();
  return obj ? engine::Value(obj->rotation_degrees()) : engine::Value();
}

bool TweenRot::same(const engine::Value& a, const engine::Value& b) const {
  // The tolerance allows for an angle that reads back from the object with a small rounding error.
  return a.is_number() && b.is_number() && std::fabs(a.as_real() - b.as_real()) < 1e-6;
}

// ---- scale ---------------------------------------------------------------------------------

void TweenScale::bind(engine::ClassInfo& c) {
  c.prop("last_col_mask", &TweenScale::last_col_mask);
  transient(c, "last_col_mask");
}
TweenScale::TweenScale() { set_name("TweenScale"); }

void TweenScale::on_run_started() {
  auto* obj = dynamic_cast<PlacedBase*>(target());
  if (obj)
    for (const engine::Value& bit : last_col_mask.items())
      obj->set_collision_mask_bit(static_cast<int>(bit.as_int()), true);
  // Emptied once restored, so a later run does not switch on bits that something else has cleared
  // since.
  last_col_mask = engine::Array{};
}

engine::Value TweenScale::current_value() const {
  engine::Drawable* obj = target();
  if (!obj) return {};
  engine::Vec2 s = obj->scale();
  return engine::Vec2(std::round(s.x), std::round(s.y));
}

bool TweenScale::same(const engine::Value& a, const engine::Value& b) const {
  return a.is_vec2() && b.is_vec2() && a.as_vec2() == b.as_vec2();
}

void TweenScale::on_run_end() {
  engine::Vec2 r = current_value().as_vec2();
  auto* obj = dynamic_cast<PlacedBase*>(target());
  // The values are rounded, so an axis scaled to less than 0.5 in size counts as zero, and one
  // such axis is enough.
  if (!obj || (r.x != 0 && r.y != 0)) return;
  // Shrunk to nothing: it stops colliding until its next run starts moving.
  SceneRoot* root = scene_root_of(obj);
  int layers = root ? static_cast<int>(root->num_layers) : 5;
  engine::Array cleared;
  for (int i = 0; i < layers; ++i)
    if (obj->collision_mask_bit(i)) {
      obj->set_collision_mask_bit(i, false);
      // Only bits that were set are recorded. With bits 0 and 2 set among five layers the list is
      // 0, 2, and the next run sets exactly those again; bits beyond the layer count are left
      // alone.
      cleared.push_back(i);
    }
  last_col_mask = cleared;
}

}  // namespace game
