/*
 * Turns a 64-bit state into a repeatable stream of 32-bit numbers, from which floats, ranges,
 * shuffles and picks are built. Seeds are given, read from std::random_device or, after
 * seed_randomize, drawn from one shared source; a replay then also depends on randomize being
 * called in the same order.
 */
#include "engine/core/random.h"

#include <memory>
#include <random>

namespace engine {

namespace {
std::unique_ptr<Random>& replay_source() {
  static std::unique_ptr<Random> r;
  return r;
}
}  // namespace

void Random::seed_randomize(uint64_t seed) {
  global_random();  // made first, so its own start draws nothing from the new source
  replay_source() = std::make_unique<Random>(seed);
  global_random().randomize();
}

void Random::set_seed(uint64_t seed) {
  seed_ = seed;
  state_ = 0;
  // An odd increment gives the state its full period: seed 5 gives 11.
  inc_ = (seed << 1u) | 1u;
  next_u32();
  state_ += seed ^ 0x9e3779b97f4a7c15ULL;
  next_u32();
}

void Random::randomize() {
  if (Random* src = replay_source().get()) {
    uint64_t hi = src->next_u32();
    set_seed((hi << 32) | src->next_u32());
    return;
  }
  std::random_device rd;
  set_seed((static_cast<uint64_t>(rd()) << 32) ^ rd());
}

uint32_t Random::next_u32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  // The mask turns a left shift of 32 into 0 when rot is 0; shifting by 32 would be undefined.
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

double Random::randf() {
  uint64_t hi = next_u32(), lo = next_u32();
  return static_cast<double>(((hi << 21) ^ lo) & ((1ULL << 53) - 1)) /
         static_cast<double>(1ULL << 53);
}

double Random::randf_range(double lo, double hi) { return lo + (hi - lo) * randf(); }

int64_t Random::randi_range(int64_t lo, int64_t hi) {
  if (hi < lo) std::swap(lo, hi);
  uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
  if (span == 0)
    return static_cast<int64_t>((static_cast<uint64_t>(next_u32()) << 32) | next_u32());
  // Rejection keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  // For a span of 6 the limit is 2^64 - 4, a multiple of 6.
  uint64_t r;
  do {
    r = (static_cast<uint64_t>(next_u32()) << 32) | next_u32();
  } while (r >= limit);
  return lo + static_cast<int64_t>(r % span);
}

void Random::shuffle(Array& a) {
  for (size_t i = a.size(); i > 1; --i) {
    // The range includes i - 1, so an element may stay where it is.
    size_t j = static_cast<size_t>(randi_range(0, static_cast<int64_t>(i) - 1));
    std::swap(a[i - 1], a[j]);
  }
}

Value Random::pick(const Array& a) {
  // Without this, randi_range(0, -1) would swap its bounds and could return -1.
  if (a.empty()) return {};
  return a[static_cast<size_t>(randi_range(0, static_cast<int64_t>(a.size()) - 1))];
}

Random& global_random() {
  static Random r = [] {
    Random x;
    x.randomize();
    return x;
  }();
  return r;
}

}  // namespace engine
