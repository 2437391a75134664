// The window back-end: an accelerated SDL renderer on the game's window.
#include "engine/core/log.h"
#include "engine/render/backends/sdl_renderer.h"

namespace engine {

std::unique_ptr<RenderBackend> make_window_backend(SDL_Window* window) {
  SDL_Renderer* r = SDL_CreateRenderer(
      window, -1,
      SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!r) {
    log_line(std::string("render: no renderer for the window: ") + SDL_GetError());
    return nullptr;
  }
  return std::make_unique<SdlBackend>(r, nullptr, true);
}

}  // namespace engine
