#pragma once
// The free-coins and daily-reward panels of the game scene, as the content builder saves
// them and the controller instances them under `HUD2`, and the pay rule of a rewarded video.
#include <cstdint>
#include <string>

#include "engine/core/random.h"
#include "engine/ui/panel.h"
#include "runtime/menu_contract.h"

namespace game {

// The most coins the settings file keeps (its reader refuses more).
inline constexpr int64_t kMaxCoins = 1000000000000;

// Coins a rewarded video of `amount` pays: a uniform whole number from 10 to `amount` for
// 10 or more, the amount itself from 1 to 9, nothing for 0 or less.
int64_t ad_reward_amount(int64_t amount, engine::Random& rng);
// `balance` plus `add`, never above kMaxCoins (nor below 0).
int64_t add_coins(int64_t balance, int64_t add);

namespace rewards = menu::rewards;

// `GetCoins`: the free-coins panel. `shop_reward` is set when it opens and stays set.
class GetCoinsPanel : public engine::Panel {
  ENGINE_CLASS(GetCoinsPanel, engine::Panel)
 public:
  GetCoinsPanel();
  static void bind(engine::ClassInfo& c);
  bool shop_reward = false;
  std::string menu_tr = "MENU", close_tr = "CLOSE";
};

// The panels as saved (all hidden), their texts in English.
engine::Node* make_daily_reward_panel();
engine::Node* make_get_coins_panel();
engine::Node* make_get_coins_button();

}  // namespace game
