// What every collision object shares: filter bits, material, shapes, placement and the
// transform chain, its life in a world, and contacts.
#include "engine/physics/body.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/convex_split.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shapes.h"
#include "engine/physics/units.h"

namespace engine {

ENGINE_REGISTER_CLASS(Body);
ENGINE_REGISTER_CLASS(StaticBody);

namespace {

// No shape reaches Box2D thinner than this (pixels), nor a circle smaller than this radius.
constexpr double kMinExtent = 2.0;
constexpr double kMinRadius = 1.0;

// Widens a piece about its centre where it is thinner than kMinExtent along an axis.
void enforce_min_extent(std::vector<Vec2>& pts) {
  Vec2 lo = pts[0], hi = pts[0], c;
  for (Vec2 v : pts) {
    lo = {std::fmin(lo.x, v.x), std::fmin(lo.y, v.y)};
    hi = {std::fmax(hi.x, v.x), std::fmax(hi.y, v.y)};
    c += v;
  }
  c = c / static_cast<double>(pts.size());
  Vec2 size = hi - lo;
  double fx = size.x < kMinExtent ? kMinExtent / std::fmax(size.x, 1e-9) : 1;
  double fy = size.y < kMinExtent ? kMinExtent / std::fmax(size.y, 1e-9) : 1;
  if (fx == 1 && fy == 1) return;
  for (Vec2& v : pts) v = {c.x + (v.x - c.x) * fx, c.y + (v.y - c.y) * fy};
}

// Box2D falls back to a 1 m box (or asserts) on outlines it cannot hull; refuse those here:
// points closer than the linear slop are merged, and the hull must keep a real area.
bool make_polygon(const std::vector<Vec2>& px, b2PolygonShape& out) {
  std::vector<Vec2> m;
  const double weld = b2_linearSlop * phys::kPixelsPerMetre;
  for (Vec2 v : px) {
    bool near = false;
    for (Vec2 w : m) near = near || v.distance_to(w) < weld;
    if (!near) m.push_back(v);
  }
  if (m.size() < 3) return false;
  std::vector<Vec2> hull = phys::convex_hull(m);
  if (hull.size() < 3 || hull.size() > b2_maxPolygonVertices) return false;
  double area = 0;
  for (size_t i = 0; i < hull.size(); ++i) area += hull[i].cross(hull[(i + 1) % hull.size()]);
  if (area * 0.5 < 0.5) return false;  // below half a square pixel
  b2Vec2 v[b2_maxPolygonVertices];
  for (size_t i = 0; i < hull.size(); ++i) v[i] = phys::to_b2(hull[i]);
  out.Set(v, static_cast<int>(hull.size()));
  return true;
}

bool finite(double d) { return std::isfinite(d); }

}  // namespace

void Body::bind(ClassInfo& c) {
  PropertyInfo layer;
  layer.name = "collision_layer";
  layer.type = Type::Int;
  layer.get = [](const Object& o) { return Value(static_cast<const Body&>(o).collision_layer()); };
  layer.set = [](Object& o, const Value& v) {
    static_cast<Body&>(o).set_collision_layer(static_cast<uint32_t>(v.as_int()));
  };
  c.add_property(layer);
  PropertyInfo mask = layer;
  mask.name = "collision_mask";
  mask.get = [](const Object& o) { return Value(static_cast<const Body&>(o).collision_mask()); };
  mask.set = [](Object& o, const Value& v) {
    static_cast<Body&>(o).set_collision_mask(static_cast<uint32_t>(v.as_int()));
  };
  c.add_property(mask);
  c.prop("input_pickable", &Body::input_pickable, &Body::set_input_pickable);
  c.prop("friction", &Body::friction, &Body::set_friction);
  c.prop("bounce", &Body::bounce, &Body::set_bounce);
  c.add_signal("body_entered");
  c.add_signal("body_exited");
  c.add_signal("input_event");
}

Body::Body() = default;

Body::~Body() {
  // ~Node would send the exit callbacks only after this part is gone.
  if (world_) world_->remove_body(this);
  clear_collision_exceptions();
}

// ---- filter ---------------------------------------------------------------------------------

void Body::set_collision_layer(uint32_t layer) {
  if (layer == layer_) return;
  layer_ = layer;
  refilter();
}

void Body::set_collision_mask(uint32_t mask) {
  if (mask == mask_) return;
  mask_ = mask;
  refilter();
}

void Body::set_collision_layer_bit(int bit, bool on) {
  if (bit < 0 || bit >= 32) return;
  set_collision_layer(on ? layer_ | (1u << bit) : layer_ & ~(1u << bit));
}

void Body::set_collision_mask_bit(int bit, bool on) {
  if (bit < 0 || bit >= 32) return;
  set_collision_mask(on ? mask_ | (1u << bit) : mask_ & ~(1u << bit));
}

void Body::refilter() {
  for (Fixture& f : fixtures_) f.fixture->Refilter();
}

void Body::add_collision_exception(Body* other) {
  if (!other || other == this) return;
  if (!exceptions_.insert(other->id()).second) return;
  other->exceptions_.insert(id());
  refilter();
  other->refilter();
}

void Body::remove_collision_exception(Body* other) {
  if (!other || !exceptions_.erase(other->id())) return;
  other->exceptions_.erase(id());
  refilter();
  other->refilter();
}

void Body::clear_collision_exceptions() {
  if (exceptions_.empty()) return;
  auto ids = std::move(exceptions_);
  exceptions_.clear();
  for (ObjectId o : ids)
    if (Body* b = Object::get<Body>(o)) {
      b->exceptions_.erase(id());
      b->refilter();
    }
  refilter();
}

bool Body::has_collision_exception(const Body* other) const {
  return other && exceptions_.count(other->id()) > 0;
}

std::vector<Body*> Body::collision_exceptions() const {
  std::vector<Body*> out;
  for (ObjectId o : exceptions_)
    if (Body* b = Object::get<Body>(o)) out.push_back(b);
  std::sort(out.begin(), out.end(), [](Body* a, Body* b) { return a->id() < b->id(); });
  return out;
}

// ---- material -------------------------------------------------------------------------------

void Body::set_friction(double f) {
  if (!finite(f) || f < 0) {
    log_line("Body " + name() + ": refused friction " + std::to_string(f));
    return;
  }
  friction_ = f;
  for (Fixture& fx : fixtures_) fx.fixture->SetFriction(static_cast<float>(f));
  if (b2_)
    for (b2ContactEdge* e = b2_->GetContactList(); e; e = e->next) e->contact->ResetFriction();
}

void Body::set_bounce(double b) {
  if (!finite(b) || b < 0) {
    log_line("Body " + name() + ": refused bounce " + std::to_string(b));
    return;
  }
  bounce_ = b;
  for (Fixture& fx : fixtures_) fx.fixture->SetRestitution(static_cast<float>(b));
  if (b2_)
    for (b2ContactEdge* e = b2_->GetContactList(); e; e = e->next) e->contact->ResetRestitution();
}

// ---- shapes ---------------------------------------------------------------------------------

std::vector<CollisionShape*> Body::shapes() const {
  std::vector<CollisionShape*> out;
  for (Node* c : children())
    if (auto* s = dynamic_cast<CollisionShape*>(c)) out.push_back(s);
  return out;
}

void Body::shapes_changed() {
  shapes_dirty_ = true;
  request_sync();
}

void Body::on_child_changed() {
  // Sprites and labels come and go under bodies; only a change of shapes costs a rebuild.
  size_t i = 0;
  bool same = true;
  for (Node* c : children())
    if (auto* s = dynamic_cast<CollisionShape*>(c)) {
      if (i >= shape_nodes_.size() || shape_nodes_[i] != s) same = false;
      ++i;
    }
  if (!same || i != shape_nodes_.size()) shapes_changed();
}

void Body::build_fixtures() {
  if (!b2_) return;
  for (Fixture& f : fixtures_) b2_->DestroyFixture(f.fixture);
  fixtures_.clear();
  shape_nodes_.clear();
  // Box2D's frame is the body's position and angle; scale and skew go into the vertices.
  Transform2D g = global_now();
  Transform2D basis = g;
  basis.origin = {};
  fixture_basis_ = Transform2D(-phys::angle_of(g), {}) * basis;

  b2FixtureDef def;
  def.density = 1;  // the mass is set explicitly; density only shapes the inertia
  def.friction = static_cast<float>(friction_);
  def.restitution = static_cast<float>(bounce_);
  def.isSensor = is_sensor();
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  int index = -1;
  bool thin = false;
  for (Node* c : children()) {
    auto* s = dynamic_cast<CollisionShape*>(c);
    if (!s) continue;
    shape_nodes_.push_back(s);
    ++index;
    if (s->disabled()) continue;
    Transform2D m = fixture_basis_ * s->transform();
    double sx = m.x.length(), sy = m.y.length();
    // A zero scale leaves nothing to collide with: the shape is off until it grows back.
    if (sx < 1e-9 || sy < 1e-9 || std::fabs(m.determinant()) < 1e-12) continue;
    if (s->is_circle()) {
      if (s->circle_radius() <= 0) continue;
      b2CircleShape circle;
      circle.m_p = phys::to_b2(m.origin);
      circle.m_radius = phys::metres(std::fmax(s->circle_radius() * std::fmax(sx, sy), kMinRadius));
      def.shape = &circle;
      fixtures_.push_back({b2_->CreateFixture(&def), index});
      continue;
    }
    std::vector<Vec2> pts;
    for (const auto& piece : s->pieces()) {
      pts.clear();
      for (Vec2 v : piece) pts.push_back(m.xform(v));
      enforce_min_extent(pts);
      b2PolygonShape poly;
      if (!make_polygon(pts, poly)) {
        thin = true;
        continue;
      }
      def.shape = &poly;
      fixtures_.push_back({b2_->CreateFixture(&def), index});
    }
  }
  if (thin) log_line("Body " + name() + ": skipped a shape piece too thin to collide");
  after_fixtures();
}

// ---- placement ------------------------------------------------------------------------------

void Body::teleport(Vec2 global_position) {
  if (!finite(global_position.x) || !finite(global_position.y)) {
    log_line("Body " + name() + ": refused a teleport to a place that is not finite");
    return;
  }
  set_position(parent_global().affine_inverse().xform(global_position));
  mark_placement();
}

void Body::teleport(const Transform2D& global) {
  if (!finite(global.origin.x) || !finite(global.origin.y) || !finite(global.x.x) ||
      !finite(global.x.y) || !finite(global.y.x) || !finite(global.y.y)) {
    log_line("Body " + name() + ": refused a teleport to a place that is not finite");
    return;
  }
  set_transform(parent_global().affine_inverse() * global);
  mark_placement();
}

void Body::wake() {
  if (b2_ && b2_->GetType() != b2_staticBody) b2_->SetAwake(true);
}

void Body::needs_sync() {
  if (world_ && world_slot_ < world_->sync_flags_.size() && world_->bodies_[world_slot_] == this)
    world_->sync_flags_[world_slot_] = 1;
}

void Body::request_sync() {
  if (world_ && !sync_requested_) {
    sync_requested_ = true;
    world_->request_sync(this);
  }
}

// ---- transform chain ------------------------------------------------------------------------

void Body::rebuild_chain() {
  chain_.clear();
  screen_layer_ = false;
  bool collecting = !top_level();
  for (const Node* p = parent(); p; p = p->parent()) {
    if (is_coordinate_root(p)) {
      screen_layer_ = true;
      break;
    }
    auto* d = dynamic_cast<const Drawable*>(p);
    if (!d || !collecting) continue;
    chain_.push_back(d);
    if (d->top_level()) collecting = false;
  }
  // NaN never equals itself, so the first remember_poses takes every pose.
  poses_.assign(chain_.size() + 1, Pose{{NAN, NAN}, NAN, {NAN, NAN}});
  remember_poses();
}

Transform2D Body::parent_global() const {
  Transform2D t;
  for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) t = t * (*it)->transform();
  return t;
}

