#pragma once
// Limits on placed values that a physics world must be able to hold. Box2D asserts on floats
// that are not finite and on shapes far beyond its tuning, so the setters of transforms,
// shapes and bodies refuse values outside these (one log line, the old value kept) before
// they reach it.
#include <cmath>

#include "engine/core/math.h"

namespace engine::limits {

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

}  // namespace engine::limits
