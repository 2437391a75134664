/*
 * Exposes a line's settings as named properties and script methods, and turns its points into
 * triangles. On each draw, build() packs the settings into a StrokeStyle and hands stroke_polyline
 * two callbacks, one for width and one for colour. Nothing is cached between draws, so a changed
 * point or property shows on the next one.
 */
#include "engine/render/polyline.h"

#include <algorithm>
#include <cmath>

#include "engine/render/polygon.h"
#include "engine/render/stroke.h"

namespace engine {

ENGINE_REGISTER_CLASS(Polyline);

void Polyline::bind(ClassInfo& c) {
  PropertyInfo pts;
  pts.name = "points";
  pts.type = Type::Array;
  pts.get = [](const Object& o) { return vec2_array(static_cast<const Polyline&>(o).points); };
  // Entries that are not vectors are skipped, so the line can end up with fewer points than the
  // array had.
  pts.set = [](Object& o, const Value& v) { static_cast<Polyline&>(o).points = vec2_list(v); };
  c.add_property(pts);
  c.prop("width", &Polyline::width);
  c.prop("default_color", &Polyline::default_color);
  c.prop("round_joints", &Polyline::round_joints);
  c.prop("round_caps", &Polyline::round_caps);
  c.prop("closed", &Polyline::closed);
  PropertyInfo tm;
  tm.name = "texture_mode";
  tm.type = Type::Int;
  tm.get = [](const Object& o) {
    return Value(static_cast<int>(static_cast<const Polyline&>(o).texture_mode));
  };
  tm.set = [](Object& o, const Value& v) {
    // Out-of-range numbers are clamped before the cast: 7 becomes Stretch, -1 becomes None.
    static_cast<Polyline&>(o).texture_mode =
        static_cast<LineTextureMode>(std::clamp<int64_t>(v.as_int(), 0, 2));
  };
  c.add_property(tm);
  // The width curve as (offset, factor) points; saved scenes carry it like the points. Values
  // from files are kept to the curve's range, so a bad one cannot blow a line up.
  PropertyInfo wc;
  wc.name = "width_curve";
  wc.type = Type::Array;
  wc.get = [](const Object& o) {
    return vec2_array(static_cast<const Polyline&>(o).width_curve.points());
  };
  wc.set = [](Object& o, const Value& v) {
    WidthCurve& curve = static_cast<Polyline&>(o).width_curve;
    curve.clear();
    // The finite test must come before the clamp, since std::clamp passes NaN through.
    for (Vec2 p : vec2_list(v))
      if (std::isfinite(p.x) && std::isfinite(p.y))
        curve.add_point(std::clamp(p.x, 0.0, 1.0), std::clamp(p.y, 0.0, 100.0));
  };
  c.add_property(wc);
  texture_prop(c, "texture", &Polyline::texture);
  c.method<Polyline>("add_point", [](Polyline& l, const Args& a) {
    if (!a.empty() && a[0].is_vec2()) l.add_point(a[0].as_vec2());
    return Value();
  });
  c.method<Polyline>("clear_points", [](Polyline& l, const Args&) {
    l.clear_points();
    return Value();
  });
  c.method<Polyline>("get_point_count", [](Polyline& l, const Args&) {
    return Value(static_cast<int64_t>(l.points.size()));
  });
}

void Polyline::build(std::vector<Vertex>& v, std::vector<int>& idx) const {
  StrokeStyle st;
  st.closed = closed;
  st.round_joints = round_joints;
  st.round_caps = round_caps;
  bool textured = !texture.empty() && texture_mode != LineTextureMode::None;
  // A tile is the texture scaled so its height spans the line width.
  if (textured && texture_mode == LineTextureMode::Tile)
    st.tile_length = std::max(1.0, width * texture.width() / std::max(1, texture.height()));
  size_t n = points.size();
  // The curve is sampled by point index, not distance: with 5 points, point 1 reads it at 0.25
  // however the points are spaced.
  auto width_at = [&](size_t i) {
    double t = n > 1 ? static_cast<double>(i) / (n - 1) : 0;
    return width * width_curve.sample(t);
  };
  // Here t is the fraction of the length, unlike in width_at.
  auto color_at = [&](double t) { return gradient.empty() ? default_color : gradient.sample(t); };
  stroke_polyline(points, width_at, color_at, st, v, idx);
}

void Polyline::draw(Canvas& c) {
  if (points.size() < 2) return;
  std::vector<Vertex> v;
  std::vector<int> idx;
  build(v, idx);
  bool textured = !texture.empty() && texture_mode != LineTextureMode::None;
  c.draw_triangles(textured ? texture : Texture(), v, idx);
}

}  // namespace engine
