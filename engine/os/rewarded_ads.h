#pragma once
// Rewarded video ads, as the game sees them: initialise, ask consent, load one ad for the
// current unit, show it, earn the reward. Units are ordered by price floor, highest first;
// the game steps down a floor when the network has nothing to fill a request with.
//
// Signals: initialization_complete(status, adapter), rewarded_ad_loaded,
// rewarded_ad_failed_to_load(code), rewarded_ad_failed_to_show(code), rewarded_ad_opened,
// rewarded_ad_closed, user_earned_rewarded(currency, amount).
#include <string>

#include "engine/core/node.h"

namespace engine {

// The error code of a load that found no ad to fill it.
constexpr int kAdNoFill = 3;

class RewardedAds : public Node {
  ENGINE_CLASS(RewardedAds, Node)
 public:
  static void bind(ClassInfo& c);

  virtual void initialize() = 0;
  virtual bool is_initialized() const = 0;
  virtual void request_consent() = 0;
  virtual void reset_consent() = 0;
  virtual bool is_rewarded_loaded() const = 0;
  virtual void load_rewarded() = 0;  // for the current unit
  virtual void show_rewarded() = 0;

  // Units, highest floor first (configuration of the ad account).
  void set_units(const Array& units);
  const Array& units() const { return units_; }
  const std::string& rewarded_unit() const { return unit_; }
  void set_rewarded_unit(const std::string& u) { unit_ = u; }
  std::string high_floor_unit() const;
  // The unit one floor below `unit`; the lowest (or an unknown one) stays where it is.
  std::string unit_below(const std::string& unit) const;

 private:
  Array units_;
  std::string unit_;
};

// The desktop stand-in: nothing leaves the machine. An ad loads after `load_delay`; showing
// opens an overlay with a countdown and a close button; the reward is earned when the
// countdown ends, and closing reports closed. `load_results` scripts the next loads: 0 fills,
// kAdNoFill reports no fill, any other code a failure; once used up every load fills.
class LocalRewardedAds : public RewardedAds {
  ENGINE_CLASS(LocalRewardedAds, RewardedAds)
 public:
  LocalRewardedAds();
  static void bind(ClassInfo& c);

  double load_delay = 0.5;
  double countdown = 5;
  std::string reward_currency;  // named by the game that shows the ad
  int reward_amount = 100;
  Value load_results = Array{};  // array of codes
  int show_error = 0;            // a non-zero code makes the next show fail with it

  void initialize() override;
  bool is_initialized() const override { return initialized_; }
  void request_consent() override { consent_asked_ = true; }
  void reset_consent() override { consent_asked_ = false; }
  bool consent_asked() const { return consent_asked_; }
  bool is_rewarded_loaded() const override { return loaded_; }
  void load_rewarded() override;
  void show_rewarded() override;

  bool showing() const { return showing_; }
  double seconds_left() const { return seconds_left_; }
  bool reward_earned() const { return earned_; }
  void close_ad();  // the overlay's close button

  void on_process(double dt) override;

 private:
  void open_overlay();
  void close_overlay();
  void refresh_overlay();

  bool initialized_ = false, consent_asked_ = false;
  bool loading_ = false, loaded_ = false;
  bool showing_ = false, earned_ = false;
  double seconds_left_ = 0;
  ObjectId overlay_;
};

}  // namespace engine
