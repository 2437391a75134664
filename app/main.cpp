// The game's entry point: options, data roots, the scene tree and the main loop.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/background_load.h"
#include "app/frame_scenes.h"
#include "app/scenario_player.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/shell/main_loop.h"

namespace {

void print_help() {
  std::printf(
      "usage: marbles [options]\n"
      "  --headless      run without a window or audio device (virtual clock)\n"
      "  --data DIR      built-in data folder (default: beside the executable)\n"
      "  --user-dir DIR  folder for the player's files (default: XDG data home)\n"
      "  --frames N      run N frames, then quit\n"
      "  --window WxH    window size in pixels (default 540x960)\n"
      "  --screenshot F  save the view as PNG file F after the last frame\n"
      "  --play FILE     play a scenario file and quit (0 passed, 1 failed, 2 malformed)\n"
      "  --seed N        seed of every random source of a played scenario\n"
      "  --out DIR       where a played scenario writes its screenshots and dumps\n"
      "  --help          show this help\n");
}

}  // namespace

int main(int argc, char** argv) {
  engine::LoopOptions loop;
  loop.title = "Marbles";
  std::string data_dir, user_dir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the value behind the current option and moves `i` onto it, so the loop's own step goes
    // past both: for `--frames 30` at 1 and 2, the next option read is at 3. A missing value ends
    // the program with code 2.
    auto next = [&](const char* what) -> std::string {
      if (i + 1 >= argc) {
        engine::log_line(std::string("marbles: ") + a + " needs " + what);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      print_help();
      return 0;
    } else if (a == "--headless") {
      loop.headless = true;
    } else if (a == "--data") {
      data_dir = next("a folder");
    } else if (a == "--user-dir") {
      user_dir = next("a folder");
    } else if (a == "--frames") {
      std::string n = next("a number");
      char* end = nullptr;
      long v = std::strtol(n.c_str(), &end, 10);
      // `*end` catches trailing characters as in `12a`, and the empty text is refused by itself
      // because strtol reads it as 0. The upper bound keeps the cast to int below exact.
      if (!end || *end || v < 0 || v > INT_MAX || n.empty()) {
        engine::log_line("marbles: --frames needs a whole number up to 2147483647, got " + n);
        return 2;
      }
      loop.frames = static_cast<int>(v);
    } else if (a == "--window") {
      std::string v = next("a size like 540x960");
      int w = 0, h = 0;
      char tail = 0;
      // The extra %c detects leftovers: `540x960` fills two fields and passes, `540x960a` fills
      // three and `540` only one, and both are refused. Each side has to lie from 64 to 16384.
      if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 64 || h < 64 || w > 16384 ||
          h > 16384) {
        engine::log_line("marbles: --window needs a size like 540x960, got " + v);
        return 2;
      }
      loop.window_width = w;
      loop.window_height = h;
    } else if (a == "--screenshot") {
      loop.screenshot_path = next("a file name");
    } else if (int code = 0; game::take_play_option(argc, argv, i, code)) {
      // The option was one of the player's and `i` already stands on its value; a code other than
      // 0 means the value was missing or malformed.
      if (code) return code;
    } else {
      engine::log_line("marbles: unknown option " + a + " (see --help)");
      return 2;
    }
  }
  // Without a user folder the game still runs; saving then fails with its own log lines.
  engine::Paths::configure({data_dir, user_dir, "MARBLES_DATA", "MARBLES_USER_DIR", "marbles"});
  // Without the built-in data there is no menu to show: say where we looked.
  const std::string& data = engine::Paths::data_root();
  // Checking for one known file, and not just for a folder, also catches a `--data` that points at
  // an existing but wrong place.
  if (data.empty() || !engine::path_exists(engine::Paths::data({"map", "map.cfg"}))) {
    engine::log_line("marbles: no game data in " + (data.empty() ? std::string("(none)") : data) +
                     " (map/map.cfg is missing); give the data folder with --data DIR");
    return 2;
  }
  // Saves cut short by a kill leave hidden temporaries beside the files and folders they save.
  engine::sweep_interrupted_saves(engine::Paths::user_root());
  for (const char* kind : {"tracks", "marbles", "objects"})
    engine::sweep_interrupted_saves(engine::Paths::user({kind, "custom"}), true);
  // Declared in main so that it outlives the main loop; the on_start handler below keeps a
  // reference to it.
  engine::NodeTree tree;
  game::start_application(tree);
  // Set before start_scenario, which may wrap the handler in one of its own; setting it later
  // would throw that wrapper away.
  loop.on_start = [&tree](bool stretched) {
    if (auto* bl = game::BackgroundLoad::of(&tree)) bl->screen_stretch = stretched;
  };
  // A code of 0 or more ends the program here; -1 means carry on, with or without a scenario.
  if (int code = game::start_scenario(tree, loop); code >= 0) return code;
  return engine::run_main_loop(tree, loop);
}
