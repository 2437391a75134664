// Parsing a 1 MiB config text against only touching the same bytes (a copy and a scan for
// line ends), so the figure to watch is the ratio, not the absolute time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench_util.h"
#include "engine/io/config_file.h"

namespace {

// Map-like content: many small sections of numbers, texts, vectors and nested arrays.
const std::string& sample_text() {
  // The lambda runs once, on the first call, and the static keeps its result. Both benchmarks and
  // main therefore work on the same bytes, which the ratio depends on.
  static const std::string text = [] {
    engine::ConfigFile cfg;
    std::string out;
    // `out` is refreshed only at the last object of each 256, so the size test can end the loop
    // only there: the text holds 256, 512, 768 and so on sections and is at least 1 MiB. Calling
    // to_text for each object would write all earlier sections again every time.
    for (int obj = 0; out.size() < (size_t{1} << 20); ++obj) {
      std::string s = "obj_" + std::to_string(obj);
      cfg.set_value(s, "id", obj);
      cfg.set_value(s, "position", engine::Vec2(obj * 12.5, -obj * 3.25));
      cfg.set_value(s, "rotation", obj * 0.017453292519943295);
      cfg.set_value(s, "name", "Object \"" + std::to_string(obj) + "\" ünïcode");
      cfg.set_value(s, "modulate", engine::Color(1, 0.5, 0.25, 1));
      cfg.set_value(s, "update_objs",
                    engine::Value::array({engine::Value::array({"12", "14", engine::Value()}),
                                          engine::Value::array({1, 2.5, true})}));
      if (obj % 256 == 255) out = cfg.to_text();
    }
    return out;
  }();
  return text;
}

void BM_ReadBytes(benchmark::State& state) {
  const std::string& text = sample_text();
  for (auto _ : state) {
    // The copy is made afresh in each pass, so its allocation counts as part of touching the
    // bytes.
    std::string copy = text;
    benchmark::DoNotOptimize(std::count(copy.begin(), copy.end(), '\n'));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadBytes);

void BM_ParseConfig(benchmark::State& state) {
  const std::string& text = sample_text();
  for (auto _ : state) {
    // A new ConfigFile per pass keeps earlier sections out of the parse; building and destroying
    // it falls inside the timed loop.
    engine::ConfigFile cfg;
    if (!cfg.parse(text)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(cfg);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseConfig);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The library reports its benchmarks separately, so main times both jobs again to print their
  // ratio.
  const std::string& text = sample_text();
  double read = benchutil::seconds_per_run([&] {
    std::string copy = text;
    benchmark::DoNotOptimize(std::count(copy.begin(), copy.end(), '\n'));
  });
  double parse = benchutil::seconds_per_run([&] {
    engine::ConfigFile cfg;
    benchmark::DoNotOptimize(cfg.parse(text));
  });
  std::printf("config parse of %zu bytes: %.3f ms, reading them: %.3f ms, ratio %.1fx\n",
              text.size(), parse * 1e3, read * 1e3, parse / read);
  return 0;
}
