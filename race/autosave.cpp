// The race autosave.
#include "race/functions.h"

namespace game {

// Filled by the autosave's own work.
void Functions::load_race_autosave() {}
void Functions::autosave_race_progress() {}

}  // namespace game
