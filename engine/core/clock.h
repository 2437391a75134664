#pragma once
#include <cstdint>

namespace engine {

// Monotonic milliseconds (durations) and wall-clock seconds since 1970 (dates).
class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t ticks_msec() const = 0;
  virtual double unix_time() const = 0;
  // Called once a frame with the frame's real duration; only virtual clocks use it.
  virtual void advance(double /*seconds*/) {}
};

class RealClock : public Clock {
 public:
  RealClock();
  uint64_t ticks_msec() const override;
  double unix_time() const override;

 private:
  int64_t start_ns_;
};

// Advances only by the frames run, so results do not depend on how fast a run goes.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(double unix_start = 1767225600.0) : unix_(unix_start) {}
  uint64_t ticks_msec() const override { return static_cast<uint64_t>(elapsed_ * 1000.0 + 1e-6); }
  double unix_time() const override { return unix_ + elapsed_; }
  void advance(double seconds) override { elapsed_ += seconds; }
  void set_unix_time(double t) { unix_ = t - elapsed_; }

 private:
  double elapsed_ = 0;
  double unix_;
};

}  // namespace engine
