#pragma once
// A filled polygon (convex or not): one colour, or a texture mapped by `uv` (texture pixels,
// one per point) or, without uv, by the points themselves shifted by `texture_offset`. With
// `texture_repeat` the texture tiles beyond its edges: the visible part of the polygon is cut
// along the tile edges and each piece reads its own tile, so a polygon of any size draws only
// what the view shows and an offset that moves every frame costs nothing extra.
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

  // A corner of a piece being cut: where it lies and where it reads the texture.
  struct Corner {
    Vec2 p, uv;
  };

 private:
  void draw_tiles(Canvas& c, const std::vector<Vec2>& tex_uv);
  bool draw_tile_copies(Canvas& c, Vec2 off, const Rect2& view);
  // Scratch of the tile cuts, kept between frames.
  std::vector<Corner> cut_a_, cut_b_, cell_;
  std::vector<Vec2> piece_p_, piece_uv_, uv_scratch_;
};

// Points of a Value array of vectors (other entries are skipped).
std::vector<Vec2> vec2_list(const Value& v);
Value vec2_array(const std::vector<Vec2>& pts);

}  // namespace engine
