/*
 * Validates an area's gravity settings and applies its pull to the rigid bodies touching it.
 * apply_gravity reads the contacts kept by Body and adds to each body's area_gravity_, so
 * overlapping areas sum up. Refused settings are logged and leave the old value in place.
 */
#include "engine/physics/area.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/units.h"

namespace engine {

ENGINE_REGISTER_CLASS(Area);

void Area::bind(ClassInfo& c) {
  PropertyInfo mode;
  mode.name = "gravity_mode";
  mode.type = Type::Int;
  mode.get = [](const Object& o) {
    return Value(static_cast<int>(static_cast<const Area&>(o).gravity_mode()));
  };
  mode.set = [](Object& o, const Value& v) {
    auto& a = static_cast<Area&>(o);
    int64_t m = v.as_int();
    // Checked as 64 bits before the cast, so only 0 (None), 1 (Combine) and 2 (Replace) reach the
    // enum.
    if (m < 0 || m > 2) {
      log_line("Area " + a.name() + ": refused gravity mode " + std::to_string(m));
      return;
    }
    a.set_gravity_mode(static_cast<AreaGravity>(m));
  };
  c.add_property(mode);
  c.prop("gravity", &Area::gravity, &Area::set_gravity);
  c.prop("gravity_point", &Area::gravity_is_point, &Area::set_gravity_is_point);
  c.prop("gravity_vector", &Area::gravity_vector, &Area::set_gravity_vector);
  c.prop("gravity_distance_scale", &Area::gravity_distance_scale,
         &Area::set_gravity_distance_scale);
}

void Area::set_gravity(double g) {
  if (!phys::within(g, phys::kMaxMagnitude)) {
    log_line("Area " + name() + ": refused a gravity that is not finite or out of range");
    return;
  }
  gravity_ = g;
}

void Area::set_gravity_vector(Vec2 v) {
  if (!phys::within(v, phys::kMaxMagnitude)) {
    log_line("Area " + name() + ": refused a gravity vector that is not finite or out of range");
    return;
  }
  gravity_vector_ = v;
}

void Area::set_gravity_distance_scale(double s) {
  if (!std::isfinite(s) || s < 0) {
    log_line("Area " + name() + ": refused gravity distance scale " + std::to_string(s));
    return;
  }
  distance_scale_ = s;
}

// Follows the reported contacts, so the answer agrees with the entered and exited signals rather
// than with a touch still waiting to be reported.
bool Area::overlaps_body(const Body* b) const {
  for (Body* o : reported_bodies())
    if (o == b) return true;
  return false;
}

void Area::apply_gravity() {
  if (gravity_mode_ == AreaGravity::None) return;
  Transform2D g = global_now();
  Vec2 centre = g.xform(gravity_vector_);
  // Only the basis turns the direction: the area's position must not affect it, and normalizing
  // drops the scale.
  Vec2 dir = g.basis_xform(gravity_vector_).normalized();
  for (const Contact& c : contacts_) {
    // A count of zero means the body has stopped touching, though its entry may remain.
    if (c.count == 0) continue;
    RigidBody* rb = c.body->as_rigid();
    if (!rb || rb->physics_mode() != BodyMode::Rigid) continue;
    Vec2 pull = dir * gravity_;
    if (gravity_point_) {
      Vec2 to = centre - phys::from_b2(rb->b2_->GetPosition());
      double d = to.length();
      // With gravity 980 and scale 0.01, a body 100 px away gets 980 / (1 + 1)² = 245.
      double falloff = distance_scale_ > 0 ? 1.0 / std::pow(1.0 + d * distance_scale_, 2) : 1.0;
      pull = to.normalized() * (gravity_ * falloff);
    }
    rb->area_gravity_ += pull;
    // One replacing area is enough to set the flag; a combining area never clears it.
    if (gravity_mode_ == AreaGravity::Replace) rb->gravity_replaced_ = true;
  }
}

}  // namespace engine
