#pragma once
#include <cstdint>

#include "engine/core/value.h"

namespace engine {

// A small seedable generator (PCG32), the same sequence on every machine for a seed.
class Random {
 public:
  explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { set_seed(seed); }
  void set_seed(uint64_t seed);
  uint64_t seed() const { return seed_; }
  void randomize();  // seeds from entropy, or from the replay source when one is set
  // From now on every randomize() (and the process-wide generator) draws its seed from one
  // source seeded with `seed`, so a whole run replays alike.
  static void seed_randomize(uint64_t seed);
  uint32_t next_u32();
  double randf();                               // [0, 1)
  double randf_range(double lo, double hi);     // [lo, hi]
  int64_t randi_range(int64_t lo, int64_t hi);  // inclusive at both ends
  void shuffle(Array& a);
  Value pick(const Array& a);  // nil for an empty array

 private:
  uint64_t state_ = 0, inc_ = 0, seed_ = 0;
};

// The process-wide generator (picks among lists, random gravity direction).
Random& global_random();

}  // namespace engine
