// Rewarded ads, the internet probe, the daily reward and free coins.
#include "race/functions.h"

namespace game {

void Functions::bind_rewards(engine::ClassInfo&) {}

// Filled by the rewards' own work.
void Functions::check_internet() {}

}  // namespace game
