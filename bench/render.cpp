// One race frame drawn into an offscreen 1080 x 1920 surface: 100 textured marbles with
// 50-point gradient trails and 60 outlined labels, against the same marbles alone.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/node_tree.h"
#include "engine/render/polyline.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"

using namespace engine;

namespace {
Texture marble_texture() {
  const int n = 128;
  std::vector<uint8_t> px(n * n * 4, 0);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      double dx = x - n / 2.0 + 0.5, dy = y - n / 2.0 + 0.5;
      if (dx * dx + dy * dy > n * n / 4.0) continue;
      uint8_t* p = &px[(y * n + x) * 4];
      p[0] = static_cast<uint8_t>(128 + x), p[1] = static_cast<uint8_t>(64 + y), p[2] = 200,
      p[3] = 255;
    }
  return Texture::from_rgba(n, n, std::move(px));
}

void build(NodeTree& tree, bool trails_and_labels) {
  Texture tex = marble_texture();
  FontRef font = std::make_shared<Font>(
      FontFace::load("/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"), 36);
  font->set_outline(3, {0, 0, 0, 1});
  for (int i = 0; i < 100; ++i) {
    Vec2 pos(60 + (i % 10) * 100.0, 200 + (i / 10) * 170.0);
    auto* m = new Sprite();
    m->set_texture(tex);
    m->set_position(pos);
    m->set_scale({0.5, 0.5});
    m->set_rotation(i * 0.3);
    tree.root()->add_child(m);
    if (!trails_and_labels) continue;
    auto* trail = new Polyline();
    trail->set_top_level(true);
    trail->width = 25;
    trail->gradient.add_point(0, {1, 0.5, 0, 0});
    trail->gradient.add_point(0.3, {1, 0.5, 0, 0.5});
    trail->gradient.add_point(1, {1, 0.2, 0.2, 1});
    for (int k = 0; k < 50; ++k)
      trail->points.push_back(pos + Vec2(20 * std::sin(k * 0.4 + i), -k * 3.0));
    m->add_child(trail);
    if (i < 60) {
      auto* l = new Label();
      l->set_font(font);
      l->set_text("Marble " + std::to_string(i));
      l->set_align(TextAlign::Center);
      l->set_rect(Rect2(-200, -160, 400, 60));
      m->add_child(l);
    }
  }
}

void frame(benchmark::State& state, bool full) {
  NodeTree tree;
  Renderer r(tree, make_offscreen_backend(1080, 1920));
  build(tree, full);
  r.draw();  // uploads textures and renders the labels once
  for (auto _ : state) r.draw();
}
}  // namespace

static void BM_MarblesOnly(benchmark::State& s) { frame(s, false); }
static void BM_MarblesTrailsLabels(benchmark::State& s) { frame(s, true); }
// Time per iteration is the time per frame; the first line is the baseline.
BENCHMARK(BM_MarblesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarblesTrailsLabels)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
