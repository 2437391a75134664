#include "runtime/obj/trail.h"

#include "runtime/obj/props.h"

namespace game {

ENGINE_REGISTER_CLASS(Trail);

void Trail::bind(engine::ClassInfo& c) {
  using T = Trail;
  c.prop("colors", &T::colors);
  c.prop("length", &T::length);
  c.prop("time_update", &T::time_update);
  transient(c, "time_update");
  c.prop("time_stuck", &T::time_stuck);
  transient(c, "time_stuck");
  c.prop("stop_trail_update", &T::stop_trail_update);
  transient(c, "stop_trail_update");
  c.prop("mchrome_val", &T::mchrome_val);
}

Trail::Trail() {
  set_name("Trail");
  // The line stays where the marble has been, so it ignores the marble's transform.
  set_top_level(true);
}

}  // namespace game
