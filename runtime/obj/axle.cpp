#include "runtime/obj/axle.h"

#include "engine/input/input.h"
#include "runtime/obj/props.h"
#include "runtime/scene_root.h"

namespace game {

ENGINE_REGISTER_CLASS(Axle);

void Axle::bind(engine::ClassInfo& c) {
  using A = Axle;
  using engine::PropKind;
  c.prop("obj_name", &A::obj_name);
  c.prop("motor", &A::motor);
  c.prop("motor_dir", &A::motor_dir);
  c.prop("motor_speed", &A::motor_speed);
  c.prop("motor_torque", &A::motor_torque);
  c.prop("axle", &A::axle);
  c.prop("axle_id", &A::axle_id);
  c.prop("axle_node", &A::axle_node, PropKind::Nullable);
  c.prop("pjoint_count", &A::pjoint_count);
  c.prop("pjoint_ids", &A::pjoint_ids);
  transient(c, "axle_node");
  // Axles take no clicks in play; the editors select them through this handler.
  c.method<A>("_on_Axle_input_event", [](A& ax, const engine::Args& a) {
    auto* ev = a.size() > 1 ? dynamic_cast<engine::InputEventRef*>(a[1].as_object()) : nullptr;
    SceneRoot* r = scene_root_of(&ax);
    if (ev && r && !r->playing() && r->editor_open()) r->report_tap(&ax, ev->event());
    return engine::Value();
  });
}

// As the placed object's, the handler comes with the class and is never saved.
Axle::Axle() { connect("input_event", id(), "_on_Axle_input_event"); }

Axle* Axle::driving_axle() {
  if (auto* a = engine::Object::get<Axle>(axle_node)) return a;
  SceneRoot* r = root();
  if (!r || !r->objects || axle_id.empty()) return nullptr;
  auto* a = dynamic_cast<Axle*>(r->objects->find_child(axle_id));
  if (a && a != this) axle_node = a->id();
  return a != this ? a : nullptr;
}

void Axle::integrate_forces(engine::BodyState& s) {
  SceneRoot* r = root();
  if (!r || !r->playing() || !axle) return;
  drive_by_axle(driving_axle(), s);
}

void drive_by_axle(const Axle* by, engine::BodyState& s) {
  if (!by || !by->motor) return;
  s.angular_velocity = by->motor_speed * static_cast<double>(by->motor_dir);
  // No torque given: nothing turns it but the motor.
  s.inverse_inertia = by->motor_torque > 0 ? 1.0 / by->motor_torque : 0;
}

}  // namespace game
