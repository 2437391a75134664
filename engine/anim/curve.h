#pragma once
// A chain of cubic Bezier segments, baked into a polyline of short even pieces for sampling
// by distance. Paths hold curves through shared pointers, so several paths can share one.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// A point of the curve; `in` and `out` are handles relative to `position` (zero = a corner).
struct CurvePoint {
  Vec2 position;
  Vec2 in;
  Vec2 out;
};

class Curve {
 public:
  Curve() = default;
  // A copy has the same points and interval but none of the listeners.
  Curve(const Curve& o) : points_(o.points_), bake_interval_(o.bake_interval_) {}
  Curve& operator=(const Curve&) = delete;

  // Points. A closed curve repeats its first point at the end. Indices out of range and
  // non-finite coordinates are refused with one log line.
  int point_count() const { return static_cast<int>(points_.size()); }
  bool add_point(Vec2 position, Vec2 in = {}, Vec2 out = {}, int index = -1);  // -1 appends
  bool set_point_position(int index, Vec2 p);
  bool set_point_in(int index, Vec2 in);
  bool set_point_out(int index, Vec2 out);
  Vec2 point_position(int index) const;  // zero vector out of range
  Vec2 point_in(int index) const;
  Vec2 point_out(int index) const;
  bool remove_point(int index);
  void clear();
  const std::vector<CurvePoint>& points() const { return points_; }

  // Longest distance between baked points in pixels; must be positive.
  double bake_interval() const { return bake_interval_; }
  bool set_bake_interval(double interval);

  // The baked polyline: every point of the curve, and between two of them equal pieces no
  // longer than the interval.
  const std::vector<Vec2>& baked_points() const;
  double baked_length() const;
  // Position at `offset` pixels along the baked polyline (clamped to the curve); `cubic`
  // rounds the corners between baked points.
  Vec2 sample_baked(double offset, bool cubic = false) const;
  // Offset of the point of the baked polyline nearest to `p` (0 for an empty curve).
  double closest_offset(Vec2 p) const;

  // Change notifications (paths re-place their followers). Listeners are called after every
  // edit; the id removes one.
  uint64_t add_listener(std::function<void()> fn);
  void remove_listener(uint64_t id);

 private:
  bool check_index(int index, const char* what) const;
  bool edit_point(int index, const char* what, Vec2 CurvePoint::*field, Vec2 v);
  void changed();
  void bake() const;

  std::vector<CurvePoint> points_;
  double bake_interval_ = 5;
  // Baked cache, rebuilt on first use after an edit.
  mutable bool dirty_ = true;
  mutable std::vector<Vec2> baked_;
  mutable std::vector<double> baked_dist_;  // distance along the polyline of each baked point
  struct Listener {
    uint64_t id;
    std::function<void()> fn;
  };
  std::vector<Listener> listeners_;
  uint64_t next_listener_ = 1;
};

}  // namespace engine
