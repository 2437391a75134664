/*
 * Packs colours into 32 bits and converts between RGB and HSV.
 */
#include "engine/core/math.h"

#include <algorithm>

namespace engine {

uint32_t Color::to_rgba8() const {
  // Clamps first, since components may leave 0..1; 0.5 becomes 127.5 and rounds to 128.
  auto c = [](double v) { return static_cast<uint32_t>(std::lround(clamp(v, 0, 1) * 255.0)); };
  return (c(r) << 24) | (c(g) << 16) | (c(b) << 8) | c(a);
}

void Color::to_hsv(double& h, double& s, double& v) const {
  double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  double d = mx - mn;
  v = mx;
  s = mx > 0 ? d / mx : 0;
  if (d == 0) {
    h = 0;
    return;
  }
  // The strongest channel picks the hue sector. For (1, 0, 0.5): -0.5 + 6 = 5.5, and 5.5 / 6 is
  // about 0.917.
  if (mx == r)
    h = (g - b) / d + (g < b ? 6 : 0);
  else if (mx == g)
    h = (b - r) / d + 2;
  else
    h = (r - g) / d + 4;
  h /= 6;
}

Color Color::from_hsv(double h, double s, double v, double a) {
  // Wraps the hue: 1.25 becomes 0.25 and -0.25 becomes 0.75.
  h = h - std::floor(h);
  double i = std::floor(h * 6), f = h * 6 - i;
  double p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
  switch (static_cast<int>(i) % 6) {
    case 0:
      return {v, t, p, a};
    case 1:
      return {q, v, p, a};
    case 2:
      return {p, v, t, a};
    case 3:
      return {p, q, v, a};
    case 4:
      return {t, p, v, a};
    default:
      return {v, p, q, a};
  }
}

}  // namespace engine
