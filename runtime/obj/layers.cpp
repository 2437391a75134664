/*
 * Compares two masks bit by bit over the layers in use, stopping before 32 because a wider shift
 * of a uint32_t is undefined.
 */
#include "runtime/obj/layers.h"

namespace game {

int layer_match_position(uint32_t obj_mask, uint32_t body_layer, int num_layers) {
  for (int i = 0; i < num_layers && i < 32; ++i)
    if (((obj_mask >> i) & 1u) == ((body_layer >> i) & 1u)) return i;
  return -1;
}

bool laser_mask_hits(uint32_t ray_mask, uint32_t body_mask, int num_layers) {
  for (int i = 0; i < num_layers && i < 32; ++i)
    if ((ray_mask >> i) & (body_mask >> i) & 1u) return true;
  return false;
}

}  // namespace game
