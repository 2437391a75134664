/*
 * Keeps a Box2D joint matching two node paths and a softness. The setters store a value and tell
 * the world the joint is out of date; the world, a friend, later calls rebuild(), which drops the
 * old joint and makes a new one from the current values. joint_ is null whenever the ends do not
 * resolve to two usable bodies.
 */
#include "engine/physics/pin_joint.h"

#include <box2d/box2d.h>

#include <cfloat>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/units.h"

namespace engine {

ENGINE_REGISTER_CLASS(PinJoint);

void PinJoint::bind(ClassInfo& c) {
  c.prop("node_a", &PinJoint::node_a, &PinJoint::set_node_a);
  c.prop("node_b", &PinJoint::node_b, &PinJoint::set_node_b);
  c.prop("softness", &PinJoint::softness, &PinJoint::set_softness);
  c.prop("disable_collision", &PinJoint::disable_collision, &PinJoint::set_disable_collision);
}

PinJoint::~PinJoint() {
  // The world lists joints by raw pointer, so a registered one must leave before its memory goes.
  if (world_) world_->remove_joint(this);
}

void PinJoint::set_node_a(const std::string& path) {
  node_a_ = path;
  changed();
}

void PinJoint::set_node_b(const std::string& path) {
  node_b_ = path;
  changed();
}

void PinJoint::set_softness(double s) {
  if (!std::isfinite(s) || s < 0) {
    log_line("PinJoint " + name() + ": refused softness " + std::to_string(s));
    return;
  }
  softness_ = s;
  changed();
}

void PinJoint::set_disable_collision(bool d) {
  disable_collision_ = d;
  changed();
}

void PinJoint::changed() {
  if (world_) world_->joint_needs_rebuild(this);
}

Body* PinJoint::body_a() const { return node_a_.empty() ? nullptr : node_as<Body>(node_a_); }
Body* PinJoint::body_b() const { return node_b_.empty() ? nullptr : node_as<Body>(node_b_); }

void PinJoint::on_enter_tree() {
  if (PhysicsWorld* w = PhysicsWorld::of(this)) w->add_joint(this);
}

void PinJoint::on_exit_tree() {
  if (world_) world_->remove_joint(this);
}

void PinJoint::destroy() {
  if (joint_ && world_) world_->b2w()->DestroyJoint(joint_);
  joint_ = nullptr;
}

void PinJoint::rebuild() {
  // Cleared before the checks, so a joint whose ends do not resolve counts as handled and simply
  // stays inactive.
  dirty_ = false;
  destroy();
  Body* a = body_a();
  Body* b = body_b();
  if (!a || !b || a == b || a->world() != world_ || b->world() != world_ || !a->b2() || !b->b2())
    return;
  b2Vec2 anchor = phys::to_b2(global_position());
  if (softness_ <= 0) {
    b2RevoluteJointDef def;
    def.Initialize(a->b2(), b->b2(), anchor);
    def.collideConnected = !disable_collision_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    joint_ = world_->b2w()->CreateJoint(&def);
  } else {
    // A soft pin: a zero-length spring between the two anchor points.
    b2DistanceJointDef def;
    def.Initialize(a->b2(), b->b2(), anchor, anchor);
    // Open limits leave the spring alone to pull the anchors together.
    def.minLength = 0;
    def.maxLength = FLT_MAX;
    // Stiffness comes from a frequency that falls with softness: 2 gives 15 / 3 = 5 Hz, at damping
    // ratio 0.7.
    b2LinearStiffness(def.stiffness, def.damping, static_cast<float>(15.0 / (1.0 + softness_)),
                      0.7f, a->b2(), b->b2());
    def.collideConnected = !disable_collision_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    joint_ = world_->b2w()->CreateJoint(&def);
  }
  // Box2D does not wake bodies when a joint is created, so a sleeping pair would ignore it.
  a->wake();
  b->wake();
}

}  // namespace engine
