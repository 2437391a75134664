#pragma once
// A texture placed in the world: centred on its position or with its top-left corner there,
// shifted by `offset`, optionally flipped, or showing only a region of the texture.
#include "engine/render/drawable.h"

namespace engine {

class Sprite : public Drawable {
  ENGINE_CLASS(Sprite, Drawable)
 public:
  static void bind(ClassInfo& c);

  const Texture& texture() const { return texture_; }
  void set_texture(const Texture& t) { texture_ = t; }

  bool centered = true;
  Vec2 offset;
  bool flip_h = false, flip_v = false;
  bool region_enabled = false;
  Rect2 region;  // texture pixels

  // Hue and brightness (HSV value) of the tint `self_modulate`, each 0..1.
  double hue() const;
  void set_hue(double h);
  double brightness() const;
  void set_brightness(double v);

  // The drawn rectangle in local coordinates.
  Rect2 rect() const;
  void draw(Canvas& c) override;

 private:
  void tint_hsv(double& h, double& s, double& v) const;
  void set_tint_hsv(double h, double s, double v);
  Texture texture_;
  double kept_h_ = 0, kept_s_ = 0;  // hue and saturation the tint had before it went black
};

}  // namespace engine
