#pragma once
// A filled polygon (convex or not): one colour, or a texture mapped by `uv` (texture pixels,
// one per point) or, without uv, by the points themselves shifted by `texture_offset`. With
// `texture_repeat` the texture tiles beyond its edges.
#include <vector>

#include "engine/render/drawable.h"

namespace engine {

class Polygon : public Drawable {
  ENGINE_CLASS(Polygon, Drawable)
 public:
  static void bind(ClassInfo& c);

  std::vector<Vec2> points;
  Color color{1, 1, 1, 1};
  Texture texture;
  std::vector<Vec2> uv;
  Vec2 texture_offset;
  bool texture_repeat = false;

  void draw(Canvas& c) override;

 private:
  // The repeated texture is baked to cover the uv range, since back-ends clamp.
  Texture tiled_;
  uint64_t tiled_key_ = 0;
  Rect2 tiled_range_;
};

// Points of a Value array of vectors (other entries are skipped).
std::vector<Vec2> vec2_list(const Value& v);
Value vec2_array(const std::vector<Vec2>& pts);

}  // namespace engine
