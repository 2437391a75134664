#pragma once
// Collision objects: the common base of rigid bodies, static bodies and areas.
//
// The node transform is the source of truth for placement by code. Each physics step the
// world compares the global transform of each body that may have moved (its own transform
// was set, or an ancestor's changed) with the one it last agreed on; a difference is a
// move by code and is handed to Box2D: as a velocity drive
// for kinematic bodies (they push what they touch on the way) and as a placement for every
// other kind. `teleport` is the explicit placement: the body is put there, nothing is pushed.
// After the step the world writes Box2D's result back into the node.
//
// A body keeps its own state (velocities, mode, exceptions, sleeping) while it is out of the
// tree, so taking it out and adding it back, or re-parenting it, loses nothing.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/render/drawable.h"

class b2Body;
class b2Fixture;
struct b2BodyDef;

namespace engine {

class CollisionShape;
class PhysicsWorld;

class Body : public Drawable {
  ENGINE_CLASS(Body, Drawable)
 public:
  Body();
  ~Body() override;
  static void bind(ClassInfo& c);

  // Collision filter: A and B collide when `A.layer & B.mask` or `B.layer & A.mask` is
  // non-zero, unless they are an exception pair. Changes re-filter existing contacts.
  uint32_t collision_layer() const { return layer_; }
  void set_collision_layer(uint32_t layer);
  uint32_t collision_mask() const { return mask_; }
  void set_collision_mask(uint32_t mask);
  bool collision_layer_bit(int bit) const { return bit >= 0 && bit < 32 && (layer_ >> bit) & 1u; }
  void set_collision_layer_bit(int bit, bool on);
  bool collision_mask_bit(int bit) const { return bit >= 0 && bit < 32 && (mask_ >> bit) & 1u; }
  void set_collision_mask_bit(int bit, bool on);

  // Collision exceptions are symmetric: adding B to A's adds A to B's.
  void add_collision_exception(Body* other);
  void remove_collision_exception(Body* other);
  void clear_collision_exceptions();
  bool has_collision_exception(const Body* other) const;  // constant time
  std::vector<Body*> collision_exceptions() const;

  // Pointer picking: pickable bodies get `input_event` (view, event, shape index).
  bool input_pickable() const { return pickable_; }
  void set_input_pickable(bool p) { pickable_ = p; }
  virtual void on_input_event(const Value& /*view*/, const InputEvent& /*e*/, int /*shape*/) {}

  // Surface material of every shape (friction mixes as the geometric mean, bounce as the
  // larger of the two).
  double friction() const { return friction_; }
  void set_friction(double f);
  double bounce() const { return bounce_; }
  void set_bounce(double b);

  // The shape children in child order; a shape's position here is its shape index.
  std::vector<CollisionShape*> shapes() const;
  // Called by shapes; the fixtures are rebuilt at the world's next sync point.
  void shapes_changed();

  // Puts the body at a global place without pushing anything on the way. The node moves
  // at once; the world follows at its next sync point. Wakes the body.
  void teleport(Vec2 global_position);
  void teleport(const Transform2D& global);

  // The world this body is in (null while out of the tree).
  PhysicsWorld* world() const { return world_; }
  // True under a screen layer: the body lives in the layer's coordinates.
  bool in_screen_layer() const { return screen_layer_; }

 protected:
  enum class Kind { Static, Kinematic, Dynamic };
  // What Box2D simulates this body as, right now.
  virtual Kind kind() const { return Kind::Static; }
  virtual bool is_sensor() const { return false; }
  // Whether contacts are tracked for reports, and how many bodies at most are reported.
  virtual bool monitors_contacts() const { return false; }
  virtual int report_cap() const { return 1 << 30; }
  virtual void fill_body_def(b2BodyDef& /*def*/) const {}
  virtual void after_fixtures() {}         // mass and the like, once fixtures exist
  virtual void before_destroy() {}         // read back what must outlive the Box2D body
  virtual void apply_pending_changes() {}  // mode changes and the like, at sync points
  // Reports, delivered after the step.
  virtual void report_entered(Body* other);
  virtual void report_exited(Body* other);
  virtual class RigidBody* as_rigid() { return nullptr; }
  // Re-reads touching contacts from Box2D (monitoring switched on while touching).
  void resync_contacts();
  void clear_contacts();

