#pragma once
// Simulated bodies: rigid, static or kinematic, with an explicit mass.
//
// Mode changes land at the world's next sync point (the end of the current physics tick, or
// the start of the next one), together with any position set at the same time; `mode()`
// reads back what was asked, `physics_mode()` what Box2D has now. Velocities set while the
// body is static are kept for when it moves again; switching to static stops it.
//
// Sleeping: a body wakes when something awake hits it, when it is given a velocity, an
// impulse or a pending move, and when its mode changes.
#include "engine/physics/body.h"

namespace engine {

enum class BodyMode { Rigid = 0, Static = 1, Kinematic = 2 };

// What the force-integration hook sees and may change, in pixels and seconds.
struct BodyState {
  Transform2D transform;    // global, without scale; writing it places the body there
  Vec2 linear_velocity;     // px/s, writable
  double angular_velocity;  // rad/s, writable
  double inverse_inertia;   // 1 / (kg px²), writable until the next mass change; 0 = no turning
  double inverse_mass;      // read only
  Vec2 total_gravity;       // px/s² acting on the body this step (world and areas), read only
  double step;              // seconds, read only
};

class RigidBody : public Body {
  ENGINE_CLASS(RigidBody, Body)
 public:
  static void bind(ClassInfo& c);

  BodyMode mode() const { return mode_; }
  void set_mode(BodyMode m);
  BodyMode physics_mode() const { return applied_mode_; }

  bool fixed_rotation() const { return fixed_rotation_; }
  void set_fixed_rotation(bool f);

  // Mass in kg (default 1), never derived from the shapes' area, so a resized body keeps it.
  double mass() const { return mass_; }
  void set_mass(double m);
  // Moment of inertia in kg px²; 0 (the default) computes it from the shapes for the mass.
  double inertia() const { return inertia_; }
  void set_inertia(double i);
  double gravity_scale() const { return gravity_scale_; }
  void set_gravity_scale(double s);

  // Constant force (kg px/s²) and torque, applied again every step.
  Vec2 applied_force() const { return applied_force_; }
  void set_applied_force(Vec2 f);
  double applied_torque() const { return applied_torque_; }
  void set_applied_torque(double t);

  Vec2 linear_velocity() const;  // px/s
  void set_linear_velocity(Vec2 v);
  double angular_velocity() const;  // rad/s
  void set_angular_velocity(double w);
  double linear_damp() const { return linear_damp_; }
  void set_linear_damp(double d);
  double angular_damp() const { return angular_damp_; }
  void set_angular_damp(double d);

  void apply_central_impulse(Vec2 impulse);       // kg px/s
  void apply_impulse(Vec2 offset, Vec2 impulse);  // offset from the body's origin, global axes
  void apply_torque_impulse(double impulse);

  bool sleeping() const;
  void set_sleeping(bool s);
  bool can_sleep() const { return can_sleep_; }
  void set_can_sleep(bool c);

  // body_entered / body_exited for at most `contacts_reported` bodies at once.
  bool contact_monitor() const { return contact_monitor_; }
  void set_contact_monitor(bool on);
  int contacts_reported() const { return contacts_reported_; }
  void set_contacts_reported(int n);
  std::vector<Body*> colliding_bodies() const { return reported_bodies(); }

  // Runs before every step while the body is awake (rigid or kinematic). Overrides do not
  // call this one: it only notes that the class has no hook, so later steps skip the state.
  virtual void integrate_forces(BodyState& /*state*/) { no_hook_ = true; }

 protected:
  Kind kind() const override;
  bool monitors_contacts() const override { return contact_monitor_; }
  int report_cap() const override { return contacts_reported_; }
  void fill_body_def(b2BodyDef& def) const override;
  void after_fixtures() override { apply_mass(); }
  void before_destroy() override;
  void apply_pending_changes() override;
  RigidBody* as_rigid() override { return this; }

 private:
  friend class PhysicsWorld;
  friend class Area;
  void apply_mass();
  void pre_step(double dt, Vec2 world_gravity);
  bool simulated() const;

  BodyMode mode_ = BodyMode::Rigid;
  bool no_hook_ = false;  // the class leaves integrate_forces as it is
  BodyMode applied_mode_ = BodyMode::Rigid;
  bool fixed_rotation_ = false;
  double mass_ = 1, inertia_ = 0, gravity_scale_ = 1;
  Vec2 applied_force_;
  double applied_torque_ = 0;
  Vec2 linear_velocity_;  // the body's own velocity (Box2D's is read while it simulates)
  double angular_velocity_ = 0;
  double linear_damp_ = 0, angular_damp_ = 0;
  bool sleeping_ = false, can_sleep_ = true;
  bool contact_monitor_ = false;
  int contacts_reported_ = 8;
  Vec2 area_gravity_;              // summed over the areas holding the body this step
  bool gravity_replaced_ = false;  // an area replaces the world's gravity this step
};

}  // namespace engine
