#pragma once
// Areas: sensors with a layer and a mask that report rigid bodies entering and leaving them
// and can pull the rigid bodies inside with a gravity of their own.
#include "engine/physics/body.h"

namespace engine {

enum class AreaGravity {
  None,     // no effect on the bodies inside
  Combine,  // added to the world's gravity
  Replace,  // instead of the world's gravity
};

class Area : public Body {
  ENGINE_CLASS(Area, Body)
 public:
  static void bind(ClassInfo& c);

  AreaGravity gravity_mode() const { return gravity_mode_; }
  void set_gravity_mode(AreaGravity m) { gravity_mode_ = m; }
  // Strength in px/s² (default 980).
  double gravity() const { return gravity_; }
  void set_gravity(double g);
  // With a point, `gravity_vector` is the centre in the area's own coordinates and bodies
  // are pulled towards it; otherwise it is the direction of the pull.
  bool gravity_is_point() const { return gravity_point_; }
  void set_gravity_is_point(bool p) { gravity_point_ = p; }
  Vec2 gravity_vector() const { return gravity_vector_; }
  void set_gravity_vector(Vec2 v);
  // Point gravity falls off as strength / (1 + distance × scale)²; 0 keeps it constant.
  double gravity_distance_scale() const { return distance_scale_; }
  void set_gravity_distance_scale(double s);

  std::vector<Body*> overlapping_bodies() const { return reported_bodies(); }
  bool overlaps_body(const Body* b) const;

 protected:
  Kind kind() const override { return Kind::Kinematic; }
  bool is_sensor() const override { return true; }
  bool monitors_contacts() const override { return true; }

 private:
  friend class PhysicsWorld;
  void apply_gravity();

  AreaGravity gravity_mode_ = AreaGravity::None;
  double gravity_ = 980;
  bool gravity_point_ = false;
  Vec2 gravity_vector_{0, 1};
  double distance_scale_ = 0;
};

}  // namespace engine
