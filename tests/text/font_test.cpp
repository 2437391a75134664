#include "engine/text/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "text_test_fonts.h"

using namespace engine;
using namespace testfonts;

TEST(Font, FacesLoadAndMissingFilesGiveNull) {
  ASSERT_NE(FontFace::load(kPrimary), nullptr);
  EXPECT_EQ(FontFace::load(kPrimary), FontFace::load(kPrimary));  // cached
  EXPECT_EQ(FontFace::load("/nonexistent/face.ttf"), nullptr);
  // A collection opens by face index.
  EXPECT_NE(FontFace::load(kCjk, 2), nullptr);
}

TEST(Font, EachCodepointComesFromTheFirstFaceThatHasIt) {
  FontRef f = font(32);
  EXPECT_EQ(f->face_for('H'), 0);
  EXPECT_EQ(f->face_for(0x0645), 1);  // Arabic meem
  EXPECT_EQ(f->face_for(0x65E5), 2);  // CJK "sun"
  EXPECT_EQ(f->face_for(0x10FFFD), -1);
}

TEST(Font, LatinJapaneseAndArabicDrawRealGlyphsFromTheFallbacks) {
  FontRef with = font(32), alone = font(32, false);
  auto cjk_only = std::make_shared<Font>(FontFace::load(kCjk), 32);
  // The Japanese part drawn through the fallback matches the Japanese face itself, and not
  // the primary face's missing-glyph boxes.
  const std::string jp = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // 日本語
  long fallback_ink = ink(with->render_line(jp).fill);
  EXPECT_NEAR(fallback_ink, ink(cjk_only->render_line(jp).fill), fallback_ink / 50);
  EXPECT_NE(fallback_ink, ink(alone->render_line(jp).fill));
  // A mixed line is as wide as its pieces and holds ink for each.
  const std::string ar = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";  // مرحبا
  std::string mixed = "Hello " + jp + " " + ar;
  const RenderedLine& line = with->render_line(mixed);
  EXPECT_GT(line.size.x, with->text_width("Hello ") + with->text_width(jp));
  EXPECT_GT(ink(line.fill), ink(with->render_line("Hello").fill) + fallback_ink);
  EXPECT_NE(ink(with->render_line(ar).fill), ink(alone->render_line(ar).fill));
}

// Where each run lands: the columns at the left and right ends of a line hold the same ink,
// column by column, as the run drawn alone. A right-to-left line starts at the right.
TEST(Font, RightToLeftLinesPlaceTheirRunsFromTheRight) {
  FontRef f = font(32);
  auto columns = [](const Texture& t, int x0, int w) {
    std::vector<long> c(static_cast<size_t>(std::max(w, 0)), 0);
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < t.height(); ++y)
        c[x] += t.pixels()[(static_cast<size_t>(y) * t.width() + x0 + x) * 4 + 3];
    return c;
  };
  const std::string ar = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";  // marhaba
  const std::string ar2 = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";         // salam
  struct Case {
    std::string line, left, right;  // the runs seen at the left and right ends
  } cases[] = {
      {ar + " abc", "abc", ar},       // right-to-left line: its first run is at the right
      {"abc " + ar, "abc", ar},       // left-to-right line with a right-to-left run at the end
      {ar + " abc " + ar2, ar2, ar},  // runs of both kinds in reverse order
      {"abc " + ar + " xyz", "abc", "xyz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Texture line = f->render_line(c.line).fill;  // copies: the line cache may drop entries
    Texture left = f->render_line(c.left).fill;
    Texture right = f->render_line(c.right).fill;
    ASSERT_GT(line.width(), left.width() + right.width());
    EXPECT_EQ(columns(line, 0, left.width()), columns(left, 0, left.width()));
    EXPECT_EQ(columns(line, line.width() - right.width(), right.width()),
              columns(right, 0, right.width()));
  }
}

TEST(Font, OutlineWidensTheLineAndRenderedLinesAreCached) {
  FontRef f = font(24);
  Vec2 plain = f->render_line("Outline").size;
  f->set_outline(3, {0, 0, 0, 1});
  const RenderedLine& o = f->render_line("Outline");
  EXPECT_NEAR(o.size.x, plain.x + 6, 1);
  EXPECT_FALSE(o.outline.empty());
  EXPECT_GT(ink(o.outline), ink(o.fill));
  EXPECT_EQ(&f->render_line("Outline"), &o);
}

TEST(Font, WrapBreaksAtSpacesAndInsideOverlongWords) {
  FontRef f = font(20);
  double w = f->text_width("alpha beta");
  auto lines = f->wrap("alpha beta gamma\ndelta", w + 1);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "alpha beta");
  EXPECT_EQ(lines[1], "gamma");
  EXPECT_EQ(lines[2], "delta");
  auto broken = f->wrap("abcdefghijklmnop", f->text_width("abcd"));
  EXPECT_GT(broken.size(), 3u);
  for (const auto& l : broken) EXPECT_LE(f->text_width(l), f->text_width("abcd") + 0.5);
}

TEST(Utf8, MalformedBytesDecodeAsReplacementCharacters) {
  auto cps = utf8_decode(std::string("a\xFF\xE6\x97") + "b");
  // One replacement per byte that does not start or continue a whole sequence.
  EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xFFFD, 0xFFFD, 0xFFFD, 'b'}));
  EXPECT_EQ(utf8_encode(0x65E5), "\xE6\x97\xA5");
}
