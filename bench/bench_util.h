#pragma once
// The figure a benchmark prints beside Google Benchmark's table: seconds per run of `f`, the
// best of a few batches, so a baseline and its rival are measured the same way in one run.
#include <algorithm>
#include <chrono>

namespace benchutil {

template <class F>
double seconds_per_run(F f, int batches = 5, int runs = 10) {
  double best = 1e9;
  for (int batch = 0; batch < batches; ++batch) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
    best = std::min(best, s);
  }
  return best;
}

}  // namespace benchutil
