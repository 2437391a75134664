#pragma once
// The placed object: the unit of every map. A body with one collision node holding its
// sprite, optional attachments, and three events: tick, collision and click.
#include <functional>
#include <string>
#include <vector>

#include "runtime/obj/pending_move.h"
#include "runtime/obj/placed_base.h"
#include "runtime/update_record.h"

namespace engine {
class Area;
}

namespace game {

class Axle;
class ObjLabel;
class Trail;

class PlacedObject : public PlacedBase, public UpdateOwner {
  ENGINE_CLASS(PlacedObject, PlacedBase)
 public:
  PlacedObject();
  static void bind(engine::ClassInfo& c);

  std::string obj_name;  // display name (lists, marble names)
  double obj_bounce = 0.25;
  bool self_col = false;         // layer bits copy the mask bits; off = layer bits clear
  bool immortal = false;         // terminators do not kill it
  bool terminator = false;       // kills or infects every mortal body that touches it
  bool reflective = false;       // edited and saved; no effect in play
  bool trail = false;            // has a `Trail` (a marble)
  bool label = false;            // has a `Label`
  engine::Value path_id;         // text, unset: of a path point, its path object's name
  engine::Value path_point_idx;  // int, unset: of a path point, its index on the curve
  bool axle = false;             // driven by an axle
  engine::Value axle_nodes = engine::Array{};  // axles it hangs on; the first drives it
  int64_t pjoint_id = 0;
  engine::Value axle_saved_ids = engine::Array{};
  engine::Value laser_exception = engine::Array{};  // lasers whose beam passes through it

  // Pending move: applied at the next force integration.
  engine::Vec2 new_pos;
  int64_t pos_op = kPosSet;  // a `PosOp`, stored by its number
  engine::Value tp_pinmode =
      false;                    // false alone, true with its pinned group, nil moved by its group
  bool teleport_state = false;  // a pending move waits

  UpdateRecord record{3};  // tick, collision and click
  engine::Value update_backup = engine::Array{};

  // Editor pointer-drag state (used by the editors' object interaction).
  engine::Vec2 prev_mouse_pos;
  bool is_dragging = false, is_clicked = false, move_label = false;
  bool tan_selected = false, left_tan_sel = false, right_tan_sel = false;

  UpdateRecord& update_record() override { return record; }

  // Attachments (null when absent).
  ObjLabel* obj_label() const;
  Trail* trail_node() const;
  engine::Node* shape_node() const;  // the collision node
  engine::Drawable* sprite() const;  // the sprite under the collision node

  // A body touched the object (the body-entered report).
  void body_entered(engine::Node* body);
  // The editors' pointer handler calls this in play; updates call it for `runonclick`.
  void on_click_event();
  void click_delay_timeout();
  void selection_visible(bool show = true);

  // The trigger area of area mode (under the collision node), null when none.
  engine::Area* trigger_area() const;
  // The mask bits layer tests use (the trigger area's in area mode).
  uint32_t test_mask() const;
  // After the editor changed the mask: lasers passing through may now be stopped by it.
  void collision_changed();
  // The axle driving it (the first of `axle_nodes`), null when none.
  Axle* driving_axle() const;

  // The work of every physics step while the scene plays: tick event, pending move, motor.
  void integrate_forces(engine::BodyState& s) override;
  // Whether this object and `body` match by layer (collision events, teleports).
  bool layer_matches(const engine::Node* body) const;

 private:
  bool terminator_step(PlacedObject& body);  // false: nothing at all happens
  void boss_kill(PlacedObject& body);
  void infect(PlacedObject& body);
  bool click_guards_pass();
  // Every sprite under every collision node.
  void for_each_face(const std::function<void(engine::Drawable&)>& fn) const;
  void apply_pending_move(engine::BodyState& s);
  // Detaches the joints between this object and its partners; returns them, this first.
  std::vector<PlacedObject*> detach_pinned_group();
  // Moves a member of a moving group at once (see apply_pending_move).
  void place_as_member();
};

}  // namespace game
