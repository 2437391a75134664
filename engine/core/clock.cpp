/*
 * Reads the system's clocks for RealClock: milliseconds count from its construction on the steady
 * clock, so changing the system time moves unix_time but not them.
 */
#include "engine/core/clock.h"

#include <chrono>

namespace engine {

namespace {
int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

RealClock::RealClock() : start_ns_(now_ns()) {}
uint64_t RealClock::ticks_msec() const {
  // Rounds down: 1,999,999 ns gives 1.
  return static_cast<uint64_t>((now_ns() - start_ns_) / 1000000);
}
double RealClock::unix_time() const {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace engine
