#pragma once
// The scale gizmo `Scale`: two drag handles attached to one object that stretch it along its
// own x and y axes. The X handle rests at (256, 0) and the Y handle at (0, -256) in the
// gizmo's frame, which sits on the object and turns with it.
#include "engine/core/object_id.h"
#include "engine/physics/area.h"
#include "engine/render/drawable.h"

namespace game {

class ScaleGizmo;

// A handle's press area: a press on it starts that handle's drag.
class GizmoHandle : public engine::Area {
  ENGINE_CLASS(GizmoHandle, engine::Area)
 public:
  static void bind(engine::ClassInfo&) {}
  bool x_axis = true;
  void on_input_event(const engine::Value& view, const engine::InputEvent& e, int shape) override;
  void draw(engine::Canvas& c) override;
};

class ScaleGizmo : public engine::Drawable {
  ENGINE_CLASS(ScaleGizmo, engine::Drawable)
 public:
  static void bind(engine::ClassInfo& c);
  static constexpr engine::Vec2 kXRest{256, 0}, kYRest{0, -256};
  static constexpr engine::Vec2 kMinScale{0.025, 0.025};
  static constexpr double kStep = 0.005;  // scale per screen pixel of pointer motion
  static constexpr double kHandleRadius = 48;

  ScaleGizmo();

  engine::ObjectId object;  // the attached object (stale once it is freed)
  bool is_dragging_x = false, is_dragging_y = false;
  int scale_dir = 0;  // 1 or -1 during a drag: the growth direction; 0 between drags

  GizmoHandle* x_handler() const { return x_; }
  GizmoHandle* y_handler() const { return y_; }
  engine::Node* attached() const;

  // Attaches to `target` and shows the gizmo (null: nothing).
  void attach(engine::Node* target);
  // Hides the gizmo; a drag under way ends without a step.
  void hide();
  void on_input(const engine::InputEvent& e) override;
  void draw(engine::Canvas& c) override;

  // One resize step of `dx`, `dy` on `target` (what a pointer motion does).
  void step(engine::Node* target, double dx, double dy);
  // The release's minimum on `target`.
  static void apply_minimum(engine::Node* target);

 private:
  GizmoHandle* x_ = nullptr;
  GizmoHandle* y_ = nullptr;
};

}  // namespace game
