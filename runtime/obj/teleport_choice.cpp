#include "runtime/obj/teleport_choice.h"

namespace game {

int choose_teleport_target(const std::string& tp_mode, int64_t& tp_count, size_t targets,
                           engine::Random& rng) {
  if (targets == 0) return -1;
  const auto n = static_cast<int64_t>(targets);
  if (tp_mode == "random") return static_cast<int>(rng.randi_range(0, n - 1));
  tp_count += 1;
  // A count saved with more targets than are linked now also starts over.
  if (tp_count >= n || tp_count < 0) tp_count = 0;
  return static_cast<int>(tp_count);
}

}  // namespace game
