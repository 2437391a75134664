// The cost of tick update records in the game scene: 500 placed objects, each running a tick
// record every physics step (add 1 to one of ten counters, set its own velocity), against the
// same scene whose objects carry no records, in one run. Prints ms per step for both and what
// the records add per object and step, the figure to watch.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench_util.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/physics/shapes.h"
#include "engine/render/sprite.h"
#include "runtime/game_root.h"
#include "runtime/obj/placed_object.h"
#include "runtime/track_counter.h"

namespace {

constexpr int kObjects = 500;
constexpr int kCounters = 10;
constexpr int kStepsPerRun = 60;

// One tick record: counter `counter` += 1, then the object's own velocity set to zero.
void give_tick_record(game::PlacedObject* o, int counter) {
  using engine::Array;
  using engine::Value;
  Array objs{Value("counter_" + std::to_string(counter)), Value("Self")};
  Array atbs{Value::array({"counter_val", "counter_new_val", "counter_val_mode"}),
             Value::array({"velocity", "vel_vector", "randvel"})};
  Array vals{Value::array({true, 1, 0}), Value::array({true, engine::Vec2{0, 0}, false})};
  o->record.set_event(game::Event::Tick, objs, atbs, vals, 100);
}

// A game scene in play: the real root over no map folder, ten counters, and 500 weightless
// circles far enough apart never to touch, kept awake so both scenes step every body.
struct Scene {
  engine::NodeTree tree;
  game::MapEditor* root = nullptr;

  explicit Scene(bool records) {
    // The scene has no fonts or map folder here; the lines saying so are expected.
    engine::LogSink previous = engine::set_log_sink([](const std::string&) {});
    root = new game::MapEditor();
    root->map_folder = "/nonexistent/map";
    for (int c = 0; c < kCounters; ++c) {
      auto* k = new game::TrackCounter();
      k->set_name(std::to_string(c));
      root->counters->add_child(k);
    }
    for (int i = 0; i < kObjects; ++i) {
      auto* o = new game::PlacedObject();
      o->set_name(std::to_string(100 + i));
      o->set_position({double(i % 25) * 80, double(i / 25) * 80});
      o->body_mode = 2;  // rigid
      o->grav_strength = 0;
      o->set_can_sleep(false);
      auto* shape = new engine::CircleShape();
      shape->set_name("CollisionShape");
      shape->set_radius(20);
      auto* sprite = new engine::Sprite();
      sprite->set_name("Sprite");
      shape->add_child(sprite);
      o->add_child(shape);
      if (records) give_tick_record(o, i % kCounters);
      root->objects->add_child(o);
    }
    // Entering the tree loads (no map) and puts every object into play.
    tree.root()->add_child(root);
    tree.step(1);
    engine::set_log_sink(previous);
  }

  void run() { tree.step(kStepsPerRun); }
  int64_t ticks() const {
    int64_t sum = 0;
    for (engine::Node* n : root->counters->children())
      sum += static_cast<game::TrackCounter*>(n)->value.as_int();
    return sum;
  }
};

Scene& scene(bool records) {
  static Scene plain(false), with_records(true);
  return records ? with_records : plain;
}

void BM_StepWithoutRecords(benchmark::State& state) {
  for (auto _ : state) scene(false).tree.step(1);
}
BENCHMARK(BM_StepWithoutRecords)->Unit(benchmark::kMicrosecond);

void BM_StepWithTickRecords(benchmark::State& state) {
  for (auto _ : state) scene(true).tree.step(1);
}
BENCHMARK(BM_StepWithTickRecords)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  scene(false);  // building the scenes is not part of either figure
  int64_t before = scene(true).ticks();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  double plain = benchutil::seconds_per_run([] { scene(false).run(); }, 5, 3) / kStepsPerRun;
  double records = benchutil::seconds_per_run([] { scene(true).run(); }, 5, 3) / kStepsPerRun;
  // Every object adds one per step: a figure with records that did not run would mislead.
  if (scene(true).ticks() == before) {
    std::fprintf(stderr, "tick records did not run; no figure\n");
    return 1;
  }
  std::printf(
      "physics step of %d objects: %.3f ms without records, %.3f ms with a tick record each "
      "(%.2f us per object and step, ratio %.2fx)\n",
      kObjects, plain * 1e3, records * 1e3, (records - plain) / kObjects * 1e6, records / plain);
  return 0;
}
