// The physics world over Box2D: bodies joining and leaving, the fixed step and the sync of
// transforms, contact reports, and picking by point.
#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/area.h"
#include "engine/physics/pin_joint.h"
#include "engine/physics/ray_cast.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/units.h"

namespace engine {

ENGINE_REGISTER_CLASS(PhysicsWorld);

namespace {
const char* const kWorldMeta = "_physics_world";

Body* body_of(b2Fixture* f) { return reinterpret_cast<Body*>(f->GetUserData().pointer); }

// The world keeps ids of bodies only, and ids are generation-checked: an id that still
// resolves is the same body, so no dynamic_cast is needed in the step.
Body* body_from(ObjectId id) { return static_cast<Body*>(Object::from_id(id)); }
}  // namespace

// Box2D's callbacks: the contact filter, contact begin/end (counted per body pair, reported
// after the step) and the notice that a joint went with one of its bodies.
class PhysicsWorld::Callbacks : public b2ContactFilter,
                                public b2ContactListener,
                                public b2DestructionListener {
 public:
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    Body* a = body_of(fa);
    Body* b = body_of(fb);
    if (a == b || (fa->IsSensor() && fb->IsSensor())) return false;
    if (!(a->layer_ & b->mask_) && !(b->layer_ & a->mask_)) return false;
    return a->exceptions_.empty() || !a->exceptions_.count(b->id());
  }

  void BeginContact(b2Contact* c) override { route(c, true); }
  void EndContact(b2Contact* c) override { route(c, false); }

  void SayGoodbye(b2Joint* j) override {
    auto* pin = reinterpret_cast<PinJoint*>(j->GetUserData().pointer);
    if (pin && pin->joint_ == j) {
      pin->joint_ = nullptr;
      pin->dirty_ = true;
    }
  }
  void SayGoodbye(b2Fixture*) override {}

 private:
  // Sensors see the bodies in them; bodies do not see sensors.
  static void route(b2Contact* c, bool begin) {
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    Body* a = body_of(fa);
    Body* b = body_of(fb);
    auto note = [begin](Body* self, Body* other) {
      if (begin)
        self->contact_begin(other);
      else
        self->contact_end(other);
    };
    if (fa->IsSensor()) {
      note(a, b);
    } else if (fb->IsSensor()) {
      note(b, a);
    } else {
      if (a->monitors_contacts()) note(a, b);
      if (b->monitors_contacts()) note(b, a);
    }
  }
};

void PhysicsWorld::bind(ClassInfo& c) {
  c.prop("gravity", &PhysicsWorld::gravity, &PhysicsWorld::set_gravity);
}

PhysicsWorld::PhysicsWorld()
    : b2_(std::make_unique<b2World>(b2Vec2(0, 0))), callbacks_(std::make_unique<Callbacks>()) {
  b2_->SetGravity(phys::to_b2(gravity_));
  b2_->SetContactFilter(callbacks_.get());
  b2_->SetContactListener(callbacks_.get());
  b2_->SetDestructionListener(callbacks_.get());
  set_meta("_internal", true);
}

PhysicsWorld::~PhysicsWorld() {
  if (hooked_) hooked_->remove_hook(this);
  // Whatever still points here outlives the Box2D world only as plain nodes.
  for (Body* b : bodies_) {
    b->b2_ = nullptr;
    b->fixtures_.clear();
    b->clear_contacts();
    b->world_ = nullptr;
  }
  for (PinJoint* j : joints_) {
    j->joint_ = nullptr;
    j->world_ = nullptr;
  }
  for (RayCast* r : rays_) r->world_ = nullptr;
}

PhysicsWorld* PhysicsWorld::of(const Node* n, bool create) {
  if (!n) return nullptr;
  for (const Node* p = n; p; p = p->parent())
    if (p->has_meta(kWorldMeta))
      if (auto* w = Object::get<PhysicsWorld>(p->get_meta(kWorldMeta).as_object_id())) return w;
  if (!create) return nullptr;
  // The scene: the child of the tree's root that holds `n` (or its topmost ancestor).
  Node* top = const_cast<Node*>(n);
  while (Node* p = top->parent()) {
    if (!p->parent() && p->is_inside_tree()) break;
    top = p;
  }
  auto* w = new PhysicsWorld();
  w->set_name("PhysicsWorld");
  top->set_meta(kWorldMeta, w->id());
  top->add_child(w);
  return w;
}

