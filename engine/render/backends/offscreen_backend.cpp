// The offscreen back-end: a software SDL renderer on a surface; works without any video device.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/backends/sdl_renderer.h"

namespace engine {

std::unique_ptr<RenderBackend> make_offscreen_backend(int w, int h) {
  w = std::max(w, 1), h = std::max(h, 1);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kPixels);
  SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
  if (!r) {
    log_line(std::string("render: no offscreen surface: ") + SDL_GetError());
    if (s) SDL_FreeSurface(s);
    return nullptr;
  }
  return std::make_unique<SdlBackend>(r, s, false);
}

}  // namespace engine
