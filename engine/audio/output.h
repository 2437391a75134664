#pragma once
// The one small table of operations every audio output provides, as rendering has for its
// back-ends: an SDL device whose callback pulls the mix, or the clock (silent), where the
// tree's clock moves voices on so positions, states and `finished` behave the same in
// headless runs and tests.
#include <functional>
#include <memory>

namespace engine {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual const char* name() const = 0;
  // True when the output pulls mixed frames on its own thread (a device); false when the
  // tree's clock has to move voices on.
  virtual bool pulls() const = 0;
  // Stops pulling: once it returns, no pull runs or starts. Call it without the mixer's lock,
  // since a running pull takes it.
  virtual void stop() {}
};

// Fills `frames` stereo float frames at the output's rate (overwrites).
using AudioPull = std::function<void(float* out, int frames)>;

// SDL's default device at `rate` stereo float frames, pulling `pull` from its own thread.
// Null (one log line) when there is no device.
std::unique_ptr<AudioOutput> make_device_output(int rate, AudioPull pull);
// No device: silent, and the tree's clock moves voices.
std::unique_ptr<AudioOutput> make_clock_output();

}  // namespace engine
