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
  std::vector<Vec2>& tex_uv = uv_scratch_;  // kept: a scrolling polygon draws every frame
  tex_uv.resize(points.size());
  // Tiles repeat, so only the offset within one tile matters; wrapping it keeps the texture
  // coordinates small however far a scrolling offset has run.
  Vec2 off = texture_offset;
  if (texture_repeat && texture.width() > 0 && texture.height() > 0)
    off = {std::fmod(off.x, texture.width()), std::fmod(off.y, texture.height())};
  for (size_t i = 0; i < points.size(); ++i) tex_uv[i] = i < uv.size() ? uv[i] : points[i] + off;
  if (!texture_repeat) {
    c.draw_polygon(points, {color}, tex_uv, texture);
    return;
  }
  draw_tiles(c, tex_uv);
}

namespace {

// Keeps the part of `in` on the inner side of one straight edge (Sutherland-Hodgman);
// `side` is negative inside. Corners on the edge are interpolated in place and in texture.
template <class Side>
void clip_edge(const std::vector<Polygon::Corner>& in, std::vector<Polygon::Corner>& out,
               Side side) {
  out.clear();
  const size_t n = in.size();
  for (size_t i = 0; i < n; ++i) {
    const Polygon::Corner &a = in[i], &b = in[(i + 1) % n];
    const double da = side(a), db = side(b);
    if (da <= 0) out.push_back(a);
    if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
      const double t = da / (da - db);
      out.push_back({a.p + (b.p - a.p) * t, a.uv + (b.uv - a.uv) * t});
    }
  }
}

// Cuts `poly` to the box lo..hi, in place (`by_uv`: the box is in texture coordinates).
void clip_box(std::vector<Polygon::Corner>& poly, std::vector<Polygon::Corner>& tmp, Vec2 lo,
              Vec2 hi, bool by_uv) {
  auto coord = [by_uv](const Polygon::Corner& c) { return by_uv ? c.uv : c.p; };
  clip_edge(poly, tmp, [&](const Polygon::Corner& c) { return lo.x - coord(c).x; });
  clip_edge(tmp, poly, [&](const Polygon::Corner& c) { return coord(c).x - hi.x; });
  clip_edge(poly, tmp, [&](const Polygon::Corner& c) { return lo.y - coord(c).y; });
  clip_edge(tmp, poly, [&](const Polygon::Corner& c) { return coord(c).y - hi.y; });
}

}  // namespace

bool Polygon::draw_tile_copies(Canvas& c, Vec2 off, const Rect2& view) {
  // An upright rectangle read straight from its points, drawn without turning: every tile is
  // a whole-texture copy, clipped to the rectangle, which back-ends blit fast.
  const Transform2D& xf = c.transform();
  if (!uv.empty() || points.size() != 4 || xf.x.y != 0 || xf.y.x != 0 || xf.x.x <= 0 || xf.y.y <= 0)
    return false;
  Rect2 box(points[0], {0, 0});
  for (Vec2 p : points) box = box.expand_to(p);
  for (Vec2 p : points)
    if ((p.x != box.position.x && p.x != box.end().x) ||
        (p.y != box.position.y && p.y != box.end().y))
      return false;
  const Vec2 lo{std::max(box.position.x, view.position.x),
                std::max(box.position.y, view.position.y)};
  const Vec2 hi{std::min(box.end().x, view.end().x), std::min(box.end().y, view.end().y)};
  if (hi.x <= lo.x || hi.y <= lo.y) return true;
  const double tw = texture.width(), th = texture.height();
  // Cells in texture space over what shows; local = texture position - offset.
  const double i0 = std::floor((lo.x + off.x) / tw), i1 = std::ceil((hi.x + off.x) / tw);
  const double j0 = std::floor((lo.y + off.y) / th), j1 = std::ceil((hi.y + off.y) / th);
  if ((i1 - i0) * (j1 - j0) > 16384) return false;
  c.set_clip(Rect2(lo, hi - lo));
  for (double j = j0; j < j1; ++j)
    for (double i = i0; i < i1; ++i)
      c.draw_texture_region(texture, Rect2(Vec2(i * tw, j * th) - off, {tw, th}),
                            Rect2(0, 0, tw, th), color);
  c.clear_clip();
  return true;
}

void Polygon::draw_tiles(Canvas& c, const std::vector<Vec2>& tex_uv) {
  const double tw = texture.width(), th = texture.height();
  if (tw <= 0 || th <= 0) return;
  cut_a_.clear();
  for (size_t i = 0; i < points.size(); ++i) cut_a_.push_back({points[i], tex_uv[i]});
  // First the part the output shows (its box in local coordinates), so a polygon far larger
  // than the view cuts only the tiles on screen.
  int ow = 0, oh = 0;
  if (c.backend()) c.backend()->output_size(ow, oh);
  if (ow > 0 && oh > 0) {
    const Transform2D inv = c.transform().affine_inverse();
    Rect2 box(inv.xform({0, 0}), {0, 0});
    for (Vec2 q : {Vec2(ow, 0), Vec2(ow, oh), Vec2(0, oh)}) box = box.expand_to(inv.xform(q));
    if (draw_tile_copies(c, tex_uv[0] - points[0], box)) return;
    clip_box(cut_a_, cut_b_, box.position, box.end(), false);
  }
  if (cut_a_.size() < 3) return;
  Vec2 lo = cut_a_[0].uv, hi = lo;
  for (const Corner& k : cut_a_) {
    lo = {std::min(lo.x, k.uv.x), std::min(lo.y, k.uv.y)};
    hi = {std::max(hi.x, k.uv.x), std::max(hi.y, k.uv.y)};
  }
  const double i0 = std::floor(lo.x / tw), i1 = std::ceil(hi.x / tw);
  const double j0 = std::floor(lo.y / th), j1 = std::ceil(hi.y / th);
  // A texture far smaller than its pixels on screen would cut into more pieces than it
  // is worth; such a view shows one tile stretched rather than hang the frame.
  if ((i1 - i0) * (j1 - j0) > 16384) {
    piece_p_.clear();
    piece_uv_.clear();
    for (const Corner& k : cut_a_) {
      piece_p_.push_back(k.p);
      piece_uv_.push_back(
          {(k.uv.x - lo.x) / (hi.x - lo.x) * tw, (k.uv.y - lo.y) / (hi.y - lo.y) * th});
    }
    c.draw_polygon(piece_p_, {color}, piece_uv_, texture);
    return;
  }
  for (double j = j0; j < j1; ++j)
    for (double i = i0; i < i1; ++i) {
      cell_ = cut_a_;
      const Vec2 base{i * tw, j * th};
      clip_box(cell_, cut_b_, base, base + Vec2(tw, th), true);
      if (cell_.size() < 3) continue;
      piece_p_.clear();
      piece_uv_.clear();
      for (const Corner& k : cell_) {
        piece_p_.push_back(k.p);
        // Clamped against rounding at the cut, so no piece reads past its tile.
        piece_uv_.push_back(
            {std::clamp(k.uv.x - base.x, 0.0, tw), std::clamp(k.uv.y - base.y, 0.0, th)});
      }
      c.draw_polygon(piece_p_, {color}, piece_uv_, texture);
    }
}

}  // namespace engine
