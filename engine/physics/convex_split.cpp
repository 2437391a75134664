/*
 * Turns one outline into convex polygons, or a point set into its hull. split_convex first has
 * clean_outline drop useless points and fix the winding, because the ear and convexity tests read
 * a positive cross product as a convex corner. Triangles and merged pieces are lists of indices
 * into the cleaned outline, so a shared edge is found by comparing integers; coordinates are
 * copied out last.
 */
#include "engine/physics/convex_split.h"

#include <algorithm>
#include <cmath>

namespace engine::phys {

namespace {

// Positive for a left turn at b, negative for a right turn, zero when straight; the size is twice
// the area of triangle abc.
double cross3(Vec2 a, Vec2 b, Vec2 c) { return (b - a).cross(c - b); }

double signed_area(const std::vector<Vec2>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) a += p[i].cross(p[(i + 1) % p.size()]);
  return a * 0.5;
}

// A tolerance for cross products that scales with the outline's size.
double tolerance(const std::vector<Vec2>& p) {
  if (p.empty()) return 0;
  Vec2 lo = p[0], hi = p[0];
  for (Vec2 v : p) {
    lo = {std::fmin(lo.x, v.x), std::fmin(lo.y, v.y)};
    hi = {std::fmax(hi.x, v.x), std::fmax(hi.y, v.y)};
  }
  // Cross products grow with length squared, hence the squared box diagonal: a 100 by 100 outline
  // gives 1e-9 * 20000 = 2e-5.
  return 1e-9 * (hi - lo).length_squared();
}

// Expects a, b, c counter-clockwise. The -eps counts points on an edge as inside, so an outline
// corner that touches a candidate ear blocks it.
bool in_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, double eps) {
  return (b - a).cross(p - a) >= -eps && (c - b).cross(p - b) >= -eps &&
         (a - c).cross(p - c) >= -eps;
}

bool is_convex(const std::vector<Vec2>& pts, const std::vector<int>& idx, double eps) {
  size_t n = idx.size();
  for (size_t i = 0; i < n; ++i)
    if (cross3(pts[idx[(i + n - 1) % n]], pts[idx[i]], pts[idx[(i + 1) % n]]) < -eps) return false;
  return true;
}

// After an erase i stays put, because the next point has moved into that slot.
void drop_collinear(const std::vector<Vec2>& pts, std::vector<int>& idx, double eps) {
  for (size_t i = 0; idx.size() > 3 && i < idx.size();) {
    size_t n = idx.size();
    if (std::fabs(cross3(pts[idx[(i + n - 1) % n]], pts[idx[i]], pts[idx[(i + 1) % n]])) <= eps)
      idx.erase(idx.begin() + static_cast<long>(i));
    else
      ++i;
  }
}

