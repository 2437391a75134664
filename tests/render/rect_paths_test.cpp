// Rectangles take the back-end's copy and fill calls and textures decode on worker threads:
// both must land exactly where the triangle path and a plain decode did.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "../support/log_capture.h"
#include "../support/temp_folder.h"
#include "engine/core/node_tree.h"
#include "engine/io/image.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

using namespace engine;

namespace {

// 40 x 20 pixels: the left half red, the right half blue, the top row of the left half green
// (so a vertical mirror shows too).
Texture halves() {
  std::vector<uint8_t> px(40 * 20 * 4);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      uint8_t* p = &px[(y * 40 + x) * 4];
      bool left = x < 20;
      p[0] = left && y >= 4 ? 255 : 0, p[1] = left && y < 4 ? 255 : 0, p[2] = left ? 0 : 255;
      p[3] = 255;
    }
  return Texture::from_rgba(40, 20, std::move(px));
}

char colour_at(const PixelBuffer& shot, Vec2 at) {
  const uint8_t* p =
      &shot.rgba[(static_cast<size_t>(std::lround(at.y)) * shot.width + std::lround(at.x)) * 4];
  if (p[0] > 200 && p[1] < 50 && p[2] < 50) return 'r';
  if (p[1] > 200 && p[0] < 50 && p[2] < 50) return 'g';
  if (p[2] > 200 && p[0] < 50 && p[1] < 50) return 'b';
  if (p[0] < 20 && p[1] < 20 && p[2] < 20) return '-';
  return '?';
}

}  // namespace

// A sprite turned, mirrored by a flip or by a negative scale, and doubled in size: every part
// of its texture shows where the transform puts it. Probes are in local texture pixels.
TEST(RectPaths, TurnedAndMirroredSpritesShowEveryPartInItsPlace) {
  NodeTree tree;
  Renderer r(tree, make_offscreen_backend(400, 400), {400, 400});
  r.set_clear_color({0, 0, 0, 1});
  auto* s = new Sprite();
  s->set_texture(halves());
  s->set_position({200, 200});
  tree.root()->add_child(s);
  struct Case {
    double angle;
    Vec2 scale;
    bool flip_h, flip_v;
  } cases[] = {
      {0, {1, 1}, false, false},       {0, {2, 2}, false, false},      {0, {1, 1}, true, false},
      {0, {1, 1}, false, true},        {0, {-1, 1}, false, false},     {0, {1, -1}, false, false},
      {kPi / 2, {1, 1}, false, false}, {kPi / 2, {1, 1}, false, true}, {0.4, {2, 2}, false, false},
      {-2.2, {-2, 1.5}, true, false},
  };
  // Local points of the centred sprite and the colour the texture has there.
  struct Probe {
    Vec2 local;
    char want;
  } probes[] = {{{-10, 5}, 'r'}, {{10, 0}, 'b'}, {{-10, -8.5}, 'g'}, {{25, 0}, '-'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle << " scale " << c.scale.x << ", "
                                    << c.scale.y << " flips " << c.flip_h << c.flip_v);
    s->set_rotation(c.angle);
    s->set_scale(c.scale);
    s->flip_h = c.flip_h;
    s->flip_v = c.flip_v;
    PixelBuffer shot;
    ASSERT_TRUE(r.capture(shot));
    for (const Probe& p : probes) {
      Vec2 tex = p.local;
      if (c.flip_h) tex.x = -tex.x;
      if (c.flip_v) tex.y = -tex.y;
      char want = p.want;
      if (want != '-') {
        // What the flipped texture has at this local point.
        bool left = tex.x < 0, top = tex.y < -6;
        want = !left ? 'b' : top ? 'g' : 'r';
      }
      Vec2 at = s->global_transform().xform(p.local);
      EXPECT_EQ(colour_at(shot, at), want) << "local " << p.local.x << ", " << p.local.y;
    }
  }
}

