#pragma once
// Which target a teleport sends the next body to.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/random.h"

namespace game {

// "random" picks uniformly with `rng`; any other mode cycles ("alternate"), advancing
// `tp_count` and wrapping it to 0 at the number of targets. -1 when there are no targets.
int choose_teleport_target(const std::string& tp_mode, int64_t& tp_count, size_t targets,
                           engine::Random& rng);

}  // namespace game
