#pragma once
// Collision shapes: child nodes of a body (or an area) whose transform is relative to it.
// Any change to a shape, its transform or its disabled flag makes the body rebuild its
// fixtures at the next sync point of the world (see physics_world.h).
#include <vector>

#include "engine/render/drawable.h"

namespace engine {

class CollisionShape : public Drawable {
  ENGINE_CLASS(CollisionShape, Drawable)
 public:
  ~CollisionShape() override { changed(); }
  static void bind(ClassInfo& c);

  bool disabled() const { return disabled_; }
  void set_disabled(bool d);

  // Circles report their radius; every other shape gives convex pieces (at most 8 points
  // each) in its own coordinates, empty when the outline is unusable.
  virtual bool is_circle() const { return false; }
  virtual double circle_radius() const { return 0; }
  virtual const std::vector<std::vector<Vec2>>& pieces() const;

 protected:
  void changed();  // tells the owning body
  void on_transform_changed() override { changed(); }

 private:
  bool disabled_ = false;
};

class CircleShape : public CollisionShape {
  ENGINE_CLASS(CircleShape, CollisionShape)
 public:
  static void bind(ClassInfo& c);
  double radius() const { return radius_; }
  void set_radius(double r);
  bool is_circle() const override { return true; }
  double circle_radius() const override { return radius_; }

 private:
  double radius_ = 10;
};

class RectangleShape : public CollisionShape {
  ENGINE_CLASS(RectangleShape, CollisionShape)
 public:
  static void bind(ClassInfo& c);
  Vec2 extents() const { return extents_; }  // half the size
  void set_extents(Vec2 e);
  const std::vector<std::vector<Vec2>>& pieces() const override { return pieces_; }

 private:
  void rebuild();
  Vec2 extents_{10, 10};
  std::vector<std::vector<Vec2>> pieces_{{{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}};
};

// Any simple outline; concave ones are split into convex pieces when the points are set.
class PolygonShape : public CollisionShape {
  ENGINE_CLASS(PolygonShape, CollisionShape)
 public:
  static void bind(ClassInfo& c);
  const std::vector<Vec2>& points() const { return points_; }
  void set_points(const std::vector<Vec2>& pts);
  const std::vector<std::vector<Vec2>>& pieces() const override { return pieces_; }

 private:
  std::vector<Vec2> points_;
  std::vector<std::vector<Vec2>> pieces_;
};

}  // namespace engine
