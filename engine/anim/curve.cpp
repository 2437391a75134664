/*
 * Edits pass their checks, change the points and end in changed(), which marks the baked cache
 * stale and calls the listeners. Queries by distance start with bake(), which rebuilds a stale
 * cache: Bezier segments are flattened into fine steps, then resampled into a polyline with a
 * running distance per point. Sampling and nearest-point search both work on that polyline, so
 * their offsets share the scale that baked_length() measures.
 */
#include "engine/anim/curve.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {

// Bounds the baked cache of absurdly long curves; a track is a few thousand points.
constexpr size_t kMaxBakedPoints = size_t{1} << 20;
// At the default interval of 5 a step is 1.25 pixels, so the cap takes effect once a segment's
// control polygon is longer than 12500; beyond that the steps grow longer.
constexpr int kMaxStepsPerSegment = 10000;

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

Vec2 bezier(Vec2 a, Vec2 b, Vec2 c, Vec2 d, double t) {
  double u = 1 - t;
  return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}

// Passes through p1 at t = 0 and p2 at t = 1; p0 and p3 just shape the tangents there.
Vec2 catmull_rom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, double t) {
  double t2 = t * t, t3 = t2 * t;
  return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
          (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
         0.5;
}

}  // namespace

bool Curve::check_index(int index, const char* what) const {
  if (index >= 0 && index < point_count()) return true;
  log_line(std::string("Curve: ") + what + ": no point " + std::to_string(index) + " (of " +
           std::to_string(point_count()) + ")");
  return false;
}

bool Curve::add_point(Vec2 position, Vec2 in, Vec2 out, int index) {
  if (!finite(position) || !finite(in) || !finite(out)) {
    log_line("Curve: add_point: refused a point with a non-finite coordinate");
    return false;
  }
  // An index equal to the point count is allowed and appends, just as -1 does.
  if (index < -1 || index > point_count()) {
    log_line("Curve: add_point: index " + std::to_string(index) + " out of range");
    return false;
  }
  auto at = index == -1 ? points_.end() : points_.begin() + index;
  points_.insert(at, CurvePoint{position, in, out});
  changed();
  return true;
}

// The three setters share these checks through a pointer to member; `what` names the setter in the
// log line.
bool Curve::edit_point(int index, const char* what, Vec2 CurvePoint::*field, Vec2 v) {
  if (!check_index(index, what)) return false;
  if (!finite(v)) {
    log_line(std::string("Curve: ") + what + ": refused a non-finite coordinate");
    return false;
  }
  points_[index].*field = v;
  changed();
  return true;
}

bool Curve::set_point_position(int index, Vec2 p) {
  return edit_point(index, "set_point_position", &CurvePoint::position, p);
}
bool Curve::set_point_in(int index, Vec2 in) {
  return edit_point(index, "set_point_in", &CurvePoint::in, in);
}
bool Curve::set_point_out(int index, Vec2 out) {
  return edit_point(index, "set_point_out", &CurvePoint::out, out);
}

Vec2 Curve::point_position(int index) const {
  return index >= 0 && index < point_count() ? points_[index].position : Vec2{};
}
Vec2 Curve::point_in(int index) const {
  return index >= 0 && index < point_count() ? points_[index].in : Vec2{};
}
Vec2 Curve::point_out(int index) const {
  return index >= 0 && index < point_count() ? points_[index].out : Vec2{};
}

bool Curve::remove_point(int index) {
  if (!check_index(index, "remove_point")) return false;
  points_.erase(points_.begin() + index);
  changed();
  return true;
}

void Curve::clear() {
  // Clearing an empty curve changes nothing, so the listeners are not called.
  if (points_.empty()) return;
  points_.clear();
  changed();
}

bool Curve::set_bake_interval(double interval) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(interval > 0) || !std::isfinite(interval)) {
    log_line("Curve: bake interval must be positive, got " + std::to_string(interval));
    return false;
  }
  bake_interval_ = interval;
  changed();
  return true;
}

uint64_t Curve::add_listener(std::function<void()> fn) {
  listeners_.push_back({next_listener_, std::move(fn)});
  // Ids start at 1 and are not reused, so removing an id twice, or removing 0, does nothing.
  return next_listener_++;
}

