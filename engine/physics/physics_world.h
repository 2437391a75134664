#pragma once
// The physics world of a scene, over Box2D: 100 px per metre, y down, a fixed step.
//
// Which world a node uses: the one registered on its nearest ancestor. When none is, `of`
// makes one under the scene the node is in (the child of the tree's root that holds it; or
// the node's topmost ancestor while it is out of the tree), so each scene has its own world,
// gravity and bodies, and they go with it. Bodies under a screen layer share that world, in
// the layer's coordinates.
//
// One physics tick, through the tree's FrameHook:
//   physics_step(dt): changes left over from outside the tick are applied; node moves by code
//     go into Box2D (a placement, or the velocity drive of a kinematic body); constant forces,
//     area gravity and the force-integration hook of every awake rigid body run; Box2D steps;
//     the result is written back into the nodes; enabled ray casts update; contact and area
//     reports queued during the step are delivered, per body in a stable order.
//   end_of_step(): what was requested during the tick (mode, shape and area changes,
//     teleports, joint re-pointing) is applied, together, before the next step.
// Game code never runs inside Box2D's step, so nothing it does can find the world locked.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/node_tree.h"
#include "engine/physics/body.h"

class b2World;

namespace engine {

class Area;
class PinJoint;
class RayCast;

struct PickHit {
  Body* body;
  int shape;  // index of the shape under the point
};

class PhysicsWorld : public Node, public FrameHook {
  ENGINE_CLASS(PhysicsWorld, Node)
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  static void bind(ClassInfo& c);

  // The world for `n` (see the header comment); null only when `create` is false and no
  // ancestor has one.
  static PhysicsWorld* of(const Node* n, bool create = true);

  // Gravity in px/s² (default 980 down).
  Vec2 gravity() const { return gravity_; }
  void set_gravity(Vec2 g);
  double gravity_magnitude() const { return gravity_.length(); }
  // Solver iterations per step (8 and 3 by default).
  int velocity_iterations() const { return velocity_iterations_; }
  void set_velocity_iterations(int n);
  int position_iterations() const { return position_iterations_; }
  void set_position_iterations(int n);

  // Point query: the pickable, visible bodies with an enabled shape under the point, topmost
  // first (screen layers above the world, then higher z, then later in tree order). Bodies
  // in the world test `world_point`, bodies under a screen layer `screen_point`.
  std::vector<PickHit> pick(Vec2 world_point, Vec2 screen_point) const;
  std::vector<PickHit> pick(Vec2 point) const { return pick(point, point); }
  // Keeps an object handed to signals (a pointer event, say) alive until the end of the
  // frame; returns its id.
  ObjectId keep_until_frame_end(std::unique_ptr<Object> o);

  size_t body_count() const { return bodies_.size(); }
  // The Box2D world itself, read-only: benchmarks copy its bodies for a bare baseline.
  const b2World* box2d() const { return b2_.get(); }

  // FrameHook.
  void physics_step(double dt) override;
  void end_of_step() override;
  void after_process(double dt) override;

 protected:
  void on_enter_tree() override;
  void on_exit_tree() override;

 private:
  friend class Body;
  friend class RigidBody;
  friend class Area;
  friend class PinJoint;
  friend class RayCast;
  class Callbacks;

  b2World* b2w() const { return b2_.get(); }
  void add_body(Body* b);
  void remove_body(Body* b);
  void add_joint(PinJoint* j);
  void remove_joint(PinJoint* j);
  void add_ray(RayCast* r);
  void remove_ray(RayCast* r);
  void request_sync(Body* b);
  void mark_contacts_changed(Body* b);
  void joint_needs_rebuild(PinJoint* j);

  void flush_pending();
  void watch(const Drawable* d);
  void unwatch(const Drawable* d);
  void check_watched();
  void sync_in(Body* b, double dt);
  void place(Body* b, const Transform2D& from, const Transform2D& to);
  void drive(Body* b, const Transform2D& from, const Transform2D& to, double dt);
  void write_back(Body* b);
  void deliver_reports();
  void deliver_for(Body* b);

  std::unique_ptr<b2World> b2_;
  std::unique_ptr<Callbacks> callbacks_;
  NodeTree* hooked_ = nullptr;
  Vec2 gravity_{0, 980};
  int velocity_iterations_ = 8, position_iterations_ = 3;
  double dt_ = 1.0 / 60.0;

  std::vector<Body*> bodies_;
  std::vector<ObjectId> rigid_ids_;  // the rigid ones among them, in the same order
  std::vector<uint8_t> sync_flags_;  // per body: compare its transform at the next step
  std::vector<Area*> areas_;
  std::vector<PinJoint*> joints_;
  std::vector<RayCast*> rays_;
  // Reused every step so a step allocates nothing once warmed up.
  std::vector<ObjectId> step_ids_;
  std::vector<ObjectId> pending_, pending_now_;
  std::vector<ObjectId> changed_, changed_now_;
  std::vector<ObjectId> driven_;
  // The drawable ancestors of the bodies, each once, with the pose last seen: one that moved
  // marks the bodies below it for the next sync (bodies mark themselves).
  struct Watched {
    const Drawable* node;
    Vec2 position;
    double rotation;
    Vec2 scale;
    int bodies;
  };
  std::vector<Watched> watched_;
  std::unordered_map<const Drawable*, size_t> watched_at_;
  bool joints_dirty_ = false;
  std::vector<std::unique_ptr<Object>> live_events_;
};

}  // namespace engine