  // Asks the world to call apply_pending_changes (and rebuild what is marked) at its next
  // sync point: the end of the current physics tick, or the start of the next one.
  void request_sync();
  // Makes the next sync point place the body where its node is (nothing pushed).
  void mark_placement() {
    placement_ = true;
    needs_sync();
    request_sync();
  }
  b2Body* b2() const { return b2_; }
  // Wake-up for all kinds (static bodies ignore it).
  void wake();

  void on_enter_tree() override;
  void on_exit_tree() override;
  void on_child_changed() override;
  void on_transform_changed() override;

  // The bodies this one currently touches (or overlaps, for areas) and has reported.
  std::vector<Body*> reported_bodies() const;

 private:
  friend class PhysicsWorld;
  friend class RayCast;
  friend class Area;
  friend class PinJoint;
  struct Contact {
    ObjectId other;
    Body* body;     // valid while count > 0 (the other body is then in the world)
    int count;      // touching fixture pairs
    bool reported;  // `entered` went out, `exited` is owed when the count drops to 0
  };
  struct Fixture {
    b2Fixture* fixture;
    int shape;
  };

  void create_b2();
  void destroy_b2();
  void build_fixtures();
  void refilter();
  Transform2D parent_global() const;  // through the ancestor chain, as it is now
  Transform2D global_now() const { return parent_global() * transform(); }
  // The global transform the node and Box2D last agreed on, from the remembered poses.
  Transform2D synced_global() const;
  void rebuild_chain();
  // The next step compares this body's transform (moved by code, placed, or new).
  void needs_sync();
  bool poses_differ() const;  // the body's or an ancestor's local transform moved
  void remember_poses();
  void contact_begin(Body* other);
  void contact_end(Body* other);

  struct Pose {
    Vec2 position;
    double rotation;
    Vec2 scale;
    bool operator==(const Pose& o) const {
      return position == o.position && rotation == o.rotation && scale == o.scale;
    }
  };

  uint32_t layer_ = 1, mask_ = 1;
  bool pickable_ = false;
  double friction_ = 1, bounce_ = 0;
  std::vector<const CollisionShape*> shape_nodes_;  // shapes the fixtures were built from
  std::unordered_set<ObjectId> exceptions_;

  // World state (valid while in a world).
  PhysicsWorld* world_ = nullptr;
  b2Body* b2_ = nullptr;
  std::vector<Fixture> fixtures_;
  std::vector<const Drawable*> chain_;  // drawable ancestors, nearest first, up to the layer
  std::vector<Pose> poses_;             // this body's, then the chain's, as last seen
  bool screen_layer_ = false;
  Transform2D parent_, parent_inv_;  // the chain's global transform at the remembered poses
  Transform2D fixture_basis_;        // scale and skew the fixtures were built with
  float synced_x_ = 0, synced_y_ = 0, synced_angle_ = 0;  // Box2D's side of `synced_`
  bool fresh_ = true;       // no step has run since the Box2D body was made
  size_t world_slot_ = 0;   // position in the world's body list
  bool placement_ = false;  // a teleport waits for the next sync point
  bool shapes_dirty_ = false;
  bool sync_requested_ = false;
  bool driven_ = false;  // velocity drive active for the current step
  bool drove_linear_ = false, drove_angular_ = false;
  bool writing_back_ = false;
  bool contacts_changed_ = false;
  std::vector<Contact> contacts_;
  int reported_count_ = 0;
};

// Anchors and walls: never moved by the simulation, only placed by code.
class StaticBody : public Body {
  ENGINE_CLASS(StaticBody, Body)
 public:
  static void bind(ClassInfo&) {}
};

}  // namespace engine