bool Body::poses_differ() const {
  if (!(poses_[0] == Pose{position(), rotation(), scale()})) return true;
  for (size_t i = 0; i < chain_.size(); ++i)
    if (!(poses_[i + 1] == Pose{chain_[i]->position(), chain_[i]->rotation(), chain_[i]->scale()}))
      return true;
  return false;
}

void Body::remember_poses() {
  poses_[0] = {position(), rotation(), scale()};
  bool chain_moved = false;
  for (size_t i = 0; i < chain_.size(); ++i) {
    Pose p{chain_[i]->position(), chain_[i]->rotation(), chain_[i]->scale()};
    if (!(poses_[i + 1] == p)) {
      poses_[i + 1] = p;
      chain_moved = true;
    }
  }
  // Ancestors rarely move: their product is kept rather than rebuilt every step.
  if (chain_moved || chain_.empty()) {
    parent_ = parent_global();
    parent_inv_ = parent_.affine_inverse();
  }
}

Transform2D Body::synced_global() const {
  const Pose& p = poses_[0];
  return parent_ * Transform2D::make(p.position, p.rotation, p.scale);
}

// ---- lifecycle ------------------------------------------------------------------------------

void Body::on_enter_tree() {
  rebuild_chain();
  if (PhysicsWorld* w = PhysicsWorld::of(this)) w->add_body(this);
}

