/*
 * Turns shapes, textures and polygons into triangles and passes them to the backend in as few
 * calls as it can. Drawing runs through submit_in_place, which applies the transform, tint and
 * effect, and then through push, which drops what cannot be seen, sends plain rectangles straight
 * to the backend and batches the rest. A batch lasts while texture and blend mode stay the same
 * and it has room. Direct draws and clip changes flush it first, which keeps the drawing order,
 * and the last batch reaches the backend only when flush runs.
 */
#include "engine/render/canvas.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/render/stroke.h"

namespace engine {

namespace {
// Limit at which push starts a new batch. A single shape with more vertices than this is not
// split; it goes out as a batch of its own.
constexpr size_t kBatchVertices = 1 << 15;

// Builds a pixel buffer of the same size as the source. It starts fully transparent, so pixels
// that no branch writes stay invisible; for the outline that includes the opaque part itself.
std::vector<uint8_t> make_variant(const TextureData& d, Effect e) {
  const int w = d.width, h = d.height;
  std::vector<uint8_t> px(d.rgba.size(), 0);
  auto at = [&](int x, int y) { return &d.rgba[(static_cast<size_t>(y) * w + x) * 4]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* s = at(x, y);
      uint8_t* o = &px[(static_cast<size_t>(y) * w + x) * 4];
      if (e == Effect::Invert) {
        o[0] = 255 - s[0], o[1] = 255 - s[1], o[2] = 255 - s[2], o[3] = s[3];
      } else if (e == Effect::SelectionHighlight) {
        // Diagonal stripes, 6 pixels wide, only where the texture is opaque.
        bool stripe = ((x + y) / 6) % 2 == 0;
        o[0] = o[1] = o[2] = 255;
        // Where x + y is 0 to 5 the pixel gets half the source alpha, for 6 to 11 it gets none,
        // and so on.
        o[3] = stripe ? static_cast<uint8_t>(s[3] / 2) : 0;
      } else if (e == Effect::InvertedOutline && s[3] < 128) {
        // A ring around the opaque part, coloured as the inverse of the nearest opaque pixel.
        int r = std::max(2, std::min(w, h) / 64);
        // A 256x256 texture gives a radius of 4, and a 64x64 one is raised from 1 to 2. The outer
        // loop also tests o[3] because the break leaves only the inner loop.
        for (int dy = -r; dy <= r && o[3] == 0; ++dy)
          for (int dx = -r; dx <= r; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || dx * dx + dy * dy > r * r) continue;
            const uint8_t* q = at(nx, ny);
            if (q[3] >= 128) {
              o[0] = 255 - q[0], o[1] = 255 - q[1], o[2] = 255 - q[2], o[3] = 255;
              break;
            }
          }
      }
    }
  return px;
}
}  // namespace

// Returns the texture unchanged for effects that submit_in_place does with vertex colours and
// blending alone. Other variants are cached by texture serial and effect; when the texture's
// version has moved on, the entry is rebuilt and overwritten.
Texture effect_variant(const Texture& t, Effect e) {
  if (t.empty() || e == Effect::None || e == Effect::BeamOn || e == Effect::BeamOff) return t;
  struct Entry {
    uint64_t version;
    Texture tex;
  };
  static std::map<std::pair<uint64_t, int>, Entry> cache;
  auto key = std::make_pair(t.data()->serial, static_cast<int>(e));
  auto it = cache.find(key);
  if (it != cache.end() && it->second.version == t.data()->version) return it->second.tex;
  if (cache.size() > 512) cache.clear();  // variants are cheap to rebuild; keep memory bounded
  Texture v = Texture::from_rgba(t.width(), t.height(), make_variant(*t.data(), e));
  cache[key] = {t.data()->version, v};
  return v;
}