void PhysicsWorld::on_enter_tree() {
  hooked_ = tree();
  hooked_->add_hook(this);
}

void PhysicsWorld::on_exit_tree() {
  if (hooked_) hooked_->remove_hook(this);
  hooked_ = nullptr;
}

void PhysicsWorld::set_gravity(Vec2 g) {
  if (!phys::within(g, phys::kMaxMagnitude)) {
    log_line("PhysicsWorld: refused a gravity that is not finite or out of range");
    return;
  }
  gravity_ = g;
  b2_->SetGravity(phys::to_b2(g));
  for (Body* b : bodies_) b->wake();
}

void PhysicsWorld::set_velocity_iterations(int n) {
  if (n < 1 || n > 100) {
    log_line("PhysicsWorld: refused " + std::to_string(n) + " velocity iterations (1 to 100)");
    return;
  }
  velocity_iterations_ = n;
}

void PhysicsWorld::set_position_iterations(int n) {
  if (n < 1 || n > 100) {
    log_line("PhysicsWorld: refused " + std::to_string(n) + " position iterations (1 to 100)");
    return;
  }
  position_iterations_ = n;
}

// ---- membership -----------------------------------------------------------------------------

void PhysicsWorld::add_body(Body* b) {
  b->world_ = this;
  b->world_slot_ = bodies_.size();
  bodies_.push_back(b);
  sync_flags_.push_back(1);
  if (b->as_rigid()) rigid_ids_.push_back(b->id());
  // Each per-step list holds a body at most once; sized here, the step never grows them.
  if (step_ids_.capacity() < bodies_.size()) {
    size_t n = 2 * bodies_.size();
    for (auto* v : {&step_ids_, &pending_, &pending_now_, &changed_, &changed_now_, &driven_})
      v->reserve(n);
  }
  if (auto* a = dynamic_cast<Area*>(b)) areas_.push_back(a);
  for (const Drawable* d : b->chain_) watch(d);
  b->apply_pending_changes();
  b->create_b2();
  if (b->placement_ || b->sync_requested_) {
    b->sync_requested_ = false;
    request_sync(b);
  }
  // Joints waiting for this body can be made now.
  for (PinJoint* j : joints_)
    if (!j->joint_) joint_needs_rebuild(j);
}

void PhysicsWorld::remove_body(Body* b) {
  for (const Drawable* d : b->chain_) unwatch(d);
  b->destroy_b2();
  auto at = std::find(bodies_.begin(), bodies_.end(), b);
  if (at != bodies_.end()) {
    size_t i = static_cast<size_t>(at - bodies_.begin());
    bodies_.erase(at);
    sync_flags_.erase(sync_flags_.begin() + static_cast<long>(i));
    for (; i < bodies_.size(); ++i) bodies_[i]->world_slot_ = i;
  }
  rigid_ids_.erase(std::remove(rigid_ids_.begin(), rigid_ids_.end(), b->id()), rigid_ids_.end());
  areas_.erase(std::remove(areas_.begin(), areas_.end(), b), areas_.end());
  b->world_ = nullptr;
  b->sync_requested_ = false;
  b->contacts_changed_ = false;
}

void PhysicsWorld::add_joint(PinJoint* j) {
  j->world_ = this;
  joints_.push_back(j);
  joint_needs_rebuild(j);
}

void PhysicsWorld::remove_joint(PinJoint* j) {
  j->destroy();
  joints_.erase(std::remove(joints_.begin(), joints_.end(), j), joints_.end());
  j->world_ = nullptr;
}

void PhysicsWorld::add_ray(RayCast* r) {
  r->world_ = this;
  rays_.push_back(r);
}

void PhysicsWorld::remove_ray(RayCast* r) {
  rays_.erase(std::remove(rays_.begin(), rays_.end(), r), rays_.end());
  r->world_ = nullptr;
}

void PhysicsWorld::request_sync(Body* b) {
  b->sync_requested_ = true;
  pending_.push_back(b->id());
}

void PhysicsWorld::mark_contacts_changed(Body* b) {
  if (b->contacts_changed_) return;
  b->contacts_changed_ = true;
  changed_.push_back(b->id());
}

void PhysicsWorld::joint_needs_rebuild(PinJoint* j) {
  j->dirty_ = true;
  joints_dirty_ = true;
}

// ---- the step -------------------------------------------------------------------------------

