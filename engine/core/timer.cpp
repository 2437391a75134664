/*
 * Counts a wait time down by the frame delta and emits timeout when it runs out, once or
 * repeatedly, with the same controls bound by name for dynamic callers.
 */
#include "engine/core/timer.h"

namespace engine {

ENGINE_REGISTER_CLASS(Timer);

void Timer::bind(ClassInfo& c) {
  c.prop("wait_time", &Timer::wait_time);
  c.prop("one_shot", &Timer::one_shot);
  c.prop("autostart", &Timer::autostart);
  c.prop("paused", &Timer::is_paused, &Timer::set_paused);
  c.method<Timer>("start", [](Timer& t, const Args& a) {
    t.start(a.empty() ? -1 : a[0].as_real(-1));
    return Value();
  });
  c.method<Timer>("stop", [](Timer& t, const Args&) {
    t.stop();
    return Value();
  });
  c.method<Timer>("is_stopped", [](Timer& t, const Args&) { return Value(t.is_stopped()); });
  c.method<Timer>("get_time_left", [](Timer& t, const Args&) { return Value(t.time_left()); });
  c.add_signal("timeout");
}

Timer::Timer() { set_processing(true); }

void Timer::start(double t) {
  if (t > 0) wait_time = t;
  time_left_ = wait_time;
  stopped_ = false;
}

void Timer::stop() {
  stopped_ = true;
  time_left_ = 0;
}

void Timer::on_ready() {
  if (autostart) start();
}

void Timer::on_process(double dt) {
  if (stopped_ || paused_) return;
  time_left_ -= dt;
  // The tolerance absorbs rounding: ten steps of 0.1 taken from 1.0 leave about 1.4e-16, which
  // must count as done.
  if (time_left_ > 1e-9) return;
  if (one_shot) {
    stop();
  } else {
    // Adding keeps the overshoot, so a wait of 1.0 overrun by 0.25 restarts at 0.75.
    time_left_ += wait_time;
    if (time_left_ <= 0) time_left_ = wait_time;
  }
  // Emitted last, so a handler's own start or stop call is not overwritten here.
  emit("timeout");
}

}  // namespace engine
