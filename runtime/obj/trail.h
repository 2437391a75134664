#pragma once
// The `Trail` of a marble: a fading line in world coordinates behind it, whose per-step work
// also looks after the marble (name label, outline, waking, stuck kicks, mixer, colour cycles).
#include <vector>

#include "engine/render/polyline.h"
#include "runtime/obj/trail_logic.h"

namespace game {

class Trail : public engine::Polyline {
  ENGINE_CLASS(Trail, engine::Polyline)
 public:
  Trail();
  static void bind(engine::ClassInfo& c);

  engine::Value colors = engine::Array{};  // hex colour texts, the first at the marble
  int64_t length = 30;                     // stored with the design; play uses the player's length
  double time_update = 0;                  // since the last trail update
  double time_stuck = 0;                   // rest time, counted per trail update
  bool stop_trail_update = false;          // set 3 s after the marble finished
  int64_t mchrome_val = 1;                 // direction of the chrome marble's brightness swing
};

}  // namespace game
