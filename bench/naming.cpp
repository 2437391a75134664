// Adding many same-named siblings (the shop's marble buttons, a 100-marble spawn): each
// taken name gets the next free suffix. Prints ms per batch and per 1000 siblings, so a
// cost that grows faster than the count shows at once.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_util.h"
#include "engine/core/node.h"

int main() {
  std::printf("naming: adding N siblings that all ask for the same name\n");
  for (int n : {100, 1000, 5000}) {
    double s = benchutil::seconds_per_run(
        [n] {
          engine::Node parent;
          for (int i = 0; i < n; ++i) {
            auto* k = new engine::Node();
            k->set_name("Marble");
            parent.add_child(k);
          }
          benchmark::DoNotOptimize(parent.child(static_cast<size_t>(n - 1))->name());
        },
        3, n >= 5000 ? 1 : 3);
    std::printf("  %5d siblings: %10.3f ms  (%.3f ms per 1000)\n", n, s * 1e3, s * 1e6 / n);
  }
  return 0;
}
