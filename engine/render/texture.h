#pragma once
// Pixels that can be drawn: RGBA8 rows from the top, shared by reference. Back-ends upload a
// texture once and again only when its version changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Image;
struct PendingPixels;

struct TextureData {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, first row at the top
  std::string path;           // the file it came from; empty for made-up pixels
  uint64_t serial = 0;        // unique per texture, keys the back-ends' upload caches
  uint64_t version = 0;       // bumped by every pixel change
  bool repeat = false;        // sampled with wrap-around (tiled lines, repeated polygons)
  // Whether every pixel is the same (then drawn as a plain fill), found once per version.
  mutable uint64_t uniform_checked = 0;  // version + 1 of the last check, 0 for none
  mutable bool uniform = false;
  mutable Color uniform_color;
  // Set while a worker thread decodes the file (the size is already read from its header);
  // Texture waits for it before anything reads the pixels.
  std::shared_ptr<PendingPixels> pending;
};

// True when every pixel of `d` has one colour, given in `out`.
bool uniform_color(const TextureData& d, Color& out);

class Texture {
 public:
  Texture() = default;  // the empty texture: draws nothing, size (0, 0)
  static Texture from_rgba(int width, int height, std::vector<uint8_t> rgba);
  static Texture solid(int width, int height, Color c);
  static Texture from_image(const Image& img);
  Image to_image() const;
  // Loads a PNG or JPEG file, cached by path. A missing or unreadable file gives an empty
  // texture that still names the file, and one log line. The pixels decode on a worker
  // thread while loading goes on (many pictures of a map decode at once); the first read of
  // them waits. A picture whose header is sound but whose data is not logs at that read and
  // is empty from then on.
  static Texture load(const std::string& path);
  static void clear_cache();

  bool empty() const { return !d_ || d_->width <= 0 || d_->height <= 0; }
  int width() const { return d_ ? d_->width : 0; }
  int height() const { return d_ ? d_->height : 0; }
  Vec2 size() const { return {static_cast<double>(width()), static_cast<double>(height())}; }
  const std::string& path() const;
  const uint8_t* pixels() const {
    wait();
    return d_ ? d_->rgba.data() : nullptr;
  }
  Color pixel(int x, int y) const;  // transparent black outside
  // Replaces the pixels (and size) in place; every holder sees the change.
  void set_pixels(int width, int height, std::vector<uint8_t> rgba);
  const std::shared_ptr<TextureData>& data() const {
    wait();
    return d_;
  }

  bool operator==(const Texture& o) const { return d_ == o.d_; }
  bool operator!=(const Texture& o) const { return d_ != o.d_; }

 private:
  void wait() const {
    if (d_ && d_->pending) finish_decoding(*d_);
  }
  static void finish_decoding(TextureData& d);
  std::shared_ptr<TextureData> d_;
};

}  // namespace engine
