/*
 * Registers two rectangle controls with their properties, and draws the textured one by working
 * out a destination rectangle from the fit and a source region from the flips.
 */
#include "engine/ui/boxes.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER_CLASS(ColorBox);
ENGINE_REGISTER_CLASS(ImageBox);

void ColorBox::bind(ClassInfo& c) { c.prop("color", &ColorBox::color); }

void ImageBox::bind(ClassInfo& c) {
  texture_prop(c, "texture", &ImageBox::texture);
  PropertyInfo fit;
  fit.name = "fit";
  fit.type = Type::Int;
  fit.get = [](const Object& o) {
    return Value(static_cast<int>(static_cast<const ImageBox&>(o).fit));
  };
  fit.set = [](Object& o, const Value& v) {
    // Clamped before the cast, so the enum holds one of its four values: 7 becomes
    // KeepAspectCentered.
    static_cast<ImageBox&>(o).fit = static_cast<ImageFit>(std::clamp<int64_t>(v.as_int(), 0, 3));
  };
  c.add_property(fit);
  c.prop("flip_h", &ImageBox::flip_h);
  c.prop("flip_v", &ImageBox::flip_v);
}

void ImageBox::draw(Canvas& c) {
  if (texture.empty()) return;
  Rect2 box({0, 0}, size());
  if (fit == ImageFit::Tile) {
    c.draw_texture_rect(texture, box, {1, 1, 1, 1}, true);
    return;
  }
  Rect2 dest = box;
  if (fit == ImageFit::KeepAspect || fit == ImageFit::KeepAspectCentered) {
    // The smaller ratio lets the whole picture fit: a 50x50 texture in a 200x100 box gives k = 2,
    // so 100x100, centred at x = 50.
    double k = std::min(box.size.x / texture.width(), box.size.y / texture.height());
    dest.size = texture.size() * k;
    if (fit == ImageFit::KeepAspectCentered) dest.position = (box.size - dest.size) * 0.5;
  }
  Rect2 src({0, 0}, texture.size());
  // Starting at the far edge with a negative size reads the same region backwards; the next line
  // keeps x and width, so both flips combine.
  if (flip_h) src = Rect2(src.size.x, 0, -src.size.x, src.size.y);
  if (flip_v) src = Rect2(src.position.x, src.size.y, src.size.x, -src.size.y);
  c.draw_texture_region(texture, dest, src);
}

}  // namespace engine
