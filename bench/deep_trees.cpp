// Deep trees: a saved scene that is one deep chain (cut at the nesting cap on load), and a
// chain built in memory, entered into a tree and freed. Each runs at two depths a tenth apart;
// the times should stay near a tenth apart too, not a hundredth.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/config_file.h"
#include "engine/io/scene_codec.h"
#include "engine/render/drawable.h"

namespace {

std::string chain_text(int depth) {
  std::string s = "[scene]\nformat = 1\nnodes = " + std::to_string(depth) + "\n";
  for (int i = 0; i < depth; ++i) {
    s += "[node." + std::to_string(i) + "]\n_kind = \"Drawable\"\n";
    if (i > 0) s += "_parent = " + std::to_string(i - 1) + "\n";
  }
  return s;
}

void BM_UnpackDeepChain(benchmark::State& state) {
  engine::ConfigFile cf;
  cf.parse(chain_text(static_cast<int>(state.range(0))));
  engine::LogSink old = engine::set_log_sink([](const std::string&) {});
  for (auto _ : state) {
    engine::Node* n = engine::SceneCodec::unpack(cf);
    benchmark::DoNotOptimize(n);
    if (n) n->free_now();
  }
  engine::set_log_sink(old);
}
BENCHMARK(BM_UnpackDeepChain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_EnterAndFreeDeepChain(benchmark::State& state) {
  engine::NodeTree tree;
  for (auto _ : state) {
    auto* top = new engine::Node();
    engine::Node* end = top;
    for (int64_t i = 0; i < state.range(0); ++i) {
      auto* n = new engine::Node();
      end->add_child(n);
      end = n;
    }
    tree.root()->add_child(top);
    top->free_now();
  }
}
BENCHMARK(BM_EnterAndFreeDeepChain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
