#pragma once
// Rewarded ads as every scene sees them. The ad plug-in lives once per process, beside the
// scenes under the application frame, so a loaded ad survives a scene switch; each scene root
// holds a `RewardedAds` window onto it (what the scene's code looks up) and an `AdMob` node
// that answers its signals: the log lines, the price-floor waterfall and the reload back-off.
// The game scene hooks its own steps (the daily check, the free-coins button) into `AdMob`;
// the editors leave them empty.
#include <functional>
#include <string>

#include "engine/os/rewarded_ads.h"

namespace engine {
class NodeTree;
}

namespace game {

// The process's ad plug-in (the desktop stand-in), with the reload back-off: after a failed
// load the next one comes after 1 s, doubling up to 60 s, and back to 1 s after a load or a
// closed ad; never two loads at once.
class AdService : public engine::LocalRewardedAds {
  ENGINE_CLASS(AdService, engine::LocalRewardedAds)
 public:
  AdService();
  static void bind(engine::ClassInfo& c);
  // The one instance of the tree, made on first use under the application frame (the tree's
  // root without one); its units come from the data folder's `platform.cfg`.
  static AdService* of(engine::NodeTree* tree);

  static constexpr double kFirstRetry = 1, kLongestRetry = 60;

  // Asks for an ad of the current unit, unless one is loaded, loading or waiting its turn.
  void request_load();
  void load_rewarded() override;
  // What the signal handler reports back.
  void load_failed();  // the next load after the back-off
  void load_done();    // loaded: the back-off starts again from 1 s
  void ad_closed();    // closed: a fresh load at once, from 1 s
  // "ads off": the plug-in never initialises nor loads (no ad network at all). New instances
  // start with `start_disabled` (played runs have no ad network until they script one).
  bool disabled = false;
  static inline bool start_disabled = false;
  void initialize() override;

  bool load_in_flight() const { return in_flight_; }
  bool retry_waiting() const { return wait_ >= 0; }
  double retry_delay() const { return delay_; }
  int loads_asked() const { return loads_asked_; }

  void on_process(double dt) override;

 private:
  bool in_flight_ = false;
  double delay_ = kFirstRetry;  // the wait after the next failure
  double wait_ = -1;            // seconds left before the waiting retry; -1 none
  int loads_asked_ = 0;
};

// The scene's window onto the process's plug-in: forwards every operation and repeats every
// signal, so connections made in the scene end with it.
class SceneAds : public engine::RewardedAds {
  ENGINE_CLASS(SceneAds, engine::RewardedAds)
 public:
  SceneAds();
  static void bind(engine::ClassInfo& c);
  static constexpr const char* kNodeName = "SceneAds";
  AdService* service() const;

  void initialize() override;
  bool is_initialized() const override;
  void request_consent() override;
  void reset_consent() override;
  bool is_rewarded_loaded() const override;
  void load_rewarded() override;
  void show_rewarded() override;

  void on_enter_tree() override;
  void on_process(double dt) override;
};

// The signal handler of a scene (a child of the scene root). The game scene sets the hooks.
class AdMob : public engine::Node {
  ENGINE_CLASS(AdMob, engine::Node)
 public:
  AdMob();
  static void bind(engine::ClassInfo& c);
  // The scene's window and its `AdMob` under `root`, made when missing.
  static AdMob* install(engine::Node* root);

  std::function<void()> on_initialized;  // the game scene: load_ads
  std::function<void()> on_loaded;       // the game scene: the daily check, the button

  AdService* service() const;
  SceneAds* ads() const;

  void _on_AdMob_initialization_complete(int status, const std::string& adapter);
  void _on_AdMob_rewarded_ad_loaded();
  void _on_AdMob_rewarded_ad_failed_to_load(int code);
  void _on_AdMob_rewarded_ad_failed_to_show(int code);
  void _on_AdMob_rewarded_ad_opened();
  void _on_AdMob_rewarded_ad_closed();
  void _on_AdMob_user_earned_rewarded(const std::string& currency, int64_t amount);

  void on_enter_tree() override;

 private:
  engine::ObjectId ads_;
};

}  // namespace game
