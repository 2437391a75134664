#pragma once
// Easing curves: the classic transition families, each usable easing in, out, in-out or out-in.
// The integer codes are the ones stored in files, so their order never changes.
#include <cstdint>

namespace engine {

enum class Trans : int {
  Linear = 0,
  Sine = 1,
  Quint = 2,
  Quart = 3,
  Quad = 4,
  Expo = 5,
  Elastic = 6,
  Cubic = 7,
  Circ = 8,
  Bounce = 9,
  Back = 10,
};
enum class Ease : int { In = 0, Out = 1, InOut = 2, OutIn = 3 };

constexpr int kTransCount = 11;
constexpr int kEaseCount = 4;

// Codes read from files or update records; false (and `out` untouched) when out of range.
bool trans_from_code(int64_t code, Trans& out);
bool ease_from_code(int64_t code, Ease& out);

// Progress 0..1 of time `t` in 0..1 (clamped). Elastic and back leave 0..1 on the way.
double ease(Trans trans, Ease ease, double t);

// `initial` + `delta` scaled by the curve after `elapsed` of `duration` seconds; a zero
// duration is already at its end.
double interpolate(Trans trans, Ease ease, double elapsed, double initial, double delta,
                   double duration);

}  // namespace engine
