// The data folder's 15 faces, in the game's order, give every script a face of its own.
#include <gtest/gtest.h>

#include "engine/text/font.h"

using namespace engine;

TEST(GameFonts, EveryScriptDrawsFromItsFaceInTheDataFolder) {
  const char* files[] = {
      "Montserrat-ExtraBold.ttf",   "NotoSansArabic-Medium.ttf",     "NotoSansArmenian-Medium.ttf",
      "NotoSansBengali-Medium.ttf", "NotoSansDevanagari-Medium.ttf", "NotoSansGeorgian-Medium.ttf",
      "NotoSansHebrew-Medium.ttf",  "NotoSansJP-Medium.otf",         "NotoSansKhmer-Medium.ttf",
      "NotoSansKR-Medium.otf",      "NotoSansLao-Medium.ttf",        "NotoSansMyanmar-Medium.ttf",
      "NotoSansSC-Medium.otf",      "NotoSansTC-Medium.otf",         "NotoSansThai-Medium.ttf"};
  std::vector<FontFaceRef> faces;
  for (const char* f : files) {
    faces.push_back(FontFace::load(std::string(TEST_DATA) + "/interface/fonts/" + f));
    ASSERT_NE(faces.back(), nullptr) << f;
  }
  Font font(faces[0], 40);
  for (size_t i = 1; i < faces.size(); ++i) font.add_fallback(faces[i]);
  // A letter of each script and the first face (in list order) that must draw it.
  struct Case {
    uint32_t cp;
    int face;
  } cases[] = {{'A', 0},
               {0x00E9, 0},
               {0x0628, 1},
               {0x0531, 2},
               {0x0995, 3},
               {0x0915, 4},
               {0x10D0, 5},
               {0x05D0, 6},
               {0x3042, 7},
               {0x1780, 8},
               {0xD55C, 7},  // the CJK collection's
                             // first face also has
                             // Hangul
               {0x0E81, 10},
               {0x1000, 11},
               {0x4E2D, 7},
               {0x0E01, 14}};
  for (const Case& c : cases) EXPECT_EQ(font.face_for(c.cp), c.face) << std::hex << c.cp;
}
