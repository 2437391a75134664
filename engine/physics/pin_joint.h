#pragma once
// Pin joints: two bodies named by node paths (relative to the joint) held together at the
// joint's global position, each still free to turn. An empty or unresolved end means no
// joint. Re-pointing an end, or either body leaving and coming back, rebuilds it at the
// world's next sync point, at the joint's position then.
#include <string>

#include "engine/render/drawable.h"

class b2Joint;

namespace engine {

class Body;
class PhysicsWorld;

class PinJoint : public Drawable {
  ENGINE_CLASS(PinJoint, Drawable)
 public:
  PinJoint() = default;
  ~PinJoint() override;
  static void bind(ClassInfo& c);

  const std::string& node_a() const { return node_a_; }
  void set_node_a(const std::string& path);
  const std::string& node_b() const { return node_b_; }
  void set_node_b(const std::string& path);
  // 0 is a rigid pin; above 0 the pin is a spring that gives more the larger it is.
  double softness() const { return softness_; }
  void set_softness(double s);
  // The two pinned bodies do not collide with each other (default true).
  bool disable_collision() const { return disable_collision_; }
  void set_disable_collision(bool d);

  bool is_active() const { return joint_ != nullptr; }
  Body* body_a() const;
  Body* body_b() const;

 protected:
  void on_enter_tree() override;
  void on_exit_tree() override;

 private:
  friend class PhysicsWorld;
  void changed();
  void rebuild();
  void destroy();

  std::string node_a_, node_b_;
  double softness_ = 0;
  bool disable_collision_ = true;
  PhysicsWorld* world_ = nullptr;
  b2Joint* joint_ = nullptr;
  bool dirty_ = false;
};

}  // namespace engine
