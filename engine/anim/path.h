#pragma once
// A path holds a curve in its own coordinates; followers among its children stand on it.
#include <memory>

#include "engine/anim/curve.h"
#include "engine/render/drawable.h"

namespace engine {

class Path : public Drawable {
  ENGINE_CLASS(Path, Drawable)
 public:
  Path();
  ~Path() override;
  // `curve` is the curve's points as [[position, in, out], ...], so saved scenes carry it;
  // setting it replaces the points of the curve this path holds.
  static void bind(ClassInfo& c);

  // Never null. Paths may share one curve; an edit of it moves the followers of all of them.
  const std::shared_ptr<Curve>& curve() const { return curve_; }
  void set_curve(std::shared_ptr<Curve> curve);  // null gives a new empty curve

  void on_child_changed() override;
  void copy_state_from(const Node& src) override;  // the copy shares the curve

 private:
  void place_followers();

  std::shared_ptr<Curve> curve_;
  uint64_t listener_ = 0;
};

// Stands on its parent path's curve at `offset` pixels from its start. It places itself
// whenever its offset or the curve changes; outside a path it keeps its offset and stays put.
class PathFollower : public Drawable {
  ENGINE_CLASS(PathFollower, Drawable)
 public:
  static void bind(ClassInfo& c);

  double offset() const { return offset_; }
  // With `loop` the offset wraps around the curve (its end counts as the end, not the start);
  // without it the offset is clamped to the curve.
  void set_offset(double o);
  double unit_offset() const;  // 0 at the first point, 1 at the end
  void set_unit_offset(double u);

  bool rotate() const { return rotate_; }  // turn along the curve's direction
  void set_rotate(bool r);
  bool loop() const { return loop_; }
  void set_loop(bool l);
  // Shift along the curve's direction (h) and across it (v) when rotating; plain x and y
  // otherwise.
  double h_offset() const { return h_offset_; }
  void set_h_offset(double h);
  double v_offset() const { return v_offset_; }
  void set_v_offset(double v);

  // Re-reads the curve: fits the offset to its length and places this follower.
  void update_placement();
  void on_enter_tree() override { update_placement(); }

 private:
  const Curve* curve() const;
  double fit(double o, double length) const;

  double offset_ = 0;
  // A unit offset set while there is no curve to measure, applied once there is one.
  double pending_unit_ = 0;
  bool has_pending_unit_ = false;
  bool rotate_ = true;
  bool loop_ = true;
  double h_offset_ = 0, v_offset_ = 0;
};

}  // namespace engine