// A copy drawn larger keeps its picture at the drawn size between frames: new pixels, or a
// new size, must still show.
TEST(RectPaths, AScaledSpriteShowsItsTexturesNewPixels) {
  NodeTree tree;
  Renderer r(tree, make_offscreen_backend(400, 400), {400, 400});
  r.set_clear_color({0, 0, 0, 1});
  auto* s = new Sprite();
  Texture t = halves();
  s->set_texture(t);
  s->set_position({200, 200});
  s->set_scale({3, 2});
  tree.root()->add_child(s);
  PixelBuffer shot;
  ASSERT_TRUE(r.capture(shot));
  EXPECT_EQ(colour_at(shot, {170, 210}), 'r');
  EXPECT_EQ(colour_at(shot, {230, 210}), 'b');
  // The same texture, its halves swapped: blue on the left.
  std::vector<uint8_t> px(40 * 20 * 4);
  for (int i = 0; i < 40 * 20; ++i) {
    bool left = i % 40 < 20;
    px[i * 4 + 0] = left ? 0 : 255, px[i * 4 + 2] = left ? 255 : 0, px[i * 4 + 3] = 255;
  }
  t.set_pixels(40, 20, std::move(px));
  ASSERT_TRUE(r.capture(shot));
  EXPECT_EQ(colour_at(shot, {170, 210}), 'b');
  EXPECT_EQ(colour_at(shot, {230, 210}), 'r');
  s->set_scale({4, 2});
  ASSERT_TRUE(r.capture(shot));
  EXPECT_EQ(colour_at(shot, {125, 210}), 'b');
  EXPECT_EQ(colour_at(shot, {275, 210}), 'r');
}

// The pixels of a loaded picture arrive from a worker: sound files read back exactly; a file
// whose header is sound but whose data is not keeps its size until the pixels are read, then
// logs once and is empty.
TEST(TextureLoad, PixelsDecodedAwayFromTheCallerReadBackOrFailOnce) {
  testsupport::TempFolder tmp;
  Image img = Image::create(3, 2);
  for (int i = 0; i < 6; ++i) img.set_pixel(i % 3, i / 3, Color(i / 5.0, 1 - i / 5.0, 0.5, 1));
  std::vector<uint8_t> png;
  ASSERT_TRUE(img.encode_png(png));
  std::vector<uint8_t> broken = png;
  // The chunk layout stays whole (it is checked before decoding); the compressed bytes do not.
  for (size_t pos = 8; pos + 12 <= broken.size();) {
    uint32_t len = uint32_t(broken[pos]) << 24 | uint32_t(broken[pos + 1]) << 16 |
                   uint32_t(broken[pos + 2]) << 8 | broken[pos + 3];
    if (std::equal(broken.begin() + pos + 4, broken.begin() + pos + 8, "IDAT"))
      for (uint32_t k = 0; k < len; ++k) broken[pos + 8 + k] ^= 0x5A;
    pos += 12 + len;
  }
  for (auto& [name, bytes] : {std::pair{"good.png", png}, std::pair{"bad.png", broken}})
    std::ofstream(tmp / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

  testsupport::LogCapture log;
  Texture good = Texture::load(tmp / "good.png");
  ASSERT_EQ(good.size(), Vec2(3, 2));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(good.pixel(i % 3, i / 3), img.get_pixel(i % 3, i / 3));
  EXPECT_TRUE(log.lines.empty());

  Texture bad = Texture::load(tmp / "bad.png");
  EXPECT_EQ(bad.size(), Vec2(3, 2));  // from the header
  EXPECT_EQ(bad.pixel(0, 0), Color(0, 0, 0, 0));
  EXPECT_TRUE(bad.empty());
  EXPECT_EQ(bad.path(), tmp / "bad.png");
  EXPECT_TRUE(log.has("could not load " + tmp / "bad.png"));
  EXPECT_EQ(Texture::load(tmp / "bad.png"), bad);  // cached: not decoded or logged again
  EXPECT_EQ(log.lines.size(), 2u);                 // the decoder's reason and the file
  Texture::clear_cache();
}
