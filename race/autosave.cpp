// The race autosave.
#include "race/functions.h"

namespace game {

void Functions::bind_autosave(engine::ClassInfo&) {}

void Functions::load_race_autosave() {}
void Functions::autosave_race_progress() {}

}  // namespace game
