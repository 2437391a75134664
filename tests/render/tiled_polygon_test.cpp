// Repeated textures on polygons far larger than the view: each tile piece reads its own tile,
// whatever the offset has grown to.
#include <gtest/gtest.h>

#include "engine/core/node_tree.h"
#include "engine/render/polygon.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

struct TiledPolygon : ::testing::Test {
  NodeTree tree;
  Renderer renderer{tree, make_offscreen_backend(64, 64), {64, 64}};
  PixelBuffer shot;
  Polygon* poly = nullptr;

  void SetUp() override {
    // An 8 px tile: red on its left half, blue on its right.
    std::vector<uint8_t> px(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        uint8_t* p = &px[(y * 8 + x) * 4];
        p[0] = x < 4 ? 255 : 0;
        p[2] = x < 4 ? 0 : 255;
        p[3] = 255;
      }
    poly = new Polygon();
    poly->points = {{-5000, -5000}, {5000, -5000}, {5000, 90000}, {-5000, 90000}};
    poly->texture = Texture::from_rgba(8, 8, std::move(px));
    poly->texture_repeat = true;
    tree.root()->add_child(poly);
  }
  // Red (true) or blue at the centre of output pixel column x.
  bool red_at(int x, int y = 30) {
    const uint8_t* p = &shot.rgba[(static_cast<size_t>(y) * shot.width + x) * 4];
    EXPECT_TRUE(p[0] > 200 || p[2] > 200) << x << "," << y;
    return p[0] > p[2];
  }
};

TEST_F(TiledPolygon, EveryPieceReadsItsOwnTileAtAnyOffset) {
  struct Case {
    Vec2 offset;
    bool red_at_2, red_at_6, red_at_42;
  } cases[] = {
      {{0, 0}, true, false, true},
      {{4, 0}, false, true, false},
      {{8.0 * 125000 + 4, 3}, false, true, false},  // far along: the same as 4
      {{-12, 0}, false, true, false},
  };
  // An upright rectangle (drawn as whole-tile copies) and a five-cornered shape (cut into
  // pieces along the tile edges) read the same tiles.
  const std::vector<Vec2> rect = poly->points;
  const std::vector<Vec2> pentagon = {
      {-5000, -5000}, {5000, -5000}, {6000, 40000}, {0, 90000}, {-6000, 40000}};
  for (const auto* shape : {&rect, &pentagon})
    for (const Case& c : cases) {
      poly->points = *shape;
      poly->texture_offset = c.offset;
      ASSERT_TRUE(renderer.capture(shot));
      EXPECT_EQ(red_at(2), c.red_at_2) << c.offset.x;
      EXPECT_EQ(red_at(6), c.red_at_6) << c.offset.x;
      EXPECT_EQ(red_at(42), c.red_at_42) << c.offset.x;
      EXPECT_EQ(red_at(2, 60), c.red_at_2) << c.offset.x;
    }
}

}  // namespace
