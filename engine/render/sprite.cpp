#include "engine/render/sprite.h"

#include <cmath>

namespace engine {

ENGINE_REGISTER_CLASS(Sprite);

void Sprite::bind(ClassInfo& c) {
  texture_prop(c, "texture", &Sprite::texture_);
  c.prop("centered", &Sprite::centered);
  c.prop("offset", &Sprite::offset);
  c.prop("flip_h", &Sprite::flip_h);
  c.prop("flip_v", &Sprite::flip_v);
  c.prop("region_enabled", &Sprite::region_enabled);
  c.prop("hue", &Sprite::hue, &Sprite::set_hue);
  c.prop("brightness", &Sprite::brightness, &Sprite::set_brightness);
  // Derived from self_modulate, which is what a saved scene carries.
  for (const char* n : {"hue", "brightness"}) {
    PropertyInfo p = *c.find_property(n);
    p.stored = false;
    c.add_property(p);
  }
}

void Sprite::tint_hsv(double& h, double& sat, double& v) const {
  self_modulate().to_hsv(h, sat, v);
  // Black has no hue or saturation and grey no hue: keep the ones it had, so a brightness
  // swing down to 0 and back returns the same colour.
  if (v <= 0) sat = kept_s_;
  if (v <= 0 || sat <= 0) h = kept_h_;
}

void Sprite::set_tint_hsv(double h, double sat, double v) {
  kept_h_ = h;
  kept_s_ = sat;
  set_self_modulate(Color::from_hsv(h, sat, v, self_modulate().a));
}

double Sprite::hue() const {
  double h, sat, v;
  tint_hsv(h, sat, v);
  return h;
}

void Sprite::set_hue(double hue) {
  double h, sat, v;
  tint_hsv(h, sat, v);
  set_tint_hsv(hue - std::floor(hue), sat, v);
}

double Sprite::brightness() const {
  double h, sat, v;
  tint_hsv(h, sat, v);
  return v;
}

void Sprite::set_brightness(double value) {
  double h, sat, v;
  tint_hsv(h, sat, v);
  set_tint_hsv(h, sat, clamp(value, 0, 1));
}

Rect2 Sprite::rect() const {
  Vec2 size = region_enabled ? region.size : texture_.size();
  Vec2 pos = offset;
  if (centered) pos -= size * 0.5;
  return {pos, size};
}

void Sprite::draw(Canvas& c) {
  if (texture_.empty()) return;
  Rect2 r = rect();
  Rect2 src = region_enabled ? region : Rect2({0, 0}, texture_.size());
  // A flip mirrors the source rectangle, so the texture turns in place.
  if (flip_h) src = Rect2(src.position.x + src.size.x, src.position.y, -src.size.x, src.size.y);
  if (flip_v) src = Rect2(src.position.x, src.position.y + src.size.y, src.size.x, -src.size.y);
  c.draw_texture_region(texture_, r, src);
}

}  // namespace engine
