#include "engine/io/image.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/io/folders.h"
#include "test_util.h"

namespace {

using engine::Color;
using engine::Image;
using engine::ImageFormat;

// Each pixel distinct, alpha varying, so any swap of channels, rows or columns shows.
Image pattern(int w, int h) {
  Image img = Image::create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.set_pixel(x, y, Color::from_rgba8(x * 10, y * 20, 200, 55 + x * 30 + y * 7));
  return img;
}

void expect_rgba(const Image& img, int x, int y, std::array<int, 4> want) {
  Color c = img.get_pixel(x, y);
  std::array<int, 4> got = {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)),
                            int(std::lround(c.b * 255)), int(std::lround(c.a * 255))};
  EXPECT_EQ(got, want) << "pixel " << x << "," << y;
}

TEST(Image, PngRoundTripThroughFileAndMemory) {
  TempFolder t;
  Image img = pattern(5, 3);
  ASSERT_TRUE(img.save_png(t / "icon.png"));
  EXPECT_EQ(engine::list_entries(t.path), (std::vector<std::string>{"icon.png"}));
  Image back;
  ASSERT_TRUE(back.load(t / "icon.png"));
  EXPECT_EQ(back.width(), 5);
  EXPECT_EQ(back.height(), 3);
  EXPECT_EQ(back.pixels(), img.pixels());

  std::vector<uint8_t> bytes;
  ASSERT_TRUE(img.encode_png(bytes));
  Image mem;
  ASSERT_TRUE(mem.load_from_memory(bytes.data(), bytes.size()));
  EXPECT_EQ(mem.pixels(), img.pixels());
}

TEST(Image, LoadsJpeg) {
  TempFolder t;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
  ASSERT_EQ(IMG_SaveJPG(s, (t / "photo.jpg").c_str(), 95), 0) << IMG_GetError();
  SDL_FreeSurface(s);
  // A JPEG saved under another name is still read by its content.
  std::rename((t / "photo.jpg").c_str(), (t / "photo.png").c_str());
  Image img;
  ASSERT_TRUE(img.load(t / "photo.png"));
  EXPECT_EQ(img.width(), 8);
  EXPECT_EQ(img.height(), 4);
  Color c = img.get_pixel(3, 2);
  EXPECT_GT(c.r, 0.9);
  EXPECT_LT(c.g, 0.1);
  EXPECT_EQ(c.a, 1.0);
}

// A header that declares a huge picture is refused from the header alone, before any
// memory is set aside for it; other formats and garbage are refused too.
TEST(Image, HugeOrForeignInputIsRefusedBeforeDecoding) {
  std::vector<uint8_t> png;
  ASSERT_TRUE(pattern(4, 4).encode_png(png));
  auto huge_png = png;
  huge_png[16] = huge_png[20] = 0x00;
  huge_png[17] = huge_png[21] = 0x01;  // 65536 x 65536
  std::vector<uint8_t> huge_jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF,
                                    0xC0, 0x00, 0x11, 0x08, 0xFF, 0xFF, 0xFF, 0xFF};
  std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
  std::vector<uint8_t> cut = {png.begin(), png.begin() + 20};
  // A chunk after the header that claims 16 MB the file does not have: the decoder would
  // wait for those bytes for minutes.
  auto long_chunk = png;
  const uint8_t claim[] = {0x01, 0x00, 0x00, 0x00, 't', 'E', 'X', 't', 'a', 'b'};
  long_chunk.insert(long_chunk.begin() + 33, std::begin(claim), std::end(claim));
  std::vector<uint8_t> no_end = {png.begin(), png.end() - 12};
  std::vector<uint8_t> long_segment = {0xFF, 0xD8, 0xFF, 0xE1, 0x40, 0x00, 0x00, 0x00, 0xFF,
                                       0xC0, 0x00, 0x11, 0x08, 0x00, 0x10, 0x00, 0x10};

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int64_t max_pixels;
    const char* log;
  } cases[] = {
      {"huge png", huge_png, Image::kMaxPixels, "refused"},
      {"huge jpeg", huge_jpeg, Image::kMaxPixels, "refused"},
      {"valid png over a lower limit", png, 15, "refused"},
      {"gif", gif, Image::kMaxPixels, "not a PNG or JPEG"},
      {"cut header", cut, Image::kMaxPixels, "not a PNG or JPEG"},
      {"png chunk past the end", long_chunk, Image::kMaxPixels, "not a PNG or JPEG"},
      {"png without IEND", no_end, Image::kMaxPixels, "not a PNG or JPEG"},
      {"jpeg segment past the end", long_segment, Image::kMaxPixels, "not a PNG or JPEG"},
  };
  for (const auto& c : cases) {
    Image img = pattern(2, 2);
    LogCapture log;
    EXPECT_FALSE(img.load_from_memory(c.bytes.data(), c.bytes.size(), c.max_pixels)) << c.name;
    ASSERT_EQ(log.lines.size(), 1u) << c.name;
    EXPECT_NE(log.lines[0].find(c.log), std::string::npos) << c.name << ": " << log.lines[0];
    EXPECT_EQ(img.pixels(), pattern(2, 2).pixels()) << c.name << " changed the image";
  }
  // A broken body after a sound header fails in the decoder and changes nothing either.
  auto broken = png;
  broken.resize(png.size() - 20);
  Image img;
  LogCapture log;
  EXPECT_FALSE(img.load_from_memory(broken.data(), broken.size()));
  EXPECT_TRUE(img.empty());
}

