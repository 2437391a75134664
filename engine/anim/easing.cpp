/*
 * Maps elapsed time to eased progress. ease() settles both ends of the range, then picks a half
 * curve or a pair of halves squeezed into 0.5 each; interpolate() scales the result onto a value.
 * Nothing here keeps state.
 */
#include "engine/anim/easing.h"

#include <cmath>

#include "engine/core/math.h"

namespace engine {

namespace {

// Each family as its ease-in curve and its ease-out curve on 0..1; in-out and out-in are
// built from those two halves.
double in_curve(Trans tr, double t) {
  switch (tr) {
    case Trans::Linear:
      return t;
    case Trans::Sine:
      return 1 - std::cos(t * kPi / 2);
    case Trans::Quint:
      return t * t * t * t * t;
    case Trans::Quart:
      return t * t * t * t;
    case Trans::Quad:
      return t * t;
    case Trans::Expo:
      // The power alone would start at 2^-10, about 0.001, instead of 0.
      return t == 0 ? 0 : std::pow(2.0, 10 * (t - 1));
    case Trans::Elastic: {
      if (t == 0 || t == 1) return t;
      // `s` is a quarter period, which puts the sine at its peak when u = 0, so the curve arrives
      // at exactly 1.
      constexpr double p = 0.3, s = p / 4;
      double u = t - 1;
      return -(std::pow(2.0, 10 * u) * std::sin((u - s) * 2 * kPi / p));
    }
    case Trans::Cubic:
      return t * t * t;
    case Trans::Circ:
      return 1 - std::sqrt(std::fmax(0.0, 1 - t * t));
    case Trans::Bounce:
      break;  // defined through its ease-out half below
    case Trans::Back: {
      constexpr double s = 1.70158;
      // Dips below zero first: t = 0.4 gives about -0.099.
      return t * t * ((s + 1) * t - s);
    }
  }
  return t;
}

double bounce_out(double t) {
  // k is w squared, so the first arc reaches 1 at t = 1 / w. The later arcs bottom out at 0.75,
  // 0.9375 and 0.984375, and the added constants make them meet at 1 again: at t = 2 / w, 7.5625 *
  // (0.5 / 2.75)^2 + 0.75 = 1.
  constexpr double k = 7.5625, w = 2.75;
  if (t < 1 / w) return k * t * t;
  if (t < 2 / w) {
    t -= 1.5 / w;
    return k * t * t + 0.75;
  }
  if (t < 2.5 / w) {
    t -= 2.25 / w;
    return k * t * t + 0.9375;
  }
  t -= 2.625 / w;
  return k * t * t + 0.984375;
}

double out_curve(Trans tr, double t) {
  if (tr == Trans::Bounce) return bounce_out(t);
  if (tr == Trans::Expo) return t == 1 ? 1 : 1 - std::pow(2.0, -10 * t);
  // Every other family is symmetric: out(t) = 1 - in(1 - t).
  return 1 - in_curve(tr, 1 - t);
}

// Bounce has to be mirrored from its ease-out here, because in_curve would return it as a straight
// line.
double in_of(Trans tr, double t) {
  return tr == Trans::Bounce ? 1 - bounce_out(1 - t) : in_curve(tr, t);
}

double in_out(Trans tr, double t) {
  if (tr == Trans::Elastic) {
    // The in-out elastic swings with a longer period than its halves.
    if (t == 0 || t == 1) return t;
    constexpr double p = 0.45, s = p / 4;
    double u = 2 * t - 1;
    if (u < 0) return -0.5 * std::pow(2.0, 10 * u) * std::sin((u - s) * 2 * kPi / p);
    return 0.5 * std::pow(2.0, -10 * u) * std::sin((u - s) * 2 * kPi / p) + 1;
  }
  if (tr == Trans::Back) {
    // Each half is scaled by 0.5, so the larger constant keeps the overshoot near 10% of the full
    // range.
    constexpr double s = 1.70158 * 1.525;
    double u = 2 * t;
    if (u < 1) return 0.5 * u * u * ((s + 1) * u - s);
    u -= 2;
    return 0.5 * (u * u * ((s + 1) * u + s) + 2);
  }
  // With Quad, t = 0.25 gives 0.5 * 0.25 = 0.125 and t = 0.75 gives 0.5 * 0.75 + 0.5 = 0.875.
  if (t < 0.5) return 0.5 * in_of(tr, 2 * t);
  return 0.5 * out_curve(tr, 2 * t - 1) + 0.5;
}

}  // namespace

bool trans_from_code(int64_t code, Trans& out) {
  // Checked at 64 bits before the cast, so a large code cannot wrap into a valid one.
  if (code < 0 || code >= kTransCount) return false;
  out = static_cast<Trans>(code);
  return true;
}

bool ease_from_code(int64_t code, Ease& out) {
  if (code < 0 || code >= kEaseCount) return false;
  out = static_cast<Ease>(code);
  return true;
}

double ease(Trans trans, Ease ease, double t) {
  if (!(t > 0)) return 0;  // also catches NaN
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::In:
      return in_of(trans, t);
    case Ease::Out:
      return out_curve(trans, t);
    case Ease::InOut:
      return in_out(trans, t);
    case Ease::OutIn:
      // The halves swap places, so motion slows towards the middle: Quad at 0.25 gives 0.5 * 0.75
      // = 0.375.
      if (t < 0.5) return 0.5 * out_curve(trans, 2 * t);
      return 0.5 * in_of(trans, 2 * t - 1) + 0.5;
  }
  return t;
}

double interpolate(Trans trans, Ease e, double elapsed, double initial, double delta,
                   double duration) {
  // Also covers a negative or NaN duration and avoids dividing by zero.
  if (!(duration > 0)) return initial + delta;
  return initial + delta * ease(trans, e, elapsed / duration);
}

}  // namespace engine
