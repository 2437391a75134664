/*
 * Links the internet probe to the rewarded ad: `check_internet` sends the request, and its answer
 * arrives separately in `on_probe_completed`, which prepares the ad service.
 */
#include "editor/online.h"

#include "engine/os/http_get.h"
#include "engine/os/rewarded_ads.h"
#include "engine/render/drawable.h"
#include "engine/ui/button.h"

namespace game {

bool check_internet(OnlineServices& online) {
  if (!online.probe || online.probe->busy()) return false;
  return online.probe->request(online.address) == engine::kHttpOk;
}

// One answer either initialises the service or asks for an ad, not both.
void on_probe_completed(OnlineServices& online, int result, int status) {
  if (result != engine::kHttpSuccess || status != 200 || !online.ads) return;
  if (online.ads->is_initialized())
    load_ads(online);
  else
    online.ads->initialize();
}

void load_ads(OnlineServices& online) {
  if (online.ads && !online.ads->is_rewarded_loaded()) online.ads->load_rewarded();
}

// Without a toggle the panel is hidden.
void get_coins_button_up(engine::BaseButton* toggle, engine::Node* get_coins) {
  if (auto* d = dynamic_cast<engine::Drawable*>(get_coins))
    d->set_visible(toggle && toggle->pressed());
}

}  // namespace game
