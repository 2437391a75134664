/*
 * Works out where a scripted move puts a body, and which move each member of its pinned group
 * needs to keep its offset from it.
 */
#include "runtime/obj/pending_move.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace game {

bool apply_pos_op(engine::Vec2 pos, engine::Vec2 v, int op, engine::Vec2& out) {
  engine::Vec2 r = pos;
  switch (op) {
    case kPosSet:
      r = v;
      break;
    case kPosAdd:
      r = pos + v;
      break;
    case kPosSubtract:
      r = pos - v;
      break;
    case kPosMultiply:
      r = {pos.x * v.x, pos.y * v.y};
      break;
    case kPosDivide:
      // Dividing by zero has no sensible place to go: that coordinate stays.
      if (v.x != 0) r.x = pos.x / v.x;
      if (v.y != 0) r.y = pos.y / v.y;
      break;
    default:
      engine::log_line("pending move: unknown operation " + std::to_string(op) + ", not moved");
      out = pos;
      return false;
  }
  if (!std::isfinite(r.x) || !std::isfinite(r.y)) {
    engine::log_line("pending move: position is not finite, not moved");
    out = pos;
    return false;
  }
  out = r;
  return true;
}

MemberMove pinned_member_move(int op, engine::Vec2 v, engine::Vec2 mover_pos,
                              engine::Vec2 mover_new, engine::Vec2 member_pos) {
  switch (op) {
    case kPosSet:
      // A mover at x 10 set to x 100 sends a member at x 14 to x 104.
      return {v + (member_pos - mover_pos), kPosSet};
    case kPosAdd:
    case kPosSubtract:
      return {v, op};
    default:
      // A mover at x 10 multiplied by 3 lands on 30, so the member gets an add of 20. If the mover
      // was refused its move, the displacement is zero and the member stays too.
      return {mover_new - mover_pos, kPosAdd};
  }
}

}  // namespace game
