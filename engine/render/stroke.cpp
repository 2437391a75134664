#include "engine/render/stroke.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Vertex vtx(Vec2 p, Color c, double u, double v) {
  Vertex o;
  o.x = static_cast<float>(p.x);
  o.y = static_cast<float>(p.y);
  o.r = static_cast<float>(c.r);
  o.g = static_cast<float>(c.g);
  o.b = static_cast<float>(c.b);
  o.a = static_cast<float>(c.a);
  o.u = static_cast<float>(u);
  o.v = static_cast<float>(v);
  return o;
}

void quad(std::vector<int>& idx, int a, int b, int c, int d) {
  // a-b on one side, c-d on the other: (a, b, c) and (b, d, c)
  idx.insert(idx.end(), {a, b, c, b, d, c});
}
}  // namespace

void fan_circle(Vec2 center, double radius, Color c, int segments, std::vector<Vertex>& v,
                std::vector<int>& idx) {
  if (radius <= 0) return;
  segments = std::max(segments, 3);
  int base = static_cast<int>(v.size());
  v.push_back(vtx(center, c, 0.5, 0.5));
  for (int i = 0; i < segments; ++i) {
    double a = 2 * kPi * i / segments;
    v.push_back(vtx(center + Vec2::from_angle(a) * radius, c, 0.5, 0.5));
  }
  for (int i = 0; i < segments; ++i)
    idx.insert(idx.end(), {base, base + 1 + i, base + 1 + (i + 1) % segments});
}

void stroke_polyline(const std::vector<Vec2>& in, const std::function<double(size_t)>& width_at,
                     const std::function<Color(double)>& color_at, const StrokeStyle& style,
                     std::vector<Vertex>& out, std::vector<int>& idx) {
  // Drop repeated points: they have no direction.
  std::vector<Vec2> p;
  std::vector<double> w;
  for (size_t i = 0; i < in.size(); ++i) {
    if (!p.empty() && p.back().is_equal_approx(in[i], 1e-9)) continue;
    p.push_back(in[i]);
    w.push_back(std::max(0.0, width_at(i)) * 0.5);
  }
  bool closed = style.closed && p.size() > 2;
  if (closed) {
    p.push_back(p.front());
    w.push_back(w.front());
  }
  size_t n = p.size();
  if (n < 2) return;
  std::vector<double> along(n, 0.0);
  for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + p[i].distance_to(p[i - 1]);
  double total = along.back();
  auto offset_at = [&](double d) { return total > 0 ? d / total : 0.0; };

  // Left offset at each point: the mitre of the two segment normals.
  std::vector<Vec2> left(n);
  for (size_t i = 0; i < n; ++i) {
    Vec2 din, dout;
    if (i > 0) din = (p[i] - p[i - 1]).normalized();
    if (i + 1 < n) dout = (p[i + 1] - p[i]).normalized();
    if (closed && (i == 0 || i == n - 1)) {
      din = (p[n - 1] - p[n - 2]).normalized();
      dout = (p[1] - p[0]).normalized();
    }
    if (i == 0 && !closed) din = dout;
    if (i == n - 1 && !closed) dout = din;
    Vec2 nin{din.y, -din.x}, nout{dout.y, -dout.x};
    Vec2 m = (nin + nout).normalized();
    double c = m.dot(nout);
    double len = c > 0.5 ? w[i] / c : w[i] * 2;  // caps the mitre at twice the half width
    if (m.length_squared() == 0) m = nout, len = w[i];
    left[i] = m * len;
  }

  if (style.tile_length > 0) {
    // Each piece between tile ends gets its own vertices so u can restart at 0.
    double tl = style.tile_length;
    for (size_t i = 0; i + 1 < n; ++i) {
      double d0 = along[i], d1 = along[i + 1];
      if (d1 <= d0) continue;
      double d = d0;
      while (d < d1 - 1e-9) {
        double tile_end = (std::floor(d / tl + 1e-9) + 1) * tl;
        double e = std::min(d1, tile_end);
        double t0 = (d - d0) / (d1 - d0), t1 = (e - d0) / (d1 - d0);
        Vec2 c0 = p[i].lerp(p[i + 1], t0), c1 = p[i].lerp(p[i + 1], t1);
        Vec2 l0 = left[i].lerp(left[i + 1], t0), l1 = left[i].lerp(left[i + 1], t1);
        double u0 = d / tl - std::floor(d / tl + 1e-9);
        double u1 = e >= tile_end - 1e-9 ? 1.0 : e / tl - std::floor(e / tl + 1e-9);
        Color k0 = color_at(offset_at(d)), k1 = color_at(offset_at(e));
        int b = static_cast<int>(out.size());
        out.push_back(vtx(c0 + l0, k0, u0, 0));
        out.push_back(vtx(c0 - l0, k0, u0, 1));
        out.push_back(vtx(c1 + l1, k1, u1, 0));
        out.push_back(vtx(c1 - l1, k1, u1, 1));
        quad(idx, b, b + 1, b + 2, b + 3);
        d = e;
      }
    }
  } else {
    int base = static_cast<int>(out.size());
    for (size_t i = 0; i < n; ++i) {
      double u = offset_at(along[i]);
      Color k = color_at(u);
      out.push_back(vtx(p[i] + left[i], k, u, 0));
      out.push_back(vtx(p[i] - left[i], k, u, 1));
    }
    for (size_t i = 0; i + 1 < n; ++i) {
      int a = base + static_cast<int>(2 * i);
      quad(idx, a, a + 1, a + 2, a + 3);
    }
  }

  auto round_at = [&](size_t i) {
    double r = w[i];
    int seg = std::clamp(static_cast<int>(r * 0.8), 8, 32);
    fan_circle(p[i], r, color_at(offset_at(along[i])), seg, out, idx);
  };
  if (style.round_joints)
    for (size_t i = 1; i + 1 < n; ++i) round_at(i);
  if (style.round_caps && !closed) {
    round_at(0);
    round_at(n - 1);
  }
}

}  // namespace engine
