#include "engine/render/view.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/screen_layer.h"

namespace engine {

// The rule, for a portrait design of D.x x D.y:
//  1. a window of exactly the design size, or a landscape/square one, changes nothing;
//  2. scale = min(w / D.x, 1); aspect = w / h;
//  3. factor = 1 when aspect <= D.x / D.y or h >= D.y; otherwise, when the aspect is less
//     than 0.1 above the design aspect nothing changes, else factor = aspect;
//  4. shrink s = scale * factor and the view is the window divided by s.
// Worked: 720 x 1280 -> s 2/3, view 1080 x 1920; 1080 x 2340 -> s 1; 768 x 1024 ->
// s 0.7111 * 0.75, view 1440 x 1920; 600 x 1000 -> unchanged.
ViewStretch compute_view_stretch(int w, int h, Vec2 design) {
  ViewStretch r;
  r.view_size = design;
  if (w <= 0 || h <= 0) return r;
  if (w == static_cast<int>(design.x) && h == static_cast<int>(design.y)) return r;
  if (w >= h) return r;
  double scale = std::min(w / design.x, 1.0);
  double aspect = static_cast<double>(w) / h;
  double design_aspect = design.x / design.y;
  double factor;
  if (aspect <= design_aspect || h >= design.y)
    factor = 1.0;
  else if (aspect - design_aspect < 0.1)
    return r;
  else
    factor = aspect;
  r.changed = true;
  r.shrink = scale * factor;
  r.view_size = {w / r.shrink, h / r.shrink};
  return r;
}

void View::set_size(Vec2 s) {
  if (s.x > 0 && s.y > 0) size_ = s;
}

bool View::apply_stretch(int w, int h) {
  ViewStretch s = compute_view_stretch(w, h, design_);
  size_ = s.view_size;
  return s.changed;
}

Transform2D View::view_to_output() const {
  Transform2D t;
  if (out_w_ <= 0 || out_h_ <= 0) return t;
  double k = std::min(out_w_ / size_.x, out_h_ / size_.y);
  t.x = {k, 0};
  t.y = {0, k};
  t.origin = {(out_w_ - size_.x * k) / 2, (out_h_ - size_.y * k) / 2};
  return t;
}

Rect2 View::output_rect() const {
  Transform2D t = view_to_output();
  return {t.origin, size_ * t.x.x};
}

Transform2D View::world_to_view(const NodeTree* tree) const {
  if (Camera* c = Camera::current_in(tree)) return c->world_to_view(size_);
  return {};
}

const Drawable* layer_of(const Drawable& d) {
  for (const Node* p = d.parent(); p; p = p->parent())
    if (is_coordinate_root(p)) return dynamic_cast<const Drawable*>(p);
  return nullptr;
}

Transform2D View::item_to_view(const Drawable& d) const {
  Transform2D g = d.global_transform();
  if (const Drawable* layer = layer_of(d)) return layer->transform() * g;
  return world_to_view(d.tree()) * g;
}

}  // namespace engine
