#pragma once
// Box2D works in metres; everything on our side is in pixels of the design space (y down).
#include <box2d/b2_math.h>

#include <cmath>

#include "engine/core/math.h"

namespace engine::phys {

constexpr double kPixelsPerMetre = 100.0;

// What the world accepts from data. Box2D asserts on non-finite floats and on shapes far beyond
// its tuning, so setters refuse values outside these limits (one log line, the old value kept)
// before they reach it.
constexpr double kMaxOffsetPx = 1e7;  // positions and offsets, each axis
constexpr double kMinSizePx = 1e-3;   // radii, half extents
constexpr double kMaxSizePx = 1e5;
constexpr double kMaxSpeedPx = 1e6;  // px/s each axis; rad/s for turning
constexpr double kMinMass = 1e-6, kMaxMass = 1e9;
constexpr double kMaxScale = 1e3;       // magnitude of either axis
constexpr double kMaxAngle = 1e9;       // radians; a long spin stays well within
constexpr double kMaxMagnitude = 1e15;  // forces, torques, impulses, gravity: float stays finite

inline bool within(double v, double limit) { return std::isfinite(v) && std::fabs(v) <= limit; }
inline bool within(Vec2 v, double limit) { return within(v.x, limit) && within(v.y, limit); }
inline bool offset_ok(Vec2 p) { return within(p, kMaxOffsetPx); }
inline bool size_ok(double s) { return std::isfinite(s) && s >= kMinSizePx && s <= kMaxSizePx; }
inline bool speed_ok(Vec2 v) { return within(v, kMaxSpeedPx); }
inline bool mass_ok(double m) { return std::isfinite(m) && m >= kMinMass && m <= kMaxMass; }
inline bool scale_ok(Vec2 s) { return within(s, kMaxScale); }
inline bool angle_ok(double a) { return within(a, kMaxAngle); }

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
