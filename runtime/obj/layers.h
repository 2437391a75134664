#pragma once
// Collision-layer rules of the placed objects.
#include <cstdint>

namespace game {

// An object and a body match when at one of the first `num_layers` positions the object's
// mask bit equals the body's layer bit, both set or both clear. Returns that first position,
// or -1 when they differ at every position.
int layer_match_position(uint32_t obj_mask, uint32_t body_layer, int num_layers);
inline bool layer_match(uint32_t obj_mask, uint32_t body_layer, int num_layers) {
  return layer_match_position(obj_mask, body_layer, num_layers) >= 0;
}

// A laser hit counts when a bit among the first `num_layers` is set in both the ray's mask
// and the body's mask (its mask, not its layer).
bool laser_mask_hits(uint32_t ray_mask, uint32_t body_mask, int num_layers);

}  // namespace game
