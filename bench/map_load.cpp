// Loading a generated map folder of 500 objects (labels, trails, tweens, teleports, a few
// paths) against reading and parsing the same files' bytes without building anything, so
// the figure to watch is the ratio, not the absolute time. Then the built-in menu map as the
// game scene loads it, textures decoded afresh each time, against its files' bytes alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_util.h"
#include "engine/core/node_tree.h"
#include "engine/io/config_file.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/io/scene_codec.h"
#include "engine/physics/shapes.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "runtime/game_root.h"
#include "runtime/map_loader.h"
#include "runtime/map_writer.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/obj_tween.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/teleport.h"
#include "runtime/obj/trail.h"
#include "runtime/scene_root.h"
#include "runtime/scene_skeleton.h"

namespace {

constexpr int kObjects = 500;

// The skeleton is built before the root is handed out, since callers go on to use `objects`, to
// fill it or to count its children.
game::SceneRoot* make_root() {
  auto* r = new game::SceneRoot();
  game::build_scene_skeleton(*r);
  return r;
}

game::PlacedObject* make_body(int i) {
  auto* b = new game::PlacedObject();
  b->set_name(std::to_string(i));
  // A grid 20 columns wide: i = 47 gives column 7 and row 2, so the position is (350, 140).
  b->set_position({double(i % 20) * 50, double(i / 20) * 70});
  b->layer_idx = i;
  auto* shape = new engine::CircleShape();
  shape->set_name("Shape");
  shape->set_radius(20 + i % 7);
  b->add_child(shape);
  auto* sprite = new engine::Sprite();
  sprite->set_name("Sprite");
  shape->add_child(sprite);
  // The remainders overlap, so bodies differ in what they carry: i = 60 gets a label, a trail and
  // a tween, i = 7 none of them. Over 500 objects that makes 167 labels, 100 trails, 125 tweens
  // and 50 teleports.
  if (i % 3 == 0) {
    auto* l = new game::ObjLabel();
    l->label_text = "Object " + std::to_string(i);
    b->add_child(l);
  }
  if (i % 5 == 0) b->add_child(new game::Trail());
  if (i % 4 == 0) {
    auto* t = new game::TweenRot();
    t->fin_val = 360.0;
    b->add_child(t);
  }
  if (i % 10 == 1) {
    auto* tp = new game::Teleport();
    // The target is the next body by name. The last teleport is 491 and points at "492", so a
    // target number never passes the end, and it never falls on a multiple of 50, where the plain
    // number names a path instead of a body.
    tp->target_nodes = engine::Value::array({engine::Value(std::to_string(i + 1))});
    b->add_child(tp);
  }
  b->record.set_rates(engine::Value::array({0, i % 2 ? 100 : 0, 0}));
  // The record's arrays have three slots each, and here only the middle one is filled: "visible",
  // false and "7" sit at the same place in their arrays, beside a middle rate of 100 for odd i and
  // 0 for even.
  b->record.set_atbs(engine::Value::array(
      {engine::Array{}, engine::Value::array({engine::Value::array({"visible"})}),
       engine::Array{}}));
  b->record.set_values(engine::Value::array(
      {engine::Array{}, engine::Value::array({engine::Value::array({false})}), engine::Array{}}));
  b->record.set_objs(
      engine::Value::array({engine::Array{}, engine::Value::array({"7"}), engine::Array{}}));
  return b;
}

// Writes the folder once through the map writer.
std::string make_folder(const std::string& base) {
  std::string folder = base + "/map";
  engine::NodeTree tree;
  game::SceneRoot* r = make_root();
  tree.root()->add_child(r);
  for (int i = 0; i < kObjects; ++i) {
    engine::Node* top = make_body(i);
    // Every 50th body is wrapped in a path, ten in all. The path takes over the number and the
    // body moves out of the range: for i = 50 the path is "50" and the body "100050", so names
    // stay distinct. Below the path comes the follower, which holds the tween and the body.
    if (i % 50 == 0) {
      auto* p = new game::PathObject();
      p->set_name(std::to_string(i));
      top->set_name(std::to_string(i + 100000));
      p->curve()->add_point({0, 0});
      p->curve()->add_point({400, 300});
      auto* f = new engine::PathFollower();
      p->add_child(f);
      f->add_child(new engine::Tween());
      f->add_child(top);
      top = p;
    }
    // `top` is the path by now if there is one, so the call gets the complete subtree, after its
    // last child was added.
    engine::SceneCodec::own_subtree(*top);
    r->objects->add_child(top);
  }
  // The tree is local to this function, so the folder has to be written before it returns; only
  // the path outlives it.
  game::write_map_folder(*r, folder, "0", {});
  return folder;
}

// Owns the temporary folder for the whole run. The roots are set before the map is written, and
// the destructor deletes everything under `base`, including the user folder.
struct Fixture {
  std::string base, folder;
  Fixture() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "map-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, which is why it gets the string's own writable buffer.
    base = mkdtemp(tmpl.data()) ? tmpl : std::string();
    engine::Paths::set_roots(base + "/data", base + "/user");
    folder = make_folder(base);
  }
  ~Fixture() {
    // With an error_code, remove_all reports failure there instead of throwing out of a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// Tree, root and skeleton are made anew in each run, so the figure includes building and tearing
// them down as well as the load.
void load_map_once() {
  engine::NodeTree tree;
  game::SceneRoot* r = make_root();
  tree.root()->add_child(r);
  game::MapLoader(*r, {false}).load_map(fixture().folder);
  benchmark::DoNotOptimize(r->objects->child_count());
}

void parse_files_once() {
  // The sum counts sections and serves only to give the loop a result that DoNotOptimize can hold
  // on to.
  size_t keys = 0;
  for (const std::string& e : engine::list_files(fixture().folder)) {
    engine::ConfigFile cfg;
    if (cfg.load(fixture().folder + "/" + e)) keys += cfg.sections().size();
  }
  benchmark::DoNotOptimize(keys);
}

void BM_ParseFolderBytes(benchmark::State& state) {
  for (auto _ : state) parse_files_once();
}
BENCHMARK(BM_ParseFolderBytes)->Unit(benchmark::kMillisecond);

void BM_LoadMap(benchmark::State& state) {
  for (auto _ : state) load_map_once();
}
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond);

const std::string kData = BENCH_DATA;

// The game scene entering the tree: the menu map loaded and put into play, every texture it
// names decoded (the cache is emptied first, and waits for decodes still running), then one
// frame drawn offscreen at 540 x 960.
void load_menu_map_once() {
  engine::Texture::clear_cache();
  // This moves the data root from the fixture's folder to the built data. fixture() is evaluated
  // as an argument first, so even if this call were the one to construct it, the roots set in its
  // constructor would be replaced here.
  engine::Paths::set_roots(kData, fixture().base + "/user");
  engine::NodeTree tree;
  // Declared after the tree it is given, so it is destroyed before it.
  engine::Renderer r(tree, engine::make_offscreen_backend(540, 960));
  r.set_draw_every_frame(false);
  auto* root = new game::MapEditor();
  tree.root()->add_child(root);
  tree.step(1);
  r.set_draw_every_frame(true);
  r.draw();
  benchmark::DoNotOptimize(root->objects->child_count());
}

void read_menu_map_bytes_once() {
  size_t bytes = 0;
  std::string folder = kData + "/map";
  for (const std::string& e : engine::list_files(folder)) {
    // Files go through ConfigFile here too, so this baseline includes parsing, not just reading.
    engine::ConfigFile cfg;
    if (cfg.load(folder + "/" + e)) bytes += cfg.sections().size();
  }
  benchmark::DoNotOptimize(bytes);
}

void BM_ReadMenuMapFiles(benchmark::State& state) {
  for (auto _ : state) read_menu_map_bytes_once();
}
BENCHMARK(BM_ReadMenuMapFiles)->Unit(benchmark::kMillisecond);

void BM_LoadMenuMap(benchmark::State& state) {
  for (auto _ : state) load_menu_map_once();
}
BENCHMARK(BM_LoadMenuMap)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize removes the flags it knows; a leftover one ends the program before the fixture
  // writes anything.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  fixture();  // writing the folder is not part of either figure
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  double parse = benchutil::seconds_per_run(parse_files_once, 3, 3);
  double load = benchutil::seconds_per_run(load_map_once, 3, 3);
  std::printf(
      "map load of %d objects: %.2f ms, reading and parsing its files: %.2f ms, ratio %.1fx\n",
      kObjects, load * 1e3, parse * 1e3, load / parse);
  // The menu load is printed without a ratio; its counterpart is the separate BM_ReadMenuMapFiles
  // figure.
  double menu = benchutil::seconds_per_run(load_menu_map_once, 3, 3);
  std::printf("menu map load with its textures: %.2f ms\n", menu * 1e3);
  return 0;
}
