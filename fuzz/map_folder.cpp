// Track folders are shared between players: a folder of map.cfg, one object's settings and
// scene, and one counter, built from the input (the four files apart at NUL bytes), is loaded
// as the game plays it and as the editor opens it, and stepped.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/node_tree.h"
#include "engine/io/folders.h"
#include "fuzz_support.h"
#include "runtime/game_root.h"
#include "runtime/map_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string folder = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    fuzzsupport::init(FUZZ_DATA);
    return engine::Paths::user({"tracks", "fuzzed"});
  }();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  engine::make_folders(folder);
  const char* names[] = {"map.cfg", "obj_1.cfg", "obj_1.scn", "counter_0.cfg"};
  std::string_view in(reinterpret_cast<const char*>(data), size);
  for (const char* name : names) {
    size_t end = std::min(in.find('\0'), in.size());
    engine::write_file_atomic(folder + "/" + name, std::string(in.substr(0, end)));
    in.remove_prefix(std::min(end + 1, in.size()));
  }
  {
    engine::NodeTree tree;
    auto* root = new game::MapEditor();
    root->map_folder = folder;
    tree.root()->add_child(root);  // loads the folder and puts it into play
    tree.step(30);
  }
  {
    engine::NodeTree tree;
    auto* root = new game::MapEditor();
    root->map_folder = folder + "/none";  // starts empty
    tree.root()->add_child(root);
    game::MapLoader(*root, {true}).load_map(folder);
    tree.step(30);
  }
  return 0;
}
