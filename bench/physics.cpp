// Our physics step against bare Box2D on the same bodies, in one run: 100 marbles (radius
// 30 px) falling through a funnel of 40 static and 10 kinematic rotating obstacles. Two
// phases are timed apart: the fall (marbles awake) and, once they came to rest in the bin,
// the rest (marbles asleep, only the kinematic bars moving). Each is run through the world
// alone and through the tree as the game steps it. Prints ms per step, the ratios, and what
// our code allocated per step once warmed up.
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
    o.push_back({Obstacle::Circle,
                 {120.0 + col * 140 + (row % 2) * 70, 1600.0 + row * 200},
                 0,
                 {20, 20},
                 false});
  }
  for (int i = 0; i < 10; ++i)
    o.push_back(
        {Obstacle::Box, {140.0 + (i % 5) * 200, 1500.0 + (i / 5) * 700}, 0.3 * i, {80, 10}, true});
  return o;
}

Vec2 marble_start(int i) { return {190.0 + (i % 10) * 78, -700.0 + (i / 10) * 72}; }

double now_ms() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr int kWarmup = 60;
constexpr int kAwakeSteps = 5 * 60;    // the fall, timed
constexpr int kSettleSteps = 40 * 60;  // untimed, until the marbles rest
constexpr int kAsleepSteps = 10 * 60;  // the rest, timed

struct Phases {
  double awake_ms = 0, asleep_ms = 0;       // per step
  int awake_bodies = 0, asleep_bodies = 0;  // dynamic bodies awake at each phase's end
};

// Runs the phases with `step` and `awake` (how many marbles are awake).
template <class Step, class Awake>
Phases run_phases(Step step, Awake awake) {
  Phases p;
  for (int i = 0; i < kWarmup; ++i) step();
  double t0 = now_ms();
  for (int i = 0; i < kAwakeSteps; ++i) step();
  p.awake_ms = (now_ms() - t0) / kAwakeSteps;
  p.awake_bodies = awake();
  for (int i = 0; i < kSettleSteps; ++i) step();
  t0 = now_ms();
  for (int i = 0; i < kAsleepSteps; ++i) step();
  p.asleep_ms = (now_ms() - t0) / kAsleepSteps;
  p.asleep_bodies = awake();
  return p;
}

// ---- bare Box2D -----------------------------------------------------------------------------

b2Vec2 m(Vec2 p) { return {static_cast<float>(p.x / 100), static_cast<float>(p.y / 100)}; }

Phases run_bare() {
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
  return run_phases([&w] { w.Step(static_cast<float>(kDt), 8, 3); },
                    [&w] {
                      int n = 0;
                      for (b2Body* b = w.GetBodyList(); b; b = b->GetNext())
                        n += b->GetType() == b2_dynamicBody && b->IsAwake();
                      return n;
                    });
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
  Phases phases;
  double allocs_per_step;
  long reports;
};

// `through_tree`: a whole frame of the tree per step (node callbacks, the world as a frame
// hook, deferred calls, end-of-step changes, the process phase), as the game runs it.
EngineRun run_engine(bool through_tree, bool handlers = true) {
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
  std::vector<Marble*> marbles;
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
    marbles.push_back(mb);
  }
  PhysicsWorld* w = PhysicsWorld::of(scene);
  long steps = 0, a0 = 0;
  auto step = [&] {
    if (++steps == kWarmup + 1) {
      reports = 0;
      a0 = g_allocs.load();
    }
    if (through_tree) {
      tree.step(1);
    } else {
      w->physics_step(kDt);
      w->end_of_step();
    }
  };
  auto awake = [&marbles] {
    int n = 0;
    for (Marble* m : marbles) n += !m->sleeping();
    return n;
  };
  EngineRun e{run_phases(step, awake), 0, 0};
  long timed = steps - kWarmup;
  e.allocs_per_step = static_cast<double>(g_allocs.load() - a0) / static_cast<double>(timed);
  e.reports = reports;
  return e;
}

}  // namespace

int main() {
  // Alternate the runs a few times and keep each one's best phase.
  Phases bare{1e9, 1e9}, world{1e9, 1e9}, tree{1e9, 1e9};
  double allocs = 0, tree_allocs = 0;
  long reports = 0;
  auto keep = [](Phases& best, const Phases& p) {
    if (p.awake_ms < best.awake_ms) best.awake_ms = p.awake_ms, best.awake_bodies = p.awake_bodies;
    if (p.asleep_ms < best.asleep_ms)
      best.asleep_ms = p.asleep_ms, best.asleep_bodies = p.asleep_bodies;
  };
  for (int rep = 0; rep < 5; ++rep) {
    keep(bare, run_bare());
    EngineRun e = run_engine(false);
    keep(world, e.phases);
    allocs = e.allocs_per_step;
    reports = e.reports;
    EngineRun t = run_engine(true);
    keep(tree, t.phases);
    tree_allocs = t.allocs_per_step;
  }
  std::printf("physics: 100 marbles, 40 static + 10 kinematic obstacles\n");
  std::printf("  phase (steps)        awake (%d)            asleep (%d)\n", kAwakeSteps,
              kAsleepSteps);
  auto row = [&](const char* what, const Phases& p) {
    std::printf("  %-12s %9.4f ms/step %5.3f   %9.4f ms/step %5.3f   marbles awake %d / %d\n", what,
                p.awake_ms, p.awake_ms / bare.awake_ms, p.asleep_ms, p.asleep_ms / bare.asleep_ms,
                p.awake_bodies, p.asleep_bodies);
  };
  row("bare Box2D", bare);
  row("world step", world);
  row("tree frame", tree);
  std::printf("  (ratios against bare Box2D; goal <= 1.10 in both phases)\n");
  std::printf(
      "  engine allocations per step: %.2f with report handlers connected (%ld reports),"
      " %.2f without, %.2f per tree frame\n",
      allocs, reports, run_engine(false, false).allocs_per_step, tree_allocs);
  return 0;
}
