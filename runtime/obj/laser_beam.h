#pragma once
// The `LaserBeam` of a placed object: a beam cast along the object's x axis every step that
// reflects off the bodies it hits, optionally switching itself on and off. It moves nothing;
// its result is its shape (the line and the end marker `End`).
#include <vector>

#include "engine/anim/tween.h"
#include "engine/physics/ray_cast.h"
#include "engine/render/polyline.h"

namespace game {

class LaserBeam : public engine::Drawable {
  ENGINE_CLASS(LaserBeam, engine::Drawable)
 public:
  LaserBeam();
  static void bind(engine::ClassInfo& c);

  bool state_on = true;       // state outside play and at the start of play
  bool active = true;         // on, and cast every step
  double beam_length = 1000;  // px, reflections included
  bool intermittent = false;  // switches itself on and off
  double on_time = 3, off_time = 3;
  bool lim_ref = false;         // the reflections are limited
  int64_t max_ref = 1;          // reflects this often, ends at the next hit
  bool tween_completed = true;  // no switch is pending
  int last_hits = 0;            // hits that counted in the last cast (not saved)

  static constexpr double width_beam_on = 24, width_beam_off = 3;
  static constexpr double tween_time = 0.1;
  static constexpr int kMaxHits = 100;

  // The parts of the beam (made when the template has none).
  engine::RayCast* ray() const;
  engine::Polyline* line() const;
  engine::Drawable* end_marker() const;
  engine::Tween* switch_tween() const;

  // Casts the beam and lays out its line; returns the hits that counted.
  int intersect_raycast();

  void on_enter_tree() override;
  void on_physics_process(double dt) override;

 private:
  void ensure_parts();
  void schedule_switch();
  void switch_done();
  engine::ObjectId ray_, line_, end_, tween_;
  bool limit_logged_ = false;
};

}  // namespace game
