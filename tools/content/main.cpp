// The content builder: writes the built-in data folder (menu map, tracks, templates, textures,
// sounds) from the descriptions in this folder. Usage: content_builder DATA_FOLDER
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "tools/content/output.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATA_FOLDER\n", argv[0]);
    return 2;
  }
  game::content::Output out(argv[1]);
  game::content::write_textures(out);
  game::content::write_sounds(out);
  game::content::write_music(out);
  if (!out.ok()) {
    engine::log_line("content: the data folder " + out.root() + " is incomplete");
    return 1;
  }
  return 0;
}
