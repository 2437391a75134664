#pragma once
// Ray casts from the node's origin along `cast_to` (in the node's coordinates). The ray
// treats bodies as a body whose layer and mask are both the ray's mask would: it hits a body
// when `mask & body.layer` or `mask & body.mask` is non-zero, so walls that only carry mask
// bits stop it too. Areas are never hit. An enabled ray updates after every world step;
// `force_update` casts at once from where the nodes are now.
#include <unordered_set>

#include "engine/render/drawable.h"

namespace engine {

class Body;
class PhysicsWorld;

class RayCast : public Drawable {
  ENGINE_CLASS(RayCast, Drawable)
 public:
  RayCast() = default;
  ~RayCast() override;
  static void bind(ClassInfo& c);

  bool enabled() const { return enabled_; }
  void set_enabled(bool e) { enabled_ = e; }
  Vec2 cast_to() const { return cast_to_; }
  void set_cast_to(Vec2 v);
  uint32_t collision_mask() const { return mask_; }
  void set_collision_mask(uint32_t m) { mask_ = m; }

  void add_exception(const Body* b);
  void remove_exception(const Body* b);
  void clear_exceptions() { exceptions_.clear(); }
  bool has_exception(const Body* b) const;

  void force_update();
  bool is_colliding() const { return colliding_; }
  Body* collider() const;
  int collider_shape() const { return shape_; }
  Vec2 collision_point() const { return point_; }    // global
  Vec2 collision_normal() const { return normal_; }  // unit, global

 protected:
  void on_enter_tree() override;
  void on_exit_tree() override;

 private:
  friend class PhysicsWorld;

  bool enabled_ = true;
  Vec2 cast_to_{0, 50};
  uint32_t mask_ = 1;
  std::unordered_set<ObjectId> exceptions_;
  PhysicsWorld* world_ = nullptr;
  bool colliding_ = false;
  ObjectId collider_;
  int shape_ = -1;
  Vec2 point_, normal_;
};

}  // namespace engine
