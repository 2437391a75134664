#pragma once
// The axle `obj_axle`: a placed-object variant that bodies hang on by pin joints. A motor
// axle drives the bodies pinned to it, and an axle can itself be driven by another one,
// which makes chains.
#include <string>

#include "runtime/obj/placed_base.h"

namespace game {

class Axle : public PlacedBase {
  ENGINE_CLASS(Axle, PlacedBase)
 public:
  Axle();
  static void bind(engine::ClassInfo& c);

  std::string obj_name;  // display name; a leg's axles carry "leg" in it and are hidden in races
  bool motor = false;
  int64_t motor_dir = 1;                       // 1 or -1
  double motor_speed = 0;                      // rad/s
  double motor_torque = 0;                     // the moment of inertia of the bodies it drives
  bool axle = false;                           // driven by another axle
  std::string axle_id;                         // that axle's name; "" = none
  engine::ObjectId axle_node;                  // that axle, looked up under `Objects` on first use
  int64_t pjoint_count = 0;                    // pin joints the editor's axle tool has made
  engine::Value pjoint_ids = engine::Array{};  // names of the bodies pinned to it

  // The axle driving this one (null when none or not found).
  Axle* driving_axle();

  void integrate_forces(engine::BodyState& s) override;
};

// A motor axle sets the driven body's spin and inertia every step, so nothing that hits the
// body changes its speed. No effect when `by` is null or its motor is off.
void drive_by_axle(const Axle* by, engine::BodyState& s);

}  // namespace game
