// The content builder: writes the built-in data folder (menu map, tracks, templates, textures,
// sounds) from the descriptions in this folder. Usage: content_builder DATA_FOLDER
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/io/paths.h"
#include "tools/content/bracket.h"
#include "tools/content/cosmetics.h"
#include "tools/content/maps.h"
#include "tools/content/output.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATA_FOLDER\n", argv[0]);
    return 2;
  }
  game::content::Output out(argv[1]);
  game::content::write_marble_names(out);
  game::content::write_bindings(out);
  game::content::write_textures(out);
  game::content::write_cosmetic_textures(out);
  game::content::write_sounds(out);
  game::content::write_music(out);
  // Saved scenes name their pictures relative to the data folder being written.
  engine::Paths::set_roots(argv[1],
                           (std::filesystem::temp_directory_path() / "content-builder").string());
  game::content::write_templates(out);
  game::content::write_shop_items(out);
  game::content::write_menu_map(out);
  game::content::write_panels(out);
  game::content::write_item_pages(out);
  game::content::write_shop_panel(out);
  game::content::write_reward_panels(out);
  game::content::write_options_panels(out);
  game::content::write_marbles_page(out);
  game::content::write_bracket(out);
  game::content::write_tracks(out);
  game::content::write_editor_scene(out);
  if (!out.ok()) {
    engine::log_line("content: the data folder " + out.root() + " is incomplete");
    return 1;
  }
  return 0;
}
