/*
 * Turns circle, rectangle and polygon settings into the geometry a body collides with. A geometry
 * setter first refuses values out of range, with a log line and the old shape kept. Otherwise it
 * stores them, refreshes the convex pieces where the shape has its own, and calls changed() last,
 * so the body is told only once the new geometry can be read.
 */
#include "engine/physics/shapes.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/body.h"
#include "engine/physics/convex_split.h"
#include "engine/physics/units.h"

namespace engine {

ENGINE_REGISTER_CLASS(CollisionShape);
ENGINE_REGISTER_CLASS(CircleShape);
ENGINE_REGISTER_CLASS(RectangleShape);
ENGINE_REGISTER_CLASS(PolygonShape);

void CollisionShape::bind(ClassInfo& c) {
  c.prop("disabled", &CollisionShape::disabled, &CollisionShape::set_disabled);
}

// The empty list is static because a reference to it is returned; circles inherit this and are
// read through circle_radius() instead.
const std::vector<std::vector<Vec2>>& CollisionShape::pieces() const {
  static const std::vector<std::vector<Vec2>> none;
  return none;
}

void CollisionShape::set_disabled(bool d) {
  // Setting the same value again must not cost the body a rebuild of its fixtures.
  if (d == disabled_) return;
  disabled_ = d;
  changed();
}

void CollisionShape::changed() {
  // The cast gives null for a shape without a parent or under a node that is not a Body, and then
  // nothing is told.
  if (auto* b = dynamic_cast<Body*>(parent())) b->shapes_changed();
}

void CircleShape::bind(ClassInfo& c) {
  c.prop("radius", &CircleShape::radius, &CircleShape::set_radius);
}

void CircleShape::set_radius(double r) {
  if (!phys::size_ok(r)) {
    log_line("CircleShape " + name() + ": refused radius " + std::to_string(r));
    return;
  }
  radius_ = r;
  changed();
}

void RectangleShape::bind(ClassInfo& c) {
  c.prop("extents", &RectangleShape::extents, &RectangleShape::set_extents);
}

void RectangleShape::set_extents(Vec2 e) {
  if (!phys::size_ok(std::fabs(e.x)) || !phys::size_ok(std::fabs(e.y))) {
    log_line("RectangleShape " + name() + ": refused extents that are not finite or out of range");
    return;
  }
  // Signs are dropped, so (-20, 5) is stored as (20, 5) and rebuild() keeps its corner order.
  extents_ = {std::fabs(e.x), std::fabs(e.y)};
  rebuild();
  changed();
}

void RectangleShape::rebuild() {
  Vec2 e = extents_;
  pieces_ = {{{-e.x, -e.y}, {e.x, -e.y}, {e.x, e.y}, {-e.x, e.y}}};
}

void PolygonShape::bind(ClassInfo& c) {
  PropertyInfo p;
  p.name = "points";
  p.type = Type::Array;
  p.get = [](const Object& o) {
    Array a;
    for (Vec2 v : static_cast<const PolygonShape&>(o).points()) a.push_back(v);
    return Value(std::move(a));
  };
  p.set = [](Object& o, const Value& v) {
    std::vector<Vec2> pts;
    // The whole array is checked before set_points runs, so one element that is not a Vec2 leaves
    // the old outline in place.
    for (const Value& e : v.items()) {
      if (!e.is_vec2()) {
        log_line("PolygonShape: refused points holding " + e.to_string());
        return;
      }
      pts.push_back(e.as_vec2());
    }
    static_cast<PolygonShape&>(o).set_points(pts);
  };
  c.add_property(std::move(p));
}

void PolygonShape::set_points(const std::vector<Vec2>& pts) {
  for (Vec2 v : pts)
    if (!phys::offset_ok(v)) {
      log_line("PolygonShape " + name() + ": refused points that are not finite or out of range");
      return;  // the outline it had stays
    }
  // points() reads back the outline as given, even when the pieces come from its hull; an empty
  // list empties the shape without a log line.
  points_ = pts;
  pieces_.clear();
  if (!pts.empty() && !phys::split_convex(pts, pieces_)) {
    // A crossing outline still collides as its hull rather than not at all.
    std::vector<Vec2> hull = phys::convex_hull(pts);
    if (hull.size() >= 3 && phys::split_convex(hull, pieces_))
      log_line("PolygonShape " + name() + ": outline crosses itself, using its convex hull");
    else
      log_line("PolygonShape " + name() + ": outline has no area, shape left empty");
  }
  changed();
}

}  // namespace engine
