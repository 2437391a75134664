// 200 headless races in one process, cycling the five modes (5 marbles, 1 leg, 2 points
// rounds, 2 eliminations a round, 10 s clocks, seeded), each to its reward and the MENU that
// reloads the game scene, one frame in 30 drawn offscreen so the drawing caches take part.
// Every 20 races it prints the resident memory and the live object count after the return
// home. Healthy: the live count after every return equals that after race 1, and the memory
// at race 200 lies within 2 MiB of race 20.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_run.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/io/paths.h"
#include "engine/render/backend.h"
#include "engine/render/renderer.h"
#include "tests/race/race_cycle.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRaces = 200;
constexpr int kReportEvery = 20;
constexpr int kDrawEvery = 30;

double rss_mib() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

}  // namespace

int main() {
  const benchutil::Run bench_run("bench_race_soak");
  engine::Random::seed_randomize(7);
  engine::global_random().set_seed(7);

  engine::NodeTree tree;
  auto renderer =
      std::make_unique<engine::Renderer>(tree, engine::make_offscreen_backend(540, 960));
  renderer->set_draw_every_frame(false);
  if (!racecycle::open_game_scene(tree)) {
    std::printf("no game scene\n");
    return 1;
  }
  size_t live_after_first = 0;
  double rss_at_20 = 0, rss_at_200 = 0;
  bool live_steady = true;
  std::printf("%6s %6s %10s %12s\n", "race", "mode", "RSS MiB", "live objects");
  for (int race = 1; race <= kRaces; ++race) {
    racecycle::RaceSetup s;
    s.mode = 1 + (race - 1) % 5;
    s.marbles = 5;
    s.rounds = 2;
    s.elim_per_round = 2;
    s.seconds = 10;
    auto draw = [&](int frame) {
      if (frame % kDrawEvery == 0) renderer->draw();
    };
    if (!racecycle::run_race(tree, s, draw)) {
      std::printf("race %d (mode %lld) did not come back home\n", race,
                  static_cast<long long>(s.mode));
      return 1;
    }
    const size_t live = engine::Object::live_count();
    if (race == 1) live_after_first = live;
    live_steady = live_steady && live == live_after_first;
    if (race == kReportEvery) rss_at_20 = rss_mib();
    if (race == kRaces) rss_at_200 = rss_mib();
    if (race == 1 || race % kReportEvery == 0)
      std::printf("%6d %6lld %10.2f %12zu\n", race, static_cast<long long>(s.mode), rss_mib(),
                  live);
  }
  std::printf("live count after every return home equal to race 1's (%zu): %s\n", live_after_first,
              live_steady ? "yes" : "NO");
  std::printf("RSS race 20 -> 200: %.2f -> %.2f MiB (%+.2f MiB, goal within 2)\n", rss_at_20,
              rss_at_200, rss_at_200 - rss_at_20);
  return live_steady ? 0 : 2;
}
