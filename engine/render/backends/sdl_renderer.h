#pragma once
// What the window and offscreen back-ends share: both are an SDL renderer (accelerated on a
// window, software on a surface), so they share every drawing path and differ only in what
// they draw onto. Included by those two back-ends only.
#include <SDL2/SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/backend.h"

namespace engine {

// Surfaces and textures are ARGB8888: SDL's software blitters and fills have fast paths for
// it (pictures stay RGBA in memory and are converted once, at upload).
constexpr Uint32 kPixels = SDL_PIXELFORMAT_ARGB8888;

inline uint8_t to8(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

class SdlBackend : public RenderBackend {
 public:
  SdlBackend(SDL_Renderer* r, SDL_Surface* surface, bool window)
      : r_(r), surface_(surface), window_(window) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(r_, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE);
  }
  ~SdlBackend() override {
    for (auto& [k, e] : textures_) SDL_DestroyTexture(e.tex);
    drop_scaled(true);
    if (layer_tex_) SDL_DestroyTexture(layer_tex_);
    if (target_) SDL_DestroyTexture(target_);
    SDL_DestroyRenderer(r_);
    if (surface_) SDL_FreeSurface(surface_);
  }

  const char* name() const override { return window_ ? "window" : "offscreen"; }
  bool draws() const override { return true; }

  void output_size(int& w, int& h) const override {
    if (SDL_GetRendererOutputSize(r_, &w, &h) != 0) w = h = 0;
    if (target_) SDL_QueryTexture(target_, nullptr, nullptr, &w, &h);
  }

  bool begin_frame(Color clear, int w, int h) override {
    ++frame_;
    if (w > 0 && h > 0) {
      if (target_) SDL_DestroyTexture(target_);
      target_ = SDL_CreateTexture(r_, kPixels, SDL_TEXTUREACCESS_TARGET, w, h);
      if (!target_ || SDL_SetRenderTarget(r_, target_) != 0) {
        log_line(std::string("render: cannot make a ") + std::to_string(w) + " x " +
                 std::to_string(h) + " target: " + SDL_GetError());
        if (target_) SDL_DestroyTexture(target_);
        target_ = nullptr;
        return false;
      }
    }
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, to8(static_cast<float>(clear.r)), to8(static_cast<float>(clear.g)),
                           to8(static_cast<float>(clear.b)), to8(static_cast<float>(clear.a)));
    SDL_RenderClear(r_);
    return true;
  }

