/*
 * Keeps followers standing on a curve that several paths may share. A path listens to its curve
 * and, on an edit, a new curve or a change of children, asks its follower children to update. A
 * follower finds the curve through its parent, fits its offset to the baked length and sets its
 * own position and rotation. Its setters end in the same update_placement(), so placement has one
 * route.
 */
#include "engine/anim/path.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

ENGINE_REGISTER_CLASS(Path);
ENGINE_REGISTER_CLASS(PathFollower);

// ---- Path -------------------------------------------------------------------------------

Path::Path() { set_curve(nullptr); }

void Path::bind(ClassInfo& c) {
  PropertyInfo p;
  p.name = "curve";
  p.type = Type::Array;
  p.get = [](const Object& o) {
    Array pts;
    for (const CurvePoint& cp : static_cast<const Path&>(o).curve()->points())
      pts.push_back(Value::array({cp.position, cp.in, cp.out}));
    return Value(pts);
  };
  p.set = [](Object& o, const Value& v) {
    // The curve object stays in place and just its points are replaced, so other paths sharing it
    // show the new points too.
    Curve& curve = *static_cast<Path&>(o).curve();
    curve.clear();
    for (const Value& cp : v.items())
      if (cp.size() == 3 && cp[0].is_vec2() && cp[1].is_vec2() && cp[2].is_vec2())
        curve.add_point(cp[0].as_vec2(), cp[1].as_vec2(), cp[2].as_vec2());
      else
        log_line("path: a curve point is not [position, in, out], skipped");
  };
  c.add_property(p);
}

Path::~Path() {
  // The curve may live on in other paths, so the listener has to be taken off it here.
  if (curve_) curve_->remove_listener(listener_);
}

void Path::set_curve(std::shared_ptr<Curve> curve) {
  // Must come before the pointer is replaced, since the id has meaning only for the curve that
  // issued it. Setting the same curve again simply registers anew.
  if (curve_) curve_->remove_listener(listener_);
  curve_ = curve ? std::move(curve) : std::make_shared<Curve>();
  // Through the id, so a listener that outlives this path by mistake does nothing.
  ObjectId self = id();
  listener_ = curve_->add_listener([self] {
    if (Path* p = Object::get<Path>(self)) p->place_followers();
  });
  // Registering a listener does not call it, so the followers are placed on the new curve here.
  place_followers();
}

void Path::on_child_changed() { place_followers(); }

void Path::copy_state_from(const Node& src) {
  if (auto* p = dynamic_cast<const Path*>(&src)) set_curve(p->curve_);
}

// Reaches direct children only, matching PathFollower::curve(), which looks no further than the
// parent.
void Path::place_followers() {
  for (Node* c : children())
    if (auto* f = dynamic_cast<PathFollower*>(c)) f->update_placement();
}

// ---- PathFollower -----------------------------------------------------------------------

void PathFollower::bind(ClassInfo& c) {
  c.prop("offset", &PathFollower::offset, &PathFollower::set_offset);
  PropertyInfo unit;
  unit.name = "unit_offset";
  unit.type = Type::Real;
  unit.get = [](const Object& o) {
    return Value(static_cast<const PathFollower&>(o).unit_offset());
  };
  unit.set = [](Object& o, const Value& v) {
    static_cast<PathFollower&>(o).set_unit_offset(v.as_real());
  };
  unit.stored = false;  // "offset" carries it
  c.add_property(unit);
  c.prop("rotate", &PathFollower::rotate, &PathFollower::set_rotate);
  c.prop("loop", &PathFollower::loop, &PathFollower::set_loop);
  c.prop("h_offset", &PathFollower::h_offset, &PathFollower::set_h_offset);
  c.prop("v_offset", &PathFollower::v_offset, &PathFollower::set_v_offset);
}

const Curve* PathFollower::curve() const {
  auto* p = dynamic_cast<const Path*>(parent());
  return p ? p->curve().get() : nullptr;
}

