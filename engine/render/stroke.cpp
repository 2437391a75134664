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

namespace {

// Offsets of the two edges at a point: + side (v = 0) and - side (v = 1).
struct Edge {
  Vec2 pos, neg;
};
// The gap on the outer side of a round joint at point `at`, filled by a fan.
struct Wedge {
  size_t at;
  Vec2 from, to;
};

// The line as stroked: points without repeats (they have no direction), half widths, the
// distance along the line at each point, and the edge offsets of the segment arriving at
// and leaving each point.
struct Stroke {
  std::vector<Vec2> p;
  std::vector<double> w, along;
  std::vector<Edge> arrive, leave;
  std::vector<Wedge> wedges;
  bool closed = false;
  double total = 0;
  double offset_at(double d) const { return total > 0 ? d / total : 0.0; }
};

bool clean_points(const std::vector<Vec2>& in, const std::function<double(size_t)>& width_at,
                  bool closed, Stroke& s) {
  for (size_t i = 0; i < in.size(); ++i) {
    if (!s.p.empty() && s.p.back().is_equal_approx(in[i], 1e-9)) continue;
    s.p.push_back(in[i]);
    s.w.push_back(std::max(0.0, width_at(i)) * 0.5);
  }
  s.closed = closed && s.p.size() > 2;
  if (s.closed) {
    s.p.push_back(s.p.front());
    s.w.push_back(s.w.front());
  }
  size_t n = s.p.size();
  if (n < 2) return false;
  s.along.assign(n, 0.0);
  for (size_t i = 1; i < n; ++i) s.along[i] = s.along[i - 1] + s.p[i].distance_to(s.p[i - 1]);
  s.total = s.along.back();
  return true;
}

// The offsets are the mitre of both normals, except on the outer side of a round joint,
// where each segment keeps its own normal and an arc fills the gap. Nothing overlaps, so
// half-transparent lines blend evenly.
void edge_offsets(bool round_joints, Stroke& s) {
  const auto& p = s.p;
  const auto& w = s.w;
  size_t n = p.size();
  s.arrive.resize(n);
  s.leave.resize(n);
  for (size_t i = 0; i < n; ++i) {
    Vec2 din, dout;
    if (i > 0) din = (p[i] - p[i - 1]).normalized();
    if (i + 1 < n) dout = (p[i + 1] - p[i]).normalized();
    bool joint = s.closed || (i > 0 && i + 1 < n);
    if (s.closed && (i == 0 || i == n - 1)) {
      din = (p[n - 1] - p[n - 2]).normalized();
      dout = (p[1] - p[0]).normalized();
    }
    if (i == 0 && !s.closed) din = dout;
    if (i == n - 1 && !s.closed) dout = din;
    Vec2 nin{din.y, -din.x}, nout{dout.y, -dout.x};
    Vec2 m = (nin + nout).normalized();
    double c = m.dot(nout);
    double len = c > 0.5 ? w[i] / c : w[i] * 2;  // caps the mitre at twice the half width
    if (m.length_squared() == 0) m = nout, len = w[i];
    Vec2 miter = m * len;
    s.arrive[i] = s.leave[i] = {miter, -miter};
    bool turns = std::fabs(din.cross(dout)) > 1e-6 || din.dot(dout) < 0;
    if (round_joints && joint && turns) {
      // The + side is inside the turn when the line bends towards it.
      bool pos_inside = dout.dot(nin) > 0;
      if (pos_inside) {
        s.arrive[i].neg = -nin * w[i];
        s.leave[i].neg = -nout * w[i];
        s.wedges.push_back({i, -nin * w[i], -nout * w[i]});
      } else {
        s.arrive[i].pos = nin * w[i];
        s.leave[i].pos = nout * w[i];
        s.wedges.push_back({i, nin * w[i], nout * w[i]});
      }
    }
  }
}

void piece(Vec2 c0, Edge e0, double u0, Color k0, Vec2 c1, Edge e1, double u1, Color k1,
           std::vector<Vertex>& out, std::vector<int>& idx) {
  int b = static_cast<int>(out.size());
  out.push_back(make_vertex(c0 + e0.pos, k0, u0, 0));
  out.push_back(make_vertex(c0 + e0.neg, k0, u0, 1));
  out.push_back(make_vertex(c1 + e1.pos, k1, u1, 0));
  out.push_back(make_vertex(c1 + e1.neg, k1, u1, 1));
  quad(idx, b, b + 1, b + 2, b + 3);
}

// One quad per segment, or with `tile_length`, one per piece between tile ends, each with its
// own vertices so u can restart at 0.
void segments(const Stroke& s, const std::function<Color(double)>& color_at, double tl,
              std::vector<Vertex>& out, std::vector<int>& idx) {
  const auto& p = s.p;
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    double d0 = s.along[i], d1 = s.along[i + 1];
    if (d1 <= d0) continue;
    const Edge &from = s.leave[i], &to = s.arrive[i + 1];
    if (tl <= 0) {
      piece(p[i], from, s.offset_at(d0), color_at(s.offset_at(d0)), p[i + 1], to, s.offset_at(d1),
            color_at(s.offset_at(d1)), out, idx);
      continue;
    }
    double d = d0;
    while (d < d1 - 1e-9) {
      double tile_end = (std::floor(d / tl + 1e-9) + 1) * tl;
      double e = std::min(d1, tile_end);
      double t0 = (d - d0) / (d1 - d0), t1 = (e - d0) / (d1 - d0);
      auto mix = [&](double t) { return Edge{from.pos.lerp(to.pos, t), from.neg.lerp(to.neg, t)}; };
      double u0 = d / tl - std::floor(d / tl + 1e-9);
      double u1 = e >= tile_end - 1e-9 ? 1.0 : e / tl - std::floor(e / tl + 1e-9);
      piece(p[i].lerp(p[i + 1], t0), mix(t0), u0, color_at(s.offset_at(d)), p[i].lerp(p[i + 1], t1),
            mix(t1), u1, color_at(s.offset_at(e)), out, idx);
      d = e;
    }
  }
}

