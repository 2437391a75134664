// The menus' item pages with a full catalogue: the built data plus 100 of the player's tracks
// in a temporary user folder. Times, each against toggling the same nodes' visibility
// directly (what a page step must at least do): opening the marbles page with 100 marbles
// listed, the add screen's countries with all 217 owned, the track list of every track (and
// with random tracks), and building the track buttons at start-up; then the resident memory
// at the home menu beside the process's memory before the game scene.
//
// Targets (one tap's work shares a 16.7 ms frame with the drawing): each page 2 ms (4 with
// random tracks), the track buttons 150 ms, memory 250 MB.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_run.h"
#include "bench/bench_util.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/core/random.h"
#include "engine/io/paths.h"
#include "engine/io/scene_codec.h"
#include "engine/render/sprite.h"
#include "menus/item_pages.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/map_nodes.h"
#include "runtime/menu_contract.h"
#include "runtime/numbered_folders.h"
#include "runtime/obj/placed_object.h"

namespace fs = std::filesystem;
namespace m = game::menu;
using engine::Array;
using engine::Value;
using game::PagedScreen;

namespace {

constexpr int kCustomTracks = 100;

// Resident memory of this process in MB (VmRSS of /proc/self/status).
double resident_mb() {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "VmRSS:") {
      double kb = 0;
      in >> kb;
      return kb / 1024;
    }
    std::getline(in, key);
  }
  return 0;
}

double ms(double seconds) { return seconds * 1000; }

void report(const char* what, double took, double toggle, double target) {
  std::printf("  %-52s %8.3f ms   toggling the same nodes %7.3f ms   target %4.0f ms  %s\n", what,
              ms(took), ms(toggle), target, ms(took) <= target ? "ok" : "OVER");
}

// Shows the first page of `items` and hides the rest, as bare visibility changes.
void toggle(const Array& items, size_t per_page) {
  for (size_t i = 0; i < items.size(); ++i)
    if (auto* d = dynamic_cast<engine::Drawable*>(game::item_node(items[i])))
      d->set_visible(i < per_page);
}

// Every marble button of one subcategory (by its price tag), in key order of the map.
Array buttons_of(game::MapEditor& r, const std::string& subcategory) {
  Array out;
  for (engine::Node* n : r.hud->children()) {
    auto* b = dynamic_cast<game::PlacedObject*>(n);
    if (!b || b->obj_name.size() < 4 || !b->obj_name.ends_with(" btn") || !b->shape_node())
      continue;
    engine::Node* tag = b->shape_node()->find_child("S_Locked");
    if (tag && tag->get("subcategory").as_string() == subcategory)
      out.push_back(Value::array({Value(static_cast<engine::Object*>(n))}));
  }
  return out;
}

}  // namespace

