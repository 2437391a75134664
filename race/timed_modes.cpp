// Beat the clock and beat the boss.
#include "race/functions.h"

namespace game {

// Filled by the timed modes' own work.
void Functions::end_btc_dontexplode_round() {}
void Functions::_on_Timer_BeatTheClock_timeout() {}
void Functions::end_btb_round() {}

}  // namespace game