void PhysicsWorld::flush_pending() {
  while (!pending_.empty()) {
    pending_now_.swap(pending_);
    pending_.clear();
    for (size_t k = 0; k < pending_now_.size(); ++k) {
      const ObjectId id = pending_now_[k];
      Body* b = body_from(id);
      if (!b || b->world_ != this || !b->sync_requested_) continue;
      b->sync_requested_ = false;
      b->apply_pending_changes();
      if (b->shapes_dirty_) {
        b->shapes_dirty_ = false;
        b->build_fixtures();
      }
      if (b->placement_) sync_in(b, dt_);  // also picks up a scale set with it
    }
    pending_now_.clear();
  }
  if (joints_dirty_) {
    joints_dirty_ = false;
    for (PinJoint* j : joints_)
      if (j->dirty_) j->rebuild();
  }
}

void PhysicsWorld::watch(const Drawable* d) {
  auto [it, added] = watched_at_.try_emplace(d, watched_.size());
  if (added) watched_.push_back({d, d->position(), d->rotation(), d->scale(), 0});
  ++watched_[it->second].bodies;
}

void PhysicsWorld::unwatch(const Drawable* d) {
  auto it = watched_at_.find(d);
  if (it == watched_at_.end()) return;
  size_t i = it->second;
  if (--watched_[i].bodies > 0) return;
  watched_at_.erase(it);
  if (i + 1 != watched_.size()) {
    watched_[i] = watched_.back();
    watched_at_[watched_[i].node] = i;
  }
  watched_.pop_back();
}

void PhysicsWorld::check_watched() {
  for (Watched& w : watched_) {
    const Drawable* d = w.node;
    if (d->position() == w.position && d->rotation() == w.rotation && d->scale() == w.scale)
      continue;
    w.position = d->position();
    w.rotation = d->rotation();
    w.scale = d->scale();
    for (size_t i = 0; i < bodies_.size(); ++i)
      if (!sync_flags_[i]) {
        const auto& chain = bodies_[i]->chain_;
        if (std::find(chain.begin(), chain.end(), d) != chain.end()) sync_flags_[i] = 1;
      }
  }
}

// `from` is where the node and Box2D last agreed, `to` where the node is now.
void PhysicsWorld::place(Body* b, const Transform2D& from, const Transform2D& to) {
  b->placement_ = false;
  b->fresh_ = false;
  double turn = phys::angle_diff(phys::angle_of(from), phys::angle_of(to));
  b->b2_->SetTransform(phys::to_b2(to.origin), b->synced_angle_ + static_cast<float>(turn));
  b->synced_x_ = b->b2_->GetPosition().x;
  b->synced_y_ = b->b2_->GetPosition().y;
  b->synced_angle_ = b->b2_->GetAngle();
  // Whatever rested on it, or is pinned to it, must notice that it moved: a static body
  // carries no island, so its partners would sleep on where they were left.
  b->wake();
  for (b2ContactEdge* e = b->b2_->GetContactList(); e; e = e->next) e->other->SetAwake(true);
  for (b2JointEdge* e = b->b2_->GetJointList(); e; e = e->next) e->other->SetAwake(true);
}

void PhysicsWorld::drive(Body* b, const Transform2D& from, const Transform2D& to, double dt) {
  auto* rb = b->as_rigid();
  Vec2 move = to.origin - from.origin;
  double turn = phys::angle_diff(phys::angle_of(from), phys::angle_of(to));
  b->driven_ = true;
  b->drove_linear_ = move.x != 0 || move.y != 0;
  b->drove_angular_ = turn != 0;
  Vec2 v = b->drove_linear_ ? move / dt : (rb ? rb->linear_velocity_ : Vec2{});
  double w = b->drove_angular_ ? turn / dt : (rb ? rb->angular_velocity_ : 0);
  b->b2_->SetLinearVelocity(phys::to_b2(v));
  b->b2_->SetAngularVelocity(static_cast<float>(w));
  b->b2_->SetAwake(true);
  driven_.push_back(b->id());
}