void Body::on_exit_tree() {
  if (world_) world_->remove_body(this);
}

void Body::on_transform_changed() {
  // The world's own write-back is no move by code.
  if (!writing_back_) needs_sync();
}

void Body::create_b2() {
  b2BodyDef def;
  Kind k = kind();
  def.type = k == Kind::Dynamic     ? b2_dynamicBody
             : k == Kind::Kinematic ? b2_kinematicBody
                                    : b2_staticBody;
  Transform2D g = global_now();
  def.position = phys::to_b2(g.origin);
  def.angle = static_cast<float>(phys::angle_of(g));
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  fill_body_def(def);
  b2_ = world_->b2w()->CreateBody(&def);
  remember_poses();
  synced_x_ = b2_->GetPosition().x;
  synced_y_ = b2_->GetPosition().y;
  synced_angle_ = b2_->GetAngle();
  fresh_ = true;
  needs_sync();
  build_fixtures();
  shapes_dirty_ = false;
  resync_contacts();
}

void Body::destroy_b2() {
  if (!b2_) return;
  before_destroy();
  world_->b2w()->DestroyBody(b2_);  // ends its contacts: the others owe `exited` reports
  b2_ = nullptr;
  fixtures_.clear();
  clear_contacts();
}

// ---- contacts -------------------------------------------------------------------------------

