#include "engine/render/stroke.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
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
  v.push_back(make_vertex(center, c, 0.5, 0.5));
  for (int i = 0; i < segments; ++i) {
    double a = 2 * kPi * i / segments;
    v.push_back(make_vertex(center + Vec2::from_angle(a) * radius, c, 0.5, 0.5));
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

  // Offsets of the two edges at each point, separately for the segment arriving there and
  // the one leaving it. They are the mitre of both normals, except on the outer side of a
  // round joint, where each segment keeps its own normal and an arc fills the gap. Nothing
  // overlaps, so half-transparent lines blend evenly.
  struct Edge {
    Vec2 pos, neg;  // offsets of the + side (v = 0) and the - side (v = 1)
  };
  std::vector<Edge> arrive(n), leave(n);
  struct Wedge {
    size_t at;
    Vec2 from, to;
  };
  std::vector<Wedge> wedges;
  for (size_t i = 0; i < n; ++i) {
    Vec2 din, dout;
    if (i > 0) din = (p[i] - p[i - 1]).normalized();
    if (i + 1 < n) dout = (p[i + 1] - p[i]).normalized();
    bool joint = closed || (i > 0 && i + 1 < n);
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
    Vec2 miter = m * len;
    arrive[i] = leave[i] = {miter, -miter};
    bool turns = std::fabs(din.cross(dout)) > 1e-6 || din.dot(dout) < 0;
    if (style.round_joints && joint && turns) {
      // The + side is inside the turn when the line bends towards it.
      bool pos_inside = dout.dot(nin) > 0;
      if (pos_inside) {
        arrive[i].neg = -nin * w[i];
        leave[i].neg = -nout * w[i];
        wedges.push_back({i, -nin * w[i], -nout * w[i]});
      } else {
        arrive[i].pos = nin * w[i];
        leave[i].pos = nout * w[i];
        wedges.push_back({i, nin * w[i], nout * w[i]});
      }
    }
  }

  auto piece = [&](Vec2 c0, Edge e0, double u0, Color k0, Vec2 c1, Edge e1, double u1, Color k1) {
    int b = static_cast<int>(out.size());
    out.push_back(make_vertex(c0 + e0.pos, k0, u0, 0));
    out.push_back(make_vertex(c0 + e0.neg, k0, u0, 1));
    out.push_back(make_vertex(c1 + e1.pos, k1, u1, 0));
    out.push_back(make_vertex(c1 + e1.neg, k1, u1, 1));
    quad(idx, b, b + 1, b + 2, b + 3);
  };
  for (size_t i = 0; i + 1 < n; ++i) {
    double d0 = along[i], d1 = along[i + 1];
    if (d1 <= d0) continue;
    if (style.tile_length <= 0) {
      piece(p[i], leave[i], offset_at(d0), color_at(offset_at(d0)), p[i + 1], arrive[i + 1],
            offset_at(d1), color_at(offset_at(d1)));
      continue;
    }
    // Each piece between tile ends gets its own vertices so u can restart at 0.
    double tl = style.tile_length;
    double d = d0;
    while (d < d1 - 1e-9) {
      double tile_end = (std::floor(d / tl + 1e-9) + 1) * tl;
      double e = std::min(d1, tile_end);
      double t0 = (d - d0) / (d1 - d0), t1 = (e - d0) / (d1 - d0);
      auto mix = [&](double t) {
        return Edge{leave[i].pos.lerp(arrive[i + 1].pos, t),
                    leave[i].neg.lerp(arrive[i + 1].neg, t)};
      };
      double u0 = d / tl - std::floor(d / tl + 1e-9);
      double u1 = e >= tile_end - 1e-9 ? 1.0 : e / tl - std::floor(e / tl + 1e-9);
      piece(p[i].lerp(p[i + 1], t0), mix(t0), u0, color_at(offset_at(d)), p[i].lerp(p[i + 1], t1),
            mix(t1), u1, color_at(offset_at(e)));
      d = e;
    }
  }

  // A fan from offset `a` to offset `b` around point i (the short way round, or through
  // `via`), pivoting on `pivot`. The ends are exactly a and b and the pivot lies on the
  // neighbouring edges, so the fan meets the segments without cracks or overlap.
  auto arc = [&](size_t i, Vec2 a, Vec2 b, Vec2 via, Vec2 pivot) {
    double r = w[i];
    double a0 = a.angle(), delta = b.angle() - a0;
    while (delta > kPi) delta -= 2 * kPi;
    while (delta < -kPi) delta += 2 * kPi;
    if (via.length_squared() > 0 && Vec2::from_angle(a0 + delta / 2).dot(via) < 0)
      delta += delta > 0 ? -2 * kPi : 2 * kPi;
    int seg = std::clamp(static_cast<int>(std::fabs(delta) * r / 6), 2, 32);
    double u = offset_at(along[i]);
    Color k = color_at(u);
    int base = static_cast<int>(out.size());
    out.push_back(make_vertex(p[i] + pivot, k, u, 0.5));
    for (int s = 0; s <= seg; ++s) {
      Vec2 o = s == 0 ? a : s == seg ? b : Vec2::from_angle(a0 + delta * s / seg) * r;
      out.push_back(make_vertex(p[i] + o, k, u, 0.5));
    }
    for (int s = 0; s < seg; ++s) idx.insert(idx.end(), {base, base + 1 + s, base + 2 + s});
  };
  // A joint's fan pivots on the inner corner both segments share.
  for (const Wedge& wd : wedges) {
    const Edge& e = arrive[wd.at];
    Vec2 inner = e.pos == wd.from ? e.neg : e.pos;
    arc(wd.at, wd.from, wd.to, {}, inner);
  }
  if (style.round_caps && !closed) {
    Vec2 d0 = (p[1] - p[0]).normalized(), d1 = (p[n - 1] - p[n - 2]).normalized();
    arc(0, leave[0].pos, leave[0].neg, -d0, leave[0].pos);
    arc(n - 1, arrive[n - 1].pos, arrive[n - 1].neg, d1, arrive[n - 1].pos);
  }
}

}  // namespace engine
