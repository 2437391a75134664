#pragma once
// The editors' free coins: `GetCoinsEditor` (node `GetCoins`), whose watch button releases the
// editor's free-coins toggle, shows the rewarded ad and hides the panel, and `RewardEditor`
// (node `Reward`), which pays each earned ad into the cross-scene balance and the settings
// file and counts the coins up. The count-up is the one the race's reward panel shows.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/ui/panel.h"

namespace engine {
class Label;
class Object;
class RewardedAds;
class Tween;
}  // namespace engine

namespace game {

class SceneRoot;

inline constexpr double kRewardCountUpSeconds = 1.0;
// Counts `label` up as "+N" from `from` to `to` over a second (sine, easing out) on `tween`,
// `owner`'s `key` the animated value; `step` sees every value, `done` runs at the end. Without
// a tween the label reads the end value at once.
void count_up_reward(engine::Tween* tween, engine::Object* owner, const std::string& key,
                     engine::Label* label, double from, double to,
                     std::function<void(double)> step = {}, std::function<void()> done = {});

// The ad plug-in an editor root uses: its own `RewardedAds` when it has one, else the scene's
// window onto the process's plug-in (made when missing).
engine::RewardedAds* editor_ads(engine::Node* root);

class GetCoinsEditor : public engine::Panel {
  ENGINE_CLASS(GetCoinsEditor, engine::Panel)
 public:
  GetCoinsEditor();
  static void bind(engine::ClassInfo& c);
  std::string toggle_path = "../Buttons/EditorOptions/TB_GetCoins";  // from the panel
  // Fills an empty panel with its hint and watch button (the editors' scenes name the place).
  void build();
  void _on_TB_WatchAd_button_up();
  void on_ready() override;
};

class RewardEditor : public engine::Panel {
  ENGINE_CLASS(RewardEditor, engine::Panel)
 public:
  RewardEditor();
  static void bind(engine::ClassInfo& c);
  double tween_val = 0;
  int64_t reward = 0;
  std::string ad_completed_tr = "Ad video completed!";
  void build();
  void update_coins(double from = 0);
  void get_ad_reward(bool double_reward = false);
  void _on_TB_Menu_button_up();
  void _on_AdMob_user_earned_rewarded(const std::string& currency, int64_t amount);
  void on_ready() override;

 private:
  SceneRoot* root() const;
};

}  // namespace game
