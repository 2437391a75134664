#pragma once
// Box2D works in metres; everything on our side is in pixels of the design space (y down).
#include <box2d/b2_math.h>

#include "engine/core/math.h"

namespace engine::phys {

constexpr double kPixelsPerMetre = 100.0;

inline b2Vec2 to_b2(Vec2 p) {
  return {static_cast<float>(p.x / kPixelsPerMetre), static_cast<float>(p.y / kPixelsPerMetre)};
}
inline Vec2 from_b2(b2Vec2 p) { return {p.x * kPixelsPerMetre, p.y * kPixelsPerMetre}; }
inline float metres(double px) { return static_cast<float>(px / kPixelsPerMetre); }

// The angle of a transform's x axis, which is what Box2D's body angle follows.
inline double angle_of(const Transform2D& t) { return std::atan2(t.x.y, t.x.x); }

// Shortest signed turn from angle a to angle b.
inline double angle_diff(double a, double b) {
  double d = std::remainder(b - a, 2 * kPi);
  return d;
}

}  // namespace engine::phys
