// The settings file: restoring the player's choices at start-up.
#include "race/functions.h"

namespace game {

void Functions::bind_settings_file(engine::ClassInfo& c) {
  run_target(c, "load_settings", &Functions::load_settings);
}

// Filled by the settings file's own work.
void Functions::load_settings() {}
void Functions::save_marbles_settings() {}

}  // namespace game
