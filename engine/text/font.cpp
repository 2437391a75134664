// Faces, fonts and the cached rendering of one line of text: runs of one face and script,
// shaped by SDL_ttf and composed on one baseline.
#include "engine/text/font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <list>
#include <map>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine {

namespace {

// A serial is not reused while the process runs, so a cached line cannot be mistaken for one of a
// later face.
std::atomic<uint64_t> g_face_serial{1};

// Starts SDL_ttf on first use. The check comes first because TTF_Init counts its calls, and each
// would need a matching TTF_Quit.
bool ensure_ttf() {
  if (TTF_WasInit()) return true;
  if (TTF_Init() != 0) {
    log_line(std::string("font: SDL_ttf could not start: ") + TTF_GetError());
    return false;
  }
  return true;
}

// Writing systems that need their own shaping run (and right-to-left layout for two).
struct Script {
  // The four-letter ISO 15924 code that TTF_SetFontScriptName takes.
  const char* tag;
  bool rtl;
};
// Chosen by code-point range; what is not listed, Greek and Cyrillic included, counts as Latn.
// Kana, Han and full-width forms share one tag, so mixed Japanese text stays in one run as long as
// one face covers it.
Script script_of(uint32_t c) {
  if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
      (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
    return {"Arab", true};
  if ((c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB4F)) return {"Hebr", true};
  if (c >= 0x0530 && c <= 0x058F) return {"Armn", false};
  if (c >= 0x0900 && c <= 0x097F) return {"Deva", false};
  if (c >= 0x0980 && c <= 0x09FF) return {"Beng", false};
  if (c >= 0x0E00 && c <= 0x0E7F) return {"Thai", false};
  if (c >= 0x0E80 && c <= 0x0EFF) return {"Laoo", false};
  if (c >= 0x1000 && c <= 0x109F) return {"Mymr", false};
  if (c >= 0x10A0 && c <= 0x10FF) return {"Geor", false};
  if (c >= 0x1780 && c <= 0x17FF) return {"Khmr", false};
  if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0xAC00 && c <= 0xD7AF)) return {"Hang", false};
  if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) ||
      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF))
    return {"Hani", false};
  return {"Latn", false};
}
// Spaces, digits and punctuation belong to whatever run they stand in.
bool is_neutral(uint32_t c) {
  // Below 0x80 everything but the letters is neutral; above it only two punctuation blocks are, so
  // é (U+00E9) is a strong character.
  return c < 0x80 ? !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                  : (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F);
}

// Text that one font handle can draw in one call. Face 0 is the primary and face n is fallback n -
// 1.
struct Run {
  int face;
  Script script;
  std::string text;
};

// Whole-process cache of rendered lines, least recently used dropped first: fonts are shared
// by every tree, and a bounded cache needs no owner to clear it.
struct LineCache {
  static constexpr size_t kMax = 4096;
  // Front is the most recently used. Each map entry holds the position of its key in this list, so
  // both containers must always carry the same keys.
  std::list<std::string> order;
  std::unordered_map<std::string, std::pair<RenderedLine, std::list<std::string>::iterator>> map;
  const RenderedLine* find(const std::string& k) {
    auto it = map.find(k);
    if (it == map.end()) return nullptr;
    // Splicing moves the node without invalidating the stored iterator, so a hit costs no search
    // through the list.
    order.splice(order.begin(), order, it->second.second);
    return &it->second.first;
  }
  // Call it only after find has missed, or the key would stand in the list twice. The returned
  // reference survives rehashing but ends when the entry is dropped or the cache is cleared.
  const RenderedLine& put(const std::string& k, RenderedLine l) {
    order.push_front(k);
    auto& e = map[k];
    e = {std::move(l), order.begin()};
    // The new key is at the front and dropping starts at the back, so the entry about to be
    // returned stays.
    while (map.size() > kMax) {
      map.erase(order.back());
      order.pop_back();
    }
    return e.first;
  }
};
LineCache& line_cache() {
  static LineCache c;
  return c;
}

}  // namespace

