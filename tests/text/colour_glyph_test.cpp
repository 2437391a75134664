// Colour glyphs keep their colours through the text layer, while plain glyphs stay white
// for their tint.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/text/font.h"
#include "text_test_fonts.h"

using namespace engine;

namespace {

const char* kEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// Pixels that are clearly coloured (channels apart) and clearly covered.
int coloured(const Texture& t) {
  int n = 0;
  for (int i = 0; i < t.width() * t.height(); ++i) {
    const uint8_t* p = t.pixels() + i * 4;
    if (p[3] > 128 && (std::abs(p[0] - p[1]) > 40 || std::abs(p[1] - p[2]) > 40)) ++n;
  }
  return n;
}

}  // namespace

TEST(ColourGlyphs, EmojiAndFlagsKeepTheirColoursPlainTextStaysWhite) {
  FontFaceRef emoji = FontFace::load(kEmoji);
  ASSERT_NE(emoji, nullptr);
  Font f(FontFace::load(testfonts::kPrimary), 109);
  f.add_fallback(emoji);
  clear_text_cache();
  // A face, and a flag from its two regional indicators (one glyph, not two letters).
  RenderedLine face = f.render_line("\xF0\x9F\x98\x80");
  EXPECT_GT(coloured(face.fill), 500);
  RenderedLine flag = f.render_line("\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5");
  EXPECT_GT(coloured(flag.fill), 500);
  EXPECT_LT(flag.size.x, face.size.x * 1.5);
  RenderedLine word = f.render_line("Abc");
  EXPECT_GT(testfonts::ink(word.fill), 0);
  EXPECT_EQ(coloured(word.fill), 0);
}