bool ear_clip(const std::vector<Vec2>& p, std::vector<std::vector<int>>& tris, double eps) {
  std::vector<int> idx(p.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
  while (idx.size() > 3) {
    size_t m = idx.size();
    bool cut = false;
    for (size_t i = 0; i < m && !cut; ++i) {
      int a = idx[(i + m - 1) % m], b = idx[i], c = idx[(i + 1) % m];
      double turn = cross3(p[a], p[b], p[c]);
      if (std::fabs(turn) <= eps) {  // a straight corner adds no area: drop the point
        idx.erase(idx.begin() + static_cast<long>(i));
        cut = true;
        // The erase made m stale, so the scan starts over on the shorter list.
        break;
      }
      if (turn < 0) continue;  // reflex
      bool blocked = false;
      for (int j : idx) {
        if (j == a || j == b || j == c) continue;
        if (in_triangle(p[j], p[a], p[b], p[c], eps)) {
          blocked = true;
          break;
        }
      }
      if (blocked) continue;
      tris.push_back({a, b, c});
      idx.erase(idx.begin() + static_cast<long>(i));
      cut = true;
    }
    // Another pass over the same points would fail the same way. tris may already hold triangles;
    // split_convex returns before copying them.
    if (!cut) return false;
  }
  if (std::fabs(cross3(p[idx[0]], p[idx[1]], p[idx[2]])) > eps) tris.push_back(idx);
  return !tris.empty();
}

// Joins pieces across shared edges while the result stays convex and small enough.
void merge_pieces(const std::vector<Vec2>& p, std::vector<std::vector<int>>& pieces,
                  size_t max_vertices, double eps) {
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t a = 0; a < pieces.size() && !merged; ++a) {
      for (size_t b = a + 1; b < pieces.size() && !merged; ++b) {
        const auto& A = pieces[a];
        const auto& B = pieces[b];
        for (size_t k = 0; k < A.size() && !merged; ++k) {
          int u = A[k], v = A[(k + 1) % A.size()];
          // Both pieces run counter-clockwise, so an edge u to v in A appears as v to u in B.
          for (size_t l = 0; l < B.size(); ++l) {
            if (B[l] != v || B[(l + 1) % B.size()] != u) continue;
            std::vector<int> m;
            // Walks A from v round to u, then adds B's points after u. With A = {0,1,2} and B =
            // {0,2,3} the edge is u = 2, v = 0, and m becomes {0,1,2,3}.
            for (size_t s = 0; s < A.size(); ++s) m.push_back(A[(k + 1 + s) % A.size()]);
            for (size_t s = 2; s < B.size(); ++s) m.push_back(B[(l + s) % B.size()]);
            drop_collinear(p, m, eps);
            if (m.size() <= max_vertices && is_convex(p, m, eps)) {
              pieces[a] = std::move(m);
              // b is greater than a, so A stays valid for the loop condition still to be checked.
              pieces.erase(pieces.begin() + static_cast<long>(b));
              merged = true;
            }
            break;
          }
        }
      }
    }
  }
}

}  // namespace

bool clean_outline(std::vector<Vec2>& pts) {
  double eps = tolerance(pts);
  std::vector<Vec2> out;
  for (Vec2 v : pts)
    if (out.empty() || !v.is_equal_approx(out.back(), 1e-6)) out.push_back(v);
  while (out.size() > 1 && out.front().is_equal_approx(out.back(), 1e-6)) out.pop_back();
  for (size_t i = 0; out.size() >= 3 && i < out.size();) {
    size_t n = out.size();
    if (std::fabs(cross3(out[(i + n - 1) % n], out[i], out[(i + 1) % n])) <= eps)
      out.erase(out.begin() + static_cast<long>(i));
    else
      ++i;
  }
  if (out.size() < 3 || std::fabs(signed_area(out)) <= eps) {
    // On failure the caller's points are lost too.
    pts.clear();
    return false;
  }
  if (signed_area(out) < 0) std::reverse(out.begin(), out.end());
  pts = std::move(out);
  return true;
}

bool split_convex(std::vector<Vec2> outline, std::vector<std::vector<Vec2>>& out,
                  int max_vertices) {
  out.clear();
  if (max_vertices < 3 || !clean_outline(outline)) return false;
  double eps = tolerance(outline);
  std::vector<int> all(outline.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  std::vector<std::vector<int>> pieces;
  if (all.size() <= static_cast<size_t>(max_vertices) && is_convex(outline, all, eps)) {
    pieces.push_back(all);
  } else {
    if (!ear_clip(outline, pieces, eps)) return false;
    merge_pieces(outline, pieces, static_cast<size_t>(max_vertices), eps);
  }
  for (const auto& piece : pieces) {
    std::vector<Vec2> poly;
    for (int i : piece) poly.push_back(outline[static_cast<size_t>(i)]);
    out.push_back(std::move(poly));
  }
  return true;
}

std::vector<Vec2> convex_hull(std::vector<Vec2> pts) {
  std::sort(pts.begin(), pts.end(),
            [](Vec2 a, Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  if (pts.size() < 3) return pts;
  std::vector<Vec2> h(2 * pts.size());
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross3(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // t stops this pass from popping into the finished lower chain.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross3(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
    h[k++] = pts[i - 1];
  }
  // The upper chain ends on the starting point again, so the last entry is cut. Collinear input
  // leaves just its two end points.
  h.resize(k - 1);
  return h;
}

}  // namespace engine::phys
