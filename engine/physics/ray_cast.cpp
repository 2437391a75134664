/*
 * Casts a segment through the Box2D world and keeps the nearest accepted hit as a body id, shape
 * index, global point and normal. force_update() clears the hit flag, body and shape first, then
 * fills them in again if something is struck. The point and normal keep their old values after a
 * miss, so they mean something only while is_colliding() is true.
 */
#include "engine/physics/ray_cast.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/units.h"

namespace engine {

ENGINE_REGISTER_CLASS(RayCast);

void RayCast::bind(ClassInfo& c) {
  c.prop("enabled", &RayCast::enabled, &RayCast::set_enabled);
  c.prop("cast_to", &RayCast::cast_to, &RayCast::set_cast_to);
  PropertyInfo mask;
  mask.name = "collision_mask";
  mask.type = Type::Int;
  mask.get = [](const Object& o) { return Value(static_cast<const RayCast&>(o).collision_mask()); };
  // Narrowed to 32 bits, so -1 sets every mask bit.
  mask.set = [](Object& o, const Value& v) {
    static_cast<RayCast&>(o).set_collision_mask(static_cast<uint32_t>(v.as_int()));
  };
  c.add_property(mask);
}

RayCast::~RayCast() {
  if (world_) world_->remove_ray(this);
}

void RayCast::set_cast_to(Vec2 v) {
  if (!phys::offset_ok(v)) {
    log_line("RayCast " + name() + ": refused a cast vector that is not finite or out of range");
    return;
  }
  cast_to_ = v;
}

void RayCast::add_exception(const Body* b) {
  if (b) exceptions_.insert(b->id());
}
void RayCast::remove_exception(const Body* b) {
  if (b) exceptions_.erase(b->id());
}
bool RayCast::has_exception(const Body* b) const { return b && exceptions_.count(b->id()) > 0; }

// Looked up by id, so no pointer to a since freed body is kept.
Body* RayCast::collider() const { return colliding_ ? Object::get<Body>(collider_) : nullptr; }

void RayCast::on_enter_tree() {
  if (PhysicsWorld* w = PhysicsWorld::of(this)) w->add_ray(this);
}

void RayCast::on_exit_tree() {
  if (world_) world_->remove_ray(this);
  colliding_ = false;
}

void RayCast::force_update() {
  colliding_ = false;
  collider_ = {};
  shape_ = -1;
  if (!world_) return;
  Transform2D g = global_transform();
  b2Vec2 from = phys::to_b2(g.origin);
  b2Vec2 to = phys::to_b2(g.xform(cast_to_));
  // Box2D asserts on a ray of zero length.
  if ((to - from).LengthSquared() <= 0) return;

  struct Closest : b2RayCastCallback {
    const RayCast* ray;
    b2Fixture* hit = nullptr;
    b2Vec2 point, normal;
    // Fixtures arrive in no set order. Returning -1 skips one; returning the fraction shortens the
    // ray to it, so the last accepted hit is the nearest: after one at 0.6, one at 0.8 is out of
    // reach and one at 0.3 replaces it.
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
      if (f->IsSensor()) return -1;
      auto* b = reinterpret_cast<Body*>(f->GetUserData().pointer);
      if (!(ray->mask_ & b->collision_layer()) && !(ray->mask_ & b->collision_mask())) return -1;
      if (!ray->exceptions_.empty() && ray->exceptions_.count(b->id())) return -1;
      hit = f;
      point = p;
      normal = n;
      return fraction;
    }
  } cb;
  cb.ray = this;
  world_->b2w()->RayCast(&cb, from, to);
  if (!cb.hit) return;
  auto* b = reinterpret_cast<Body*>(cb.hit->GetUserData().pointer);
  colliding_ = true;
  collider_ = b->id();
  for (const Body::Fixture& f : b->fixtures_)
    if (f.fixture == cb.hit) shape_ = f.shape;
  point_ = phys::from_b2(cb.point);
  // A direction, so unlike the point it is not scaled to pixels.
  normal_ = {cb.normal.x, cb.normal.y};
}

}  // namespace engine
