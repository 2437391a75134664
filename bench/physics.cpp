// Our physics step against bare Box2D on the same bodies, in one run: 100 marbles (radius
// 30 px) falling through a funnel of 40 static and 10 kinematic rotating obstacles for 20
// simulated seconds. Prints ms per step for both, the ratio, and what our code allocated
// per step once warmed up.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/node_tree.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/shapes.h"

// Box2D allocates through malloc, so this counts only C++ allocations: ours.
// None is inlined, or the compiler pairs an inlined malloc or free with the other operator and
// warns of a mismatch.
static std::atomic<long> g_allocs{0};
[[gnu::noinline]] void* operator new(size_t n) {
  ++g_allocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using namespace engine;

constexpr int kSteps = 20 * 60;
constexpr int kWarmup = 60;
constexpr double kDt = 1.0 / 60.0;
constexpr double kRadius = 30;

struct Obstacle {
  enum Kind { Box, Circle } kind;
  Vec2 pos;
  double angle;
  Vec2 extents;  // half size for boxes, radius in x for circles
  bool kinematic;
};

// The course: funnel walls, a bin with a floor, pegs, and rotating bars.
std::vector<Obstacle> course() {
  std::vector<Obstacle> o;
  o.push_back({Obstacle::Box, {220, 1000}, 0.8, {480, 15}, false});
  o.push_back({Obstacle::Box, {860, 1000}, -0.8, {480, 15}, false});
  o.push_back({Obstacle::Box, {540, 3000}, 0, {560, 20}, false});
  o.push_back({Obstacle::Box, {-10, 2200}, 0, {20, 800}, false});
  o.push_back({Obstacle::Box, {1090, 2200}, 0, {20, 800}, false});
  for (int i = 0; static_cast<int>(o.size()) < 40; ++i) {
    int row = i / 7, col = i % 7;
    o.push_back({Obstacle::Circle, {120.0 + col * 140 + (row % 2) * 70, 1600.0 + row * 200}, 0,
                 {20, 20}, false});
  }
  for (int i = 0; i < 10; ++i)
    o.push_back({Obstacle::Box, {140.0 + (i % 5) * 200, 1500.0 + (i / 5) * 700}, 0.3 * i,
                 {80, 10}, true});
  return o;
}

Vec2 marble_start(int i) { return {190.0 + (i % 10) * 78, -700.0 + (i / 10) * 72}; }

double now_ms() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// ---- bare Box2D -----------------------------------------------------------------------------

b2Vec2 m(Vec2 p) { return {static_cast<float>(p.x / 100), static_cast<float>(p.y / 100)}; }

double run_bare() {
  b2World w(b2Vec2(0, 9.8f));
  for (const Obstacle& ob : course()) {
    b2BodyDef def;
    def.type = ob.kinematic ? b2_kinematicBody : b2_staticBody;
    def.position = m(ob.pos);
    def.angle = static_cast<float>(ob.angle);
    def.angularVelocity = ob.kinematic ? 2.0f : 0.0f;
    b2Body* b = w.CreateBody(&def);
    b2FixtureDef fd;
    fd.friction = 1;
    b2PolygonShape box;
    b2CircleShape circle;
    if (ob.kind == Obstacle::Box) {
      box.SetAsBox(static_cast<float>(ob.extents.x / 100), static_cast<float>(ob.extents.y / 100));
      fd.shape = &box;
    } else {
      circle.m_radius = static_cast<float>(ob.extents.x / 100);
      fd.shape = &circle;
    }
    b->CreateFixture(&fd);
  }
  for (int i = 0; i < 100; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = m(marble_start(i));
    b2Body* b = w.CreateBody(&def);
    b2CircleShape c;
    c.m_radius = static_cast<float>(kRadius / 100);
    b2FixtureDef fd;
    fd.shape = &c;
    fd.friction = 1;
    fd.density = static_cast<float>(1.0 / (b2_pi * c.m_radius * c.m_radius));  // mass 1
    b->CreateFixture(&fd);
  }
  for (int i = 0; i < kWarmup; ++i) w.Step(static_cast<float>(kDt), 8, 3);
  double t0 = now_ms();
  for (int i = 0; i < kSteps; ++i) w.Step(static_cast<float>(kDt), 8, 3);
  double ms = now_ms() - t0;
  benchmark::DoNotOptimize(w.GetBodyList()->GetPosition());
  return ms / kSteps;
}

// ---- our engine -----------------------------------------------------------------------------

struct Marble : RigidBody {
  long ticks = 0;
  void integrate_forces(BodyState& s) override {
    ++ticks;
    benchmark::DoNotOptimize(s.linear_velocity);
  }
};

struct EngineRun {
  double ms_per_step;
  double allocs_per_step;
  long reports;
};

EngineRun run_engine(bool handlers = true) {
  NodeTree tree;
  auto* scene = new Drawable();
  tree.set_current_scene(scene);
  auto* objects = new Drawable();
  objects->set_name("Objects");
  scene->add_child(objects);
  for (const Obstacle& ob : course()) {
    CollisionShape* shape;
    if (ob.kind == Obstacle::Box) {
      auto* r = new RectangleShape();
      r->set_extents(ob.extents);
      shape = r;
    } else {
      auto* c = new CircleShape();
      c->set_radius(ob.extents.x);
      shape = c;
    }
    Body* b;
    if (ob.kinematic) {
      auto* rb = new RigidBody();
      rb->set_mode(BodyMode::Kinematic);
      rb->set_angular_velocity(2);
      b = rb;
    } else {
      b = new StaticBody();
    }
    b->set_position(ob.pos);
    b->set_rotation(ob.angle);
    b->set_collision_layer(0);
    b->set_collision_mask(1);
    b->add_child(shape);
    objects->add_child(b);
  }
  long reports = 0;
  for (int i = 0; i < 100; ++i) {
    auto* mb = new Marble();
    auto* c = new CircleShape();
    c->set_radius(kRadius);
    mb->add_child(c);
    mb->set_position(marble_start(i));
    mb->set_contact_monitor(true);
    mb->set_contacts_reported(10);
    if (handlers) mb->connect("body_entered", [&reports](const Args&) { ++reports; });
    objects->add_child(mb);
  }
  PhysicsWorld* w = PhysicsWorld::of(scene);
  auto step = [w] {
    w->physics_step(kDt);
    w->end_of_step();
  };
  for (int i = 0; i < kWarmup; ++i) step();
  reports = 0;
  long a0 = g_allocs.load();
  double t0 = now_ms();
  for (int i = 0; i < kSteps; ++i) step();
  double ms = now_ms() - t0;
  long allocs = g_allocs.load() - a0;
  return {ms / kSteps, static_cast<double>(allocs) / kSteps, reports};
}

}  // namespace

int main() {
  // Alternate the two a few times and keep each one's best run.
  double bare = 1e9, ours = 1e9, allocs = 0;
  long reports = 0;
  for (int rep = 0; rep < 5; ++rep) {
    bare = std::min(bare, run_bare());
    EngineRun e = run_engine();
    if (e.ms_per_step < ours) {
      ours = e.ms_per_step;
      allocs = e.allocs_per_step;
      reports = e.reports;
    }
  }
  std::printf("physics: 100 marbles, 40 static + 10 kinematic obstacles, %d steps\n", kSteps);
  std::printf("  bare Box2D   %.4f ms/step\n", bare);
  std::printf("  engine       %.4f ms/step\n", ours);
  std::printf("  ratio        %.3f (goal <= 1.25)\n", ours / bare);
  std::printf("  engine allocations per step: %.2f with report handlers connected (%ld reports,"
              " %.2f per step), %.2f without\n",
              allocs, reports, static_cast<double>(reports) / kSteps,
              run_engine(false).allocs_per_step);
  return 0;
}
