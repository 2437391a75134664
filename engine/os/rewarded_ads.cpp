/*
 * Gives the game a rewarded-ad interface and plays the whole cycle locally with timers. A load
 * passes from load_rewarded through the tree's timer to a loaded or failed signal; a show then
 * counts down in on_process until the reward is earned, and close_ad ends it. The state flags are
 * updated before the matching signal goes out, so a handler can make the next call at once.
 */
#include "engine/os/rewarded_ads.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"

namespace engine {

ENGINE_REGISTER_CLASS(LocalRewardedAds);

void RewardedAds::bind(ClassInfo& c) {
  // The member pointers name virtual methods, so a bound call runs the concrete class's override.
  auto call = [&c](const char* name, void (RewardedAds::*fn)()) {
    c.method<RewardedAds>(name, [fn](RewardedAds& a, const Args&) {
      (a.*fn)();
      return Value();
    });
  };
  call("initialize", &RewardedAds::initialize);
  call("request_consent", &RewardedAds::request_consent);
  call("reset_consent", &RewardedAds::reset_consent);
  call("load_rewarded", &RewardedAds::load_rewarded);
  call("show_rewarded", &RewardedAds::show_rewarded);
  c.method<RewardedAds>("is_initialized",
                        [](RewardedAds& a, const Args&) { return Value(a.is_initialized()); });
  c.method<RewardedAds>("is_rewarded_loaded",
                        [](RewardedAds& a, const Args&) { return Value(a.is_rewarded_loaded()); });
  c.method<RewardedAds>("get_high_floor_unit",
                        [](RewardedAds& a, const Args&) { return Value(a.high_floor_unit()); });
  c.method<RewardedAds>("unit_below", [](RewardedAds& a, const Args& args) {
    return Value(a.unit_below(args.empty() ? a.rewarded_unit() : args[0].as_string()));
  });
  c.prop("rewarded_unit", &RewardedAds::rewarded_unit, &RewardedAds::set_rewarded_unit);
  for (const char* s : {"initialization_complete", "rewarded_ad_loaded",
                        "rewarded_ad_failed_to_load", "rewarded_ad_failed_to_show",
                        "rewarded_ad_opened", "rewarded_ad_closed", "user_earned_rewarded"})
    c.add_signal(s);
}

void RewardedAds::set_units(const Array& units) {
  units_ = units;
  // An empty list leaves the current unit as it was.
  if (!units_.empty()) unit_ = units_.front().as_string();
}

std::string RewardedAds::high_floor_unit() const {
  return units_.empty() ? std::string() : units_.front().as_string();
}

std::string RewardedAds::unit_below(const std::string& unit) const {
  // The bound i + 1 keeps an empty list from wrapping the unsigned size. The last unit is never
  // compared and comes back unchanged, while "local-rewarded-medium" gives "local-rewarded-low".
  for (size_t i = 0; i + 1 < units_.size(); ++i)
    if (units_[i].as_string() == unit) return units_[i + 1].as_string();
  return unit;
}

void LocalRewardedAds::bind(ClassInfo& c) {
  c.prop("load_delay", &LocalRewardedAds::load_delay);
  c.prop("countdown", &LocalRewardedAds::countdown);
  c.prop("reward_currency", &LocalRewardedAds::reward_currency);
  c.prop("reward_amount", &LocalRewardedAds::reward_amount);
  c.prop("load_results", &LocalRewardedAds::load_results, PropKind::Fixed, Type::Array);
  c.prop("show_error", &LocalRewardedAds::show_error);
  c.method<LocalRewardedAds>("close_ad", [](LocalRewardedAds& a, const Args&) {
    a.close_ad();
    return Value();
  });
}

LocalRewardedAds::LocalRewardedAds() {
  set_name("LocalRewardedAds");
  set_units(Array{Value("local-rewarded-high"), Value("local-rewarded-medium"),
                  Value("local-rewarded-low"), Value("local-rewarded")});
  // The overlay counts down while the game behind it is paused.
  set_pause_mode(PauseMode::Process);
  set_processing(true);
}

void LocalRewardedAds::initialize() {
  if (!tree()) return;
  // The node may be gone when the deferred call runs, so the callback keeps its id and looks it up
  // again.
  ObjectId me = id();
  tree()->call_deferred(
      [me] {
        auto* a = Object::get<LocalRewardedAds>(me);
        if (!a) return;
        a->initialized_ = true;
        a->emit("initialization_complete", {0, "local"});
      },
      me);
}

void LocalRewardedAds::load_rewarded() {
  if (!tree() || loading_ || loaded_) return;
  loading_ = true;
  int code = 0;
  Array& script = load_results.array_ref();
  if (!script.empty()) {
    // The code is taken at the request, not when the timer fires: {3, 0} makes the first load
    // report 3 and the second fill.
    code = static_cast<int>(script.front().as_int());
    script.erase(script.begin());
  }
  ObjectId me = id();
  tree()->wait(me, load_delay, [me, code] {
    auto* a = Object::get<LocalRewardedAds>(me);
    if (!a) return;
    // Cleared before the signals, or a handler asking for another load would be turned away.
    a->loading_ = false;
    if (code == 0) {
      a->loaded_ = true;
      a->emit("rewarded_ad_loaded");
    } else {
      a->emit("rewarded_ad_failed_to_load", {code});
    }
  });
}

void LocalRewardedAds::show_rewarded() {
  if (showing_) return;
  int code = show_error;
  if (!loaded_ && code == 0) code = 1;  // nothing loaded to show
  if (code != 0) {
    // The scripted error fails one show only; an ad already loaded stays loaded for the next try.
    show_error = 0;
    log_line("ads: the local ad could not be shown (code " + std::to_string(code) + ")");
    emit("rewarded_ad_failed_to_show", {code});
    return;
  }
  // The ad is used up here, so another can load while this one is on screen.
  loaded_ = false;
  showing_ = true;
  earned_ = false;
  seconds_left_ = countdown;
  open_overlay();
  emit("rewarded_ad_opened");
}

void LocalRewardedAds::on_process(double dt) {
  if (!showing_ || earned_) return;
  seconds_left_ -= dt;
  // The tolerance absorbs rounding: 1 second less ten steps of 0.1 leaves about 1.4e-16, which
  // would otherwise cost another frame.
  if (seconds_left_ <= 1e-9) {
    seconds_left_ = 0;
    earned_ = true;
    refresh_overlay();
    emit("user_earned_rewarded", {reward_currency, reward_amount});
    return;
  }
  refresh_overlay();
}

// Closing before the countdown ends stops it in on_process, so no reward is emitted.
void LocalRewardedAds::close_ad() {
  if (!showing_) return;
  showing_ = false;
  close_overlay();
  emit("rewarded_ad_closed");
}

}  // namespace engine
