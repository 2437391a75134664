// The options panel and the music.
#include "race/functions.h"

namespace game {

void Functions::bind_options(engine::ClassInfo&) {}

// Filled by the options' own work.
void Functions::play_next_song(double) {}

}  // namespace game
