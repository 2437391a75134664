// A whole classic race as the game runs it headless: the built data, 20 marbles over tracks
// 0 to 2, seeded, from the start button to the results table. Prints simulated and wall
// seconds and their ratio, and as a baseline in the same run bare Box2D stepping a copy of
// the same bodies (taken when the marbles leave the mixer) for the same simulated time.
#include <box2d/box2d.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_run.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/core/random.h"
#include "engine/io/paths.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/rich_text.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"

namespace fs = std::filesystem;
namespace m = game::menu;

namespace {

constexpr int kMarbles = 20;
constexpr int kMaxFrames = 60 * 300;  // a race that never ends stops after 5 simulated minutes

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The game's collision rule (a layer bit of one in the mask of the other), over the bits the
// copied fixtures carry.
class LayerFilter : public b2ContactFilter {
 public:
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    if (fa->GetBody() == fb->GetBody() || (fa->IsSensor() && fb->IsSensor())) return false;
    const b2Filter& a = fa->GetFilterData();
    const b2Filter& b = fb->GetFilterData();
    return (a.categoryBits & b.maskBits) || (b.categoryBits & a.maskBits);
  }
};
LayerFilter g_filter;

// Every body of `from` with its fixtures, pose and motion, in a world of its own.
std::unique_ptr<b2World> copy_world(const b2World& from) {
  auto w = std::make_unique<b2World>(from.GetGravity());
  w->SetContactFilter(&g_filter);
  for (const b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
    b2BodyDef def;
    def.type = b->GetType();
    def.position = b->GetPosition();
    def.angle = b->GetAngle();
    def.linearVelocity = b->GetLinearVelocity();
    def.angularVelocity = b->GetAngularVelocity();
    def.linearDamping = b->GetLinearDamping();
    def.angularDamping = b->GetAngularDamping();
    def.gravityScale = b->GetGravityScale();
    def.awake = b->IsAwake();
    def.allowSleep = b->IsSleepingAllowed();
    def.enabled = b->IsEnabled();
    b2Body* c = w->CreateBody(&def);
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      b2FixtureDef fd;
      fd.shape = f->GetShape();
      fd.density = f->GetDensity();
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.isSensor = f->IsSensor();
      // The game keeps the bits on its body; 16 of them fit a fixture's filter.
      const auto* owner =
          reinterpret_cast<const engine::Body*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
      fd.filter.categoryBits = static_cast<uint16_t>(owner ? owner->collision_layer() : 1);
      fd.filter.maskBits = static_cast<uint16_t>(owner ? owner->collision_mask() : 1);
      c->CreateFixture(&fd);
    }
  }
  return w;
}

bool results_shown(game::MapEditor& root) {
  engine::Node* results = root.hud ? root.hud->find_child(m::kResults) : nullptr;
  auto* table = results ? results->find_child_of<engine::RichText>("RichTextLabel") : nullptr;
  return table && table->is_visible_in_tree();
}

}  // namespace

int main() {
  const benchutil::Run bench_run("bench_classic_race");
  engine::Random::seed_randomize(3);
  engine::global_random().set_seed(3);

  engine::NodeTree tree;
  game::Functions* f = benchutil::open_game_scene(tree);
  if (!f) return 1;
  game::MapEditor* root = f->game_root();
  tree.step(2);
  // The tracks menu as a player leaves it: 20 marbles, tracks 0 to 2.
  auto roster = root->category_slot(m::kSlotRoster);
  auto list = root->category_slot(m::kSlotMarbles);
  roster->clear();
  for (int i = 0; i < kMarbles; ++i)
    roster->push_back(
        engine::Value(engine::Array((*list)[static_cast<size_t>(i) % list->size()].items())));
  f->sel_tracks_ids =
      engine::Value::array({"default_track_0", "default_track_1", "default_track_2"});
  auto legs = root->category_slot(m::kSlotLegs);
  *legs = f->sel_tracks_ids.items();
  f->current_menu = 5;

  auto t0 = Clock::now();
  f->start_btn_clicked();
  int frames = 0, released_at = -1;
  std::unique_ptr<b2World> bare;
  engine::PhysicsWorld* world = nullptr;
  while (frames < kMaxFrames && !results_shown(*root)) {
    tree.step(1);
    ++frames;
    if (released_at < 0 && !f->mixing && !f->race_loading) {
      released_at = frames;
      world = engine::PhysicsWorld::of(root->objects, false);
      if (world && world->box2d()) bare = copy_world(*world->box2d());
    }
  }
  const double wall = since(t0);
  const double simulated = frames / 60.0;
  std::printf("classic race, %d marbles over tracks 0-2, %s\n", kMarbles,
              results_shown(*root) ? "to the results table" : "NO results table (stopped)");
  std::printf("  game:      %7.2f s simulated in %6.3f s wall: %7.1fx\n", simulated, wall,
              simulated / wall);
  if (bare && released_at >= 0) {
    const int steps = frames - released_at;
    auto b0 = Clock::now();
    const int vel = world->velocity_iterations(), pos = world->position_iterations();
    for (int i = 0; i < steps; ++i) bare->Step(1.0f / 60.0f, vel, pos);
    const double bwall = since(b0);
    std::printf(
        "  bare Box2D: %6.2f s simulated in %6.3f s wall: %7.1fx (%d bodies, from the "
        "release)\n",
        steps / 60.0, bwall, steps / 60.0 / bwall, bare->GetBodyCount());
  }
  return 0;
}
