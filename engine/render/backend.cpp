// The defaults of the rectangle calls: two triangles, for back-ends without a faster way.
#include "engine/render/backend.h"

#include <cmath>

namespace engine {

void RenderBackend::draw_texture_quad(const TextureData& tex, const TextureQuad& q,
                                      BlendMode blend) {
  // The texel coordinates are divided by these sizes below, so an empty texture has to leave here.
  if (tex.width <= 0 || tex.height <= 0) return;
  double u0 = q.src.position.x / tex.width, u1 = q.src.end().x / tex.width;
  double v0 = q.src.position.y / tex.height, v1 = q.src.end().y / tex.height;
  // Only the texture coordinates trade places, the corners stay: texels 16 to 48 of a 64 wide
  // texture give u 0.25 to 0.75, flipped 0.75 to 0.25.
  if (q.flip_x) std::swap(u0, u1);
  if (q.flip_y) std::swap(v0, v1);
  // Half the width and half the height as turned vectors: a 40 x 20 quad at angle 0 has ax (20, 0)
  // and ay (0, 10), so its first corner is center - (20, 10).
  Vec2 ax = Vec2::from_angle(q.angle) * (q.size.x / 2);
  Vec2 ay = Vec2::from_angle(q.angle + kPi / 2) * (q.size.y / 2);
  Vertex v[4] = {make_vertex(q.center - ax - ay, q.color, u0, v0),
                 make_vertex(q.center + ax - ay, q.color, u1, v0),
                 make_vertex(q.center + ax + ay, q.color, u1, v1),
                 make_vertex(q.center - ax + ay, q.color, u0, v1)};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  draw_triangles(&tex, v, 4, idx, 6, blend);
}

void RenderBackend::fill_rect(const Rect2& r, Color c, BlendMode blend) {
  Vec2 a = r.position, b = r.end();
  Vertex v[4] = {make_vertex(a, c), make_vertex({b.x, a.y}, c), make_vertex(b, c),
                 make_vertex({a.x, b.y}, c)};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  draw_triangles(nullptr, v, 4, idx, 6, blend);
}

}  // namespace engine