  void draw_triangles(const TextureData* tex, const Vertex* v, int n, const int* idx, int ni,
                      BlendMode blend) override {
    if (n <= 0 || ni <= 0) return;
    SDL_Texture* t = tex ? upload(*tex) : nullptr;
    if (tex && !t) return;
    SDL_BlendMode mode = sdl_blend(blend);
    if (t) {
      SDL_SetTextureBlendMode(t, mode);
      // Copies tint through the texture; triangles carry their colours themselves.
      SDL_SetTextureColorMod(t, 255, 255, 255);
      SDL_SetTextureAlphaMod(t, 255);
    }
    SDL_SetRenderDrawBlendMode(r_, mode);
    if (!t && software_ && fill_in_layers(v, n, idx, ni, mode)) return;
    sdl_v_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) sdl_v_[i] = to_sdl(v[i]);
    if (t && needs_split(*tex, v, n, idx, ni)) {
      split(*tex, v, n, idx, ni);
      geometry(t, split_v_, split_i_);
      return;
    }
    if (SDL_RenderGeometry(r_, t, sdl_v_.data(), n, idx, ni) != 0 && !warned_) {
      warned_ = true;
      log_line(std::string("render: drawing failed: ") + SDL_GetError());
    }
  }

  static SDL_BlendMode sdl_blend(BlendMode b) {
    return b == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  }

  // Whole output pixels for an edge: cut towards zero, as the software triangle filler cuts
  // its corners, so a rectangle covers the same pixels on either path.
  static int edge(double x) { return static_cast<int>(std::clamp(x, -1e9, 1e9)); }

  void draw_texture_quad(const TextureData& tex, const TextureQuad& q, BlendMode blend) override {
    SDL_Texture* t = upload(tex);
    if (!t) return;
    SDL_SetTextureBlendMode(t, sdl_blend(blend));
    SDL_SetTextureColorMod(t, to8(static_cast<float>(q.color.r)),
                           to8(static_cast<float>(q.color.g)), to8(static_cast<float>(q.color.b)));
    SDL_SetTextureAlphaMod(t, to8(static_cast<float>(q.color.a)));
    SDL_Rect src{edge(q.src.position.x), edge(q.src.position.y), edge(q.src.size.x),
                 edge(q.src.size.y)};
    int rc;
    Vec2 a = q.center - q.size * 0.5, b = q.center + q.size * 0.5;
    if (!software_ && q.angle == 0 && !q.flip_x && !q.flip_y) {
      // A GPU places the edges where they fall, as it does a triangle's.
      SDL_FRect dst{static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(q.size.x),
                    static_cast<float>(q.size.y)};
      rc = SDL_RenderCopyF(r_, t, &src, &dst);
    } else if (q.angle == 0 && !q.flip_x && !q.flip_y) {
      SDL_Rect dst{edge(a.x), edge(a.y), edge(b.x) - edge(a.x), edge(b.y) - edge(a.y)};
      if (dst.w <= 0 || dst.h <= 0) return;
      if (SDL_Texture* pre = prescaled(tex, src, dst.w, dst.h)) {
        // Scaling and blending in one blit takes SDL's slowest path: the picture is scaled
        // once, as that blit would sample it, and then blended as it stands.
        SDL_SetTextureBlendMode(pre, sdl_blend(blend));
        SDL_SetTextureColorMod(pre, to8(static_cast<float>(q.color.r)),
                               to8(static_cast<float>(q.color.g)),
                               to8(static_cast<float>(q.color.b)));
        SDL_SetTextureAlphaMod(pre, to8(static_cast<float>(q.color.a)));
        t = pre;
        src = {0, 0, dst.w, dst.h};
      }
      rc = SDL_RenderCopy(r_, t, &src, &dst);
    } else {
      SDL_FRect dst{static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(q.size.x),
                    static_cast<float>(q.size.y)};
      int flip = (q.flip_x ? SDL_FLIP_HORIZONTAL : 0) | (q.flip_y ? SDL_FLIP_VERTICAL : 0);
      rc = SDL_RenderCopyExF(r_, t, &src, &dst, rad_to_deg(q.angle), nullptr,
                             static_cast<SDL_RendererFlip>(flip));
    }
    if (rc != 0) failed();
  }

  void fill_rect(const Rect2& r, Color c, BlendMode blend) override {
    SDL_Rect box{edge(r.position.x), edge(r.position.y), 0, 0};
    box.w = edge(r.end().x) - box.x;
    box.h = edge(r.end().y) - box.y;
    if (box.w <= 0 || box.h <= 0) return;
    SDL_SetRenderDrawBlendMode(r_, sdl_blend(blend));
    SDL_SetRenderDrawColor(r_, to8(static_cast<float>(c.r)), to8(static_cast<float>(c.g)),
                           to8(static_cast<float>(c.b)), to8(static_cast<float>(c.a)));
    SDL_FRect exact{static_cast<float>(r.position.x), static_cast<float>(r.position.y),
                    static_cast<float>(r.size.x), static_cast<float>(r.size.y)};
    int rc = software_ ? SDL_RenderFillRect(r_, &box) : SDL_RenderFillRectF(r_, &exact);
    if (rc != 0) failed();
  }

  void failed() {
    if (warned_) return;
    warned_ = true;
    log_line(std::string("render: drawing failed: ") + SDL_GetError());
  }

  static SDL_Vertex to_sdl(const Vertex& v) {
    SDL_Vertex o;
    o.position = {v.x, v.y};
    o.color = {to8(v.r), to8(v.g), to8(v.b), to8(v.a)};
    o.tex_coord = {std::clamp(v.u, 0.0f, 1.0f), std::clamp(v.v, 0.0f, 1.0f)};
    return o;
  }

  // SDL's software triangle filler overflows its interpolation when a textured triangle is
  // both large on screen and spans many texels (it then reads outside the texture). The
  // measure is the triangle's screen box times its texel span; pieces below kSplitLimit draw
  // safely with a wide margin. Most triangles are far below it and take the direct path.
  static constexpr double kSplitLimit = 1 << 25;

  static double split_measure(const TextureData& tex, const Vertex& a, const Vertex& b,
                              const Vertex& c) {
    auto span = [](float p, float q, float r) {
      return static_cast<double>(std::max({p, q, r})) - std::min({p, q, r});
    };
    double w = span(a.x, b.x, c.x), h = span(a.y, b.y, c.y);
    double texels = std::max(
        span(std::clamp(a.u, 0.f, 1.f), std::clamp(b.u, 0.f, 1.f), std::clamp(c.u, 0.f, 1.f)) *
            tex.width,
        span(std::clamp(a.v, 0.f, 1.f), std::clamp(b.v, 0.f, 1.f), std::clamp(c.v, 0.f, 1.f)) *
            tex.height);
    return (w + 1) * (h + 1) * (texels + 1);
  }

  bool needs_split(const TextureData& tex, const Vertex* v, int n, const int* idx, int ni) const {
    for (int i = 0; i + 2 < ni; i += 3) {
      int a = idx[i], b = idx[i + 1], c = idx[i + 2];
      if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
      if (split_measure(tex, v[a], v[b], v[c]) > kSplitLimit) return true;
    }
    return false;
  }

  // Cuts every oversized triangle into k x k equal pieces (k from the measure, which falls
  // with k cubed) and drops pieces wholly outside the output. Points are weighted sums of
  // the corners with weights n / k, so two triangles sharing an edge and a k place the same
  // points on it and leave no cracks.
  void split(const TextureData& tex, const Vertex* v, int n, const int* idx, int ni) {
    split_v_.clear();
    split_i_.clear();
    int ow = 0, oh = 0;
    output_size(ow, oh);
    auto outside = [&](const Vertex& a, const Vertex& b, const Vertex& c) {
      return std::max({a.x, b.x, c.x}) < 0 || std::max({a.y, b.y, c.y}) < 0 ||
             std::min({a.x, b.x, c.x}) > ow || std::min({a.y, b.y, c.y}) > oh;
    };
    for (int i = 0; i + 2 < ni; i += 3) {
      int ia = idx[i], ib = idx[i + 1], ic = idx[i + 2];
      if (ia < 0 || ib < 0 || ic < 0 || ia >= n || ib >= n || ic >= n) continue;
      const Vertex &a = v[ia], &b = v[ib], &c = v[ic];
      if (outside(a, b, c)) continue;
      double m = split_measure(tex, a, b, c);
      if (m <= kSplitLimit) {
        int base = static_cast<int>(split_v_.size());
        split_v_.push_back(sdl_v_[ia]);
        split_v_.push_back(sdl_v_[ib]);
        split_v_.push_back(sdl_v_[ic]);
        split_i_.insert(split_i_.end(), {base, base + 1, base + 2});
        continue;
      }
      // A huge zoom gives a huge k; pieces are still bounded by the cap's cube.
      int k = std::clamp(static_cast<int>(std::ceil(std::cbrt(m / kSplitLimit))), 2, 256);
      auto at = [&](int p, int q) {
        float wb = static_cast<float>(p) / k, wc = static_cast<float>(q) / k,
              wa = static_cast<float>(k - p - q) / k;
        auto mix = [&](float Vertex::*f) { return wa * a.*f + wb * b.*f + wc * c.*f; };
        Vertex o{mix(&Vertex::x), mix(&Vertex::y), mix(&Vertex::r), mix(&Vertex::g),
                 mix(&Vertex::b), mix(&Vertex::a), mix(&Vertex::u), mix(&Vertex::v)};
        return o;
      };
      for (int p = 0; p < k; ++p) {
        for (int q = 0; p + q < k; ++q) {
          Vertex p0 = at(p, q), p1 = at(p + 1, q), p2 = at(p, q + 1);
          push_piece(p0, p1, p2, outside);
          if (p + q + 1 < k) push_piece(p1, at(p + 1, q + 1), p2, outside);
        }
      }
    }
  }

  template <class Outside>
  void push_piece(const Vertex& a, const Vertex& b, const Vertex& c, Outside& outside) {
    if (outside(a, b, c)) return;
    int base = static_cast<int>(split_v_.size());
    split_v_.push_back(to_sdl(a));
    split_v_.push_back(to_sdl(b));
    split_v_.push_back(to_sdl(c));
    split_i_.insert(split_i_.end(), {base, base + 1, base + 2});
  }

  void geometry(SDL_Texture* t, const std::vector<SDL_Vertex>& sv, const std::vector<int>& si) {
    if (si.empty()) return;
    if (SDL_RenderGeometry(r_, t, sv.data(), static_cast<int>(sv.size()), si.data(),
                           static_cast<int>(si.size())) != 0 &&
        !warned_) {
      warned_ = true;
      log_line(std::string("render: drawing failed: ") + SDL_GetError());
    }
  }

  void set_clip(const Rect2* r) override {
    if (!r) {
      SDL_RenderSetClipRect(r_, nullptr);
      return;
    }
    SDL_Rect c{static_cast<int>(std::floor(r->position.x)),
               static_cast<int>(std::floor(r->position.y)), static_cast<int>(std::ceil(r->size.x)),
               static_cast<int>(std::ceil(r->size.y))};
    c.w = std::max(c.w, 0);
    c.h = std::max(c.h, 0);
    SDL_RenderSetClipRect(r_, &c);
  }

  bool read_pixels(PixelBuffer& out) override {
    int w = 0, h = 0;
    output_size(w, h);
    if (w <= 0 || h <= 0) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    if (SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) != 0) {
      log_line(std::string("render: cannot read pixels: ") + SDL_GetError());
      out = {};
      return false;
    }
    return true;
  }

  void end_frame(bool present) override {
    if (target_) {
      SDL_SetRenderTarget(r_, nullptr);
      SDL_DestroyTexture(target_);
      target_ = nullptr;
    } else if (present && window_) {
      SDL_RenderPresent(r_);
    }
    // Textures not drawn for a while are dropped (their owner may be gone).
    if (frame_ % 300 != 0) return;
    drop_scaled(false);
    for (auto it = textures_.begin(); it != textures_.end();) {
      if (frame_ - it->second.used > 600) {
        SDL_DestroyTexture(it->second.tex);
        it = textures_.erase(it);
      } else {
        ++it;
      }
    }
  }

  bool resize(int w, int h) override {
    if (window_ || w <= 0 || h <= 0) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kPixels);
    SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    if (!r) {
      log_line(std::string("render: cannot resize the offscreen surface: ") + SDL_GetError());
      if (s) SDL_FreeSurface(s);
      return false;
    }
    for (auto& [k, e] : textures_) SDL_DestroyTexture(e.tex);
    textures_.clear();
    drop_scaled(true);
    if (layer_tex_) SDL_DestroyTexture(layer_tex_);
    layer_tex_ = nullptr;
    SDL_DestroyRenderer(r_);
    SDL_FreeSurface(surface_);
    r_ = r;
    surface_ = s;
    return true;
  }

 private:
  struct Entry {
    SDL_Texture* tex;
    uint64_t version;
    int w, h;
    uint64_t used;
  };

  SDL_Texture* upload(const TextureData& d) {
    if (d.width <= 0 || d.height <= 0) return nullptr;
    auto it = textures_.find(d.serial);
    if (it != textures_.end() && it->second.version == d.version && it->second.w == d.width &&
        it->second.h == d.height) {
      it->second.used = frame_;
      return it->second.tex;
    }
    if (it != textures_.end()) {
      SDL_DestroyTexture(it->second.tex);
      textures_.erase(it);
    }
    SDL_Texture* t = SDL_CreateTexture(r_, kPixels, SDL_TEXTUREACCESS_STATIC, d.width, d.height);
    if (!t) {
      log_line(std::string("render: cannot upload a ") + std::to_string(d.width) + " x " +
               std::to_string(d.height) + " texture: " + SDL_GetError());
      return nullptr;
    }
    convert_buf_.resize(d.rgba.size());
    SDL_ConvertPixels(d.width, d.height, SDL_PIXELFORMAT_RGBA32, d.rgba.data(), d.width * 4,
                      kPixels, convert_buf_.data(), d.width * 4);
    SDL_UpdateTexture(t, nullptr, convert_buf_.data(), d.width * 4);
    SDL_SetTextureScaleMode(t, window_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    textures_[d.serial] = {t, d.version, d.width, d.height, frame_};
    return t;
  }

  // ---- scaled pictures kept at their drawn size ---------------------------------------
  struct Scaled {
    SDL_Texture* tex;
    uint64_t version;
    uint64_t used;
  };
  static constexpr int kMaxScaledSide = 4096;

  // The texture's source rectangle scaled to w x h (nearest texel, as SDL's scaled blit),
  // kept per texture, rectangle and size; null when there is nothing to scale.
  SDL_Texture* prescaled(const TextureData& d, const SDL_Rect& src, int w, int h) {
    if (w <= 0 || h <= 0 || w > kMaxScaledSide || h > kMaxScaledSide) return nullptr;
    if (w == src.w && h == src.h) return nullptr;
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > d.width ||
        src.y + src.h > d.height)
      return nullptr;
    const uint64_t key[6] = {d.serial,        uint64_t(src.x), uint64_t(src.y),
                             uint64_t(src.w), uint64_t(src.h), uint64_t(w) << 32 | uint64_t(h)};
    std::string k(reinterpret_cast<const char*>(key), sizeof key);
    auto it = scaled_.find(k);
    if (it != scaled_.end() && it->second.version == d.version) {
      it->second.used = frame_;
      return it->second.tex;
    }
    if (it != scaled_.end()) {
      SDL_DestroyTexture(it->second.tex);
      scaled_.erase(it);
    }
    convert_buf_.resize(d.rgba.size());
    SDL_ConvertPixels(d.width, d.height, SDL_PIXELFORMAT_RGBA32, d.rgba.data(), d.width * 4,
                      kPixels, convert_buf_.data(), d.width * 4);
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(convert_buf_.data(), d.width, d.height,
                                                           32, d.width * 4, kPixels);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kPixels);
    SDL_Texture* t = nullptr;
    SDL_Rect from_rect = src, to_rect{0, 0, w, h};
    if (from && to && SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE) == 0 &&
        SDL_BlitScaled(from, &from_rect, to, &to_rect) == 0) {
      t = SDL_CreateTexture(r_, kPixels, SDL_TEXTUREACCESS_STATIC, w, h);
      if (t && SDL_UpdateTexture(t, nullptr, to->pixels, to->pitch) != 0) {
        SDL_DestroyTexture(t);
        t = nullptr;
      }
      if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    }
    if (from) SDL_FreeSurface(from);
    if (to) SDL_FreeSurface(to);
    if (t) scaled_[k] = {t, d.version, frame_};
    return t;
  }

  void drop_scaled(bool all) {
    for (auto it = scaled_.begin(); it != scaled_.end();) {
      if (all || frame_ - it->second.used > 600) {
        SDL_DestroyTexture(it->second.tex);
        it = scaled_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::unordered_map<std::string, Scaled> scaled_;

  // ---- blended triangles in shared layers ----------------------------------------------
  // SDL's software renderer fills each blended triangle into a transparent surface of the
  // triangle's box, then blends that box in: a trail's many small triangles pay for a
  // surface and a blit each. Here consecutive triangles fill one shared layer with the same
  // pixels (corners cut to whole pixels, pixel centres, top-left edges, as SDL's filler) and
  // the layer is blended in once through the same blit. A triangle touching a pixel the
  // layer already holds blends the layer in first, so overlaps blend in drawing order.

  bool fill_in_layers(const Vertex* v, int n, const int* idx, int ni, SDL_BlendMode mode) {
    int ow = 0, oh = 0;
    output_size(ow, oh);
    if (ow <= 0 || oh <= 0 || ow > 16384 || oh > 16384) return false;
    if (!layer_tex_ || layer_w_ != ow || layer_h_ != oh) {
      if (layer_tex_) SDL_DestroyTexture(layer_tex_);
      layer_tex_ = SDL_CreateTexture(r_, kPixels, SDL_TEXTUREACCESS_STREAMING, ow, oh);
      if (!layer_tex_) return false;
      layer_w_ = ow, layer_h_ = oh;
      layer_.assign(static_cast<size_t>(ow) * oh, 0);
      stamp_.assign(static_cast<size_t>(ow) * oh, 0);
      hull_.resize(static_cast<size_t>(oh) * 2);
      for (int y = 0; y < oh; ++y) hull_[2 * y] = INT_MAX, hull_[2 * y + 1] = -1;
      stamp_gen_ = 0;
    }
    SDL_SetTextureBlendMode(layer_tex_, mode);
    SDL_SetTextureColorMod(layer_tex_, 255, 255, 255);
    SDL_SetTextureAlphaMod(layer_tex_, 255);
    // The box drawn into: the output, cut by the clip.
    SDL_Rect box{0, 0, ow, oh};
    if (SDL_RenderIsClipEnabled(r_)) {
      SDL_Rect c;
      SDL_RenderGetClipRect(r_, &c);
      if (!SDL_IntersectRect(&box, &c, &box)) return true;
    }
    next_layer();
    for (int i = 0; i + 2 < ni; i += 3) {
      int a = idx[i], b = idx[i + 1], c = idx[i + 2];
      if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
      fill_triangle(v[a], v[b], v[c], box);
    }
    blend_layer();
    return true;
  }

  void next_layer() {
    if (++stamp_gen_ == 0) {  // wrapped: old stamps could match again
      std::fill(stamp_.begin(), stamp_.end(), 0);
      stamp_gen_ = 1;
    }
    dirty_ = {0, 0, 0, 0};
    covered_ = 0;
  }

  void blend_layer() {
    if (dirty_.w <= 0 || dirty_.h <= 0) return;
    uint32_t* first = &layer_[static_cast<size_t>(dirty_.y) * layer_w_ + dirty_.x];
    if (SDL_UpdateTexture(layer_tex_, &dirty_, first, layer_w_ * 4) != 0 ||
        SDL_RenderCopy(r_, layer_tex_, &dirty_, &dirty_) != 0)
      failed();
    for (int y = 0; y < dirty_.h; ++y)
      std::memset(first + static_cast<size_t>(y) * layer_w_, 0, static_cast<size_t>(dirty_.w) * 4);
    for (int y = dirty_.y; y < dirty_.y + dirty_.h; ++y)
      hull_[2 * y] = INT_MAX, hull_[2 * y + 1] = -1;
    next_layer();
  }

  static int64_t floor_div(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
  }
  static int64_t ceil_div(int64_t a, int64_t b) { return -floor_div(-a, b); }

  void fill_triangle(const Vertex& va, const Vertex& vb, const Vertex& vc, const SDL_Rect& box) {
    // Corners cut to whole pixels towards zero, as the renderer does before filling.
    auto cut = [](float f) { return static_cast<int64_t>(std::clamp(f, -1e9f, 1e9f)); };
    const Vertex* p[3] = {&va, &vb, &vc};
    int64_t X[3], Y[3];
    for (int k = 0; k < 3; ++k) X[k] = cut(p[k]->x), Y[k] = cut(p[k]->y);
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0) return;
    if (area < 0) {
      std::swap(X[1], X[2]), std::swap(Y[1], Y[2]), std::swap(p[1], p[2]);
      area = -area;
    }
    int64_t x0 = std::max<int64_t>(std::min({X[0], X[1], X[2]}), box.x);
    int64_t x1 = std::min<int64_t>(std::max({X[0], X[1], X[2]}), int64_t(box.x) + box.w - 1);
    int64_t y0 = std::max<int64_t>(std::min({Y[0], Y[1], Y[2]}), box.y);
    int64_t y1 = std::min<int64_t>(std::max({Y[0], Y[1], Y[2]}), int64_t(box.y) + box.h - 1);
    if (x0 > x1 || y0 > y1) return;
    // Edge functions doubled, at pixel centres (2x + 1); a pixel on an edge belongs to the
    // triangle when the edge is a top or a left one.
    struct Edge {
      int64_t a, b, c;  // value = a * (2x+1) + b * (2y+1) + c
      int64_t bias;
    };
    auto edge = [&](int i, int j) {
      int64_t dx = X[j] - X[i], dy = Y[j] - Y[i];
      bool top_left = (dy == 0 && dx > 0) || dy < 0;
      return Edge{-dy, dx, 2 * (dy * X[i] - dx * Y[i]), top_left ? 0 : -1};
    };
    const Edge e[3] = {edge(1, 2), edge(2, 0), edge(0, 1)};
    auto at = [&](const Edge& ed, int64_t x, int64_t y) {
      return ed.a * (2 * x + 1) + ed.b * (2 * y + 1) + ed.c + ed.bias;
    };
    float col[3][4];
    for (int k = 0; k < 3; ++k) {
      col[k][0] = to8(p[k]->a), col[k][1] = to8(p[k]->r), col[k][2] = to8(p[k]->g);
      col[k][3] = to8(p[k]->b);
    }
    const bool uniform = std::equal(&col[0][0], &col[0][0] + 4, &col[1][0]) &&
                         std::equal(&col[0][0], &col[0][0] + 4, &col[2][0]);
    auto pack = [](float a, float r, float g, float b) {
      auto q = [](float f) { return static_cast<uint32_t>(std::clamp(f + 0.5f, 0.0f, 255.0f)); };
      return q(a) << 24 | q(r) << 16 | q(g) << 8 | q(b);
    };
    const uint32_t flat = pack(col[0][0], col[0][1], col[0][2], col[0][3]);
    int64_t col_i[3][4];
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 4; ++j) col_i[k][j] = static_cast<int64_t>(col[k][j]);
    const int64_t area4 = 4 * area;  // the area in the filler's half-pixel units
    // Keep the layer's box near what it covers: a far triangle blends the layer first.
    SDL_Rect tri{int(x0), int(y0), int(x1 - x0 + 1), int(y1 - y0 + 1)};
    if (dirty_.w > 0) {
      SDL_Rect grown;
      SDL_UnionRect(&dirty_, &tri, &grown);
      double spread = double(grown.w) * grown.h, own = double(tri.w) * tri.h;
      if (spread > 4 * (double(covered_) + own) + 65536) blend_layer();
    }
    // Each row's span: where all three edge values are at least zero. A value grows by 2a
    // a pixel to the right, so each edge bounds the span on one side.
    auto span = [&](int64_t y, int64_t& from, int64_t& to) {
      from = x0, to = x1;
      for (const Edge& ed : e) {
        int64_t v0 = at(ed, 0, y), step = 2 * ed.a;  // the value at x = 0
        if (step > 0) {
          from = std::max(from, ceil_div(-v0, step));
        } else if (step < 0) {
          to = std::min(to, floor_div(v0, -step));
        } else if (v0 < 0) {
          to = from - 1;
        }
      }
      return from <= to;
    };
    // Two passes when the layer holds pixels already: a shared pixel blends the layer first.
    if (covered_) {
      bool shared = false;
      for (int64_t y = y0; y <= y1 && !shared; ++y) {
        int64_t from, to;
        if (!span(y, from, to)) continue;
        // Only where the row's hull of what the layer holds reaches.
        from = std::max<int64_t>(from, hull_[2 * y]), to = std::min<int64_t>(to, hull_[2 * y + 1]);
        const uint32_t* st = &stamp_[static_cast<size_t>(y) * layer_w_];
        for (int64_t x = from; x <= to; ++x)
          if (st[x] == stamp_gen_) {
            shared = true;
            break;
          }
      }
      if (shared) blend_layer();
    }
    for (int64_t y = y0; y <= y1; ++y) {
      int64_t from, to;
      if (!span(y, from, to)) continue;
      size_t row = static_cast<size_t>(y) * layer_w_;
      covered_ += static_cast<size_t>(to - from + 1);
      hull_[2 * y] = std::min(hull_[2 * y], static_cast<int>(from));
      hull_[2 * y + 1] = std::max(hull_[2 * y + 1], static_cast<int>(to));
      std::fill(&stamp_[row + from], &stamp_[row + to] + 1, stamp_gen_);
      if (uniform) {
        std::fill(&layer_[row + from], &layer_[row + to] + 1, flat);
        continue;
      }
      // As the renderer's filler: each channel the corners' colours weighted by the edge
      // values at the pixel (in its half-pixel units, without the edge bias), over the area
      // in those units, cut towards zero. Numerators step along the row.
      int64_t num[4], step[4];
      for (int k = 0; k < 4; ++k) {
        num[k] = 0, step[k] = 0;
        for (int j = 0; j < 3; ++j) {
          int64_t w = 2 * (at(e[j], from, y) - e[j].bias);
          num[k] += w * col_i[j][k];
          step[k] += 4 * e[j].a * col_i[j][k];
        }
      }
      // Quotient and remainder of each numerator, stepped exactly.
      int64_t q[4], rem[4], qs[4], rs[4];
      for (int k = 0; k < 4; ++k) {
        q[k] = floor_div(num[k], area4), rem[k] = num[k] - q[k] * area4;
        qs[k] = floor_div(step[k], area4), rs[k] = step[k] - qs[k] * area4;
      }
      uint32_t* out = &layer_[row];
      for (int64_t x = from; x <= to; ++x) {
        uint32_t px = 0;
        for (int k = 0; k < 4; ++k) {
          px = px << 8 | static_cast<uint32_t>(std::clamp<int64_t>(q[k], 0, 255));
          q[k] += qs[k], rem[k] += rs[k];
          if (rem[k] >= area4) rem[k] -= area4, ++q[k];
        }
        out[x] = px;
      }
    }
    if (dirty_.w <= 0) {
      dirty_ = tri;
      return;
    }
    SDL_Rect grown;
    SDL_UnionRect(&dirty_, &tri, &grown);
    dirty_ = grown;
  }

  SDL_Texture* layer_tex_ = nullptr;
  int layer_w_ = 0, layer_h_ = 0;
  std::vector<uint32_t> layer_;  // ARGB, transparent where nothing is filled
  std::vector<uint32_t> stamp_;  // which pixels the current layer holds
  std::vector<int> hull_;        // per row, the first and last pixel it holds
  uint32_t stamp_gen_ = 0;
  SDL_Rect dirty_{0, 0, 0, 0};
  size_t covered_ = 0;

  std::vector<uint8_t> convert_buf_;
  SDL_Renderer* r_;
  SDL_Surface* surface_;
  bool window_;
  bool software_ = true;  // SDL's software renderer: whole pixels, as its triangle filler
  SDL_Texture* target_ = nullptr;
  std::unordered_map<uint64_t, Entry> textures_;
  std::vector<SDL_Vertex> sdl_v_, split_v_;
  std::vector<int> split_i_;
  uint64_t frame_ = 0;
  bool warned_ = false;
};

}  // namespace engine
