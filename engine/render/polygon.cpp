#include "engine/render/polygon.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER_CLASS(Polygon);

std::vector<Vec2> vec2_list(const Value& v) {
  std::vector<Vec2> out;
  for (const Value& p : v.items())
    if (p.is_vec2()) out.push_back(p.as_vec2());
  return out;
}

Value vec2_array(const std::vector<Vec2>& pts) {
  Array a;
  for (Vec2 p : pts) a.push_back(p);
  return Value(std::move(a));
}

void Polygon::bind(ClassInfo& c) {
  auto list_prop = [&](const char* name, std::vector<Vec2> Polygon::*m) {
    PropertyInfo p;
    p.name = name;
    p.type = Type::Array;
    p.get = [m](const Object& o) { return vec2_array(static_cast<const Polygon&>(o).*m); };
    p.set = [m](Object& o, const Value& v) { static_cast<Polygon&>(o).*m = vec2_list(v); };
    c.add_property(p);
  };
  list_prop("points", &Polygon::points);
  list_prop("uv", &Polygon::uv);
  c.prop("color", &Polygon::color);
  c.prop("texture_offset", &Polygon::texture_offset);
  c.prop("texture_repeat", &Polygon::texture_repeat);
  texture_prop(c, "texture", &Polygon::texture);
}

void Polygon::draw(Canvas& c) {
  if (points.size() < 3) return;
  if (texture.empty()) {
    c.draw_polygon(points, {color});
    return;
  }
  std::vector<Vec2> tex_uv(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    tex_uv[i] = i < uv.size() ? uv[i] : points[i] + texture_offset;
  if (!texture_repeat) {
    c.draw_polygon(points, {color}, tex_uv, texture);
    return;
  }
  // Bake a texture tiled over the whole range of uv (whole tiles), capped in size.
  double tw = texture.width(), th = texture.height();
  Rect2 range(tex_uv[0], {0, 0});
  for (Vec2 p : tex_uv) range = range.expand_to(p);
  double x0 = std::floor(range.position.x / tw) * tw, y0 = std::floor(range.position.y / th) * th;
  double x1 = std::ceil(range.end().x / tw) * tw, y1 = std::ceil(range.end().y / th) * th;
  int w = static_cast<int>(std::min(x1 - x0, 4096.0)),
      h = static_cast<int>(std::min(y1 - y0, 4096.0));
  if (w <= 0 || h <= 0) return;
  uint64_t key = texture.data()->serial * 1000003u + texture.data()->version;
  Rect2 want(x0, y0, w, h);
  if (tiled_.empty() || key != tiled_key_ || !(want == tiled_range_)) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    const uint8_t* src = texture.pixels();
    int itw = texture.width(), ith = texture.height();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* s = &src[((static_cast<size_t>(y % ith)) * itw + (x % itw)) * 4];
        std::copy(s, s + 4, &px[(static_cast<size_t>(y) * w + x) * 4]);
      }
    tiled_ = Texture::from_rgba(w, h, std::move(px));
    tiled_key_ = key;
    tiled_range_ = want;
  }
  for (Vec2& p : tex_uv) p -= Vec2(x0, y0);
  c.draw_polygon(points, {color}, tex_uv, tiled_);
}

}  // namespace engine
