// A drag in the track editor: 200 selected objects of the map-load benchmark's kinds moved by
// the move tool for 60 frames, two pointer motions a frame, with the grid off and on. Each
// frame is the editor's whole work without rasterising: input, the tool's tick, the physics
// step, the overlay's, grid's and gizmo's lists. The baseline is the same frames with the
// pointer held still, so the figure to watch is the difference per frame (goal 2 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/editor_kinds.h"
#include "bench_util.h"
#include "editor/track_editor.h"
#include "engine/core/node_tree.h"
#include "engine/input/input.h"
#include "engine/io/paths.h"

namespace {

constexpr int kObjects = 200;
constexpr int kFrames = 60;
namespace fs = std::filesystem;

struct Fixture {
  std::string base;
  engine::NodeTree tree;
  game::TrackEditor* root = nullptr;
  engine::Vec2 pointer{540, 960};

  Fixture() {
    std::string tmpl = (fs::temp_directory_path() / "editor-drag-XXXXXX").string();
    base = mkdtemp(tmpl.data()) ? tmpl : std::string();
    engine::Paths::set_roots(BENCH_DATA, base + "/user");
    engine::Input::of(tree);
    root = new game::TrackEditor();
    tree.root()->add_child(root);
    tree.step(1);
    benchkinds::add_objects(*root, kObjects);
    root->select_all();
    // The pressed object leads a grid drag; the others follow its cells.
    root->clicked_obj = engine::Value(root->find_object("1"));
    root->set_editor_btn_pressed("move", "TB_Move");
    // The press on a selected object that starts the drag.
    tree.push_input(engine::pointer_button_event(pointer, true));
    root->placed_obj_sel = true;
    tree.step(1);
  }
  ~Fixture() {
    root->free_now();
    std::error_code ec;
    fs::remove_all(base, ec);
  }

  void set_grid(bool on) {
    if (root->grid != on) root->_on_TB_Grid_button_up();
  }

  // kFrames frames; with `moving` two motions of the held pointer in each.
  void frames(bool moving, int n = kFrames) {
    for (int i = 0; i < n; ++i) {
      if (moving)
        for (int k = 0; k < 2; ++k) {
          // Back and forth, so the objects stay on the playfield run after run.
          const engine::Vec2 step = (i / 15) % 2 ? engine::Vec2(-3, -2) : engine::Vec2(3, 2);
          pointer += step;
          engine::InputEvent e = engine::pointer_motion_event(pointer, step);
          e.pressed = true;
          tree.push_input(e);
        }
      tree.step(1);
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_DragFrames(benchmark::State& state) {
  fixture().set_grid(state.range(0) != 0);
  for (auto _ : state) fixture().frames(true);
}
BENCHMARK(BM_DragFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StillFrames(benchmark::State& state) {
  fixture().set_grid(state.range(0) != 0);
  for (auto _ : state) fixture().frames(false);
}
BENCHMARK(BM_StillFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  fixture();  // building the track is not part of any figure
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The drag does move the selection: half a pass of the pointer, grid off.
  fixture().set_grid(false);
  auto* probe = dynamic_cast<engine::Drawable*>(fixture().root->find_object("1"));
  const engine::Vec2 before = probe ? probe->global_position() : engine::Vec2();
  fixture().frames(true, 15);
  const engine::Vec2 moved = (probe ? probe->global_position() : engine::Vec2()) - before;
  std::printf("object 1 moved by (%.0f, %.0f) in 15 drag frames\n", moved.x, moved.y);
  fixture().set_grid(true);
  const engine::Vec2 at = probe ? probe->global_position() : engine::Vec2();
  fixture().frames(true, 15);
  const engine::Vec2 cells = (probe ? probe->global_position() : engine::Vec2()) - at;
  std::printf("with the grid, object 1 moved by (%.0f, %.0f) in 15 drag frames\n", cells.x,
              cells.y);
  for (bool grid : {false, true}) {
    fixture().set_grid(grid);
    double drag = benchutil::seconds_per_run([] { fixture().frames(true); }, 3, 3) / kFrames;
    double still = benchutil::seconds_per_run([] { fixture().frames(false); }, 3, 3) / kFrames;
    std::printf(
        "grid %s: a drag frame of %d selected objects %.3f ms, a still frame %.3f ms, the "
        "drag's own work %.3f ms a frame (goal 2 ms)\n",
        grid ? "on " : "off", kObjects, drag * 1e3, still * 1e3, (drag - still) * 1e3);
  }
  return 0;
}
