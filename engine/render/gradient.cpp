/*
 * Keeps colour and width points sorted by offset as they are inserted, which sampling relies on to
 * find the first point at or past t and blend from the one before.
 */
#include "engine/render/gradient.h"

#include <algorithm>

namespace engine {

void Gradient::add_point(double offset, Color c) {
  auto it = std::upper_bound(points_.begin(), points_.end(), offset,
                             [](double o, const Point& p) { return o < p.offset; });
  points_.insert(it, {offset, c});
}

Color Gradient::sample(double t) const {
  if (points_.empty()) return {1, 1, 1, 1};
  if (t <= points_.front().offset) return points_.front().color;
  if (t >= points_.back().offset) return points_.back().color;
  // Where two inner points share an offset, t exactly there gives the first one's colour and
  // anything just above starts from the second.
  for (size_t i = 1; i < points_.size(); ++i)
    if (t <= points_[i].offset) {
      const Point &a = points_[i - 1], &b = points_[i];
      double span = b.offset - a.offset;
      return span > 0 ? a.color.lerp(b.color, (t - a.offset) / span) : b.color;
    }
  // Reached when t is NaN, which fails every comparison above.
  return points_.back().color;
}

void WidthCurve::add_point(double offset, double value) {
  auto it = std::upper_bound(points_.begin(), points_.end(), offset,
                             [](double o, const Vec2& p) { return o < p.x; });
  points_.insert(it, {offset, value});
}

double WidthCurve::sample(double t) const {
  if (points_.empty()) return 1;
  if (t <= points_.front().x) return points_.front().y;
  if (t >= points_.back().x) return points_.back().y;
  for (size_t i = 1; i < points_.size(); ++i)
    if (t <= points_[i].x) {
      // With points (0, 2) and (1, 4), t = 0.25 gives 2.5.
      double span = points_[i].x - points_[i - 1].x;
      return span > 0 ? lerp(points_[i - 1].y, points_[i].y, (t - points_[i - 1].x) / span)
                      : points_[i].y;
    }
  return points_.back().y;
}

}  // namespace engine