// The rectangle is in local coordinates and is transformed once, here, so later transform changes
// do not move the clip. The backend gets the upright box around the four corners: a 10x10 square
// turned by 45 degrees clips to about 14.1x14.1.
void Canvas::set_clip(const Rect2& r) {
  if (!backend_) return;
  // Triangles already batched belong to the previous clip, so they must go out before it changes.
  flush();
  Vec2 corners[] = {r.position, {r.end().x, r.position.y}, r.end(), {r.position.x, r.end().y}};
  Rect2 box(xf_.xform(corners[0]), {0, 0});
  for (Vec2 c : corners) box = box.expand_to(xf_.xform(c));
  backend_->set_clip(&box);
  clipped_ = true;
}

void Canvas::clear_clip() {
  if (!clipped_ || !backend_) return;
  flush();
  backend_->set_clip(nullptr);
  clipped_ = false;
}

// The determinant is the area scale, so its root is a mean length scale: stretching by 2 and 8
// gives 4.
double Canvas::pixel_scale() const { return std::sqrt(std::fabs(xf_.determinant())); }

// Needs at least one vertex, which push checks first. Compares the bounding box of the vertices,
// already in output coordinates, so a slanted shape that just misses a corner may still be kept. A
// negative out_w_ means the size has yet to be asked for.
bool Canvas::outside_output(const std::vector<Vertex>& v) {
  if (out_w_ < 0) backend_->output_size(out_w_, out_h_);
  float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
  for (const Vertex& p : v) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return x1 < 0 || y1 < 0 || x0 > out_w_ || y0 > out_h_;
}

// Tries to draw the shape as one rectangle call. True means it has been drawn; false means nothing
// was sent and push must batch the triangles. It accepts only the index pattern of submit_quad
// with one colour on all four corners.
bool Canvas::push_rect(const TextureData* t, BlendMode b, const std::vector<Vertex>& v,
                       const std::vector<int>& idx) {
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  if (v.size() != 4 || idx.size() != 6 || !std::equal(idx.begin(), idx.end(), kQuad)) return false;
  for (const Vertex& p : v)
    if (p.r != v[0].r || p.g != v[0].g || p.b != v[0].b || p.a != v[0].a) return false;
  Vec2 p0(v[0].x, v[0].y), e1 = Vec2(v[1].x, v[1].y) - p0, e2 = Vec2(v[3].x, v[3].y) - p0;
  double l1 = e1.length(), l2 = e2.length();
  // Rejects collapsed sides and corners that are not square. The dot product is compared with the
  // side lengths, so the allowed angle error is the same for small and large quads.
  if (l1 < 1e-3 || l2 < 1e-3 || std::fabs(e1.dot(e2)) > 1e-4 * l1 * l2) return false;
  // The third corner must complete the parallelogram, which rules out other four-sided shapes.
  if ((Vec2(v[2].x, v[2].y) - p0 - e1 - e2).length() > 1e-2) return false;
  Color c(v[0].r, v[0].g, v[0].b, v[0].a);
  // Quarter turns count as upright too, since the result is still an axis-aligned box.
  bool upright = (std::fabs(e1.y) < 1e-3 && std::fabs(e2.x) < 1e-3) ||
                 (std::fabs(e1.x) < 1e-3 && std::fabs(e2.y) < 1e-3);
  // White by default, so an untextured fill keeps the vertex colour when multiplied.
  Color texel(1, 1, 1, 1);
  if (upright && (!t || uniform_color(*t, texel))) {
    flush();
    Rect2 box(p0, {0, 0});
    for (const Vertex& p : v) box = box.expand_to({p.x, p.y});
    backend_->fill_rect(box, texel * c, b);
    return true;
  }
  // A rotated rectangle without a texture ends here and is drawn as triangles.
  if (!t || t->width <= 0 || t->height <= 0) return false;
  // The texture's rectangle must run along the quad's edges.
  if (v[0].u != v[3].u || v[1].u != v[2].u || v[0].v != v[1].v || v[2].v != v[3].v) return false;
  // Converts the UV range to texels. With a 64 pixel wide texture, u from 0.25 to 0.75 becomes 16
  // to 48 and passes, while u = 0.01 becomes 0.64, is not a whole texel and leaves the quad to the
  // triangle path.
  double sx0 = std::min(v[0].u, v[1].u) * double(t->width),
         sx1 = std::max(v[0].u, v[1].u) * double(t->width);
  double sy0 = std::min(v[0].v, v[3].v) * double(t->height),
         sy1 = std::max(v[0].v, v[3].v) * double(t->height);
  auto whole = [](double x) { return std::fabs(x - std::round(x)) < 1e-3; };
  if (!whole(sx0) || !whole(sx1) || !whole(sy0) || !whole(sy1) || sx1 - sx0 < 0.5 ||
      sy1 - sy0 < 0.5)
    return false;
  // A copy is scaled through a buffer of its own size: huge zooms stay triangles.
  if (l1 > 8192 || l2 > 8192 || l1 * l2 > 16e6) return false;
  TextureQuad q;
  q.src = Rect2(sx0, sy0, sx1 - sx0, sy1 - sy0);
  q.size = {l1, l2};
  q.center = p0 + (e1 + e2) * 0.5;
  // The angle follows the edge from corner 0 to corner 1. Mirroring x makes that edge point left,
  // so the angle is half a turn and flip_y below is set; together they give the horizontal mirror.
  q.angle = std::atan2(e1.y, e1.x);
  if (std::fabs(q.angle) < 1e-6) q.angle = 0;
  q.flip_x = v[1].u < v[0].u;
  // A mirroring transform turns the quad over: the same as a vertical flip.
  q.flip_y = (v[3].v < v[0].v) != (e1.cross(e2) < 0);
  q.color = c;
  flush();
  backend_->draw_texture_quad(*t, q, b);
  return true;
}

