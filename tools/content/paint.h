#pragma once
// A tiny vector painter over engine::Image for the generated textures: shapes given as signed
// distances, filled with one pixel of anti-aliasing and composited "over". Everything is plain
// arithmetic on the pixel grid, so the same build always paints the same bytes.
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/io/image.h"

namespace game::content {

using engine::Color;
using engine::Vec2;

// Signed distance of a point to a shape: negative inside, in pixels.
using Sdf = std::function<double(Vec2)>;

Sdf circle(Vec2 c, double r);
Sdf ring(Vec2 c, double r, double width);
Sdf rounded_rect(Vec2 min, Vec2 max, double radius);
Sdf capsule(Vec2 a, Vec2 b, double r);  // a thick line with round caps
Sdf polygon(std::vector<Vec2> pts);     // simple polygon, any winding
Sdf unite(Sdf a, Sdf b);
Sdf intersect(Sdf a, Sdf b);
Sdf subtract(Sdf a, Sdf b);

// Colour from "#rrggbb" (or "#rrggbbaa").
Color hex(const char* s);

class Painter {
 public:
  Painter(int w, int h) : img_(engine::Image::create(w, h)) {}
  // A picture of `out` x `out` pixels painted in the coordinates of a `design` x `design` one.
  static Painter scaled(int design, int out) {
    Painter p(out, out);
    p.scale_ = double(out) / design;
    return p;
  }
  // Paints over `img` (square) in the coordinates of a `design` x `design` picture.
  static Painter over(engine::Image img, int design) {
    Painter p(1, 1);
    p.scale_ = double(img.width()) / design;
    p.img_ = std::move(img);
    return p;
  }
  int width() const { return int(img_.width() / scale_ + 0.5); }
  int height() const { return int(img_.height() / scale_ + 0.5); }
  Vec2 size() const { return {double(width()), double(height())}; }
  Vec2 centre() const { return size() * 0.5; }

  void fill(const Sdf& shape, Color c);
  // A colour per pixel (gradients), masked by the shape.
  void fill(const Sdf& shape, const std::function<Color(Vec2)>& paint);
  // Keeps only what lies inside the shape (a round marble face from a square flag).
  void clip(const Sdf& shape);

  const engine::Image& image() const { return img_; }

 private:
  void blend(int x, int y, Color c, double coverage);
  engine::Image img_;
  double scale_ = 1;  // output pixels per design pixel
};

}  // namespace game::content
