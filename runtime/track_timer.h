#pragma once
// Track timers: a countdown that fires its event on its timeout, optionally repeating, and the
// labels that show the time left.
#include <string>

#include "engine/core/timer.h"
#include "runtime/update_record.h"

namespace game {

class TrackTimer : public engine::Timer, public UpdateOwner {
  ENGINE_CLASS(TrackTimer, engine::Timer)
 public:
  TrackTimer();
  static void bind(engine::ClassInfo& c);

  std::string timer_name = "New Timer";
  double waittime = 3;  // used by auto-start and by a reset
  bool astart = false;  // started with `waittime` when the map is put into play
  engine::Value saved_id;
  UpdateRecord record{1};  // its one event (`Event::Tick`)
  engine::Value update_labels = engine::Array{};
  engine::Value update_backup = engine::Array{};
  engine::Value self_backup = engine::Array{};

  UpdateRecord& update_record() override { return record; }

  bool restart() const { return restart_; }
  void set_restart(bool r);

  // Starts with `seconds` as the current wait (a repeating timer keeps it). A wait of 0 or
  // less (or not a number) fires once on the next frame and does not repeat.
  void start_timer(double seconds);
  void start_timer() { start_timer(waittime); }
  // The timeout's work: fire the event, show the wait time outside play.
  void timeout();

  void on_physics_process(double dt) override;

 private:
  bool restart_ = false;
};

}  // namespace game