void Canvas::push(const TextureData* t, BlendMode b, const std::vector<Vertex>& v,
                  const std::vector<int>& idx) {
  if (v.empty() || idx.empty()) return;
  // Nothing to see: wholly transparent, or wholly outside the output.
  if (std::all_of(v.begin(), v.end(), [](const Vertex& p) { return p.a <= 0; })) return;
  if (outside_output(v)) return;
  if (push_rect(t, b, v, idx)) return;
  // The batch has a single texture and blend mode, so a change of either sends out what is waiting
  // before the new shape is added.
  if (t != batch_tex_ || b != batch_blend_ || verts_.size() + v.size() > kBatchVertices) flush();
  batch_tex_ = t;
  batch_blend_ = b;
  // Indices are local to the shape and must be shifted past the vertices already batched: after 4
  // vertices, 0 1 2 0 2 3 becomes 4 5 6 4 6 7.
  int base = static_cast<int>(verts_.size());
  verts_.insert(verts_.end(), v.begin(), v.end());
  for (int i : idx) idx_.push_back(base + i);
}

// Does no drawing on an empty batch, so callers may flush freely. The hold on a variant texture is
// released only after the draw call that uses it.
void Canvas::flush() {
  if (backend_ && !idx_.empty())
    backend_->draw_triangles(batch_tex_, verts_.data(), static_cast<int>(verts_.size()),
                             idx_.data(), static_cast<int>(idx_.size()), batch_blend_);
  verts_.clear();
  idx_.clear();
  batch_tex_ = nullptr;
  batch_hold_.reset();
}

// Takes the vertices by value because submit_in_place overwrites them.
void Canvas::submit(const Texture& t, std::vector<Vertex> v, const std::vector<int>& idx) {
  submit_in_place(t, v, idx);
}

// Corners go round the rectangle, a to d, in the index order push_rect recognises. The member
// quad_ is reused so that a quad needs no new vertex buffer each time.
void Canvas::submit_quad(const Texture& t, const Vertex& a, const Vertex& b, const Vertex& c,
                         const Vertex& d) {
  static const std::vector<int> kQuad{0, 1, 2, 0, 2, 3};
  quad_.assign({a, b, c, d});
  submit_in_place(t, quad_, kQuad);
}

