// Operations of the race end and camera areas the start calls, until those areas land.
#include "race/functions.h"

namespace game {

void Functions::fast_forward() { time_scale = time_scale == 1 ? 2 : 1; }
void Functions::change_cam_mode() { cam_mode = cam_mode % 4 + 1; }
void Functions::show_reward_panel() {}

}  // namespace game
