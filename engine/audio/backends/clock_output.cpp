// The silent output: nothing is pulled, so the mixer's tree hooks move voices on the clock.
#include "engine/audio/output.h"

namespace engine {

namespace {

class ClockOutput : public AudioOutput {
 public:
  const char* name() const override { return "clock"; }
  bool pulls() const override { return false; }
};

}  // namespace

std::unique_ptr<AudioOutput> make_clock_output() { return std::make_unique<ClockOutput>(); }

}  // namespace engine
