#pragma once
// The view: the logical rectangle the game draws into (the design size unless a stretch rule
// changed it), fitted into the output keeping its aspect, centred, with bars where the
// output's aspect differs. Pointer positions come in as output pixels and leave in view
// coordinates.
#include "engine/core/math.h"

namespace engine {

class Camera;
class Drawable;
class NodeTree;

// Portrait stretch rule for a window of w x h against a portrait design size: see
// compute_view_stretch in view.cpp for the steps and their worked values.
struct ViewStretch {
  bool changed = false;  // false: the design size is shown, fitted into the window
  double shrink = 1.0;   // window pixels per view unit when changed
  Vec2 view_size;        // the logical view
};
ViewStretch compute_view_stretch(int window_w, int window_h, Vec2 design = {1080, 1920});

class View {
 public:
  explicit View(Vec2 design = {1080, 1920}) : design_(design), size_(design) {}

  Vec2 design_size() const { return design_; }
  Vec2 size() const { return size_; }  // the logical view size
  void set_size(Vec2 s);
  // Applies the stretch rule for the given window; returns whether it changed the view.
  bool apply_stretch(int window_w, int window_h);

  void set_output_size(int w, int h) { out_w_ = w, out_h_ = h; }
  int output_width() const { return out_w_; }
  int output_height() const { return out_h_; }
  // View -> output pixels (uniform scale, centred).
  Transform2D view_to_output() const;
  Vec2 output_to_view(Vec2 p) const { return view_to_output().xform_inv(p); }
  // Where the view lands in the output (the rest are bars).
  Rect2 output_rect() const;

  // World <-> view through the tree's current camera (identity without one).
  Transform2D world_to_view(const NodeTree* tree) const;
  Vec2 view_to_world(const NodeTree* tree, Vec2 p) const {
    return world_to_view(tree).xform_inv(p);
  }
  // Local coordinates of a drawable -> view coordinates (screen layers skip the camera).
  Transform2D item_to_view(const Drawable& d) const;

 private:
  Vec2 design_, size_;
  int out_w_ = 0, out_h_ = 0;
};

// The screen layer a node belongs to (null for the world).
const Drawable* layer_of(const Drawable& d);

}  // namespace engine
