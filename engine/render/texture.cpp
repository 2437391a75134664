#include "engine/render/texture.h"

#include <SDL2/SDL_thread.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <system_error>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/io/folders.h"
#include "engine/io/image.h"
#include "engine/io/paths.h"

namespace engine {

namespace {
std::atomic<uint64_t> g_serial{1};
std::unordered_map<std::string, Texture>& cache() {
  static std::unordered_map<std::string, Texture> c;
  return c;
}
}  // namespace

Texture Texture::from_rgba(int width, int height, std::vector<uint8_t> rgba) {
  Texture t;
  t.d_ = std::make_shared<TextureData>();
  t.d_->serial = g_serial++;
  t.set_pixels(width, height, std::move(rgba));
  return t;
}

Texture Texture::solid(int width, int height, Color c) {
  uint32_t p = c.to_rgba8();
  std::vector<uint8_t> px(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = static_cast<uint8_t>(p >> 24);
    px[i + 1] = static_cast<uint8_t>(p >> 16);
    px[i + 2] = static_cast<uint8_t>(p >> 8);
    px[i + 3] = static_cast<uint8_t>(p);
  }
  return from_rgba(width, height, std::move(px));
}

void Texture::set_pixels(int width, int height, std::vector<uint8_t> rgba) {
  wait();  // a decode still running must not land over these pixels
  if (!d_) {
    d_ = std::make_shared<TextureData>();
    d_->serial = g_serial++;
  }
  if (width < 0 || height < 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    log_line("texture: pixel buffer does not match " + std::to_string(width) + " x " +
             std::to_string(height) + "; texture left empty");
    width = height = 0;
    rgba.clear();
  }
  d_->width = width;
  d_->height = height;
  d_->rgba = std::move(rgba);
  ++d_->version;
}

const std::string& Texture::path() const {
  static const std::string none;
  return d_ ? d_->path : none;
}

Color Texture::pixel(int x, int y) const {
  wait();
  if (!d_ || x < 0 || y < 0 || x >= d_->width || y >= d_->height) return {0, 0, 0, 0};
  const uint8_t* p = &d_->rgba[(static_cast<size_t>(y) * d_->width + x) * 4];
  return Color::from_rgba8(p[0], p[1], p[2], p[3]);
}

Texture Texture::from_image(const Image& img) {
  if (img.empty()) return {};
  return from_rgba(img.width(), img.height(), img.pixels());
}

Image Texture::to_image() const {
  Image img = Image::create(width(), height());
  if (!img.empty()) std::memcpy(img.data(), pixels(), d_->rgba.size());
  return img;
}

// A decode running on a worker: the pixels, or the line that says why there are none.
struct PendingPixels {
  struct Result {
    std::vector<uint8_t> rgba;
    std::string why;
  };
  std::future<Result> result;
  std::string file;
};

void Texture::finish_decoding(TextureData& d) {
  std::shared_ptr<PendingPixels> p = std::move(d.pending);
  d.pending.reset();
  PendingPixels::Result r = p->result.get();
  if (r.rgba.size() == static_cast<size_t>(d.width) * d.height * 4) {
    d.rgba = std::move(r.rgba);
  } else {
    log_line(r.why);
    log_line("image: could not load " + p->file);
    d.width = d.height = 0;
    d.rgba.clear();
  }
  ++d.version;
}

namespace {
// The file's size from its header when it can be decoded on a worker; false sends it the
// plain way (which logs whatever is wrong with it).
bool start_decoding(const std::string& full, Texture& t, std::vector<uint8_t>& bytes) {
  ImageFormat format;
  int w = 0, h = 0;
  if (!Image::probe(bytes.data(), bytes.size(), format, w, h) ||
      !Image::size_ok(w, h, Image::kMaxPixels))
    return false;
  Image::prepare_decoders();
  auto p = std::make_shared<PendingPixels>();
  p->file = full;
  auto b = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  auto work = [b](bool on_worker) {
    PendingPixels::Result r;
    Image img;
    if (img.decode(b->data(), b->size(), Image::kMaxPixels, r.why)) r.rgba = img.take_pixels();
    // The decoders keep their error text in thread-local storage that SDL frees only for its
    // own threads.
    if (on_worker) SDL_TLSCleanup();
    return r;
  };
  try {
    p->result = std::async(std::launch::async, work, true);
  } catch (const std::system_error&) {
    p->result =
        std::async(std::launch::deferred, work, false);  // no thread to be had: at first use
  }
  t = Texture::from_rgba(0, 0, {});
  TextureData& d = *t.data();
  d.width = w;
  d.height = h;
  d.pending = std::move(p);
  return true;
}
}  // namespace

Texture Texture::load(const std::string& path) {
  auto it = cache().find(path);
  if (it != cache().end()) return it->second;
  // The image reader checks the size in the header before decoding anything.
  // Saved scenes name pictures the way game data does ("textures/objects/1.png"), relative
  // to the data folder, like sounds and themes.
  // Without roots (tools, tests) there is no untrusted data; with them every name must
  // resolve inside one.
  std::string full = path;
  if (!Paths::data_root().empty() || !Paths::user_root().empty()) full = Paths::data_file(path);
  Image img;
  Texture t;
  std::vector<uint8_t> bytes;
  // A compressed picture within the pixel limit is far smaller than this.
  if (!full.empty() && read_file(full, bytes, uint64_t{256} << 20) &&
      !start_decoding(full, t, bytes) && img.load(full)) {
    int w = img.width(), h = img.height();
    t = from_rgba(w, h, img.take_pixels());
  }
  if (t.empty()) {
    // Nothing to draw, but the file it names is kept: saving the holder must not lose it.
    if (path.empty()) return {};
    Texture none;
    none.set_pixels(0, 0, {});
    none.d_->path = path;
    return none;
  }
  t.d_->path = path;
  cache()[path] = t;
  return t;
}

void Texture::clear_cache() { cache().clear(); }

bool uniform_color(const TextureData& d, Color& out) {
  if (d.uniform_checked != d.version + 1) {
    d.uniform_checked = d.version + 1;
    size_t n = static_cast<size_t>(std::max(d.width, 0)) * std::max(d.height, 0) * 4;
    d.uniform = n > 0 && d.rgba.size() >= n;
    const uint8_t* p = d.rgba.data();
    for (size_t i = 4; d.uniform && i < n; i += 4) d.uniform = std::memcmp(p, p + i, 4) == 0;
    if (d.uniform) d.uniform_color = Color(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, p[3] / 255.0);
  }
  out = d.uniform_color;
  return d.uniform;
}

}  // namespace engine