// Bytes that pass the header check go to that format's decoder only. Here a JPEG header
// (declaring 341 x 511) that the JPEG decoder cannot read hides a drawing of the same size
// in another format; guessing the format again would decode that drawing.
TEST(Image, OnlyTheCheckedFormatIsDecoded) {
  std::vector<uint8_t> bytes = {0xFF, 0xD8, 0xFF, 0xCB, 0xFF, 0x01, 0xFF,
                                0x01, 0xFF, 0x01, 0x55, 0xFF, 0x01};
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"341\" height=\"511\">"
      "<rect width=\"341\" height=\"511\" fill=\"red\"/></svg>";
  bytes.insert(bytes.end(), svg.begin(), svg.end());
  ImageFormat format;
  int w = 0, h = 0;
  ASSERT_TRUE(Image::probe(bytes.data(), bytes.size(), format, w, h));
  ASSERT_EQ(format, ImageFormat::Jpeg);
  ASSERT_EQ(w, 341);
  ASSERT_EQ(h, 511);
  Image img;
  LogCapture log;
  EXPECT_FALSE(img.load_from_memory(bytes.data(), bytes.size()));
  EXPECT_TRUE(img.empty());
}

TEST(Image, CropKeepsTheRectangleSize) {
  Image img = pattern(4, 3);
  Image c = img.cropped(1, 1, 2, 2);
  ASSERT_EQ(c.width(), 2);
  ASSERT_EQ(c.height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(c.get_pixel(x, y), img.get_pixel(x + 1, y + 1));
  // Reaching past the edges: the outside part is transparent black.
  Image edge = img.cropped(-1, 2, 3, 2);
  ASSERT_EQ(edge.width(), 3);
  EXPECT_EQ(edge.get_pixel(0, 0), Color(0, 0, 0, 0));
  EXPECT_EQ(edge.get_pixel(1, 0), img.get_pixel(0, 2));
  EXPECT_EQ(edge.get_pixel(2, 1), Color(0, 0, 0, 0));
  LogCapture log;
  EXPECT_TRUE(img.cropped(0, 0, 0, 5).empty());
}

TEST(Image, BilinearResize) {
  Image img = Image::create(2, 2);
  img.set_pixel(0, 0, Color::from_rgba8(0, 0, 0, 255));
  img.set_pixel(1, 0, Color::from_rgba8(100, 0, 0, 255));
  img.set_pixel(0, 1, Color::from_rgba8(200, 0, 0, 255));
  img.set_pixel(1, 1, Color::from_rgba8(100, 0, 0, 255));
  expect_rgba(img.resized(1, 1), 0, 0, {100, 0, 0, 255});  // average of all four

  // Upscaling a 2x1 ramp: the ends keep the edge pixels, the middle blends.
  Image ramp = Image::create(2, 1);
  ramp.set_pixel(0, 0, Color::from_rgba8(0, 0, 0, 255));
  ramp.set_pixel(1, 0, Color::from_rgba8(200, 0, 0, 255));
  Image up = ramp.resized(4, 2);
  expect_rgba(up, 0, 0, {0, 0, 0, 255});
  expect_rgba(up, 1, 1, {50, 0, 0, 255});
  expect_rgba(up, 2, 0, {150, 0, 0, 255});
  expect_rgba(up, 3, 1, {200, 0, 0, 255});

  // A transparent neighbour does not darken: its colour carries no weight.
  Image half = Image::create(2, 1);
  half.set_pixel(0, 0, Color::from_rgba8(255, 255, 255, 255));
  half.set_pixel(1, 0, Color::from_rgba8(0, 0, 0, 0));
  expect_rgba(half.resized(1, 1), 0, 0, {255, 255, 255, 128});

  LogCapture log;
  EXPECT_TRUE(img.resized(0, 3).empty());
  EXPECT_TRUE(Image().resized(3, 3).empty());
}

TEST(Image, AlphaFromMask) {
  Image img = pattern(3, 2);
  Image mask = Image::create(2, 2, Color(0, 0, 0, 0));
  mask.set_pixel(1, 0, Color(1, 1, 1, 1));
  mask.set_pixel(0, 1, Color(0.2, 0.2, 0.2, 0.4));
  LogCapture log;
  ASSERT_TRUE(img.copy_alpha_from(mask));
  EXPECT_EQ(log.lines.size(), 1u);  // the mask is narrower than the image
  expect_rgba(img, 0, 0, {0, 0, 200, 0});
  expect_rgba(img, 1, 0, {10, 0, 200, 255});
  expect_rgba(img, 0, 1, {0, 20, 200, 102});
  expect_rgba(img, 2, 0, {20, 0, 200, 0});  // outside the mask
  Image before = img;
  EXPECT_FALSE(img.copy_alpha_from(Image()));
  EXPECT_EQ(img.pixels(), before.pixels());
}

TEST(Image, PixelsAndFill) {
  Image img = Image::create(2, 2, Color(0, 0, 1, 1));
  expect_rgba(img, 1, 1, {0, 0, 255, 255});
  EXPECT_TRUE(img.set_pixel(0, 1, Color(2.0, -1.0, 0.5, 1)));  // clamped
  expect_rgba(img, 0, 1, {255, 0, 128, 255});
  EXPECT_FALSE(img.set_pixel(2, 0, Color(1, 1, 1, 1)));
  EXPECT_EQ(img.get_pixel(-1, 0), Color(0, 0, 0, 0));
  img.fill(Color(1, 1, 1, 0.5));
  expect_rgba(img, 0, 0, {255, 255, 255, 128});
  LogCapture log;
  EXPECT_TRUE(Image::create(-1, 4).empty());
  EXPECT_TRUE(Image::create(Image::kMaxSide + 1, 1).empty());
  EXPECT_EQ(log.lines.size(), 2u);
}

}  // namespace