// Broken input does not stop the decoding: a byte that starts no valid sequence gives U+FFFD.
std::vector<uint32_t> utf8_decode(const std::string& s) {
  std::vector<uint32_t> out;
  size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length, and its low bits start the value. For é, C3 A9:
    // length 2, start value 3, then (3 << 6) | 0x29 = 0xE9.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    uint32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    bool ok = len > 0 && i + len <= n;
    for (int k = 1; ok && k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 2) ok = false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Surrogate halves and values above the Unicode range are replaced even when their bytes are
    // well formed.
    if (ok && (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    out.push_back(ok ? cp : 0xFFFD);
    // Only one byte is skipped after a failure, so a good character behind a broken lead survives:
    // E2 41 gives U+FFFD and then "A".
    i += ok ? len : 1;
  }
  return out;
}

// Expects a value up to 0x10FFFF, which utf8_decode's results keep to. Worked: U+20AC splits into
// 2, 0x02 and 0x2C and becomes E2 82 AC.
std::string utf8_encode(uint32_t cp) {
  std::string o;
  if (cp < 0x80) {
    o += static_cast<char>(cp);
  } else if (cp < 0x800) {
    o += static_cast<char>(0xC0 | (cp >> 6));
    o += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    o += static_cast<char>(0xE0 | (cp >> 12));
    o += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    o += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    o += static_cast<char>(0xF0 | (cp >> 18));
    o += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    o += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    o += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return o;
}

// ---- faces --------------------------------------------------------------------------------

struct FontFace::Impl {
  // Open handles by size and outline, owned here. A failed open is stored as null, so it is logged
  // once and not tried again.
  std::map<std::pair<int, int>, TTF_Font*> sized;
  std::unordered_map<uint32_t, bool> glyphs;
};

FontFace::FontFace(std::string path, int index, uint64_t serial)
    : path_(std::move(path)), index_(index), serial_(serial), impl_(std::make_unique<Impl>()) {}

FontFace::~FontFace() {
  // The static face map in load can outlive SDL_ttf at exit, and closing a font after the library
  // has shut down is not allowed.
  if (TTF_WasInit())
    for (auto& [k, f] : impl_->sized)
      if (f) TTF_CloseFont(f);
}

FontFaceRef FontFace::load(const std::string& path, int face_index) {
  // Process-wide: a face file is opened once, whichever tree asks for it first.
  static std::map<std::pair<std::string, int>, FontFaceRef> faces;
  // The index is part of the key because one font collection file can hold several faces.
  auto key = std::make_pair(path, face_index);
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  if (!ensure_ttf()) return nullptr;
  FontFaceRef f(new FontFace(path, face_index, g_face_serial++));
  // Opening one size proves that the file is usable, and has_glyph uses the same handle. A failed
  // face is not stored, so a later load tries the file again.
  if (!f->sized(16, 0)) return nullptr;  // logged by sized()
  faces[key] = f;
  return f;
}

// The outline is a setting of the handle itself, so plain and outlined text need separate handles
// even at the same size.
TTF_Font* FontFace::sized(int size, int outline) const {
  auto key = std::make_pair(size, outline);
  auto it = impl_->sized.find(key);
  if (it != impl_->sized.end()) return it->second;
  TTF_Font* f = TTF_OpenFontIndex(path_.c_str(), size, index_);
  if (!f) {
    log_line("font: cannot open " + path_ + " (face " + std::to_string(index_) +
             "): " + TTF_GetError());
  } else {
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(f, outline);
  }
  impl_->sized[key] = f;
  return f;
}

bool FontFace::has_glyph(uint32_t cp) const {
  auto it = impl_->glyphs.find(cp);
  if (it != impl_->glyphs.end()) return it->second;
  // Which characters a face covers does not depend on the size, so one handle answers for all
  // sizes.
  TTF_Font* f = sized(16, 0);
  bool has = f && TTF_GlyphIsProvided32(f, cp) != 0;
  impl_->glyphs[cp] = has;
  return has;
}

// ---- fonts --------------------------------------------------------------------------------

Font::Font(FontFaceRef primary, int size) : primary_(std::move(primary)) { set_size(size); }

// An empty list gives a font without a primary: it still reports a height from its size, but
// render_line returns an empty line.
Font Font::from_faces(const std::vector<FontFaceRef>& faces, int size) {
  Font f(faces.empty() ? nullptr : faces[0], size);
  for (size_t i = 1; i < faces.size(); ++i) f.add_fallback(faces[i]);
  return f;
}

void Font::set_size(int s) {
  if (s < 1 || s > 1024) log_line("font: size " + std::to_string(s) + " clamped to 1..1024");
  size_ = std::clamp(s, 1, 1024);
}

void Font::set_outline(int size, Color color) {
  // Clamped without a log line, unlike the size.
  outline_size_ = std::clamp(size, 0, 64);
  outline_color_ = color;
}

void Font::add_fallback(FontFaceRef f) {
  // Null faces, such as a failed load returns, are dropped here, so face_for and line_key can use
  // every fallback without checking.
  if (f) fallbacks_.push_back(std::move(f));
}

// The order of the fallbacks is their priority. The result uses the numbering of Run::face, with
// -1 when no face has the character.
int Font::face_for(uint32_t cp) const {
  if (primary_ && primary_->has_glyph(cp)) return 0;
  for (size_t i = 0; i < fallbacks_.size(); ++i)
    if (fallbacks_[i]->has_glyph(cp)) return static_cast<int>(i + 1);
  return -1;
}

double Font::line_height() const {
  TTF_Font* f = primary_ ? primary_->sized(size_, 0) : nullptr;
  // The outline adds its width above and below. Without a primary, size 40 and outline 2 give 44.
  return (f ? TTF_FontHeight(f) : size_) + 2.0 * outline_size_;
}

double Font::ascent() const {
  TTF_Font* f = primary_ ? primary_->sized(size_, 0) : nullptr;
  // Measured from the top of the outlined line down to the baseline, so the outline counts once.
  return (f ? TTF_FontAscent(f) : size_) + static_cast<double>(outline_size_);
}

// ---- laying out a line --------------------------------------------------------------------

namespace {

// Takes 0 or more; split_runs turns face_for's -1 into 0 before it gets here.
const FontFaceRef& face_at(const Font& font, int face) {
  return face == 0 ? font.primary() : font.fallbacks()[face - 1];
}

// Every face, the size and the outline change the pixels, so all of them are in the key.
std::string line_key(const Font& font, const std::string& text) {
  // Primary 3, fallback 5, size 24, outline 2 and "Hi" give "3,5|24|2|Hi". The text comes last, so
  // a "|" inside it cannot shift the other fields. The outline colour stays out because it is only
  // applied when drawing.
  std::string key = std::to_string(font.primary()->serial());
  for (const auto& f : font.fallbacks()) key.append(",").append(std::to_string(f->serial()));
  key.append("|").append(std::to_string(font.size())).append("|");
  key.append(std::to_string(font.outline_size())).append("|").append(text);
  return key;
}

// Split into runs of one face and one script; neutral characters join the run they are in.
// The first strong character sets the line's direction.
std::vector<Run> split_runs(const Font& font, const std::string& text, bool& rtl_line) {
  std::vector<Run> runs;
  rtl_line = false;
  bool strong_seen = false;
  for (uint32_t cp : utf8_decode(text)) {
    // The result is a single line, so line breaks are dropped; wrap is what splits at them. A tab
    // becomes one space.
    if (cp == '\n' || cp == '\r') continue;
    if (cp == '\t') cp = ' ';
    bool neutral = is_neutral(cp);
    Script sc = script_of(cp);
    int face = font.face_for(cp);
    if (face < 0) face = 0;  // the primary's missing-glyph box, as the player would expect
    if (!neutral && !strong_seen) {
      strong_seen = true;
      rtl_line = sc.rtl;
    }
    if (!runs.empty()) {
      Run& last = runs.back();
      // A neutral character joins only if the run's face can draw it; otherwise it is treated by
      // its own face and script.
      if (neutral && face_at(font, last.face)->has_glyph(cp)) {
        last.text += utf8_encode(cp);
        continue;
      }
      // Tags are compared as text, since equal literals need not share an address.
      if (last.face == face && std::strcmp(last.script.tag, sc.tag) == 0) {
        last.text += utf8_encode(cp);
        continue;
      }
    }
    // A neutral character that opens a run counts as Latn, so a bracket before a Hebrew word
    // becomes a run of its own.
    runs.push_back({face, neutral ? Script{"Latn", false} : sc, utf8_encode(cp)});
  }
  return runs;
}

// Spaces at the ends of a right-to-left run stay where they stand in the line, not at the
// other end of the run.
std::vector<Run> split_rtl_edge_spaces(std::vector<Run> runs) {
  // Take "abc XY def" with XY right-to-left: the space after XY joined its run, and shaped with it
  // would land on XY's left, next to the space after abc. As a left-to-right piece of its own it
  // stays between XY and def.
  std::vector<Run> split;
  for (Run& r : runs) {
    if (!r.script.rtl) {
      split.push_back(std::move(r));
      continue;
    }
    // Searching bytes is enough: a UTF-8 continuation byte is never a space, so the cuts fall
    // between characters.
    size_t a = r.text.find_first_not_of(' '), b = r.text.find_last_not_of(' ');
    if (a == std::string::npos) {
      split.push_back({r.face, {"Latn", false}, r.text});
      continue;
    }
    if (a > 0) split.push_back({r.face, {"Latn", false}, r.text.substr(0, a)});
    split.push_back({r.face, r.script, r.text.substr(a, b - a + 1)});
    if (b + 1 < r.text.size()) split.push_back({r.face, {"Latn", false}, r.text.substr(b + 1)});
  }
  return split;
}

// Each run drawn by SDL_ttf, in line order, with the extent of them all.
struct Shaped {
  struct Piece {
    SDL_Surface* fill = nullptr;
    SDL_Surface* outline = nullptr;
    int ascent = 0;
  };
  std::vector<Piece> pieces;
  int width = 0, max_ascent = 0, max_descent = 0;

  Shaped() = default;
  // The destructor frees the surfaces, so a copy would free them twice.
  Shaped(const Shaped&) = delete;
  Shaped& operator=(const Shaped&) = delete;
  ~Shaped() {
    for (Piece& p : pieces) {
      SDL_FreeSurface(p.fill);
      if (p.outline) SDL_FreeSurface(p.outline);
    }
  }
};

void shape_runs(const Font& font, const std::vector<Run>& runs, Shaped& out) {
  const int o = font.outline_size();
  const SDL_Color white{255, 255, 255, 255};
  for (const Run& r : runs) {
    const FontFaceRef& face = face_at(font, r.face);
    TTF_Font* f = face->sized(font.size(), 0);
    // A run that cannot be opened or drawn is left out, and the others close up around it.
    if (!f) continue;
    Shaped::Piece p;
    auto shape = [&](TTF_Font* ff) {
      // Direction and script stay set on the shared handle, so they are set again before each run
      // is drawn.
      TTF_SetFontDirection(ff, r.script.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
      TTF_SetFontScriptName(ff, r.script.tag);
      return TTF_RenderUTF8_Blended(ff, r.text.c_str(), white);
    };
    p.fill = shape(f);
    if (!p.fill) continue;
    if (o > 0)
      if (TTF_Font* fo = face->sized(font.size(), o)) p.outline = shape(fo);
    p.ascent = TTF_FontAscent(f);
    out.max_ascent = std::max(out.max_ascent, p.ascent);
    // Taken from the surface's real height, so a run from a taller fallback enlarges the line
    // instead of being cut.
    out.max_descent = std::max(out.max_descent, p.fill->h - p.ascent);
    out.width += p.fill->w;
    out.pieces.push_back(p);
  }
}

// Plain glyphs come out white and a colour face's in their own colours: runs merge by keeping
// the more covered pixel with its colour, so a white tint leaves colours as they are. Outlines
// are coverage alone, tinted by the outline colour.
void blit(SDL_Surface* s, std::vector<uint8_t>& dst, int dw, int dh, int x0, int y0,
          bool keep_colour) {
  // RGBA32 puts the bytes in the order R, G, B, A on any machine, as the texture needs them. If
  // the conversion fails, the target stays as it was.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!c) return;
  SDL_LockSurface(c);
  for (int y = 0; y < c->h; ++y) {
    int ty = y0 + y;
    if (ty < 0 || ty >= dh) continue;
    // Rows are stepped by pitch because a surface may pad them beyond w * 4 bytes.
    const uint8_t* row = static_cast<const uint8_t*>(c->pixels) + static_cast<size_t>(y) * c->pitch;
    for (int x = 0; x < c->w; ++x) {
      int tx = x0 + x;
      if (tx < 0 || tx >= dw) continue;
      uint8_t* d = &dst[(static_cast<size_t>(ty) * dw + tx) * 4];
      const uint8_t* sp = &row[x * 4];
      // The higher alpha wins instead of being blended: 100 arriving over 180 changes nothing. On
      // a tie the later piece wins.
      if (sp[3] < d[3]) continue;
      d[0] = keep_colour ? sp[0] : 255;
      d[1] = keep_colour ? sp[1] : 255;
      d[2] = keep_colour ? sp[2] : 255;
      d[3] = sp[3];
    }
  }
  SDL_UnlockSurface(c);
  SDL_FreeSurface(c);
}

// The pieces side by side on one baseline, as the fill texture and the outline texture.
RenderedLine compose(const Font& font, const Shaped& shaped) {
  const int o = font.outline_size();
  const int width = shaped.width;
  // At least the primary's own height, so lines of one font differ in height only when a run needs
  // more room.
  int height = std::max<int>(static_cast<int>(font.line_height()) - 2 * o,
                             shaped.max_ascent + shaped.max_descent);
  RenderedLine line;
  line.fill_offset = {static_cast<double>(o), static_cast<double>(o)};
  line.size = {static_cast<double>(width + 2 * o), static_cast<double>(height + 2 * o)};
  // Empty text, or text with no drawable run, keeps the line's height but gets no textures.
  if (width <= 0 || height <= 0) return line;
  int primary_ascent = static_cast<int>(font.ascent()) - o;
  // All pieces share the lowest baseline needed. With a primary ascent of 30 and a fallback of 36
  // the base is 36, so primary pieces start at y = 6 and fallback pieces at 0.
  int base = std::max(primary_ascent, shaped.max_ascent);
  std::vector<uint8_t> fill(static_cast<size_t>(width) * height * 4, 0);
  int ow = width + 2 * o, oh = height + 2 * o;
  std::vector<uint8_t> outl(o > 0 ? static_cast<size_t>(ow) * oh * 4 : 0, 0);
  int x = 0;
  for (const Shaped::Piece& p : shaped.pieces) {
    int y = base - p.ascent;
    blit(p.fill, fill, width, height, x, y, true);
    // The same x and y serve both: outlined glyphs are `o` pixels larger on each side, and
    // fill_offset later moves the fill in by `o`.
    if (p.outline) blit(p.outline, outl, ow, oh, x, y, false);
    x += p.fill->w;
  }
  line.fill = Texture::from_rgba(width, height, std::move(fill));
  if (o > 0) line.outline = Texture::from_rgba(ow, oh, std::move(outl));
  return line;
}

}  // namespace

const RenderedLine& Font::render_line(const std::string& text) const {
  static const RenderedLine empty_line;
  // Has to come before line_key, which reads the primary's serial.
  if (!primary_) return empty_line;
  std::string key = line_key(*this, text);
  LineCache& cache = line_cache();
  if (const RenderedLine* hit = cache.find(key)) return *hit;

  bool rtl_line = false;
  std::vector<Run> runs = split_rtl_edge_spaces(split_runs(*this, text, rtl_line));
  // Runs stand in reading order but are placed from left to right, so in a right-to-left line the
  // first one read must come last. Characters inside a run are already ordered by the shaping.
  if (rtl_line) std::reverse(runs.begin(), runs.end());
  Shaped shaped;
  shape_runs(*this, runs, shaped);
  return cache.put(key, compose(*this, shaped));
}

// Fills each line with as many words as fit. At width 100, with words of 40 and a space of 10, two
// words take 90 and the third starts a new line. An empty paragraph gives an empty line, and a
// width of 0 or less breaks only at "\n".
std::vector<std::string> Font::wrap(const std::string& text, double width) const {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (width <= 0) {
      lines.push_back(para);
    } else {
      std::string cur;
      size_t i = 0;
      // Equality is allowed so that a space at the very end still yields its empty last word and
      // is kept.
      while (i <= para.size()) {
        size_t sp = para.find(' ', i);
        std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
        std::string trial = cur.empty() ? word : cur + " " + word;
        // The first word is accepted whatever its width; the loop below cuts it if it is too wide.
        if (cur.empty() || text_width(trial) <= width) {
          cur = trial;
        } else {
          lines.push_back(cur);
          cur = word;
        }
        // A word wider than the line breaks between characters.
        while (text_width(cur) > width && utf8_decode(cur).size() > 1) {
          auto cps = utf8_decode(cur);
          std::string head;
          size_t k = 0;
          while (k < cps.size() && text_width(head + utf8_encode(cps[k])) <= width)
            head += utf8_encode(cps[k++]);
          // One character is taken even if it alone is too wide; otherwise `cur` would not shrink
          // and the loop would not end.
          if (head.empty()) head = utf8_encode(cps[k++]);
          lines.push_back(head);
          std::string tail;
          for (; k < cps.size(); ++k) tail += utf8_encode(cps[k]);
          // The rest stays the current line, so the next word can still join it.
          cur = tail;
        }
        if (sp == std::string::npos) break;
        i = sp + 1;
      }
      lines.push_back(cur);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Both containers are emptied together to stay in step. References returned earlier by render_line
// for cached lines are dead after this.
void clear_text_cache() {
  line_cache().map.clear();
  line_cache().order.clear();
}
size_t text_cache_size() { return line_cache().map.size(); }

}  // namespace engine