// Transforms and tints the caller's vertices in place, so one list must not be submitted twice.
// From here on positions are in output coordinates.
void Canvas::submit_in_place(const Texture& t, std::vector<Vertex>& v,
                             const std::vector<int>& idx) {
  if (!backend_ || !backend_->draws() || v.empty()) return;
  for (Vertex& p : v) {
    Vec2 g = xf_.xform({p.x, p.y});
    p.x = static_cast<float>(g.x);
    p.y = static_cast<float>(g.y);
    p.r *= static_cast<float>(tint_.r);
    p.g *= static_cast<float>(tint_.g);
    p.b *= static_cast<float>(tint_.b);
    p.a *= static_cast<float>(tint_.a);
  }
  const TextureData* td = t.empty() ? nullptr : t.data().get();
  // The batch stores a bare pointer, so batch_hold_ keeps the variant alive until it is drawn. A
  // different texture is flushed before the hold is replaced, and the hold is set after push
  // because a flush inside push would clear it.
  auto push_variant = [&](Effect e, BlendMode b, const std::vector<Vertex>& vv) {
    Texture var = effect_variant(t, e);
    if (var.data().get() != batch_tex_) flush();
    push(var.data().get(), b, vv, idx);
    batch_hold_ = var.data();
  };
  switch (effect_) {
    case Effect::None:
      push(td, BlendMode::Alpha, v, idx);
      break;
    case Effect::Invert:
      if (td) {
        push_variant(Effect::Invert, BlendMode::Alpha, v);
      } else {
        // Here the tinted colour is inverted, whereas a textured shape has its texels inverted
        // first and is tinted afterwards.
        for (Vertex& p : v) p.r = 1 - p.r, p.g = 1 - p.g, p.b = 1 - p.b;
        push(nullptr, BlendMode::Alpha, v, idx);
      }
      break;
    case Effect::SelectionHighlight: {
      push(td, BlendMode::Alpha, v, idx);
      std::vector<Vertex> over = v;
      // White vertices leave the overlay's own colours unchanged, while the alpha still carries
      // the tint's fade.
      for (Vertex& p : over) p.r = p.g = p.b = 1;
      if (td) {
        push_variant(Effect::SelectionHighlight, BlendMode::Alpha, over);
      } else {
        // Without a texture there are no stripes; an even white veil at 35 percent of the alpha
        // stands in for them.
        for (Vertex& p : over) p.a *= 0.35f;
        push(nullptr, BlendMode::Alpha, over, idx);
      }
      break;
    }
    case Effect::BeamOn: {
      push(td, BlendMode::Alpha, v, idx);
      // The second pass adds 60 percent of the colour on top: an opaque channel of 0.5 ends near
      // 0.8.
      std::vector<Vertex> glow = v;
      for (Vertex& p : glow) p.r *= 0.6f, p.g *= 0.6f, p.b *= 0.6f;
      push(td, BlendMode::Add, glow, idx);
      break;
    }
    case Effect::BeamOff:
      for (Vertex& p : v) p.r *= 0.6f, p.g *= 0.6f, p.b *= 0.6f, p.a *= 0.5f;
      push(td, BlendMode::Alpha, v, idx);
      break;
    case Effect::InvertedOutline:
      if (td) {
        // The ring goes down first so the texture is drawn over it. It uses the same quad, so it
        // cannot extend past the texture's edges.
        std::vector<Vertex> ring = v;
        for (Vertex& p : ring) p.r = p.g = p.b = 1;
        push_variant(Effect::InvertedOutline, BlendMode::Alpha, ring);
      }
      push(td, BlendMode::Alpha, v, idx);
      break;
  }
}

void Canvas::draw_triangles(const Texture& t, const std::vector<Vertex>& vertices,
                            const std::vector<int>& indices) {
  submit(t, vertices, indices);
}

