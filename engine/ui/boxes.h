#pragma once
// Interface rectangles: a flat colour, or a texture stretched, tiled or kept at its aspect.
#include "engine/ui/control.h"

namespace engine {

class ColorBox : public Control {
  ENGINE_CLASS(ColorBox, Control)
 public:
  static void bind(ClassInfo& c);
  Color color{1, 1, 1, 1};
  void draw(Canvas& c) override { c.draw_rect(Rect2({0, 0}, size()), color); }
};

enum class ImageFit { Stretch = 0, Tile = 1, KeepAspect = 2, KeepAspectCentered = 3 };

class ImageBox : public Control {
  ENGINE_CLASS(ImageBox, Control)
 public:
  static void bind(ClassInfo& c);
  Texture texture;
  ImageFit fit = ImageFit::Stretch;
  bool flip_h = false, flip_v = false;
  void draw(Canvas& c) override;
};

}  // namespace engine