int main() {
  const benchutil::Run bench_run("bench_menu_pages");
  engine::Random::seed_randomize(3);
  engine::global_random().set_seed(3);

  // The player's tracks: copies of the built-in track 0, icon and all.
  for (int i = 0; i < kCustomTracks; ++i) {
    const fs::path to = bench_run.user / "tracks" / "custom" / std::to_string(i);
    fs::create_directories(to);
    fs::copy(bench_run.data / "tracks" / "0", to, fs::copy_options::recursive);
  }

  const double before = resident_mb();
  engine::NodeTree tree;
  game::Functions* f = benchutil::open_game_scene(tree);
  if (!f) return 1;
  game::MapEditor* root = f->game_root();
  tree.step(120);  // the home menu slid in
  const double at_home = resident_mb();

  std::printf("menu pages: the built catalogue, %d built-in and %d own tracks\n",
              m::kBuiltinTrackCount, kCustomTracks);

  // The marbles page with 100 marbles listed.
  {
    Array all = buttons_of(*root, "Colors");
    for (const Value& v : buttons_of(*root, "Countries")) all.push_back(v);
    all.resize(100);
    *root->category_slot(m::kSlotMarbleList) = all;
    f->sort_items_on_pages(Value(all), f->first_added_m_pos, true);
    f->current_menu = 3;
    const double open = benchutil::seconds_per_run([&] {
      f->show_added_marbles(true, false);
      f->page_refresh(PagedScreen::Marbles);
    });
    const double bare = benchutil::seconds_per_run([&] { toggle(all, 35); });
    report("marbles page, 100 listed", open, bare, 2);
  }

  // The add screen's countries, all 217 owned and waiting there.
  {
    Array countries = buttons_of(*root, "Countries");
    *root->category_slot(m::kSlotHiddenCountries) = countries;
    f->sort_items_on_pages(Value(countries), f->first_hdn_m_pos, true);
    f->current_menu = 4;
    const double open = benchutil::seconds_per_run(
        [&] { f->add_screen_subcategory_selected(PagedScreen::AddMarbles, 1); });
    const double bare = benchutil::seconds_per_run([&] { toggle(countries, 35); });
    report("add screen, 217 countries", open, bare, 2);
  }

  // The track buttons: as the start-up builds them, or, while the tracks page has no builder
  // yet, one button per folder from the template the builder uses.
  std::vector<std::string> ids;
  for (int64_t n : game::numbered_folders(engine::Paths::data({"tracks"})))
    ids.push_back("default_track_" + std::to_string(n));
  for (int64_t n : game::numbered_folders(engine::Paths::user({"tracks", "custom"})))
    ids.push_back("custom_track_" + std::to_string(n));
  Array track_ids;
  for (const std::string& id : ids) track_ids.push_back(Value(id));
  {
    Array owned;
    for (const std::string& id : ids)
      if (id.rfind("default_", 0) == 0) owned.push_back(Value(id));
    Array own;
    for (const std::string& id : ids)
      if (id.rfind("custom_", 0) == 0) own.push_back(Value(id));
    const auto t0 = std::chrono::steady_clock::now();
    f->load_tracks_pagination(Value(track_ids), Value(owned), Value(Array{}), Value(own));
    double build = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const char* how = "track buttons built at start-up";
    if (f->added_tracks.size() < ids.size()) {
      how = "track buttons (template + icon, no builder yet)";
      const std::string scene =
          engine::Paths::data({"assets", std::string("track_btn") + game::kSceneExt});
      Array built;
      const auto t1 = std::chrono::steady_clock::now();
      for (const std::string& id : ids) {
        auto* b = dynamic_cast<game::PlacedObject*>(engine::SceneCodec::load(scene));
        if (!b) continue;
        b->set_name(id);
        const bool mine = id.rfind("custom_", 0) == 0;
        const std::string n = id.substr(id.rfind('_') + 1);
        engine::Texture icon = mine ? game::user_load_icon("tracks/custom/" + n + "/icon.png")
                                    : engine::Texture::load("tracks/" + n + "/icon.png");
        if (auto* s = dynamic_cast<engine::Sprite*>(b->sprite())) s->set_texture(icon);
        b->set_visible(false);
        root->hud->add_child(b);
        built.push_back(Value::array({Value(static_cast<engine::Object*>(b))}));
      }
      build = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
      f->added_tracks = Value(built);
      f->sort_tracks_on_pages(f->added_tracks, f->first_track_pos, true);
    }
    const Array buttons = f->added_tracks.items();
    const double bare = benchutil::seconds_per_run([&] { toggle(buttons, 21); }, 1, 1);
    char what[64];
    std::snprintf(what, sizeof what, "%zu %s", buttons.size(), how);
    report(what, build, bare, 150);
  }

  // The track list of every track, and with random tracks.
  {
    const Array buttons = f->added_tracks.items();
    f->current_menu = 5;
    f->sel_tracks_ids = Value(Array{});
    const double list = benchutil::seconds_per_run([&] {
      f->show_added_tracks(true, false);
      f->page_first(PagedScreen::Tracks);
    });
    const double bare = benchutil::seconds_per_run([&] { toggle(buttons, 21); });
    char what[64];
    std::snprintf(what, sizeof what, "track list, %zu tracks", buttons.size());
    report(what, list, bare, 2);
    f->random_tracks = true;
    const double random = benchutil::seconds_per_run([&] {
      f->show_added_tracks(true, false);
      f->page_first(PagedScreen::Tracks);
    });
    std::snprintf(what, sizeof what, "track list, %zu tracks, random tracks", buttons.size());
    report(what, random, bare, 4);
    f->random_tracks = false;
  }

  std::printf(
      "  resident memory at the home menu %7.1f MB (before the game scene %.1f MB)"
      "   target 250 MB  %s\n",
      at_home, before, at_home <= 250 ? "ok" : "OVER");
  return 0;
}