void Canvas::draw_line(Vec2 a, Vec2 b, Color c, double width) { draw_polyline({a, b}, c, width); }

void Canvas::draw_polyline(const std::vector<Vec2>& points, Color c, double width, bool closed) {
  double s = pixel_scale();
  // Keeps lines at least about one output pixel wide. At a scale of 0.25 a width of 1 is raised to
  // 4. A collapsed transform has scale 0 and skips the division.
  double w = s > 0 ? std::max(width, 1.0 / s) : width;
  std::vector<Vertex> v;
  std::vector<int> idx;
  StrokeStyle st;
  st.closed = closed;
  stroke_polyline(
      points, [w](size_t) { return w; }, [c](double) { return c; }, st, v, idx);
  submit({}, std::move(v), idx);
}

void Canvas::draw_rect(const Rect2& r, Color c, bool filled, double width) {
  Vec2 a = r.position, b = r.end();
  if (filled) {
    submit_quad({}, make_vertex(a, c), make_vertex({b.x, a.y}, c), make_vertex(b, c),
                make_vertex({a.x, b.y}, c));
    return;
  }
  // Outline centred on the rectangle's edges, drawn as four strips so corners stay square.
  double h = width / 2;
  // For a 10x10 rectangle at the origin with width 2, the top strip covers y -1 to 1, the bottom 9
  // to 11 and the sides 1 to 9. Nothing overlaps, so a translucent colour is not blended twice at
  // the corners.
  draw_rect(Rect2(a.x - h, a.y - h, r.size.x + width, width), c);
  draw_rect(Rect2(a.x - h, b.y - h, r.size.x + width, width), c);
  draw_rect(Rect2(a.x - h, a.y + h, width, r.size.y - width), c);
  draw_rect(Rect2(b.x - h, a.y + h, width, r.size.y - width), c);
}

void Canvas::draw_circle(Vec2 center, double radius, Color c) {
  double px = radius * pixel_scale();
  // Segments follow the radius on screen: 40 pixels gives 30, 16 or fewer gives 12, and 128 or
  // more gives 96.
  int seg = std::clamp(static_cast<int>(px * 0.75), 12, 96);
  std::vector<Vertex> v;
  std::vector<int> idx;
  fan_circle(center, radius, c, seg, v, idx);
  submit({}, std::move(v), idx);
}

void Canvas::draw_texture(const Texture& t, Vec2 position, Color c) {
  draw_texture_rect(t, Rect2(position, t.size()), c);
}

// The source is in texels. Its UVs are clamped to the texture but dest is not trimmed to match, so
// a source reaching past the edge is stretched over the whole destination.
void Canvas::draw_texture_region(const Texture& t, const Rect2& dest, const Rect2& src, Color c) {
  if (t.empty()) return;
  double tw = t.width(), th = t.height();
  double u0 = clamp(src.position.x / tw, 0, 1), v0 = clamp(src.position.y / th, 0, 1);
  double u1 = clamp(src.end().x / tw, 0, 1), v1 = clamp(src.end().y / th, 0, 1);
  Vec2 a = dest.position, b = dest.end();
  submit_quad(t, make_vertex(a, c, u0, v0), make_vertex({b.x, a.y}, c, u1, v0),
              make_vertex(b, c, u1, v1), make_vertex({a.x, b.y}, c, u0, v1));
}

void Canvas::draw_texture_rect(const Texture& t, const Rect2& dest, Color c, bool tile) {
  if (t.empty()) return;
  if (!tile) {
    draw_texture_region(t, dest, Rect2({0, 0}, t.size()), c);
    return;
  }
  // Tiles as separate quads; the last row and column are cut to the rectangle.
  double tw = t.width(), th = t.height();
  // A 100 wide area with a 64 wide texture gets tiles of 64 and 36; the second samples only texels
  // 0 to 36, so it is cut and not squeezed.
  for (double y = 0; y < dest.size.y; y += th)
    for (double x = 0; x < dest.size.x; x += tw) {
      double w = std::min(tw, dest.size.x - x), h = std::min(th, dest.size.y - y);
      draw_texture_region(t, Rect2(dest.position + Vec2(x, y), {w, h}), Rect2(0, 0, w, h), c);
    }
}

