#pragma once
// Box2D works in metres; everything on our side is in pixels of the design space (y down).
#include <box2d/b2_math.h>

#include <cmath>

#include "engine/core/limits.h"
#include "engine/core/math.h"

namespace engine::phys {

constexpr double kPixelsPerMetre = 100.0;

// The limits of what the world accepts (engine/core/limits.h) read as phys:: here too.
using namespace engine::limits;

// Values within their limits can still multiply past a float down a chain of scaled parents;
// into the world they go clamped to the largest magnitude it takes (NaN as 0), never as inf.
inline float metres(double px) {
  if (std::isnan(px)) return 0.f;
  return static_cast<float>(std::fmax(-kMaxMagnitude, std::fmin(px, kMaxMagnitude)) /
                            kPixelsPerMetre);
}
inline b2Vec2 to_b2(Vec2 p) { return {metres(p.x), metres(p.y)}; }
inline Vec2 from_b2(b2Vec2 p) { return {p.x * kPixelsPerMetre, p.y * kPixelsPerMetre}; }

// The angle of a transform's x axis, which is what Box2D's body angle follows.
// A basis that overflowed to NaN counts as unturned.
inline double angle_of(const Transform2D& t) {
  double a = std::atan2(t.x.y, t.x.x);
  return std::isnan(a) ? 0.0 : a;
}

// Shortest signed turn from angle a to angle b.
inline double angle_diff(double a, double b) {
  double d = std::remainder(b - a, 2 * kPi);
  return d;
}

}  // namespace engine::phys
