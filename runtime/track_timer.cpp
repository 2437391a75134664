/*
 * Runs a countdown that fires one event at its end and mirrors the time on linked labels.
 * start_timer sets the wait and one_shot, the base timer counts and emits `timeout`, and the
 * handler connected in the constructor fires the event. In play the physics step writes the time
 * left; outside play a timeout puts `waittime` on the labels.
 */
#include "runtime/track_timer.h"

#include <cmath>

#include "runtime/obj/props.h"
#include "runtime/scene_root.h"
#include "runtime/text_format.h"
#include "runtime/track_counter.h"

namespace game {

ENGINE_REGISTER_CLASS(TrackTimer);

namespace {
// A wait this short runs out on the next frame.
constexpr double kNextFrame = 1e-6;
}  // namespace

void TrackTimer::bind(engine::ClassInfo& c) {
  using T = TrackTimer;
  using engine::PropKind;
  using engine::Type;
  c.prop("timer_name", &T::timer_name);
  c.prop("waittime", &T::waittime);
  c.prop("astart", &T::astart);
  c.prop("restart", &T::restart, &T::set_restart);
  c.prop("saved_id", &T::saved_id, PropKind::Nullable, Type::String);
  UpdateRecord::bind(c, &T::record);
  c.prop("update_labels", &T::update_labels);
  c.prop("update_backup", &T::update_backup);
  transient(c, "update_backup");
  c.prop("self_backup", &T::self_backup);
  transient(c, "self_backup");
  // Replaces the engine timer's start by name, so updates get the zero-wait rule too.
  c.method<T>("start", [](T& t, const engine::Args& a) {
    // No argument reuses the current wait_time, whereas the C++ overload without one takes
    // `waittime`.
    if (a.empty())
      t.start_timer(t.wait_time);
    else
      t.start_timer(a[0].as_real(0));
    return engine::Value();
  });
  c.method<T>("timeout", [](T& t, const engine::Args&) {
    t.timeout();
    return engine::Value();
  });
}

TrackTimer::TrackTimer() {
  one_shot = true;
  set_physics_processing(true);
  connect(
      "timeout", [this](const engine::Args&) { timeout(); }, 0, id());
}

void TrackTimer::set_restart(bool r) {
  restart_ = r;
  one_shot = !r;
}

void TrackTimer::start_timer(double seconds) {
  // Written as a negation so that NaN, for which `> 0` is false, lands here too.
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    // A zero period would fire every frame for ever: fire once, then stop.
    one_shot = true;
    Timer::start(kNextFrame);
    return;
  }
  // Set anew here, since an earlier zero wait may have left it true.
  one_shot = !restart_;
  Timer::start(seconds);
}

void TrackTimer::timeout() {
  SceneRoot* r = scene_root_of(this);
  if (record.rate(Event::Tick) > 0 && r) r->check_update_on_event(Event::Tick, this, nullptr);
  if (r && !r->playing()) show_on_labels(update_labels, number_text(waittime));
  // A zero wait forced one_shot on; this puts back what restart_ asks for.
  if (wait_time <= kNextFrame) one_shot = !restart_;
}

void TrackTimer::on_physics_process(double) {
  if (is_stopped() || update_labels.size() == 0) return;
  SceneRoot* r = scene_root_of(this);
  if (!r || !r->playing()) return;
  show_on_labels(update_labels, hundredths_text(time_left()));
}

}  // namespace game
