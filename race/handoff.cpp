// Operations of the race end and camera areas the start calls, until those areas land.
#include "race/functions.h"

namespace game {

void Functions::disable_marbles_col() {}

}  // namespace game