void PhysicsWorld::sync_in(Body* b, double dt) {
  if (!b->poses_differ() && !b->placement_ && !b->fresh_) return;
  Transform2D from = b->synced_global();
  b->remember_poses();
  Transform2D to = b->global_now();
  Transform2D basis = to;
  basis.origin = {};
  basis = Transform2D(-phys::angle_of(to), {}) * basis;
  if (!basis.x.is_equal_approx(b->fixture_basis_.x, 1e-9) ||
      !basis.y.is_equal_approx(b->fixture_basis_.y, 1e-9)) {
    b->build_fixtures();  // scaled by code or by an ancestor
    b->shapes_dirty_ = false;
  }
  double turn = phys::angle_diff(phys::angle_of(from), phys::angle_of(to));
  bool same = to.origin == from.origin && turn == 0;
  // Box2D caps a step's travel (2 m, a quarter turn); a larger jump could never be followed
  // by velocity, so it is a placement.
  bool too_far =
      (to.origin - from.origin).length() > 0.9 * b2_maxTranslation * phys::kPixelsPerMetre ||
      std::fabs(turn) > 0.9 * b2_maxRotation;
  if (b->placement_ || b->fresh_ || too_far || b->kind() != Body::Kind::Kinematic) {
    if (!same || b->placement_) place(b, from, to);
    b->fresh_ = false;
    b->placement_ = false;
  } else if (!same) {
    drive(b, from, to, dt);
  }
}

void PhysicsWorld::write_back(Body* b) {
  b2Vec2 p = b->b2_->GetPosition();
  float a = b->b2_->GetAngle();
  bool driven = b->driven_;
  b->driven_ = false;
  if (p.x == b->synced_x_ && p.y == b->synced_y_ && a == b->synced_angle_) return;
  b->writing_back_ = true;
  // A driven component is already where the code put it; keep its exact value.
  // A body that has flown beyond the placeable range keeps its last placed position rather
  // than logging a refusal every frame.
  Vec2 local = b->parent_inv_.xform(phys::from_b2(p));
  if (!(driven && b->drove_linear_) && phys::offset_ok(local)) b->Drawable::set_position(local);
  if (!(driven && b->drove_angular_)) {
    double turn = static_cast<double>(a) - b->synced_angle_;
    b->Drawable::set_rotation(b->rotation() + (b->parent_.determinant() < 0 ? -turn : turn));
  }
  b->writing_back_ = false;
  // Only the body's own pose moved; the chain's stays as remembered, so that an ancestor
  // moved meanwhile (by a hook) is still seen at the next sync.
  b->poses_[0] = {b->position(), b->rotation(), b->scale()};
  b->synced_x_ = p.x;
  b->synced_y_ = p.y;
  b->synced_angle_ = a;
}

void PhysicsWorld::physics_step(double dt) {
  dt_ = dt;
  flush_pending();
  // Only what moved by code is compared: resting and static bodies cost nothing here.
  check_watched();
  for (size_t i = 0; i < bodies_.size(); ++i)
    if (sync_flags_[i]) {
      sync_flags_[i] = 0;
      sync_in(bodies_[i], dt);
    }
  step_ids_.assign(rigid_ids_.begin(), rigid_ids_.end());
  for (Area* a : areas_) a->apply_gravity();
  // Hooks may add, remove or free bodies: walk the ids.
  for (size_t k = 0; k < step_ids_.size(); ++k) {
    const ObjectId id = step_ids_[k];
    Body* b = body_from(id);
    if (!b || b->world_ != this || !b->b2_) continue;
    static_cast<RigidBody*>(b)->pre_step(dt, gravity_);
  }

  b2_->Step(static_cast<float>(dt), velocity_iterations_, position_iterations_);

  for (size_t k = 0; k < driven_.size(); ++k) {
    const ObjectId id = driven_[k];
    Body* b = body_from(id);
    if (!b || !b->b2_) continue;
    auto* rb = b->as_rigid();
    b->b2_->SetLinearVelocity(phys::to_b2(rb ? rb->linear_velocity_ : Vec2{}));
    b->b2_->SetAngularVelocity(rb ? static_cast<float>(rb->angular_velocity_) : 0.f);
  }
  driven_.clear();
  for (Body* b : bodies_)
    if (b->b2_->GetType() != b2_staticBody) write_back(b);

  for (RayCast* r : rays_)
    if (r->enabled_) r->force_update();
  deliver_reports();
}

void PhysicsWorld::end_of_step() { flush_pending(); }

void PhysicsWorld::after_process(double) { live_events_.clear(); }

// ---- reports --------------------------------------------------------------------------------

