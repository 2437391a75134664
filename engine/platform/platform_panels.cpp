// The overlays of the local stand-ins (ad, achievements, picture gallery).
#include "engine/platform/game_services.h"
#include "engine/platform/image_picker.h"
#include "engine/platform/rewarded_ads.h"

namespace engine {

void LocalRewardedAds::open_overlay() {}
void LocalRewardedAds::close_overlay() {}
void LocalRewardedAds::refresh_overlay() {}

void LocalGameServices::show_achievements() {}
bool LocalGameServices::panel_shown() const { return false; }
void LocalGameServices::hide_panel() {}

void LocalImagePicker::open_panel(const std::vector<std::string>&, bool) {}
void LocalImagePicker::close_panel() {}

}  // namespace engine