// UVs are given in texels, and points beyond the end of the list use (0, 0). If there are fewer
// colours than points the last one repeats, and with none the polygon is white.
void Canvas::draw_polygon(const std::vector<Vec2>& points, const std::vector<Color>& colors,
                          const std::vector<Vec2>& uvs, const Texture& t) {
  std::vector<int> idx = triangulate_polygon(points);
  if (idx.empty()) return;
  std::vector<Vertex> v;
  v.reserve(points.size());
  double tw = t.empty() ? 1 : t.width(), th = t.empty() ? 1 : t.height();
  for (size_t i = 0; i < points.size(); ++i) {
    Color c = colors.empty() ? Color(1, 1, 1, 1) : colors[std::min(i, colors.size() - 1)];
    Vec2 uv =
        i < uvs.size() ? Vec2(clamp(uvs[i].x / tw, 0, 1), clamp(uvs[i].y / th, 0, 1)) : Vec2();
    v.push_back(make_vertex(points[i], c, uv.x, uv.y));
  }
  // With no UVs the texture is ignored and the polygon is filled with its colours alone.
  submit(uvs.empty() ? Texture() : t, std::move(v), idx);
}

// Ear clipping: repeatedly cuts off a convex corner whose triangle holds no other remaining point.
// Returns index triples into pts, n - 2 triangles when it completes, or nothing for fewer than
// three points or almost no area.
std::vector<int> triangulate_polygon(const std::vector<Vec2>& pts) {
  std::vector<int> out;
  int n = static_cast<int>(pts.size());
  if (n < 3) return out;
  double area = 0;
  // Sums to twice the signed area; the unit square (0,0), (1,0), (1,1), (0,1) gives 2. The sign
  // tells the winding, and orient lets the corner test below work for both directions.
  for (int i = 0; i < n; ++i) area += pts[i].cross(pts[(i + 1) % n]);
  if (std::fabs(area) < 1e-12) return out;
  std::vector<int> rest(n);
  for (int i = 0; i < n; ++i) rest[i] = i;
  double orient = area > 0 ? 1 : -1;
  // A point is outside only when the signs are mixed, so points on an edge count as inside and
  // block the ear, whichever way the triangle winds.
  auto inside = [](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    double d1 = (b - a).cross(p - a), d2 = (c - b).cross(p - b), d3 = (a - c).cross(p - c);
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
  };
  int guard = 0;
  // Each pass removes one point or leaves the loop, so the guard is only an upper bound.
  while (rest.size() > 3 && guard++ < n * n) {
    bool cut = false;
    int m = static_cast<int>(rest.size());
    for (int i = 0; i < m; ++i) {
      int a = rest[(i + m - 1) % m], b = rest[i], c = rest[(i + 1) % m];
      // Zero is skipped as well, since a straight corner would give a triangle without area.
      if ((pts[b] - pts[a]).cross(pts[c] - pts[b]) * orient <= 0) continue;  // reflex
      bool empty = true;
      for (int k : rest)
        if (k != a && k != b && k != c && inside(pts[k], pts[a], pts[b], pts[c])) {
          empty = false;
          break;
        }
      if (!empty) continue;
      out.insert(out.end(), {a, b, c});
      rest.erase(rest.begin() + i);
      cut = true;
      break;
    }
    if (!cut) break;  // self-intersecting: draw what was cut so far
  }
  // The last three points form the final triangle. After an early stop more than three remain, and
  // that remainder is left undrawn.
  if (rest.size() == 3) out.insert(out.end(), {rest[0], rest[1], rest[2]});
  return out;
}

}  // namespace engine