void PhysicsWorld::deliver_reports() {
  // A handler may change more contacts (removing a body ends its contacts); those go out in
  // a further round of the same flush. Handlers may also add bodies, which can regrow these
  // lists: they are walked by index, never by iterator.
  for (int round = 0; round < 8 && !changed_.empty(); ++round) {
    changed_now_.swap(changed_);
    changed_.clear();
    for (size_t k = 0; k < changed_now_.size(); ++k) {
      const ObjectId id = changed_now_[k];
      Body* b = body_from(id);
      if (!b || b->world_ != this) continue;
      b->contacts_changed_ = false;
      deliver_for(b);
    }
    changed_now_.clear();
  }
}

void PhysicsWorld::deliver_for(Body* b) {
  ObjectId self = b->id();
  auto here = [&]() -> Body* {
    Body* me = body_from(self);
    return me && me->world_ == this ? me : nullptr;
  };
  // Exits first, so that the slots they free can take new bodies under the report cap.
  for (size_t i = 0; i < b->contacts_.size(); ++i) {
    Body::Contact& c = b->contacts_[i];
    if (c.count > 0 || !c.reported) continue;
    c.reported = false;
    --b->reported_count_;
    if (Body* other = body_from(c.other)) {
      b->report_exited(other);
      if (!(b = here())) return;
    }
  }
  int cap = b->monitors_contacts() ? b->report_cap() : 0;
  for (size_t i = 0; i < b->contacts_.size(); ++i) {
    Body::Contact& c = b->contacts_[i];
    if (c.count == 0 || c.reported || b->reported_count_ >= cap) continue;
    c.reported = true;
    ++b->reported_count_;
    b->report_entered(c.body);
    if (!(b = here())) return;
  }
  auto& v = b->contacts_;
  v.erase(std::remove_if(v.begin(), v.end(),
                         [](const Body::Contact& c) { return c.count == 0 && !c.reported; }),
          v.end());
}

// ---- picking --------------------------------------------------------------------------------

namespace {
// Pre-order position in the tree, for "later in tree order is on top".
size_t tree_order(const Node* n) {
  std::vector<const Node*> up;
  for (const Node* p = n; p; p = p->parent()) up.push_back(p);
  size_t order = 0;
  for (size_t i = up.size() - 1; i > 0; --i) {
    const Node* parent = up[i];
    const Node* child = up[i - 1];
    for (Node* sib : parent->children()) {
      if (sib == child) break;
      std::vector<Node*> sub;
      sib->collect(sub);
      order += sub.size();
    }
    ++order;
  }
  return order;
}
}  // namespace

std::vector<PickHit> PhysicsWorld::pick(Vec2 world_point, Vec2 screen_point) const {
  struct Query : b2QueryCallback {
    b2Vec2 point;
    bool screen;
    std::vector<PickHit>* out;
    Body* owner_of(b2Fixture* f, int& shape) {
      Body* b = body_of(f);
      for (const Body::Fixture& fx : b->fixtures_)
        if (fx.fixture == f) shape = fx.shape;
      return b;
    }
    bool ReportFixture(b2Fixture* f) override {
      int shape = -1;
      Body* b = owner_of(f, shape);
      if (b->in_screen_layer() != screen || !b->input_pickable() || !b->is_visible_in_tree())
        return true;
      if (!f->TestPoint(point)) return true;
      for (PickHit& h : *out)
        if (h.body == b) {
          h.shape = std::min(h.shape, shape);
          return true;
        }
      out->push_back({b, shape});
      return true;
    }
  };
  std::vector<PickHit> hits;
  for (bool screen : {true, false}) {
    Query q;
    q.point = phys::to_b2(screen ? screen_point : world_point);
    q.screen = screen;
    q.out = &hits;
    b2AABB box;
    box.lowerBound = q.point - b2Vec2(0.001f, 0.001f);
    box.upperBound = q.point + b2Vec2(0.001f, 0.001f);
    b2_->QueryAABB(&q, box);
  }
  struct Key {
    bool screen;
    int z;
    size_t order;
  };
  std::vector<std::pair<Key, PickHit>> keyed;
  for (const PickHit& h : hits)
    keyed.push_back({{h.body->in_screen_layer(), h.body->effective_z(), tree_order(h.body)}, h});
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.first.screen != b.first.screen) return a.first.screen;
    if (a.first.z != b.first.z) return a.first.z > b.first.z;
    return a.first.order > b.first.order;
  });
  hits.clear();
  for (auto& k : keyed) hits.push_back(k.second);
  return hits;
}

ObjectId PhysicsWorld::keep_until_frame_end(std::unique_ptr<Object> o) {
  live_events_.push_back(std::move(o));
  return live_events_.back()->id();
}

}  // namespace engine
