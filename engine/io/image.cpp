// Pictures in memory: size probes and loading, PNG encoding and saving, pixels and the few
// edits the game makes.
#include "engine/io/image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/io/folders.h"

namespace engine {

namespace {

uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint32_t be16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }

bool probe_png(const uint8_t* d, size_t n, int& w, int& h) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The first chunk must be IHDR: length, "IHDR", width, height.
  if (n < 24 || std::memcmp(d, sig, 8) != 0 || std::memcmp(d + 12, "IHDR", 4) != 0) return false;
  uint32_t pw = be32(d + 16), ph = be32(d + 20);
  if (pw > 0x7FFFFFFF || ph > 0x7FFFFFFF) return false;
  // Every chunk must lie wholly inside the buffer up to IEND: the decoder waits on a chunk
  // that claims more bytes than there are for as long as it takes to read them all.
  size_t pos = 8;
  bool ended = false;
  while (!ended) {
    if (n - pos < 12) return false;
    size_t len = be32(d + pos);
    if (len > n - pos - 12) return false;
    ended = std::memcmp(d + pos + 4, "IEND", 4) == 0;
    pos += len + 12;
  }
  w = static_cast<int>(pw);
  h = static_cast<int>(ph);
  return true;
}

// Walks the marker segments up to the first frame header, which holds the size the
// decoder will use (a second frame header is an error for it).
bool probe_jpeg(const uint8_t* d, size_t n, int& w, int& h) {
  if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
  size_t pos = 2;
  while (pos < n) {
    if (d[pos] != 0xFF) return false;
    while (pos < n && d[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= n) return false;
    uint8_t m = d[pos++];
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;    // markers without a segment
    if (m == 0xD8 || m == 0xD9 || m == 0xDA) return false;  // no frame before the scan
    if (pos + 2 > n) return false;
    size_t len = be16(d + pos);
    if (len < 2) return false;
    bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (frame) {
      if (pos + 7 > n || len < 7) return false;
      h = static_cast<int>(be16(d + pos + 3));
      w = static_cast<int>(be16(d + pos + 5));
      return true;
    }
    if (len > n - pos) return false;  // a segment reaching past the end of the buffer
    pos += len;
  }
  return false;
}

uint8_t to_byte(double v) {
  return static_cast<uint8_t>(std::lround(clamp(std::isnan(v) ? 0.0 : v, 0.0, 1.0) * 255.0));
}

// An SDL stream that appends to a byte vector, for encoding into memory.
struct VectorStream {
  std::vector<uint8_t>* out;
  size_t pos = 0;
};

size_t SDLCALL stream_write(SDL_RWops* rw, const void* p, size_t size, size_t num) {
  auto* s = static_cast<VectorStream*>(rw->hidden.unknown.data1);
  size_t n = size * num;
  if (s->pos + n > s->out->size()) s->out->resize(s->pos + n);
  std::memcpy(s->out->data() + s->pos, p, n);
  s->pos += n;
  return num;
}
size_t SDLCALL stream_read(SDL_RWops*, void*, size_t, size_t) { return 0; }
Sint64 SDLCALL stream_size(SDL_RWops* rw) {
  return static_cast<Sint64>(static_cast<VectorStream*>(rw->hidden.unknown.data1)->out->size());
}
Sint64 SDLCALL stream_seek(SDL_RWops* rw, Sint64 offset, int whence) {
  auto* s = static_cast<VectorStream*>(rw->hidden.unknown.data1);
  Sint64 base = whence == RW_SEEK_SET   ? 0
                : whence == RW_SEEK_CUR ? static_cast<Sint64>(s->pos)
                                        : static_cast<Sint64>(s->out->size());
  if (base + offset < 0) return -1;
  s->pos = static_cast<size_t>(base + offset);
  return static_cast<Sint64>(s->pos);
}
int SDLCALL stream_close(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

// ---- making and loading ---------------------------------------------------------------------

bool Image::size_ok(int w, int h, int64_t max_pixels) {
  return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && int64_t{w} * h <= max_pixels;
}

Image Image::create(int width, int height, Color fill) {
  Image img;
  if (!size_ok(width, height, kMaxPixels)) {
    log_line("image: refused size " + std::to_string(width) + "x" + std::to_string(height));
    return img;
  }
  img.width_ = width;
  img.height_ = height;
  img.pixels_.resize(size_t(width) * height * 4);
  img.fill(fill);
  return img;
}

bool Image::probe(const uint8_t* data, size_t size, ImageFormat& format, int& width, int& height) {
  format = ImageFormat::Unknown;
  if (!data) return false;
  if (probe_png(data, size, width, height)) {
    format = ImageFormat::Png;
    return true;
  }
  if (probe_jpeg(data, size, width, height)) {
    format = ImageFormat::Jpeg;
    return true;
  }
  return false;
}

bool Image::load(const std::string& path) {
  std::vector<uint8_t> bytes;
  // A compressed picture within the pixel limit is far smaller than this.
  if (!read_file(path, bytes, uint64_t{256} << 20)) return false;
  if (load_from_memory(bytes.data(), bytes.size())) return true;
  log_line("image: could not load " + path);
  return false;
}

bool Image::load_from_memory(const uint8_t* data, size_t size, int64_t max_pixels) {
  std::string why;
  if (decode(data, size, max_pixels, why)) return true;
  log_line(why);
  return false;
}

void Image::prepare_decoders() {
  // SDL works out the processor's features on first use, without a lock. Asked first on a
  // decoding worker while the main thread asks too (its audio converters do, once for the
  // whole process), one side can read them half made: the converters then found no SSE2 and
  // every sound after failed to convert. Asked here, on the main thread, before any worker.
  static const bool ready = (SDL_HasSSE2(), IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
  (void)ready;
}

bool Image::decode(const uint8_t* data, size_t size, int64_t max_pixels, std::string& why) {
  ImageFormat format;
  int w = 0, h = 0;
  if (!probe(data, size, format, w, h)) {
    why = "image: not a PNG or JPEG picture";
    return false;
  }
  if (!size_ok(w, h, max_pixels)) {
    why = "image: refused a picture of " + std::to_string(w) + "x" + std::to_string(h) +
          " pixels (too large or empty)";
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(std::min<size_t>(size, INT32_MAX)));
  if (!rw) {
    why = std::string("image: ") + SDL_GetError();
    return false;
  }
  // The decoder is the one for the header we checked. The generic loader would sniff the
  // bytes again and could hand a "PNG" to any other decoder it has (SVG, TIFF, ...).
  SDL_Surface* raw = format == ImageFormat::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
  SDL_RWclose(rw);
  if (!raw) {
    why = std::string("image: cannot decode: ") + IMG_GetError();
    return false;
  }
  // Most pictures decode as RGBA already; only the others are converted.
  SDL_Surface* rgba = raw;
  if (raw->format->format != SDL_PIXELFORMAT_RGBA32) {
    rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) {
      why = std::string("image: cannot convert: ") + SDL_GetError();
      return false;
    }
  }
  if (rgba->w != w || rgba->h != h) {
    why = "image: decoded size differs from the header";
    SDL_FreeSurface(rgba);
    return false;
  }
  // Rows appended as they are, without zero-filling the buffer first.
  std::vector<uint8_t> px;
  const size_t row = size_t(w) * 4;
  px.reserve(row * h);
  SDL_LockSurface(rgba);
  const auto* src = static_cast<const uint8_t*>(rgba->pixels);
  if (size_t(rgba->pitch) == row) {
    px.insert(px.end(), src, src + row * h);
  } else {
    for (int y = 0; y < h; ++y)
      px.insert(px.end(), src + size_t(y) * rgba->pitch, src + size_t(y) * rgba->pitch + row);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  width_ = w;
  height_ = h;
  pixels_ = std::move(px);
  return true;
}

// ---- saving ---------------------------------------------------------------------------------

bool Image::encode_png(std::vector<uint8_t>& out) const {
  if (empty()) {
    log_line("image: cannot encode an empty image");
    return false;
  }
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels_.data()), width_, height_, 32,
                                         width_ * 4, SDL_PIXELFORMAT_RGBA32);
  SDL_RWops* rw = s ? SDL_AllocRW() : nullptr;
  if (!rw) {
    log_line(std::string("image: cannot encode: ") + SDL_GetError());
    if (s) SDL_FreeSurface(s);
    return false;
  }
  std::vector<uint8_t> bytes;
  VectorStream stream{&bytes};
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &stream;
  rw->write = stream_write;
  rw->read = stream_read;
  rw->size = stream_size;
  rw->seek = stream_seek;
  rw->close = stream_close;
  int rc = IMG_SavePNG_RW(s, rw, 1);
  SDL_FreeSurface(s);
  if (rc != 0 || bytes.empty()) {
    log_line(std::string("image: cannot encode: ") + IMG_GetError());
    return false;
  }
  out = std::move(bytes);
  return true;
}

bool Image::save_png(const std::string& path) const {
  std::vector<uint8_t> bytes;
  if (!encode_png(bytes)) return false;
  return write_file_atomic(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// ---- pixels and edits -----------------------------------------------------------------------

Color Image::get_pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color(0, 0, 0, 0);
  const uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
  return Color::from_rgba8(p[0], p[1], p[2], p[3]);
}

bool Image::set_pixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
  p[0] = to_byte(c.r);
  p[1] = to_byte(c.g);
  p[2] = to_byte(c.b);
  p[3] = to_byte(c.a);
  return true;
}

void Image::fill(Color c) {
  const uint8_t px[4] = {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)};
  for (size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], px, 4);
}

