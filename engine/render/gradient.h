#pragma once
// Colour gradients and width curves over offsets 0..1, sampled linearly between points.
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Gradient {
 public:
  struct Point {
    double offset;
    Color color;
  };
  Gradient() = default;
  Gradient(Color from, Color to) : points_{{0, from}, {1, to}} {}
  // Keeps the points sorted by offset (equal offsets keep their insertion order).
  void add_point(double offset, Color c);
  void clear() { points_.clear(); }
  bool empty() const { return points_.empty(); }
  const std::vector<Point>& points() const { return points_; }
  // Before the first point the first colour, after the last the last one; white when empty.
  Color sample(double offset) const;

 private:
  std::vector<Point> points_;
};

// A curve of (offset, value) points; empty means 1 everywhere.
class WidthCurve {
 public:
  void add_point(double offset, double value);
  void clear() { points_.clear(); }
  bool empty() const { return points_.empty(); }
  const std::vector<Vec2>& points() const { return points_; }
  double sample(double offset) const;

 private:
  std::vector<Vec2> points_;
};

}  // namespace engine
