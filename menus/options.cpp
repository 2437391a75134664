// The options panel and the music.
#include "race/functions.h"

namespace game {

// Filled by the options' own work.
void Functions::play_next_song(double) {}

}  // namespace game