Image Image::cropped(int x, int y, int w, int h) const {
  Image out = create(w, h);
  if (out.empty()) return out;
  // Only the overlap with this image is copied, row by row.
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = static_cast<int>(std::min<int64_t>(int64_t{x} + w, width_));
  int y1 = static_cast<int>(std::min<int64_t>(int64_t{y} + h, height_));
  for (int sy = y0; sy < y1 && x0 < x1; ++sy)
    std::memcpy(&out.pixels_[(size_t(sy - y) * w + (x0 - x)) * 4],
                &pixels_[(size_t(sy) * width_ + x0) * 4], size_t(x1 - x0) * 4);
  return out;
}

Image Image::resized(int w, int h) const {
  if (empty()) {
    log_line("image: cannot resize an empty image");
    return Image();
  }
  Image out = create(w, h);
  if (out.empty()) return out;
  struct Tap {
    int i0, i1;
    double f;
  };
  auto taps = [](int dst, int src) {
    std::vector<Tap> t(dst);
    double scale = double(src) / dst;
    for (int i = 0; i < dst; ++i) {
      double s = clamp((i + 0.5) * scale - 0.5, 0.0, src - 1.0);
      int i0 = static_cast<int>(s);
      t[i] = {i0, std::min(i0 + 1, src - 1), s - i0};
    }
    return t;
  };
  std::vector<Tap> tx = taps(w, width_), ty = taps(h, height_);
  auto at = [this](int x, int y) { return &pixels_[(size_t(y) * width_ + x) * 4]; };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t* q[4] = {at(tx[x].i0, ty[y].i0), at(tx[x].i1, ty[y].i0), at(tx[x].i0, ty[y].i1),
                             at(tx[x].i1, ty[y].i1)};
      double fx = tx[x].f, fy = ty[y].f;
      double wgt[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
      double a = 0, rgb[3] = {0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        double wa = wgt[k] * q[k][3];
        a += wa;
        for (int c = 0; c < 3; ++c) rgb[c] += wa * q[k][c];
      }
      uint8_t* p = &out.pixels_[(size_t(y) * w + x) * 4];
      for (int c = 0; c < 3; ++c)
        p[c] = a > 0 ? static_cast<uint8_t>(std::lround(clamp(rgb[c] / a, 0, 255))) : 0;
      p[3] = static_cast<uint8_t>(std::lround(clamp(a, 0, 255)));
    }
  }
  return out;
}

bool Image::copy_alpha_from(const Image& mask) {
  if (mask.empty()) {
    log_line("image: the alpha mask is empty; the image is left as it was");
    return false;
  }
  if (mask.width_ < width_ || mask.height_ < height_)
    log_line("image: the alpha mask is smaller than the image; the rest becomes transparent");
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      pixels_[(size_t(y) * width_ + x) * 4 + 3] =
          x < mask.width_ && y < mask.height_ ? mask.pixels_[(size_t(y) * mask.width_ + x) * 4 + 3]
                                              : 0;
  return true;
}

}  // namespace engine
