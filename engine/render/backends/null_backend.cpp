// Draws nothing: for logic tests, where only sizes and transforms matter.
#include "engine/render/backend.h"

namespace engine {

namespace {
class NullBackend : public RenderBackend {
 public:
  NullBackend(int w, int h) : w_(w), h_(h) {}
  const char* name() const override { return "null"; }
  bool draws() const override { return false; }
  void output_size(int& w, int& h) const override { w = w_, h = h_; }
  // Reports success, so a caller that checks the result goes on with the frame as usual.
  bool begin_frame(Color, int, int) override { return true; }
  void draw_triangles(const TextureData*, const Vertex*, int, const int*, int, BlendMode) override {
  }
  void set_clip(const Rect2*) override {}
  // Empties the buffer as well as failing, so pixels from an earlier capture cannot pass for this
  // frame's.
  bool read_pixels(PixelBuffer& out) override {
    out = {};
    return false;
  }
  void end_frame(bool) override {}
  // The size is the only state kept here; output_size reports the new one from the next call on.
  bool resize(int w, int h) override {
    w_ = w, h_ = h;
    return true;
  }

 private:
  int w_, h_;
};
}  // namespace

std::unique_ptr<RenderBackend> make_null_backend(int w, int h) {
  return std::make_unique<NullBackend>(w, h);
}

}  // namespace engine
