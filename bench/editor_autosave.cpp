// The autosave that ends every drag: `autosave(true)` of a 500-object track with counters and
// timers (the working copy set aside as the undo step, the new one written aside, flushed
// once and swapped in), against writing the same bytes into as many plain files. The flush
// to disk is timed apart, as one flush of those plain files, since it depends on the disk
// more than on the game.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/editor_kinds.h"
#include "bench_util.h"
#include "editor/track_editor.h"
#include "engine/core/node_tree.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "runtime/track_counter.h"
#include "runtime/track_timer.h"

namespace {

constexpr int kObjects = 500;
constexpr int kCounters = 10, kTimers = 10;
namespace fs = std::filesystem;

struct Fixture {
  std::string base;
  engine::NodeTree tree;
  game::TrackEditor* root = nullptr;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes of the working copy

  Fixture() {
    std::string tmpl = (fs::temp_directory_path() / "editor-autosave-XXXXXX").string();
    base = mkdtemp(tmpl.data()) ? tmpl : std::string();
    engine::Paths::set_roots(BENCH_DATA, base + "/user");
    root = new game::TrackEditor();
    tree.root()->add_child(root);
    tree.step(1);
    benchkinds::add_objects(*root, kObjects);
    for (int i = 0; i < kCounters; ++i) {
      auto* c = new game::TrackCounter();
      c->set_name("counter_" + std::to_string(i));
      c->counter_name = "Counter " + std::to_string(i);
      root->counters->add_child(c);
    }
    for (int i = 0; i < kTimers; ++i) {
      auto* t = new game::TrackTimer();
      t->set_name("timer_" + std::to_string(i));
      t->timer_name = "Timer " + std::to_string(i);
      root->timers->add_child(t);
    }
    root->counter_id_count = kCounters;
    root->timer_id_count = kTimers;
    tree.step(1);
    root->autosave(true);
    const std::string working = base + "/user/tracks/custom/-1";
    for (const std::string& f : engine::list_files(working)) {
      std::string bytes;
      engine::read_file(working + "/" + f, bytes);
      files.push_back({f, bytes});
    }
  }
  ~Fixture() {
    root->free_now();
    std::error_code ec;
    fs::remove_all(base, ec);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void autosave_once() { fixture().root->autosave(true); }

// The same bytes into as many files of a fresh folder, plainly (no temporary names, no flush).
void write_bytes_once() {
  Fixture& f = fixture();
  const std::string folder = f.base + "/plain";
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder);
  for (const auto& [name, bytes] : f.files) {
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

// One flush of the file system holding those files, as the folder swap makes it.
void flush_once() {
  const std::string folder = fixture().base + "/plain";
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}

void BM_AutosaveWithUndo(benchmark::State& state) {
  for (auto _ : state) autosave_once();
}
BENCHMARK(BM_AutosaveWithUndo)->Unit(benchmark::kMillisecond);

void BM_WriteSameBytes(benchmark::State& state) {
  for (auto _ : state) write_bytes_once();
}
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  fixture();  // building the track is not part of any figure
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  size_t bytes = 0;
  for (const auto& f : fixture().files) bytes += f.second.size();
  double save = benchutil::seconds_per_run(autosave_once, 3, 5);
  double plain = benchutil::seconds_per_run(write_bytes_once, 3, 5);
  double flush = benchutil::seconds_per_run(
                     [] {
                       write_bytes_once();
                       flush_once();
                     },
                     3, 5) -
                 plain;
  std::printf(
      "autosave(true) of %d objects, %d counters, %d timers (%zu files, %zu bytes): %.2f ms "
      "(goal 100 ms)\nthe same bytes into as many plain files: %.2f ms, ratio %.1fx\n"
      "one flush of those files to disk: %.2f ms; autosave without it: about %.2f ms\n",
      kObjects, kCounters, kTimers, fixture().files.size(), bytes, save * 1e3, plain * 1e3,
      save / plain, flush * 1e3, (save - flush) * 1e3);
  return 0;
}
