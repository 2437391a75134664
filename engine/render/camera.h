#pragma once
// A camera: the view centres on its global position plus `offset`. Zoom multiplies how much
// of the world the view shows (zoom 2 shows twice as much, so things look half as big).
// Limits clamp the visible rectangle at the current zoom. One camera per tree is current;
// making one current takes the flag from the others. A camera under a moving node follows it.
#include "engine/render/drawable.h"

namespace engine {

class NodeTree;

class Camera : public Drawable {
  ENGINE_CLASS(Camera, Drawable)
 public:
  Camera();
  ~Camera() override;
  static void bind(ClassInfo& c);

  Vec2 zoom() const { return zoom_; }
  void set_zoom(Vec2 z);  // components below 0.0001 are raised to it
  Vec2 offset() const { return offset_; }
  void set_offset(Vec2 o) { offset_ = o; }
  bool current() const { return current_; }
  void set_current(bool c);
  void make_current() { set_current(true); }

  // Limits of the visible rectangle, in world coordinates.
  double limit_left = -1e7, limit_right = 1e7, limit_top = -1e7, limit_bottom = 1e7;
  void set_limits(double left, double right, double top, double bottom);

  // The world rectangle a view of `view_size` shows, after the limits.
  Rect2 visible_rect(Vec2 view_size) const;
  Vec2 visible_center(Vec2 view_size) const { return visible_rect(view_size).center(); }
  // World -> view coordinates.
  Transform2D world_to_view(Vec2 view_size) const;

  // The current camera of a tree (null when none is current and inside it).
  static Camera* current_in(const NodeTree* tree);

  void on_enter_tree() override;

 private:
  Vec2 zoom_{1, 1};
  Vec2 offset_;
  bool current_ = false;
};

}  // namespace engine
