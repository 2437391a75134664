#pragma once
// What a drawable draws with: shapes and textures in its own coordinates (text/draw_text.h
// adds text). The renderer sets the transform (local -> output pixels), the inherited tint and
// the effect before it calls `Drawable::draw`; every call becomes triangles batched for the
// back-end.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/backend.h"
#include "engine/render/texture.h"

namespace engine {

// Named effects in place of shaders.
enum class Effect {
  None,
  Invert,              // colours inverted, alpha kept
  SelectionHighlight,  // a diagonal stripe pattern over the item's own shape
  BeamOn,              // bright, with an additive glow pass
  BeamOff,             // dim and half transparent
  InvertedOutline,     // an outline in inverted colours around the opaque part of a texture
};

class Canvas {
 public:
  explicit Canvas(RenderBackend* backend) : backend_(backend) {}
  ~Canvas() {
    clear_clip();
    flush();
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void set_transform(const Transform2D& t) { xf_ = t; }
  const Transform2D& transform() const { return xf_; }
  void set_tint(Color c) { tint_ = c; }
  Color tint() const { return tint_; }
  void set_effect(Effect e) { effect_ = e; }
  Effect effect() const { return effect_; }

  // Lines are `width` wide in local units; a width that would be thinner than one output
  // pixel draws one pixel wide.
  void draw_line(Vec2 a, Vec2 b, Color c, double width = 1.0);
  void draw_polyline(const std::vector<Vec2>& points, Color c, double width = 1.0,
                     bool closed = false);
  void draw_rect(const Rect2& r, Color c, bool filled = true, double width = 1.0);
  void draw_circle(Vec2 center, double radius, Color c);
  void draw_texture(const Texture& t, Vec2 position, Color c = {1, 1, 1, 1});
  // `tile` repeats the texture at its own size instead of stretching it over `dest`.
  void draw_texture_rect(const Texture& t, const Rect2& dest, Color c = {1, 1, 1, 1},
                         bool tile = false);
  void draw_texture_region(const Texture& t, const Rect2& dest, const Rect2& src,
                           Color c = {1, 1, 1, 1});
  // A simple polygon (convex or not) with one colour per point (or one for all) and
  // optional texture coordinates in pixels of the texture.
  void draw_polygon(const std::vector<Vec2>& points, const std::vector<Color>& colors,
                    const std::vector<Vec2>& uvs = {}, const Texture& t = {});
  // Raw triangles: vertex positions in local coordinates, uv normalised.
  void draw_triangles(const Texture& t, const std::vector<Vertex>& vertices,
                      const std::vector<int>& indices);

  // Clips what follows to a local rectangle (its bounding box on the output) until
  // clear_clip; the renderer clears it after each item.
  void set_clip(const Rect2& local);
  void clear_clip();

  void flush();
  RenderBackend* backend() const { return backend_; }
  // Scale of the transform, for choosing circle detail and hairline widths.
  double pixel_scale() const;

 private:
  void submit(const Texture& t, std::vector<Vertex> v, const std::vector<int>& idx);
  // The same on vertices the caller lends (they are transformed in place).
  void submit_in_place(const Texture& t, std::vector<Vertex>& v, const std::vector<int>& idx);
  // A quad (corners in order), through a buffer kept between calls: a tiled texture draws
  // many of them a frame, and none allocates.
  void submit_quad(const Texture& t, const Vertex& a, const Vertex& b, const Vertex& c,
                   const Vertex& d);
  void push(const TextureData* t, BlendMode b, const std::vector<Vertex>& v,
            const std::vector<int>& idx);
  // Draws a quad that is a rectangle on the output with the back-end's rectangle calls;
  // false when it is not one (or too large to copy), for the triangle path.
  bool push_rect(const TextureData* t, BlendMode b, const std::vector<Vertex>& v,
                 const std::vector<int>& idx);
  bool outside_output(const std::vector<Vertex>& v);

  RenderBackend* backend_;
  Transform2D xf_;
  Color tint_{1, 1, 1, 1};
  Effect effect_ = Effect::None;
  bool clipped_ = false;
  // The current batch: one texture, one blend mode.
  const TextureData* batch_tex_ = nullptr;
  std::shared_ptr<TextureData> batch_hold_;  // keeps a variant texture alive until flushed
  BlendMode batch_blend_ = BlendMode::Alpha;
  std::vector<Vertex> verts_;
  std::vector<int> idx_;
  std::vector<Vertex> quad_;
  int out_w_ = -1, out_h_ = -1;  // the output's size, asked for once
};

// Ear clipping of a simple polygon; returns triangle indices (empty for degenerate input).
std::vector<int> triangulate_polygon(const std::vector<Vec2>& points);

// The texture as one effect would show it (cached per texture version).
Texture effect_variant(const Texture& t, Effect e);

}  // namespace engine
