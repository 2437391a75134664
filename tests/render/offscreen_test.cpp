// Drawing through the offscreen software surface, read back pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/node_tree.h"
#include "engine/io/image.h"
#include "engine/render/camera.h"
#include "engine/render/polygon.h"
#include "engine/render/polyline.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_layer.h"
#include "engine/render/sprite.h"

using namespace engine;

namespace {

// ---- the surface and its probes -------------------------------------------------------------

struct Px {
  int r, g, b, a;
};

struct Offscreen : ::testing::Test {
  NodeTree tree;
  // A 1080 x 1920 surface shows the design view one to one.
  Renderer renderer{tree, make_offscreen_backend(1080, 1920)};
  PixelBuffer shot;

  void SetUp() override { renderer.set_clear_color({0, 0, 0, 1}); }
  void take(int w = 0, int h = 0) { ASSERT_TRUE(renderer.capture(shot, w, h)); }
  Px at(int x, int y) const {
    const uint8_t* p = &shot.rgba[(static_cast<size_t>(y) * shot.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  Sprite* sprite(Node* parent, Vec2 pos, Color c, int size = 20) {
    auto* s = new Sprite();
    s->set_texture(Texture::solid(size, size, c));
    s->set_position(pos);
    parent->add_child(s);
    return s;
  }
};

void expect_px(Px got, Px want, int tol = 3) {
  EXPECT_NEAR(got.r, want.r, tol);
  EXPECT_NEAR(got.g, want.g, tol);
  EXPECT_NEAR(got.b, want.b, tol);
  EXPECT_NEAR(got.a, want.a, tol);
}
}  // namespace

// ---- what is drawn where --------------------------------------------------------------------

TEST_F(Offscreen, RedSpriteTintedHalfBlue) {
  Sprite* s = sprite(tree.root(), {100, 200}, {1, 0, 0, 1});
  s->set_modulate({0.5, 0.5, 1, 1});
  take();
  EXPECT_EQ(shot.width, 1080);
  EXPECT_EQ(shot.height, 1920);
  expect_px(at(100, 200), {128, 0, 0, 255});  // red times half: blue has no red to keep
  expect_px(at(85, 200), {0, 0, 0, 255});     // outside the 20 px square
  s->set_modulate({1, 1, 1, 1});
  s->set_self_modulate({0.5, 0.5, 1, 0.5});  // half transparent over black
  take();
  expect_px(at(100, 200), {64, 0, 0, 255});
}

TEST_F(Offscreen, CameraMovesTheWorldButNotScreenLayers) {
  auto* cam = new Camera();
  tree.root()->add_child(cam);
  cam->set_position({540, 960});
  cam->make_current();
  sprite(tree.root(), {300, 300}, {1, 0, 0, 1});
  auto* hud = new ScreenLayer();
  tree.root()->add_child(hud);
  sprite(hud, {800, 300}, {0, 1, 0, 1});
  take();
  expect_px(at(300, 300), {255, 0, 0, 255});
  expect_px(at(800, 300), {0, 255, 0, 255});
  cam->set_position({640, 960});  // 100 to the right: the world shifts left
  take();
  expect_px(at(200, 300), {255, 0, 0, 255});
  expect_px(at(300, 300), {0, 0, 0, 255});
  expect_px(at(800, 300), {0, 255, 0, 255});
}

TEST_F(Offscreen, ZoomTwoShowsTheWorldAtHalfSize) {
  auto* cam = new Camera();
  tree.root()->add_child(cam);
  cam->set_position({540, 960});
  cam->set_zoom({2, 2});
  cam->make_current();
  sprite(tree.root(), {740, 960}, {1, 1, 1, 1}, 100);  // 200 right of the centre
  take();
  // Half size: the centre lands 100 right of the view centre, 50 px wide.
  expect_px(at(640, 960), {255, 255, 255, 255});
  expect_px(at(640 + 22, 960), {255, 255, 255, 255});
  expect_px(at(640 + 30, 960), {0, 0, 0, 255});
  EXPECT_TRUE(cam->visible_center({1080, 1920}).is_equal_approx({540, 960}));
}

TEST(Camera, LimitsClampTheVisibleRectangleAtTheCurrentZoom) {
  Camera cam;
  cam.set_limits(0, 2000, 0, 3000);
  cam.set_position({100, 100});
  EXPECT_TRUE(cam.visible_center({1080, 1920}).is_equal_approx({540, 960}));
  cam.set_zoom({0.5, 0.5});
  EXPECT_TRUE(cam.visible_center({1080, 1920}).is_equal_approx({270, 480}));
  cam.set_position({5000, 5000});
  EXPECT_TRUE(cam.visible_center({1080, 1920}).is_equal_approx({2000 - 270, 3000 - 480}));
}

TEST_F(Offscreen, CameraUnderAMovingNodeFollowsIt) {
  auto* holder = new Drawable();
  tree.root()->add_child(holder);
  auto* cam = new Camera();
  holder->add_child(cam);
  cam->make_current();
  sprite(tree.root(), {1000, 1000}, {1, 0, 0, 1});
  holder->set_position({1000, 1000});
  take();
  expect_px(at(540, 960), {255, 0, 0, 255});
}

TEST_F(Offscreen, GradientLineHasItsEndColoursAtItsEnds) {
  auto* line = new Polyline();
  line->points = {{100, 500}, {600, 500}, {900, 500}};
  line->width = 20;
  line->gradient = Gradient({1, 0, 0, 1}, {0, 0, 1, 1});
  tree.root()->add_child(line);
  take();
  Px start = at(102, 500), end = at(898, 500), mid = at(500, 500);
  EXPECT_GT(start.r, 240);
  EXPECT_LT(start.b, 15);
  EXPECT_GT(end.b, 240);
  EXPECT_LT(end.r, 15);
  EXPECT_GT(mid.r, 60);  // in between: a mix of both
  EXPECT_GT(mid.b, 60);
  expect_px(at(500, 515), {0, 0, 0, 255});  // 20 wide: nothing 15 below the centre
}

TEST_F(Offscreen, DrawOrderFollowsZThenTreeOrderAndBehindParent) {
  Sprite* a = sprite(tree.root(), {500, 500}, {1, 0, 0, 1});
  Sprite* b = sprite(tree.root(), {500, 500}, {0, 1, 0, 1});
  take();
  expect_px(at(500, 500), {0, 255, 0, 255});  // later sibling on top
  a->set_z_index(1);
  take();
  expect_px(at(500, 500), {255, 0, 0, 255});
  a->set_z_index(0);
  Sprite* child = sprite(b, {0, 0}, {0, 0, 1, 1});
  take();
  expect_px(at(500, 500), {0, 0, 255, 255});
  child->set_show_behind_parent(true);
  take();
  expect_px(at(500, 500), {0, 255, 0, 255});
  b->set_visible(false);  // hides the child too
  take();
  expect_px(at(500, 500), {255, 0, 0, 255});
}

TEST_F(Offscreen, TopLevelIgnoresTheParentTransform) {
  auto* mover = new Drawable();
  tree.root()->add_child(mover);
  mover->set_position({300, 0});
  Sprite* s = sprite(mover, {100, 100}, {1, 1, 1, 1});
  s->set_top_level(true);  // keeps its global place: (400, 100)
  mover->set_position({600, 0});
  take();
  expect_px(at(400, 100), {255, 255, 255, 255});
}

TEST_F(Offscreen, TransparentClearColourKeepsItsAlphaAndScaledCaptureKeepsTheSize) {
  renderer.set_clear_color({0, 0, 0, 0});
  sprite(tree.root(), {540, 960}, {0, 1, 0, 1}, 200);
  take(150, 255);
  EXPECT_EQ(shot.width, 150);
  EXPECT_EQ(shot.height, 255);
  expect_px(at(2, 2), {0, 0, 0, 0});
  expect_px(at(75, 127), {0, 255, 0, 255});
}

TEST_F(Offscreen, CaptureOfARectangleWithAnotherCamera) {
  sprite(tree.root(), {2010, 2010}, {1, 0, 0, 1});
  Camera other;  // not in the tree, never current
  other.set_position({2000 + 540, 2000 + 960});
  ASSERT_TRUE(renderer.capture(shot, 100, 100, &other, Rect2(0, 0, 100, 100)));
  expect_px(at(10, 10), {255, 0, 0, 255});
  expect_px(at(50, 50), {0, 0, 0, 255});
}

TEST_F(Offscreen, PolygonsFillConcaveShapes) {
  auto* p = new Polygon();
  // An L shape: the notch at the top right stays empty.
  p->points = {{100, 100}, {300, 100}, {300, 200}, {200, 200}, {200, 300}, {100, 300}};
  p->color = {1, 1, 0, 1};
  tree.root()->add_child(p);
  take();
  expect_px(at(150, 250), {255, 255, 0, 255});
  expect_px(at(250, 150), {255, 255, 0, 255});
  expect_px(at(250, 250), {0, 0, 0, 255});
}

// Half-transparent shapes drawn together still blend one over the other where they overlap,
// and leave what lies outside them alone; a shape cut by the output's edge is filled up to it.
TEST_F(Offscreen, OverlappingHalfTransparentShapesBlendTwice) {
  for (Vec2 at : {Vec2(100, 100), Vec2(150, 150), Vec2(1000, 1850)}) {
    auto* p = new Polygon();
    p->points = {at, at + Vec2(100, 0), at + Vec2(100, 100), at + Vec2(0, 100)};
    p->color = {1, 1, 1, 0.5};
    tree.root()->add_child(p);
  }
  take();
  expect_px(at(120, 120), {128, 128, 128, 255});
  expect_px(at(175, 175), {191, 191, 191, 255});  // both
  expect_px(at(230, 230), {128, 128, 128, 255});
  expect_px(at(230, 120), {0, 0, 0, 255});
  expect_px(at(1079, 1919), {128, 128, 128, 255});
}

TEST_F(Offscreen, EffectsChangeHowAnItemIsDrawn) {
  Sprite* s = sprite(tree.root(), {500, 500}, {1, 0.2, 0, 1});
  s->set_effect(Effect::Invert);
  take();
  expect_px(at(500, 500), {0, 204, 255, 255});
  s->set_effect(Effect::BeamOff);
  take();
  Px dim = at(500, 500);
  EXPECT_LT(dim.r, 100);
  EXPECT_TRUE(s->set("effect", "selection"));
  EXPECT_EQ(s->effect(), Effect::SelectionHighlight);
  EXPECT_FALSE(s->set("effect", 3));  // not a name
}

// ---- back-ends and renderers ----------------------------------------------------------------

TEST(NullBackend, DrawsNothingAndCannotCapture) {
  NodeTree tree;
  Renderer r(tree, make_null_backend(540, 960));
  tree.step(2);
  PixelBuffer px;
  EXPECT_FALSE(r.capture(px));
  EXPECT_EQ(r.view().output_width(), 540);
}

// A scene asks for its own tree's renderer, not whichever tree made one last.
TEST(Renderer, OfATreeIsItsOwnNewestRendererEvenWhenAnotherTreeIsActive) {
  NodeTree a, b, bare;
  Renderer first(a, make_null_backend(10, 10));
  Renderer second(a, make_null_backend(20, 20));
  Renderer other(b, make_null_backend(30, 30));
  EXPECT_EQ(Renderer::active(), &other);
  EXPECT_EQ(Renderer::of(&a), &second);
  EXPECT_EQ(Renderer::of(&b), &other);
  EXPECT_EQ(Renderer::of(&bare), nullptr);
  EXPECT_EQ(Renderer::of(nullptr), nullptr);
}

// ---- lines, tints, captures and large quads -------------------------------------------------

TEST_F(Offscreen, HalfTransparentRoundLineBlendsEvenlyAtJointsAndCaps) {
  auto* line = new Polyline();
  line->points = {{200, 800}, {500, 800}, {500, 1100}};  // a right-angle turn
  line->width = 60;
  line->default_color = {1, 1, 1, 0.5};
  line->round_joints = line->round_caps = true;
  tree.root()->add_child(line);
  take();
  // Body, inside the turn, the round outside of the turn, and both caps: all one coat.
  for (Vec2 p : {Vec2(350, 800), Vec2(490, 810), Vec2(520, 780), Vec2(185, 800), Vec2(500, 1115)}) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    expect_px(at(static_cast<int>(p.x), static_cast<int>(p.y)), {128, 128, 128, 255}, 4);
  }
  expect_px(at(540, 760), {0, 0, 0, 255});  // beyond the rounded corner
}

TEST(Sprite, HueAndBrightnessWorkOnTheTintAndKeepItsAlpha) {
  Sprite s;
  s.set_self_modulate({1, 0, 0, 0.5});
  s.set_hue(1.0 / 3);  // red to green
  EXPECT_NEAR(s.self_modulate().g, 1, 1e-9);
  EXPECT_NEAR(s.self_modulate().r, 0, 1e-9);
  EXPECT_EQ(s.self_modulate().a, 0.5);
  s.set_hue(1.0 + 1.0 / 3);  // wraps
  EXPECT_NEAR(s.hue(), 1.0 / 3, 1e-9);
  s.set_brightness(-0.2);  // clamped
  EXPECT_EQ(s.brightness(), 0);
  // Back up from black: the same green, not grey.
  s.set_brightness(0.5);
  EXPECT_NEAR(s.self_modulate().g, 0.5, 1e-9);
  EXPECT_NEAR(s.self_modulate().r, 0, 1e-9);
}

TEST_F(Offscreen, ThumbnailCaptureWritesAPngOfThatSize) {
  sprite(tree.root(), {540, 960}, {1, 0, 0, 1}, 400);
  Image img = renderer.capture_image(150, 255);
  std::string path = ::testing::TempDir() + "/thumb_test.png";
  ASSERT_TRUE(img.save_png(path));
  Image back;
  ASSERT_TRUE(back.load(path));
  EXPECT_EQ(back.width(), 150);
  EXPECT_EQ(back.height(), 255);
  EXPECT_NEAR(back.get_pixel(75, 127).r, 1, 0.02);
  EXPECT_EQ(Texture::from_image(back).size(), Vec2(150, 255));
}

TEST_F(Offscreen, TexturedLineStretchesOrTilesItsTexture) {
  // Left half red, right half blue.
  std::vector<uint8_t> px(16 * 4 * 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t* p = &px[(y * 16 + x) * 4];
      p[0] = x < 8 ? 255 : 0, p[1] = 0, p[2] = x < 8 ? 0 : 255, p[3] = 255;
    }
  auto* line = new Polyline();
  line->points = {{100, 300}, {900, 300}};
  line->width = 20;
  line->texture = Texture::from_rgba(16, 4, std::move(px));
  line->texture_mode = LineTextureMode::Stretch;
  tree.root()->add_child(line);
  take();
  EXPECT_GT(at(300, 300).r, 200);  // first half of the line: the red half
  EXPECT_GT(at(700, 300).b, 200);
  // Tiled: one tile is the texture scaled to the line width (16 x 4 -> 80 x 20).
  line->texture_mode = LineTextureMode::Tile;
  take();
  EXPECT_GT(at(100 + 20, 300).r, 200);
  EXPECT_GT(at(100 + 60, 300).b, 200);
  EXPECT_GT(at(100 + 80 + 20, 300).r, 200);
}

// Large textured quads once crashed the software filler; they must draw whole, every texel
// where it belongs. The texture has four coloured quarters; probes sit inside each quarter.
TEST_F(Offscreen, LargeTexturedQuadsDrawTheirQuarters) {
  const int n = 512;
  std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
  const Px quarter[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const Px& c = quarter[(y >= n / 2) * 2 + (x >= n / 2)];
      uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
      p[0] = static_cast<uint8_t>(c.r), p[1] = static_cast<uint8_t>(c.g),
      p[2] = static_cast<uint8_t>(c.b), p[3] = 255;
    }
  Texture tex = Texture::from_rgba(n, n, std::move(px));
  struct Case {
    double w, h, angle;
  } cases[] = {{1024, 1024, 0},   {1025, 1025, 0},    {1080, 1080, 0},
               {2048, 2048, 0},   {1080, 1080, 0.3},  {1126, 1945, 0.3},
               {1126, 1945, 1.2}, {1126, 1945, -2.5}, {2048, 2048, 0.7}};
  auto* s = new Sprite();
  s->set_texture(tex);
  s->set_position({540, 960});
  tree.root()->add_child(s);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " turned " << c.angle);
    s->set_scale({c.w / n, c.h / n});
    s->set_rotation(c.angle);
    take();
    int probed = 0;
    for (int q = 0; q < 4; ++q)
      for (double f : {0.1, 0.4}) {  // near the middle and near the outer corner of a quarter
        double lx = (q % 2 ? f : -f) * c.w, ly = (q / 2 ? f : -f) * c.h;
        double x = 540 + lx * std::cos(c.angle) - ly * std::sin(c.angle);
        double y = 960 + lx * std::sin(c.angle) + ly * std::cos(c.angle);
        if (x < 0 || y < 0 || x >= 1080 || y >= 1920) continue;
        expect_px(at(static_cast<int>(x), static_cast<int>(y)), quarter[q]);
        ++probed;
      }
    EXPECT_GE(probed, 4);
  }
}
