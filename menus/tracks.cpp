// The track list.
#include "race/functions.h"

namespace game {

void Functions::bind_tracks(engine::ClassInfo& c) {
  run_target(c, "show_added_tracks", &Functions::show_added_tracks_target);
}

// Filled by the track list's own work.
void Functions::show_added_tracks(bool, bool) {}

}  // namespace game
