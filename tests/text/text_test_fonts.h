#pragma once
// System faces the tests draw with (installed by scripts/setup).
#include "engine/text/font.h"

namespace testfonts {
inline const char* kPrimary = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";
inline const char* kArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
inline const char* kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

inline engine::FontRef font(int size, bool fallbacks = true) {
  auto f = std::make_shared<engine::Font>(engine::FontFace::load(kPrimary), size);
  if (fallbacks) {
    f->add_fallback(engine::FontFace::load(kArabic));
    f->add_fallback(engine::FontFace::load(kCjk));
  }
  return f;
}

// Sum of alpha: how much ink a rendered texture holds.
inline long ink(const engine::Texture& t) {
  long s = 0;
  for (int i = 0; i < t.width() * t.height(); ++i) s += t.pixels()[i * 4 + 3];
  return s;
}
}  // namespace testfonts
