// The tournament bracket.
#include "race/functions.h"

namespace game {

// Filled by the bracket's own work.
void Functions::restore_bracket_textures() {}

}  // namespace game
