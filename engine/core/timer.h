#pragma once
#include "engine/core/node.h"

namespace engine {

// Counts down in process time (scaled, pausable) and emits `timeout`.
class Timer : public Node {
  ENGINE_CLASS(Timer, Node)
 public:
  Timer();
  static void bind(ClassInfo& c);

  double wait_time = 1.0;
  bool one_shot = false;
  bool autostart = false;

  // A positive `t` becomes the new wait time.
  void start(double t = -1);
  void stop();
  bool is_stopped() const { return stopped_; }
  void set_paused(bool p) { paused_ = p; }
  bool is_paused() const { return paused_; }
  double time_left() const { return stopped_ ? 0 : time_left_; }

  void on_ready() override;
  void on_process(double dt) override;

 private:
  double time_left_ = 0;
  bool stopped_ = true;
  bool paused_ = false;
};

}  // namespace engine
