/*
 * Turns a trail's settings and the marble's movement into line data: colours become a gradient,
 * the length becomes a point limit, and positions become sampled points. No state is kept here;
 * the caller owns the point list and the stuck time and passes both in at every update.
 */
#include "runtime/obj/trail_logic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "runtime/text_format.h"

namespace game {

engine::Gradient tint_gradient(engine::Color tint) {
  engine::Color clear = tint;
  clear.a = 0;
  return engine::Gradient(clear, tint);
}

engine::Gradient trail_gradient(const engine::Value& colors, engine::Color sprite_tint) {
  std::vector<engine::Color> cs;
  for (const engine::Value& v : colors.items()) {
    engine::Color c;
    if (color_from_hex(v.as_string(), c))
      cs.push_back(c);
    else
      engine::log_line("trail: colour " + v.to_string() + " is not a hex colour, skipped");
  }
  if (cs.empty()) return tint_gradient(sprite_tint);
  const size_t n = cs.size();
  engine::Gradient out;
  engine::Color tail = cs.back();
  tail.a = 0;
  out.add_point(0, tail);
  for (size_t k = 1; k <= n; ++k) {
    // Colours are walked from last to first. Three colours give offsets 0, 0.13, 0.47 and 1, with
    // alpha 0, 0.33, 0.67 and 1.
    engine::Color c = cs[n - k];
    if (k == n) {
      c.a = 1;
      out.add_point(1, c);
    } else {
      double f = static_cast<double>(k) / static_cast<double>(n);
      c.a = f;
      // Many colours put the first stops below 0; hold them at the tail so stops stay ordered.
      out.add_point(std::max(0.0, f - 0.2), c);
    }
  }
  return out;
}

size_t trail_max_points(double trail_length) {
  double n = std::floor(trail_length / 5.0);
  return n < 1 || !std::isfinite(n) ? 1 : static_cast<size_t>(n);
}

bool trail_sample(std::vector<engine::Vec2>& points, engine::Vec2 pos, double step,
                  double& time_stuck, size_t max_points) {
  if (points.empty()) points.push_back(pos);
  bool unstick = false;
  engine::Vec2 last = points.back();
  double d = last.distance_to(pos);
  if (d > 0.5) {
    // A move of 0.5 to 10 px adds a point but leaves the stuck time standing, so slight jitter
    // does not clear it.
    if (d > 10) time_stuck = 0;
    if (d > 100) {
      // A jump of 350 px gives two fill points, at one and two thirds of the way; 150 px gives
      // none.
      int fill = static_cast<int>(std::floor(d / 100.0)) - 1;
      for (int i = 1; i <= fill; ++i) points.push_back(last.lerp(pos, double(i) / (fill + 1)));
    }
    points.push_back(pos);
  } else {
    time_stuck += step;
    if (time_stuck > kStuckSeconds) {
      time_stuck = 0;
      unstick = true;
    }
  }
  if (max_points < 1) max_points = 1;
  if (points.size() > max_points)
    points.erase(points.begin(), points.begin() + static_cast<long>(points.size() - max_points));
  return unstick;
}

}  // namespace game
