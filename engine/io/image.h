#pragma once
// RGBA8 pictures in memory: loading PNG and JPEG (size-checked before decoding), saving
// PNG, and the few edits the game makes (crop, resize, alpha from a mask, pixels).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class ImageFormat { Unknown, Png, Jpeg };

class Image {
 public:
  // Larger pictures are refused from their header, before a byte is decoded.
  static constexpr int kMaxSide = 16384;
  static constexpr int64_t kMaxPixels = int64_t{8192} * 8192;

  Image() = default;
  // An image of the given size, every pixel `fill`; empty (and logged) for a bad size.
  static Image create(int width, int height, Color fill = Color(0, 0, 0, 0));

  // Reads the format and size from a PNG or JPEG header without decoding. False for
  // anything else or a header cut short.
  static bool probe(const uint8_t* data, size_t size, ImageFormat& format, int& width, int& height);

  // PNG or JPEG, by content rather than by name. On failure (one log line) the image is
  // left as it was.
  bool load(const std::string& path);
  bool load_from_memory(const uint8_t* data, size_t size, int64_t max_pixels = kMaxPixels);
  // The same without logging: on failure `why` holds the line (safe on worker threads once
  // `prepare_decoders` has run on the main thread).
  bool decode(const uint8_t* data, size_t size, int64_t max_pixels, std::string& why);
  static void prepare_decoders();
  // Written atomically, so an old file survives a failed save.
  bool save_png(const std::string& path) const;
  bool encode_png(std::vector<uint8_t>& out) const;

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  // Rows top to bottom, 4 bytes per pixel in the order red, green, blue, alpha.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  uint8_t* data() { return pixels_.data(); }
  // Hands the pixels over (to a texture) without a copy; the image is empty afterwards.
  std::vector<uint8_t> take_pixels() {
    width_ = height_ = 0;
    return std::move(pixels_);
  }

  // Transparent black outside the image.
  Color get_pixel(int x, int y) const;
  // Components are clamped to 0..1; false outside the image.
  bool set_pixel(int x, int y, Color c);
  void fill(Color c);

  // The w x h rectangle at (x, y); parts of it outside this image are transparent black.
  Image cropped(int x, int y, int w, int h) const;
  // Bilinear, sampling at pixel centres, with colours weighted by alpha so transparent
  // pixels do not darken their neighbours.
  Image resized(int w, int h) const;
  // Every pixel keeps its colour and takes the alpha of the mask's pixel at the same
  // place; pixels the mask does not cover become transparent.
  bool copy_alpha_from(const Image& mask);

  // Within the side and pixel limits, and not empty.
  static bool size_ok(int w, int h, int64_t max_pixels);

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace engine
