#pragma once
// The editor's small online services: the get-coins toggle, the internet probe and the
// rewarded ad it readies. The probe is one GET of a fixed page (an address of the editor's
// settings, not a secret); a success (no transfer error, status 200) initialises the ad
// service, or once it is initialised loads a rewarded ad when none is loaded. A failed probe
// does nothing; the next timeout probes again. At most one request is in flight.
#include <string>

#include "runtime/game_services.h"

namespace engine {
class BaseButton;
class HttpGet;
class Node;
class RewardedAds;
}  // namespace engine

namespace game {

struct OnlineServices {
  engine::HttpGet* probe = nullptr;    // the scene's request node
  engine::RewardedAds* ads = nullptr;  // the engine's ad service (a local stand-in here)
  std::string address = kDefaultProbeAddress;
};

// Sends the probe unless one is in flight. False when nothing was sent.
bool check_internet(OnlineServices& online);
// The probe's answer.
void on_probe_completed(OnlineServices& online, int result, int status);
// Asks for a rewarded ad when none is loaded.
void load_ads(OnlineServices& online);
// `TB_GetCoins`: shows `GetCoins` while the toggle is pressed.
void get_coins_button_up(engine::BaseButton* toggle, engine::Node* get_coins);

}  // namespace game
