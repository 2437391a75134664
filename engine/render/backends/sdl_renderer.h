#pragma once
// What the window and offscreen back-ends share: both are an SDL renderer (accelerated on a
// window, software on a surface), so they share every drawing path and differ only in what
// they draw onto. Included by those two back-ends only.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/backend.h"

namespace engine {

inline uint8_t to8(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

class SdlBackend : public RenderBackend {
 public:
  SdlBackend(SDL_Renderer* r, SDL_Surface* surface, bool window)
      : r_(r), surface_(surface), window_(window) {}
  ~SdlBackend() override {
    for (auto& [k, e] : textures_) SDL_DestroyTexture(e.tex);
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
      target_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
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
    SDL_BlendMode mode = blend == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (t) SDL_SetTextureBlendMode(t, mode);
    SDL_SetRenderDrawBlendMode(r_, mode);
    sdl_v_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      SDL_Vertex& o = sdl_v_[i];
      o.position = {v[i].x, v[i].y};
      o.color = {to8(v[i].r), to8(v[i].g), to8(v[i].b), to8(v[i].a)};
      o.tex_coord = {std::clamp(v[i].u, 0.0f, 1.0f), std::clamp(v[i].v, 0.0f, 1.0f)};
    }
    if (SDL_RenderGeometry(r_, t, sdl_v_.data(), n, idx, ni) != 0 && !warned_) {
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
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    if (!r) {
      log_line(std::string("render: cannot resize the offscreen surface: ") + SDL_GetError());
      if (s) SDL_FreeSurface(s);
      return false;
    }
    for (auto& [k, e] : textures_) SDL_DestroyTexture(e.tex);
    textures_.clear();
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
    SDL_Texture* t =
        SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, d.width, d.height);
    if (!t) {
      log_line(std::string("render: cannot upload a ") + std::to_string(d.width) + " x " +
               std::to_string(d.height) + " texture: " + SDL_GetError());
      return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, d.rgba.data(), d.width * 4);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    textures_[d.serial] = {t, d.version, d.width, d.height, frame_};
    return t;
  }

  SDL_Renderer* r_;
  SDL_Surface* surface_;
  bool window_;
  SDL_Texture* target_ = nullptr;
  std::unordered_map<uint64_t, Entry> textures_;
  std::vector<SDL_Vertex> sdl_v_;
  uint64_t frame_ = 0;
  bool warned_ = false;
};

}  // namespace engine
