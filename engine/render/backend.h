#pragma once
// The one small table of operations every renderer back-end provides: an SDL window with the
// accelerated renderer, an offscreen software surface, or nothing at all. The canvas turns
// every shape into triangles; rectangles (textured, turned or not, and plain fills) also have
// calls of their own, because a rasteriser copies and fills them far faster than it fills
// triangles. Their default draws them as triangles.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

struct SDL_Window;

namespace engine {

// Positions in output pixels; colours already multiplied by every tint.
struct Vertex {
  float x = 0, y = 0;
  float r = 1, g = 1, b = 1, a = 1;
  float u = 0, v = 0;
};

inline Vertex make_vertex(Vec2 p, Color c, double u = 0, double v = 0) {
  return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(c.r),
          static_cast<float>(c.g), static_cast<float>(c.b), static_cast<float>(c.a),
          static_cast<float>(u),   static_cast<float>(v)};
}

enum class BlendMode { Alpha, Add };

// A rectangle of texels copied onto a rectangle of output pixels of `size` centred on
// `center`, turned by `angle` radians (clockwise on screen, y down), the source mirrored
// first when flipped, every texel multiplied by `color`.
struct TextureQuad {
  Rect2 src;
  Vec2 center, size;
  double angle = 0;
  bool flip_x = false, flip_y = false;
  Color color{1, 1, 1, 1};
};

struct PixelBuffer {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // first row at the top
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual const char* name() const = 0;
  // False for the null back-end: frames cost nothing and captures are empty.
  virtual bool draws() const = 0;
  // Size of what a frame covers, in pixels (the window's drawable size, the surface size).
  virtual void output_size(int& w, int& h) const = 0;
  // Starts a frame on the output, or on an offscreen target of the given size when `w` and
  // `h` are positive (captures), cleared to `clear` (alpha kept).
  virtual bool begin_frame(Color clear, int w = 0, int h = 0) = 0;
  virtual void draw_triangles(const TextureData* tex, const Vertex* v, int vertex_count,
                              const int* indices, int index_count, BlendMode blend) = 0;
  virtual void draw_texture_quad(const TextureData& tex, const TextureQuad& q, BlendMode blend);
  // An axis-aligned rectangle of output pixels in one colour.
  virtual void fill_rect(const Rect2& r, Color c, BlendMode blend);
  // Limits drawing to a rectangle of output pixels; null draws everywhere again.
  virtual void set_clip(const Rect2* r) = 0;
  // Reads the frame being drawn (before end_frame).
  virtual bool read_pixels(PixelBuffer& out) = 0;
  // Ends the frame: shows it in a window; drops an offscreen target.
  virtual void end_frame(bool present) = 0;
  // Offscreen surfaces change size on request; windows follow the window.
  virtual bool resize(int /*w*/, int /*h*/) { return false; }
};

// An accelerated renderer on an open window (falls back to a software one when the driver
// has none). Null when no renderer can be made (logged).
std::unique_ptr<RenderBackend> make_window_backend(SDL_Window* window);
// A software surface of the given size; works without any video device.
std::unique_ptr<RenderBackend> make_offscreen_backend(int w, int h);
// Draws nothing; reports the given size so views and cameras still compute.
std::unique_ptr<RenderBackend> make_null_backend(int w, int h);

}  // namespace engine
