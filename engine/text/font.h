#pragma once
// Fonts from files (SDL_ttf): a face is one font file (TTF, OTF, or a face of a TTC
// collection); a font is a face at a size, with an outline and fallback faces. Every
// codepoint is drawn by the first face in the list (primary, then fallbacks in order) that
// has a glyph for it. Rendered lines are cached, so a label that does not change costs one
// lookup per frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

struct _TTF_Font;

namespace engine {

class FontFace {
 public:
  // Cached by path and face index; null (and one log line) when the file cannot be opened.
  static std::shared_ptr<FontFace> load(const std::string& path, int face_index = 0);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& path() const { return path_; }
  int face_index() const { return index_; }
  uint64_t serial() const { return serial_; }
  bool has_glyph(uint32_t codepoint) const;
  // The opened face at a size and outline thickness (cached; null on failure).
  _TTF_Font* sized(int size, int outline) const;

 private:
  FontFace(std::string path, int index, uint64_t serial);
  struct Impl;
  std::string path_;
  int index_ = 0;
  uint64_t serial_ = 0;
  std::unique_ptr<Impl> impl_;
};

using FontFaceRef = std::shared_ptr<FontFace>;

// One rendered line: white glyphs (tinted when drawn) and, with an outline, the white outline
// behind them. The fill sits at `fill_offset` inside the line box of size `size`.
struct RenderedLine {
  Texture fill;
  Texture outline;
  Vec2 fill_offset;
  Vec2 size;
};

class Font {
 public:
  Font() = default;
  Font(FontFaceRef primary, int size);
  // The first face as primary and the others as fallbacks, in order; no faces give a font
  // without glyphs (it measures and draws nothing).
  static Font from_faces(const std::vector<FontFaceRef>& faces, int size);

  bool valid() const { return primary_ != nullptr; }
  const FontFaceRef& primary() const { return primary_; }
  void set_primary(FontFaceRef f) { primary_ = std::move(f); }
  int size() const { return size_; }
  void set_size(int s);  // clamped to 1..1024
  int outline_size() const { return outline_size_; }
  Color outline_color() const { return outline_color_; }
  void set_outline(int size, Color color);
  const std::vector<FontFaceRef>& fallbacks() const { return fallbacks_; }
  void add_fallback(FontFaceRef f);
  void clear_fallbacks() { fallbacks_.clear(); }

  // Height of one line (outline included) and the gap from its top to the baseline.
  double line_height() const;
  double ascent() const;
  // Width of the line box (outline included), and how far the pen moves (without it).
  double text_width(const std::string& text) const { return render_line(text).size.x; }
  double advance(const std::string& text) const { return text_width(text) - 2.0 * outline_size_; }
  // Which face draws a codepoint: 0 the primary, 1.. the fallbacks, -1 none of them.
  int face_for(uint32_t codepoint) const;
  const RenderedLine& render_line(const std::string& text) const;
  // Breaks text into lines no wider than `width` at spaces (a word wider than the line is
  // broken between characters); explicit newlines always break.
  std::vector<std::string> wrap(const std::string& text, double width) const;

 private:
  FontFaceRef primary_;
  std::vector<FontFaceRef> fallbacks_;
  int size_ = 16;
  int outline_size_ = 0;
  Color outline_color_{0, 0, 0, 1};
};

using FontRef = std::shared_ptr<Font>;

// Decodes UTF-8; malformed bytes come out as U+FFFD, so any input is safe to draw.
std::vector<uint32_t> utf8_decode(const std::string& s);
std::string utf8_encode(uint32_t cp);

// Drops every rendered line (tests, or after many one-off texts).
void clear_text_cache();
size_t text_cache_size();

}  // namespace engine
