// The themed background's cost: an offscreen 1080 x 1920 home-menu frame with the clouds
// (theme 1) and the stars (theme 2) against the same frame without a background (theme 0),
// and the allocations a frame makes once the first one has drawn.
//
// Targets: a themed frame at most 3 ms over theme 0, no allocation per frame after the
// first.
#include "menus/parallax.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "bench/bench_run.h"
#include "bench/bench_util.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/core/random.h"
#include "engine/io/paths.h"
#include "engine/render/renderer.h"
#include "race/functions.h"
#include "runtime/game_root.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace fs = std::filesystem;
using engine::Value;

namespace {

engine::Node* theme_item(game::Functions& f, int n) {
  const std::string id = "theme_" + std::to_string(n);
  for (const Value* list : {&f.unlocked_bg_themes, &f.locked_bg_themes})
    for (const Value& v : list->items()) {
      const Value& o = v.is_array() && v.size() > 0 ? v[0] : v;
      if (auto* node = dynamic_cast<engine::Node*>(o.as_object()); node && node->name() == id)
        return node;
    }
  return nullptr;
}

}  // namespace

int main() {
  const benchutil::Run bench_run("bench_parallax");
  engine::Random::seed_randomize(3);

  engine::NodeTree tree;
  engine::Renderer renderer(tree, engine::make_offscreen_backend(1080, 1920));
  renderer.set_draw_every_frame(false);
  game::Functions* f = benchutil::open_game_scene(tree);
  if (!f) return 1;
  tree.step(120);  // the home menu slid in
  if (!theme_item(*f, 0))
    f->add_bg_themes_items(Value(engine::Array{Value("theme_0"), Value("theme_1")}),
                           Value("theme_1"));
  game::ParallaxScrolling* p = f->parallax();
  renderer.set_draw_every_frame(true);

  auto frame = [&] {
    p->on_process(1.0 / 60);
    renderer.draw();
  };
  auto run = [&](int theme, double& ms, long& allocs) {
    f->update_bg_theme(theme_item(*f, theme));
    for (int i = 0; i < 3; ++i) frame();  // textures uploaded, scratch grown
    ms = benchutil::seconds_per_run(frame, 5, 10) * 1000;
    const long before = g_allocations.load();
    for (int i = 0; i < 10; ++i) frame();
    allocs = (g_allocations.load() - before) / 10;
  };
  double none = 0, clouds = 0, stars = 0;
  long a_none = 0, a_clouds = 0, a_stars = 0;
  run(0, none, a_none);
  run(1, clouds, a_clouds);
  run(2, stars, a_stars);
  std::printf("parallax: a 1080 x 1920 home-menu frame, offscreen\n");
  std::printf("  %-28s %8.3f ms   %6ld allocations a frame\n", "theme 0 (no background)", none,
              a_none);
  auto line = [&](const char* what, double ms, long allocs) {
    std::printf("  %-28s %8.3f ms   %6ld allocations a frame   %+.3f ms, %+ld over theme 0  %s\n",
                what, ms, allocs, ms - none, allocs - a_none,
                ms - none <= 3 && allocs <= a_none ? "ok" : "OVER");
  };
  line("theme 1 (clouds)", clouds, a_clouds);
  line("theme 2 (stars)", stars, a_stars);
  return 0;
}
