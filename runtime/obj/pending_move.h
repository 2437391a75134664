#pragma once
// The arithmetic of a pending move: every scripted change of a body's position is one of
// these operations, applied by the body at its next force integration.
#include "engine/core/math.h"

namespace game {

enum PosOp { kPosSet = 0, kPosAdd = 1, kPosSubtract = 2, kPosMultiply = 3, kPosDivide = 4 };

// The position `pos` becomes under operation `op` with vector `v`, component by component.
// A division by zero leaves that coordinate as it was; an unknown operation or a result that
// is not finite leaves `pos` unchanged and returns false (one log line).
bool apply_pos_op(engine::Vec2 pos, engine::Vec2 v, int op, engine::Vec2& out);

// The vector and operation a member of a pinned group gets so that it keeps its place
// relative to the object that moves (`mover` from `mover_pos` to `mover_new`). Set, add and
// subtract keep the operation; multiply and divide become an add of the mover's displacement,
// since scaling each member's own position would tear the group apart.
struct MemberMove {
  engine::Vec2 vec;
  int op;
};
MemberMove pinned_member_move(int op, engine::Vec2 v, engine::Vec2 mover_pos,
                              engine::Vec2 mover_new, engine::Vec2 member_pos);

}  // namespace game