void Body::contact_begin(Body* other) {
  for (Contact& c : contacts_)
    if (c.other == other->id()) {
      c.body = other;
      if (c.count++ == 0 && world_) world_->mark_contacts_changed(this);
      return;
    }
  contacts_.push_back({other->id(), other, 1, false});
  if (world_) world_->mark_contacts_changed(this);
}

void Body::contact_end(Body* other) {
  for (Contact& c : contacts_)
    if (c.other == other->id()) {
      if (c.count > 0 && --c.count == 0 && world_) world_->mark_contacts_changed(this);
      return;
    }
}

void Body::clear_contacts() {
  contacts_.clear();
  reported_count_ = 0;
}

void Body::resync_contacts() {
  clear_contacts();
  if (!b2_ || !monitors_contacts()) return;
  // A body in a pile touches a handful of others; room for them up front keeps the step
  // from allocating as neighbours come and go.
  contacts_.reserve(16);
  for (b2ContactEdge* e = b2_->GetContactList(); e; e = e->next) {
    b2Contact* c = e->contact;
    if (!c->IsTouching()) continue;
    b2Fixture* mine = c->GetFixtureA()->GetBody() == b2_ ? c->GetFixtureA() : c->GetFixtureB();
    b2Fixture* theirs = mine == c->GetFixtureA() ? c->GetFixtureB() : c->GetFixtureA();
    // Same rule as the contact listener: sensors see bodies, bodies do not see sensors.
    if (theirs->IsSensor() || mine->IsSensor() != is_sensor()) continue;
    contact_begin(reinterpret_cast<Body*>(theirs->GetUserData().pointer));
  }
}

std::vector<Body*> Body::reported_bodies() const {
  std::vector<Body*> out;
  for (const Contact& c : contacts_)
    if (c.reported)
      if (Body* b = Object::get<Body>(c.other)) out.push_back(b);
  return out;
}

// Reports are frequent; skip building arguments nobody listens to.
static bool listened(const Object& o, const char* signal) {
  for (const Connection& c : o.connections())
    if (c.signal == signal) return true;
  return false;
}

// Emits with the other body as the one argument, in a reused argument list while no report
// is already being emitted (a handler that makes another report gets a list of its own).
static void emit_report(Body& self, const char* signal, Body* other) {
  if (!listened(self, signal)) return;
  thread_local Args reused(1);
  thread_local bool busy = false;
  if (busy) {
    self.emit(signal, {Value(other)});
    return;
  }
  busy = true;
  reused[0] = Value(other);
  self.emit(signal, reused);
  reused[0] = Value();
  busy = false;
}

void Body::report_entered(Body* other) { emit_report(*this, "body_entered", other); }
void Body::report_exited(Body* other) { emit_report(*this, "body_exited", other); }

}  // namespace engine
