/*
 * Builds shapes as closures that return a signed distance, and paints them by turning that
 * distance into per-pixel coverage. Shapes nest through min and max, so a combined shape is
 * evaluated afresh at each pixel. Painter samples in design coordinates and multiplies the
 * distance by scale_, which keeps edges one output pixel soft at any scale.
 */
#include "tools/content/paint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace game::content {

namespace {
double len(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
double clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
}  // namespace

Sdf circle(Vec2 c, double r) {
  return [=](Vec2 p) { return len(p - c) - r; };
}

Sdf ring(Vec2 c, double r, double width) {
  return [=](Vec2 p) { return std::abs(len(p - c) - r) - width * 0.5; };
}

Sdf rounded_rect(Vec2 min, Vec2 max, double radius) {
  Vec2 c = (min + max) * 0.5, half = (max - min) * 0.5;
  return [=](Vec2 p) {
    Vec2 q{std::abs(p.x - c.x) - half.x + radius, std::abs(p.y - c.y) - half.y + radius};
    Vec2 o{std::max(q.x, 0.0), std::max(q.y, 0.0)};
    return len(o) + std::min(std::max(q.x, q.y), 0.0) - radius;
  };
}

Sdf capsule(Vec2 a, Vec2 b, double r) {
  return [=](Vec2 p) {
    Vec2 pa = p - a, ba = b - a;
    double d = ba.x * ba.x + ba.y * ba.y;
    // Nearest point along the segment, 0 at a and 1 at b; equal ends give 0, and so a circle.
    double h = d > 0 ? clamp01((pa.x * ba.x + pa.y * ba.y) / d) : 0;
    return len(pa - ba * h) - r;
  };
}

Sdf polygon(std::vector<Vec2> pts) {
  return [pts = std::move(pts)](Vec2 p) {
    double d = 1e18;
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      Vec2 e = pts[j] - pts[i], w = p - pts[i];
      double ee = e.x * e.x + e.y * e.y;
      double h = ee > 0 ? clamp01((w.x * e.x + w.y * e.y) / ee) : 0;
      d = std::min(d, len(w - e * h));
      // Each edge crossed to the right of p flips `inside`. Comparing both ends with > counts a
      // shared corner once and skips level edges, whose height would divide by zero.
      if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
          p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
        inside = !inside;
    }
    return inside ? -d : d;
  };
}

Sdf unite(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::min(a(p), b(p)); };
}
Sdf intersect(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::max(a(p), b(p)); };
}
Sdf subtract(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::max(a(p), -b(p)); };
}

Color hex(const char* s) {
  std::string t = s[0] == '#' ? s + 1 : s;
  unsigned long v = std::strtoul(t.c_str(), nullptr, 16);
  if (t.size() == 8)
    return Color::from_rgba8((v >> 24) & 255, (v >> 16) & 255, (v >> 8) & 255, v & 255);
  return Color::from_rgba8((v >> 16) & 255, (v >> 8) & 255, v & 255);
}

void Painter::blend(int x, int y, Color c, double coverage) {
  double a = clamp01(c.a * coverage);
  if (a <= 0) return;
  Color d = img_.get_pixel(x, y);
  // The "over" rule: half-opaque paint on a half-opaque pixel gives 0.5 + 0.5 * 0.5 = 0.75.
  double out_a = a + d.a * (1 - a);
  if (out_a <= 0) return;
  auto mix = [&](double s, double t) { return (s * a + t * d.a * (1 - a)) / out_a; };
  img_.set_pixel(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), out_a});
}

void Painter::fill(const Sdf& shape, Color c) {
  fill(shape, [c](Vec2) { return c; });
}

void Painter::fill(const Sdf& shape, const std::function<Color(Vec2)>& paint) {
  for (int y = 0; y < img_.height(); ++y)
    for (int x = 0; x < img_.width(); ++x) {
      Vec2 p{(x + 0.5) / scale_, (y + 0.5) / scale_};
      // A pixel centre on the edge gets 0.5; half an output pixel inside gives 1, half outside 0.
      double cov = clamp01(0.5 - shape(p) * scale_);
      if (cov > 0) blend(x, y, paint(p), cov);
    }
}

void Painter::clip(const Sdf& shape) {
  for (int y = 0; y < img_.height(); ++y)
    for (int x = 0; x < img_.width(); ++x) {
      // Scales the alpha already there and leaves the colour, so clipping belongs after the fills
      // it should cut.
      double cov = clamp01(0.5 - shape({(x + 0.5) / scale_, (y + 0.5) / scale_}) * scale_);
      Color d = img_.get_pixel(x, y);
      d.a *= cov;
      img_.set_pixel(x, y, d);
    }
}

}  // namespace game::content