void Curve::remove_listener(uint64_t id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

// The cache is marked stale before the listeners run, because they may query the curve at once, as
// path followers do. A listener removed by another one during the loop still gets this call.
void Curve::changed() {
  dirty_ = true;
  // A listener may add or remove listeners; call a snapshot.
  auto snapshot = listeners_;
  for (auto& l : snapshot) l.fn();
}

// Const because it writes just the mutable cache. A run of edits costs one rebuild if nothing
// queries the curve in between, and references to the baked points see their contents replaced by
// the next rebuild.
void Curve::bake() const {
  if (!dirty_) return;
  dirty_ = false;
  baked_.clear();
  baked_dist_.clear();
  if (points_.empty()) return;

  // 1. Flatten every segment finely, keeping the running arc length within the segment.
  struct Fine {
    std::vector<Vec2> pts;
    std::vector<double> dist;
  };
  std::vector<Fine> segments;
  // Flattening at a quarter of the interval keeps the fine polyline close to the curve before it
  // is resampled.
  double step_len = bake_interval_ / 4, total = 0;
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    Vec2 a = points_[i].position, d = points_[i + 1].position;
    Vec2 b = a + points_[i].out, c = d + points_[i + 1].in;
    int steps = 1;
    if (points_[i].out != Vec2{} || points_[i + 1].in != Vec2{}) {
      // The control polygon is at least as long as the curve, so it gives enough steps without
      // measuring the arc: a hull of 100 at step 1.25 gives 80 steps.
      double hull = a.distance_to(b) + b.distance_to(c) + c.distance_to(d);
      steps = static_cast<int>(
          std::clamp(std::ceil(hull / step_len), 4.0, static_cast<double>(kMaxStepsPerSegment)));
    }
    // Starting with `a` at distance 0 keeps dist.back() valid even if the whole segment collapses
    // to one spot; such a segment is skipped when resampling.
    Fine f{{a}, {0}};
    for (int s = 1; s <= steps; ++s) {
      // The last step takes `d` itself, so rounding cannot move the curve's own point.
      Vec2 p = s == steps ? d : bezier(a, b, c, d, static_cast<double>(s) / steps);
      double len = p.distance_to(f.pts.back());
      if (len <= 0) continue;  // repeated points add nothing
      f.pts.push_back(p);
      f.dist.push_back(f.dist.back() + len);
    }
    total += f.dist.back();
    segments.push_back(std::move(f));
  }

  // 2. Resample each segment into equal pieces no longer than the interval. The curve's own
  // points stay baked points, so corners are kept and a follower passes through them.
  double interval = bake_interval_;
  if (total / interval > static_cast<double>(kMaxBakedPoints)) {
    interval = total / static_cast<double>(kMaxBakedPoints);
    log_line("Curve: curve of length " + std::to_string(total) +
             " baked at a coarser interval of " + std::to_string(interval));
  }
  baked_.push_back(points_[0].position);
  for (const Fine& f : segments) {
    double len = f.dist.back();
    if (len <= 0) continue;
    // A length of 12 at interval 5 gives ceil(2.4) = 3 pieces of 4. The small subtraction stops a
    // rounding error just above a whole number from adding a piece, and the minimum of 1 covers
    // lengths that it would bring to zero.
    size_t pieces = static_cast<size_t>(std::max(1.0, std::ceil(len / interval - 1e-9)));
    // `at` grows with k, so j moves only forward and one pass over the fine points serves the
    // whole segment.
    size_t j = 0;
    for (size_t k = 1; k < pieces; ++k) {
      double at = len * static_cast<double>(k) / static_cast<double>(pieces);
      while (j + 2 < f.dist.size() && f.dist[j + 1] < at) ++j;
      double seg = f.dist[j + 1] - f.dist[j];
      baked_.push_back(f.pts[j].lerp(f.pts[j + 1], (at - f.dist[j]) / seg));
    }
    baked_.push_back(f.pts.back());
  }
  // Distances are measured again along the baked chords, which cut bends slightly short, so that
  // offsets match the polyline being sampled.
  baked_dist_.reserve(baked_.size());
  baked_dist_.push_back(0);
  for (size_t i = 1; i < baked_.size(); ++i)
    baked_dist_.push_back(baked_dist_.back() + baked_[i].distance_to(baked_[i - 1]));
}

const std::vector<Vec2>& Curve::baked_points() const {
  bake();
  return baked_;
}

double Curve::baked_length() const {
  bake();
  return baked_dist_.empty() ? 0 : baked_dist_.back();
}

Vec2 Curve::sample_baked(double offset, bool cubic) const {
  bake();
  if (baked_.empty()) return {};
  // The negated test sends NaN to the start along with zero and negative offsets.
  if (baked_.size() == 1 || !(offset > 0)) return baked_.front();
  if (offset >= baked_dist_.back()) return baked_.back();
  // Segment i runs from baked point i to i + 1.
  size_t i = static_cast<size_t>(std::upper_bound(baked_dist_.begin(), baked_dist_.end(), offset) -
                                 baked_dist_.begin() - 1);
  double seg = baked_dist_[i + 1] - baked_dist_[i];
  double f = seg > 0 ? (offset - baked_dist_[i]) / seg : 0;
  if (!cubic) return baked_[i].lerp(baked_[i + 1], f);
  // At the ends of the curve the missing neighbour is replaced by the end point itself.
  Vec2 before = i > 0 ? baked_[i - 1] : baked_[i];
  Vec2 after = i + 2 < baked_.size() ? baked_[i + 2] : baked_[i + 1];
  return catmull_rom(before, baked_[i], baked_[i + 1], after, f);
}

double Curve::closest_offset(Vec2 p) const {
  bake();
  if (baked_.size() < 2) return 0;
  double best_d2 = INFINITY, best = 0;
  for (size_t i = 0; i + 1 < baked_.size(); ++i) {
    Vec2 a = baked_[i], ab = baked_[i + 1] - a;
    double l2 = ab.length_squared();
    // Projects p onto the segment and clamps to its ends: for a segment from (0, 0) to (10, 0) and
    // p = (3, 4), f = 30 / 100 = 0.3.
    double f = l2 > 0 ? clamp((p - a).dot(ab) / l2, 0, 1) : 0;
    double d2 = (a + ab * f - p).length_squared();
    // The strict comparison keeps the smaller offset on a tie.
    if (d2 < best_d2) {
      best_d2 = d2;
      best = baked_dist_[i] + (baked_dist_[i + 1] - baked_dist_[i]) * f;
    }
  }
  return best;
}

}  // namespace engine