// On a looped length of 100, 250 becomes 50, -30 becomes 70, 200 becomes 100 and 0 stays 0.
// Fitting a fitted offset again leaves it as it is, which update_placement() relies on. Without a
// length the offset is kept raw until there is a curve to measure.
double PathFollower::fit(double o, double length) const {
  if (!(length > 0)) return o;
  if (!loop_) return clamp(o, 0, length);
  double r = std::fmod(o, length);
  if (r < 0) r += length;
  // A whole number of laps ends at the end, so a run to unit offset 1 reads back as 1.
  if (r == 0 && o != 0) r = length;
  return r;
}

void PathFollower::set_offset(double o) {
  if (!std::isfinite(o)) {
    log_line("PathFollower: refused a non-finite offset");
    return;
  }
  // An explicit offset replaces a waiting unit offset, which update_placement() would otherwise
  // apply over it.
  has_pending_unit_ = false;
  const Curve* c = curve();
  offset_ = fit(o, c ? c->baked_length() : 0);
  update_placement();
}

double PathFollower::unit_offset() const {
  const Curve* c = curve();
  double len = c ? c->baked_length() : 0;
  if (len > 0) return offset_ / len;
  return has_pending_unit_ ? pending_unit_ : 0;
}

void PathFollower::set_unit_offset(double u) {
  if (!std::isfinite(u)) {
    log_line("PathFollower: refused a non-finite unit offset");
    return;
  }
  const Curve* c = curve();
  double len = c ? c->baked_length() : 0;
  if (len > 0) {
    // Looping on a length of 200, a unit offset of 1.25 becomes 250, is fitted to 50 and reads
    // back as 0.25.
    set_offset(u * len);
    return;
  }
  // offset_ keeps its old value meanwhile; update_placement() converts the unit offset once the
  // curve has a length.
  pending_unit_ = u;
  has_pending_unit_ = true;
}

void PathFollower::set_rotate(bool r) {
  rotate_ = r;
  update_placement();
}

void PathFollower::set_loop(bool l) {
  loop_ = l;
  update_placement();
}

void PathFollower::set_h_offset(double h) {
  h_offset_ = h;
  update_placement();
}

void PathFollower::set_v_offset(double v) {
  v_offset_ = v;
  update_placement();
}

void PathFollower::update_placement() {
  const Curve* c = curve();
  // Leaves before the offset is fitted, so neither offset nor position changes without a baked
  // curve.
  if (!c || c->baked_points().empty()) return;
  double len = c->baked_length();
  // Converted before the fit below, so a pending value is wrapped or clamped like any other.
  if (has_pending_unit_ && len > 0) {
    has_pending_unit_ = false;
    offset_ = pending_unit_ * len;
  }
  // Fitted again because an edit may have shortened the curve or `loop` may have changed since the
  // offset was set.
  offset_ = fit(offset_, len);
  Vec2 pos = c->sample_baked(offset_);
  if (!rotate_) {
    set_position(pos + Vec2(h_offset_, v_offset_));
    return;
  }
  // The direction over one bake interval around the offset: smooth along a curve, the mean
  // of both sides at a corner.
  double d = std::min(c->bake_interval(), len) * 0.5;
  Vec2 dir =
      (c->sample_baked(std::min(len, offset_ + d)) - c->sample_baked(std::max(0.0, offset_ - d)))
          .normalized();
  // On a curve of one baked point both samples coincide and give no direction, so the rotation is
  // left alone and the shifts act along x and y.
  if (dir == Vec2{}) {
    set_position(pos + Vec2(h_offset_, v_offset_));
    return;
  }
  // The direction turned a quarter turn, from +x to +y. For direction (0, 1), h = 10 and v = 5 the
  // shift is (0, 10) + (-5, 0) = (-5, 10).
  Vec2 across(-dir.y, dir.x);
  set_rotation(dir.angle());
  set_position(pos + dir * h_offset_ + across * v_offset_);
}

}  // namespace engine