// A fan from offset `a` to offset `b` around point i (the short way round, or through
// `via`), pivoting on `pivot`. The ends are exactly a and b and the pivot lies on the
// neighbouring edges, so the fan meets the segments without cracks or overlap.
void arc(const Stroke& s, const std::function<Color(double)>& color_at, size_t i, Vec2 a, Vec2 b,
         Vec2 via, Vec2 pivot, std::vector<Vertex>& out, std::vector<int>& idx) {
  double r = s.w[i];
  double a0 = a.angle(), delta = b.angle() - a0;
  while (delta > kPi) delta -= 2 * kPi;
  while (delta < -kPi) delta += 2 * kPi;
  if (via.length_squared() > 0 && Vec2::from_angle(a0 + delta / 2).dot(via) < 0)
    delta += delta > 0 ? -2 * kPi : 2 * kPi;
  int seg = std::clamp(static_cast<int>(std::fabs(delta) * r / 6), 2, 32);
  double u = s.offset_at(s.along[i]);
  Color k = color_at(u);
  int base = static_cast<int>(out.size());
  out.push_back(make_vertex(s.p[i] + pivot, k, u, 0.5));
  for (int n = 0; n <= seg; ++n) {
    Vec2 o = n == 0 ? a : n == seg ? b : Vec2::from_angle(a0 + delta * n / seg) * r;
    out.push_back(make_vertex(s.p[i] + o, k, u, 0.5));
  }
  for (int n = 0; n < seg; ++n) idx.insert(idx.end(), {base, base + 1 + n, base + 2 + n});
}

}  // namespace

void stroke_polyline(const std::vector<Vec2>& in, const std::function<double(size_t)>& width_at,
                     const std::function<Color(double)>& color_at, const StrokeStyle& style,
                     std::vector<Vertex>& out, std::vector<int>& idx) {
  Stroke s;
  if (!clean_points(in, width_at, style.closed, s)) return;
  edge_offsets(style.round_joints, s);
  segments(s, color_at, style.tile_length, out, idx);
  // A joint's fan pivots on the inner corner both segments share.
  for (const Wedge& wd : s.wedges) {
    const Edge& e = s.arrive[wd.at];
    Vec2 inner = e.pos == wd.from ? e.neg : e.pos;
    arc(s, color_at, wd.at, wd.from, wd.to, {}, inner, out, idx);
  }
  if (style.round_caps && !s.closed) {
    size_t n = s.p.size();
    Vec2 d0 = (s.p[1] - s.p[0]).normalized(), d1 = (s.p[n - 1] - s.p[n - 2]).normalized();
    arc(s, color_at, 0, s.leave[0].pos, s.leave[0].neg, -d0, s.leave[0].pos, out, idx);
    arc(s, color_at, n - 1, s.arrive[n - 1].pos, s.arrive[n - 1].neg, d1, s.arrive[n - 1].pos, out,
        idx);
  }
}

}  // namespace engine
