// Frames as the game draws them, into an offscreen software surface: a race on built-in
// track 0 (its background included) with 100 race-size marbles, their trails and name labels,
// against the empty track; and the home menu. Each at 1080 x 1920 and 540 x 960. Beside the
// time per frame, the share of it spent inside the back-end's drawing calls (SDL's software
// rasteriser) is printed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/frame_scenes.h"
#include "bench_util.h"
#include "engine/core/node_tree.h"
#include "engine/io/paths.h"
#include "engine/io/scene_codec.h"
#include "engine/physics/shapes.h"
#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "runtime/game_root.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/trail.h"

using namespace engine;

namespace {

const std::string kData = BENCH_DATA;

// Forwards to the offscreen back-end and adds up the time its drawing calls take.
class TimedBackend : public RenderBackend {
 public:
  explicit TimedBackend(std::unique_ptr<RenderBackend> b) : b_(std::move(b)) {}
  double seconds = 0;
  double by_kind[3] = {0, 0, 0};  // triangles, copies, fills
  int calls[3] = {0, 0, 0};

  const char* name() const override { return b_->name(); }
  bool draws() const override { return b_->draws(); }
  void output_size(int& w, int& h) const override { b_->output_size(w, h); }
  bool begin_frame(Color c, int w, int h) override { return b_->begin_frame(c, w, h); }
  void draw_triangles(const TextureData* t, const Vertex* v, int n, const int* i, int ni,
                      BlendMode m) override {
    timed(0, [&] { b_->draw_triangles(t, v, n, i, ni, m); });
  }
  void draw_texture_quad(const TextureData& t, const TextureQuad& q, BlendMode m) override {
    timed(1, [&] { b_->draw_texture_quad(t, q, m); });
  }
  void fill_rect(const Rect2& r, Color c, BlendMode m) override {
    timed(2, [&] { b_->fill_rect(r, c, m); });
  }
  void set_clip(const Rect2* r) override { b_->set_clip(r); }
  bool read_pixels(PixelBuffer& out) override { return b_->read_pixels(out); }
  void end_frame(bool present) override { b_->end_frame(present); }

 private:
  template <class F>
  void timed(int kind, F f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    seconds += s;
    by_kind[kind] += s;
    ++calls[kind];
  }
  std::unique_ptr<RenderBackend> b_;
};

struct Scene {
  NodeTree tree;
  TimedBackend* timed = nullptr;
  std::unique_ptr<Renderer> renderer;

  explicit Scene(int w) {
    Paths::set_roots(kData, "/tmp/bench-render-user");
    auto b = std::make_unique<TimedBackend>(make_offscreen_backend(w, w * 16 / 9));
    timed = b.get();
    renderer = std::make_unique<Renderer>(tree, std::move(b));
    renderer->set_draw_every_frame(false);
  }
  // Draws once (uploads textures, lays out text), then measures frames.
  void measure(benchmark::State& state) {
    renderer->set_draw_every_frame(true);
    renderer->draw();
    timed->seconds = 0;
    for (int k = 0; k < 3; ++k) timed->by_kind[k] = 0, timed->calls[k] = 0;
    int frames = 0;
    for (auto _ : state) {
      renderer->draw();
      ++frames;
    }
    double per = 1e3 / std::max(frames, 1);
    state.counters["raster_ms"] = timed->seconds * per;
    const char* names[3] = {"tri", "copy", "fill"};
    for (int k = 0; k < 3; ++k) {
      state.counters[std::string(names[k]) + "_ms"] = timed->by_kind[k] * per;
      state.counters[std::string(names[k]) + "_n"] = timed->calls[k] / std::max(frames, 1);
    }
  }
};

// Track 0 as a race shows it: the leg in view, and when `marbles`, 100 race-size marbles
// (131 px) spread over the screen, turned, each with a 30-point trail and its name above it.
void build_race(Scene& s, bool marbles) {
  auto* root = new game::MapEditor();
  root->map_folder = kData + "/tracks/0";
  s.tree.root()->add_child(root);
  if (!marbles) return;
  FontRef font = std::make_shared<Font>(
      FontFace::load(kData + "/interface/fonts/Montserrat-ExtraBold.ttf"), 28);
  font->set_outline(3, {0, 0, 0, 1});
  for (int i = 0; i < 100; ++i) {
    auto* m = dynamic_cast<game::PlacedObject*>(SceneCodec::load(kData + "/assets/testmarble.scn"));
    if (!m) continue;
    m->set_name("m" + std::to_string(i));
    static_cast<CircleShape*>(m->shape_node())->set_radius(65.5);
    Vec2 pos(90 + (i % 10) * 100.0, 150 + (i / 10) * 175.0);
    m->set_position(pos);
    m->set_rotation(i * 0.37);
    auto* name = new Label();
    name->set_top_level(true);
    name->set_font(font);
    name->set_text("Marble " + std::to_string(i + 1));
    name->set_align(TextAlign::Center);
    name->set_rect(Rect2(pos - Vec2(150, 85 + 65), {300, 60}));
    m->add_child(name);
    root->objects->add_child(m);
    root->set_obj_for_test(m);
    if (auto* trail = m->trail_node()) {
      trail->stop_trail_update = true;
      trail->width = 40;
      trail->clear_points();
      for (int k = 0; k < 30; ++k)
        trail->add_point(pos + Vec2(25 * std::sin(k * 0.35 + i), -k * 6.0));
    }
  }
  s.tree.step(1);
  // The controller hides the objects until a race starts; a race shows them.
  if (auto* layer = dynamic_cast<Drawable*>(root->objects)) layer->set_visible(true);
}

void build_home(Scene& s) {
  game::start_application(s.tree);
  // As the smoke test sees it: the splash gone and the home menu slid in.
  for (int i = 0; i < 90; ++i) s.tree.iteration(s.tree.physics_step());
}

void BM_EmptyTrack(benchmark::State& st) {
  Scene s(static_cast<int>(st.range(0)));
  build_race(s, false);
  s.measure(st);
}
void BM_Race100Marbles(benchmark::State& st) {
  Scene s(static_cast<int>(st.range(0)));
  build_race(s, true);
  s.measure(st);
}
void BM_HomeMenu(benchmark::State& st) {
  Scene s(static_cast<int>(st.range(0)));
  build_home(s);
  s.measure(st);
}
}  // namespace

// Time per iteration is the time per frame; raster_ms is the part inside the rasteriser.
BENCHMARK(BM_EmptyTrack)->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Race100Marbles)->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeMenu)->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
