/*
 * Works out which part of the world a view shows and builds the transform that draws it. A
 * function-local registry holds the living cameras, entered by the constructor and removed by the
 * destructor; set_current and current_in search it for cameras of one tree. world_to_view builds
 * on visible_rect, so drawing and the reported rectangle follow the same limits.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/node_tree.h"

namespace engine {

ENGINE_REGISTER_CLASS(Camera);

namespace {
std::vector<Camera*>& cameras() {
  static std::vector<Camera*> c;
  return c;
}
}  // namespace

Camera::Camera() { cameras().push_back(this); }
Camera::~Camera() {
  auto& c = cameras();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

void Camera::bind(ClassInfo& c) {
  c.prop("zoom", &Camera::zoom, &Camera::set_zoom);
  c.prop("offset", &Camera::offset, &Camera::set_offset);
  c.prop("current", &Camera::current, &Camera::set_current);
  c.prop("limit_left", &Camera::limit_left);
  c.prop("limit_right", &Camera::limit_right);
  c.prop("limit_top", &Camera::limit_top);
  c.prop("limit_bottom", &Camera::limit_bottom);
  c.method<Camera>("make_current", [](Camera& cam, const Args&) {
    cam.make_current();
    return Value();
  });
}

void Camera::set_zoom(Vec2 z) { zoom_ = {std::max(z.x, 0.0001), std::max(z.y, 0.0001)}; }

void Camera::set_limits(double l, double r, double t, double b) {
  limit_left = l, limit_right = r, limit_top = t, limit_bottom = b;
}

// Outside a tree only this camera's own flag changes; on_enter_tree then repeats the call, so a
// camera entering with the flag set takes it from the one already there.
void Camera::set_current(bool c) {
  if (c && tree())
    for (Camera* o : cameras())
      if (o != this && o->tree() == tree()) o->current_ = false;
  current_ = c;
}

void Camera::on_enter_tree() {
  if (current_) set_current(true);
}

// An 800x600 view at zoom 2 covers 1600x1200 of world; centred on (0, 0) it starts at (-800,
// -600).
Rect2 Camera::visible_rect(Vec2 view_size) const {
  Vec2 size = view_size * zoom_;
  Vec2 pos = global_position() + offset_ - size * 0.5;
  // Each axis: the far limit first, then the near one, so a view wider than the limits shows
  // them from the left/top edge.
  auto fit = [](double p, double s, double lo, double hi) {
    if (p + s > hi) p = hi - s;
    if (p < lo) p = lo;
    return p;
  };
  pos.x = fit(pos.x, size.x, limit_left, limit_right);
  pos.y = fit(pos.y, size.y, limit_top, limit_bottom);
  return {pos, size};
}

Transform2D Camera::world_to_view(Vec2 view_size) const {
  Rect2 r = visible_rect(view_size);
  Transform2D t;
  // The scale is the inverse of zoom, and set_zoom's lower bound keeps these divisions finite.
  t.x = {1.0 / zoom_.x, 0};
  t.y = {0, 1.0 / zoom_.y};
  t.origin = {-r.position.x / zoom_.x, -r.position.y / zoom_.y};
  return t;
}

Camera* Camera::current_in(const NodeTree* tree) {
  if (!tree) return nullptr;
  for (Camera* c : cameras())
    if (c->current_ && c->tree() == tree) return c;
  return nullptr;
}

}  // namespace engine
