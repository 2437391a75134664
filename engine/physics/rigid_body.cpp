// Simulated bodies: mode, mass, forces and velocities, sleeping and reports, and their part
// of the step.
#include "engine/physics/rigid_body.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/units.h"

namespace engine {

ENGINE_REGISTER_CLASS(RigidBody);

namespace {
// Inertia and torque carry two lengths: kg px² against Box2D's kg m².
constexpr double kPx2PerM2 = phys::kPixelsPerMetre * phys::kPixelsPerMetre;

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Box2D takes the inertia about the body origin and divides by what is left after removing
// the centre's share: a zero or rounding-small rest must go in as no inertia at all.
void set_inertia_about_centre(b2MassData& md, double ic) {
  // Adds the centre's share that Box2D will subtract: an inertia of 2 with mass 3 and a centre 2 m
  // from the origin goes in as 2 + 3 * 4 = 14.
  md.I = ic > 1e-9 ? static_cast<float>(ic + md.mass * b2Dot(md.center, md.center)) : 0.f;
}

// Returns true when the value is refused, so a setter can log and leave its old value with one
// test. `ok` carries the setter's own condition on top of the magnitude limit.
bool refuse_real(const RigidBody& b, const char* what, double v, bool ok,
                 double limit = phys::kMaxMagnitude) {
  if (ok && phys::within(v, limit)) return false;
  log_line("RigidBody " + b.name() + ": refused " + what + " " + std::to_string(v));
  return true;
}

bool refuse_vec(const RigidBody& b, const char* what, Vec2 v, double limit = phys::kMaxMagnitude) {
  if (phys::within(v, limit)) return false;
  log_line("RigidBody " + b.name() + ": refused a " + what + " that is not finite or out of range");
  return true;
}
}  // namespace

void RigidBody::bind(ClassInfo& c) {
  PropertyInfo mode;
  mode.name = "mode";
  mode.type = Type::Int;
  mode.get = [](const Object& o) {
    return Value(static_cast<int>(static_cast<const RigidBody&>(o).mode()));
  };
  mode.set = [](Object& o, const Value& v) {
    auto& b = static_cast<RigidBody&>(o);
    int64_t m = v.as_int();
    // Checked before the cast, which would accept a number that names no mode.
    if (m < 0 || m > 2) {
      log_line("RigidBody " + b.name() + ": refused mode " + std::to_string(m));
      return;
    }
    b.set_mode(static_cast<BodyMode>(m));
  };
  c.add_property(mode);
  c.prop("fixed_rotation", &RigidBody::fixed_rotation, &RigidBody::set_fixed_rotation);
  c.prop("mass", &RigidBody::mass, &RigidBody::set_mass);
  c.prop("inertia", &RigidBody::inertia, &RigidBody::set_inertia);
  c.prop("gravity_scale", &RigidBody::gravity_scale, &RigidBody::set_gravity_scale);
  c.prop("applied_force", &RigidBody::applied_force, &RigidBody::set_applied_force);
  c.prop("applied_torque", &RigidBody::applied_torque, &RigidBody::set_applied_torque);
  c.prop("linear_velocity", &RigidBody::linear_velocity, &RigidBody::set_linear_velocity);
  c.prop("angular_velocity", &RigidBody::angular_velocity, &RigidBody::set_angular_velocity);
  c.prop("linear_damp", &RigidBody::linear_damp, &RigidBody::set_linear_damp);
  c.prop("angular_damp", &RigidBody::angular_damp, &RigidBody::set_angular_damp);
  c.prop("sleeping", &RigidBody::sleeping, &RigidBody::set_sleeping);
  c.prop("can_sleep", &RigidBody::can_sleep, &RigidBody::set_can_sleep);
  c.prop("contact_monitor", &RigidBody::contact_monitor, &RigidBody::set_contact_monitor);
  c.prop("contacts_reported", &RigidBody::contacts_reported, &RigidBody::set_contacts_reported);
}

Body::Kind RigidBody::kind() const {
  // Follows the applied mode, not the requested one, so the kind does not change in the middle of
  // a tick.
  switch (applied_mode_) {
    case BodyMode::Static:
      return Kind::Static;
    case BodyMode::Kinematic:
      return Kind::Kinematic;
    default:
      return Kind::Dynamic;
  }
}

bool RigidBody::simulated() const { return b2() && applied_mode_ == BodyMode::Rigid; }

// ---- mode -----------------------------------------------------------------------------------

void RigidBody::set_mode(BodyMode m) {
  // Only the request is stored; apply_pending_changes() carries it out. Going back to the applied
  // mode before then leaves nothing to change.
  mode_ = m;
  if (m != applied_mode_) request_sync();
}

void RigidBody::apply_pending_changes() {
  if (mode_ == applied_mode_) return;
  // Tested against the old mode, and before SetType, because Box2D zeroes the velocities of a body
  // that turns static.
  if (simulated()) {
    b2Vec2 v = b2()->GetLinearVelocity();
    linear_velocity_ = phys::from_b2(v);
    angular_velocity_ = b2()->GetAngularVelocity();
  }
  applied_mode_ = mode_;
  // A body made static forgets its motion, so it starts from rest if it is later made rigid,
  // unless a velocity is set meanwhile.
  if (applied_mode_ == BodyMode::Static) {
    linear_velocity_ = {};
    angular_velocity_ = 0;
  }
  if (!b2()) return;
  b2Body* b = b2();
  b->SetType(applied_mode_ == BodyMode::Rigid       ? b2_dynamicBody
             : applied_mode_ == BodyMode::Kinematic ? b2_kinematicBody
                                                    : b2_staticBody);
  // Has to follow SetType: Box2D ignores velocities given to a static body.
  if (applied_mode_ != BodyMode::Static) {
    b->SetLinearVelocity(phys::to_b2(linear_velocity_));
    b->SetAngularVelocity(static_cast<float>(angular_velocity_));
  }
  // SetType recomputes the mass from the fixtures, so the explicit mass has to be put back after
  // it.
  apply_mass();
  b->SetAwake(applied_mode_ != BodyMode::Static);
  // A position set together with the mode lands with it, as a placement.
  mark_placement();
}

void RigidBody::fill_body_def(b2BodyDef& def) const {
  // Together with before_destroy() this carries motion and sleep over from one Box2D body to the
  // next. Mass is absent because a body definition has no field for it; apply_mass() sets it.
  if (applied_mode_ != BodyMode::Static) {
    def.linearVelocity = phys::to_b2(linear_velocity_);
    def.angularVelocity = static_cast<float>(angular_velocity_);
  }
  def.linearDamping = static_cast<float>(linear_damp_);
  def.angularDamping = static_cast<float>(angular_damp_);
  def.allowSleep = can_sleep_;
  def.awake = !sleeping_;
  def.fixedRotation = fixed_rotation_;
  def.gravityScale = static_cast<float>(gravity_scale_);
}

void RigidBody::before_destroy() {
  // Needs a live Box2D body. Only a simulated body's velocities are read back; for the other modes
  // the members already hold the values that were set.
  if (simulated()) {
    linear_velocity_ = phys::from_b2(b2()->GetLinearVelocity());
    angular_velocity_ = b2()->GetAngularVelocity();
  }
  sleeping_ = !b2()->IsAwake() && applied_mode_ != BodyMode::Static;
}

// ---- mass -----------------------------------------------------------------------------------

void RigidBody::apply_mass() {
  b2Body* b = b2();
  if (!b || b->GetType() != b2_dynamicBody) return;
  // Box2D's mass data from the density-1 fixtures gives the centre and the shape of the
  // inertia; both are then scaled to the explicit mass.
  b->ResetMassData();
  b2MassData md;
  b->GetMassData(&md);
  double m0 = md.mass;
  double cc = b2Dot(md.center, md.center);
  // Box2D reports inertia about the body origin; taking off the centre's share leaves it about the
  // centre of mass.
  double ic0 = md.I - m0 * cc;
  // An explicit inertia wins: 20000 kg px² becomes 2 kg m². Otherwise the fixtures' value scales
  // with mass, so 2 at a measured mass of 4 becomes 1 for a mass of 2.
  double ic = inertia_ > 0 ? inertia_ / kPx2PerM2 : (m0 > 0 ? ic0 * mass_ / m0 : 0);
  if (fixed_rotation_) ic = 0;
  md.mass = static_cast<float>(mass_);
  // Reads md.mass, so the explicit mass must be assigned first.
  set_inertia_about_centre(md, ic);
  b->SetMassData(&md);
}

void RigidBody::set_mass(double m) {
  if (refuse_real(*this, "mass", m, phys::mass_ok(m))) return;
  mass_ = m;
  apply_mass();
}

void RigidBody::set_inertia(double i) {
  // Zero is accepted and means the inertia is derived from the fixtures.
  if (refuse_real(*this, "inertia", i, i >= 0)) return;
  inertia_ = i;
  apply_mass();
}

void RigidBody::set_fixed_rotation(bool f) {
  fixed_rotation_ = f;
  if (b2()) {
    // Box2D resets the mass data when this flag changes, so apply_mass() must come after it.
    b2()->SetFixedRotation(f);
    apply_mass();
  }
}

void RigidBody::set_gravity_scale(double s) {
  if (refuse_real(*this, "gravity scale", s, true, phys::kMaxScale)) return;
  gravity_scale_ = s;
  if (b2()) {
    b2()->SetGravityScale(static_cast<float>(s));
    // A sleeping body is left out of the step and would not react to the new scale.
    wake();
  }
}

// ---- forces and velocities ------------------------------------------------------------------

void RigidBody::set_applied_force(Vec2 f) {
  if (refuse_vec(*this, "force", f)) return;
  applied_force_ = f;
  // The force is stored and applied again at each step until changed. pre_step() skips sleeping
  // bodies, so without waking it would have no effect.
  wake();
}

void RigidBody::set_applied_torque(double t) {
  if (refuse_real(*this, "torque", t, true)) return;
  applied_torque_ = t;
  wake();
}

Vec2 RigidBody::linear_velocity() const {
  // A kinematic body's velocity in Box2D may come from the drive that makes it follow its node, so
  // it reports the stored value instead.
  return simulated() ? phys::from_b2(b2()->GetLinearVelocity()) : linear_velocity_;
}

void RigidBody::set_linear_velocity(Vec2 v) {
  if (refuse_vec(*this, "velocity", v, phys::kMaxSpeedPx)) return;
  linear_velocity_ = v;
  // On a static body the value is only stored; it takes effect when a mode change lets the body
  // move.
  if (b2() && applied_mode_ != BodyMode::Static) b2()->SetLinearVelocity(phys::to_b2(v));
}

double RigidBody::angular_velocity() const {
  return simulated() ? b2()->GetAngularVelocity() : angular_velocity_;
}

void RigidBody::set_angular_velocity(double w) {
  if (refuse_real(*this, "angular velocity", w, true, phys::kMaxSpeedPx)) return;
  angular_velocity_ = w;
  if (b2() && applied_mode_ != BodyMode::Static) b2()->SetAngularVelocity(static_cast<float>(w));
}

void RigidBody::set_linear_damp(double d) {
  if (refuse_real(*this, "linear damping", d, d >= 0)) return;
  linear_damp_ = d;
  if (b2()) b2()->SetLinearDamping(static_cast<float>(d));
}

void RigidBody::set_angular_damp(double d) {
  if (refuse_real(*this, "angular damping", d, d >= 0)) return;
  angular_damp_ = d;
  if (b2()) b2()->SetAngularDamping(static_cast<float>(d));
}

void RigidBody::apply_central_impulse(Vec2 impulse) {
  // An impulse on a body that is not simulated is dropped, not kept for later.
  if (refuse_vec(*this, "impulse", impulse) || !simulated()) return;
  b2()->ApplyLinearImpulseToCenter(phys::to_b2(impulse), true);
}

void RigidBody::apply_impulse(Vec2 offset, Vec2 impulse) {
  if (refuse_vec(*this, "impulse", impulse) || refuse_vec(*this, "impulse offset", offset) ||
      !simulated())
    return;
  // The offset is from the body's origin along the global axes and does not turn with the body:
  // (100, 0) on a body at (2, 3) m acts at (3, 3) m.
  b2()->ApplyLinearImpulse(phys::to_b2(impulse), b2()->GetPosition() + phys::to_b2(offset), true);
}

void RigidBody::apply_torque_impulse(double impulse) {
  if (refuse_real(*this, "torque impulse", impulse, true) || !simulated()) return;
  b2()->ApplyAngularImpulse(static_cast<float>(impulse / kPx2PerM2), true);
}

// ---- sleeping and reports -------------------------------------------------------------------

bool RigidBody::sleeping() const {
  return b2() ? !b2()->IsAwake() && applied_mode_ != BodyMode::Static : sleeping_;
}

void RigidBody::set_sleeping(bool s) {
  sleeping_ = s;
  // Putting a body to sleep in Box2D also zeroes its velocities and any force waiting for the
  // step.
  if (b2() && applied_mode_ != BodyMode::Static) b2()->SetAwake(!s);
}

void RigidBody::set_can_sleep(bool c) {
  can_sleep_ = c;
  // Forbidding sleep also wakes the body.
  if (b2()) b2()->SetSleepingAllowed(c);
}

void RigidBody::set_contact_monitor(bool on) {
  if (on == contact_monitor_) return;
  contact_monitor_ = on;
  // Box2D reports only new contacts; those already touching are read back at once.
  resync_contacts();
}

void RigidBody::set_contacts_reported(int n) {
  if (n < 0) {
    log_line("RigidBody " + name() + ": refused a report cap of " + std::to_string(n));
    return;
  }
  contacts_reported_ = n;
}

// ---- the step -------------------------------------------------------------------------------

void RigidBody::pre_step(double dt, Vec2 world_gravity) {
  b2Body* b = b2();
  // Area gravity counts for one step. It is taken and cleared before the early return, so a
  // sleeping body does not pile it up and areas must add it again each time.
  Vec2 area_g = area_gravity_;
  bool replaced = gravity_replaced_;
  area_gravity_ = {};
  gravity_replaced_ = false;
  if (applied_mode_ == BodyMode::Static || !b->IsAwake()) return;

  Vec2 gravity = ((replaced ? Vec2{} : world_gravity) + area_g) * gravity_scale_;
  if (applied_mode_ == BodyMode::Rigid) {
    // Box2D adds the world's gravity itself; areas and the constant force come on top.
    Vec2 extra = (gravity - world_gravity * gravity_scale_) * mass_ + applied_force_;
    if (extra.x != 0 || extra.y != 0) b->ApplyForceToCenter(phys::to_b2(extra), false);
    if (applied_torque_ != 0)
      b->ApplyTorque(static_cast<float>(applied_torque_ / kPx2PerM2), false);
  }
  if (no_hook_) return;

  BodyState s;
  const b2Transform& xf = b->GetTransform();
  s.transform.x = {xf.q.c, xf.q.s};
  s.transform.y = {-xf.q.s, xf.q.c};
  s.transform.origin = phys::from_b2(xf.p);
  // These velocities do not yet include the forces applied above, which Box2D integrates during
  // its step.
  s.linear_velocity = phys::from_b2(b->GetLinearVelocity());
  s.angular_velocity = b->GetAngularVelocity();
  double ic = b->GetInertia() - b->GetMass() * b2Dot(b->GetLocalCenter(), b->GetLocalCenter());
  // Zero stands for a body that cannot be turned. An inertia of 0.5 kg m² is 5000 kg px², so its
  // inverse is 0.0002.
  s.inverse_inertia = ic > 1e-9 && !fixed_rotation_ ? 1.0 / (ic * kPx2PerM2) : 0;
  s.inverse_mass = b->GetMass() > 0 ? 1.0 / b->GetMass() : 0;
  s.total_gravity = gravity;
  s.step = dt;
  // Kept for comparison, so that only what the hook changed is written to Box2D.
  const BodyState before = s;
  // Taken before the hook, which may free this object; afterwards validity must be tested before
  // any member, b2() included, is read.
  ObjectId self = id();
  integrate_forces(s);
  if (!Object::is_valid(self) || b2() != b) return;  // freed or taken out by the hook

  if (!(s.transform == before.transform)) {
    double a = phys::angle_of(s.transform);
    double turn = phys::angle_diff(phys::angle_of(before.transform), a);
    // GetAngle counts whole turns but a transform's angle does not, so only the difference is
    // added: a body at 6.38 rad turned from 0.1 to 0.3 ends at 6.58.
    b->SetTransform(phys::to_b2(s.transform.origin), b->GetAngle() + static_cast<float>(turn));
  }
  if (s.linear_velocity != before.linear_velocity && finite(s.linear_velocity)) {
    b->SetLinearVelocity(phys::to_b2(s.linear_velocity));
    // linear_velocity() returns the member for a kinematic body, so it must follow the hook's
    // change.
    if (applied_mode_ == BodyMode::Kinematic) linear_velocity_ = s.linear_velocity;
  }
  if (s.angular_velocity != before.angular_velocity && std::isfinite(s.angular_velocity)) {
    b->SetAngularVelocity(static_cast<float>(s.angular_velocity));
    if (applied_mode_ == BodyMode::Kinematic) angular_velocity_ = s.angular_velocity;
  }
  if (s.inverse_inertia != before.inverse_inertia && std::isfinite(s.inverse_inertia) &&
      s.inverse_inertia >= 0 && applied_mode_ == BodyMode::Rigid) {
    b2MassData md;
    b->GetMassData(&md);
    // Converts back to kg m²: 0.0002 gives 1 / (0.0002 * 10000) = 0.5. inertia_ is untouched, so
    // the override lasts only until the mass data is next rebuilt.
    set_inertia_about_centre(md, s.inverse_inertia > 0 ? 1.0 / (s.inverse_inertia * kPx2PerM2) : 0);
    b->SetMassData(&md);
  }
}

}  // namespace engine
