/*
 * Maps numbered folders to maps on disk and moves maps between those folders and the scene. Slots,
 * working copy and undo snapshot share one path layout and differ only in their number, so the
 * sign of an id decides which functions accept it. Writes go through the map writer into a
 * replacement folder; load_map picks a folder by mode and lets MapLoader fill the scene. A marker
 * file brackets the start-up load: written just before it and removed after it, so finding one at
 * a start means the previous load did not finish. Between calls the state lives on disk and in the
 * caller's EditorMapState.
 */
#include "editor/track_slots.h"

#include <algorithm>

#include "editor/autosave.h"
#include "engine/core/log.h"
#include "engine/io/config_file.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "runtime/map_loader.h"
#include "runtime/map_nodes.h"
#include "runtime/map_writer.h"
#include "runtime/numbered_folders.h"
#include "runtime/scene_root.h"

namespace game {

namespace {

constexpr const char* kMapFile = "map.cfg";
constexpr const char* kStartMarker = "editor_start.marker";

std::string tracks_folder() { return engine::Paths::user({"tracks"}); }
std::string marker_path() { return engine::Paths::user({"tracks", kStartMarker}); }

}  // namespace

std::string slots_folder() { return engine::Paths::user({"tracks", "custom"}); }

std::string slot_folder(int64_t id) {
  return engine::Paths::user({"tracks", "custom", std::to_string(id)});
}

// Parses first, then checks the range, then the disk. "12" passes when tracks/custom/12 exists,
// "-1" needs editor_folders as well, and "-3" is refused either way.
std::optional<int64_t> checked_slot_id(const std::string& text, bool editor_folders) {
  std::optional<int64_t> n = folder_number(text);
  if (!n) return std::nullopt;
  if (*n < 0 && !(editor_folders && (*n == kWorkingCopy || *n == kUndoSnapshot)))
    return std::nullopt;
  if (!engine::is_folder(slot_folder(*n))) return std::nullopt;
  return n;
}

// Integer division rounds the number of the slot being bought up to a full ten: with 9 slots (9 +
// 1 + 9) / 10 = 1, so 100; with 10 slots 20 / 10 = 2, so 200.
int64_t slot_price(int64_t slots) { return 100 * ((slots + 1 + 9) / 10); }

bool has_map(const std::string& folder) { return engine::is_file(folder + "/" + kMapFile); }

// A map.cfg that loads but holds no string `map_name` gives an empty name, not nothing, so
// list_slots still lists that slot.
std::optional<std::string> slot_map_name(int64_t id) {
  engine::ConfigFile cfg;
  if (!cfg.load(slot_folder(id) + "/" + kMapFile)) return std::nullopt;
  engine::Value name = cfg.get_value("Settings", "map_name");
  return name.is_string() ? name.as_string() : std::string();
}

SlotListing list_slots() {
  SlotListing out;
  std::string skipped;
  for (int64_t id : numbered_folders(slots_folder())) {
    ++out.counted;
    std::optional<std::string> name;
    // A missing file leaves the name unset, the same outcome as a file that fails to load, so both
    // end up in the skipped list.
    if (has_map(slot_folder(id))) name = slot_map_name(id);
    if (!name) {
      skipped += (skipped.empty() ? "" : ", ") + std::to_string(id);
      continue;
    }
    out.entries.push_back({id, *name});
  }
  // One line for all of them: a thousand broken slots are still one fact.
  if (!skipped.empty())
    engine::log_line("tracks: slots " + skipped +
                     " have no readable map.cfg; not listed, left as they are");
  return out;
}

// Relies on the ids being in ascending order, so the last is the largest. Folders -2, -1, 0 and 4
// give 5; -2 alone gives -1, which the max raises to 0.
int64_t next_slot_id() {
  std::vector<int64_t> ids = numbered_folders(slots_folder(), {.negative = true});
  if (ids.empty()) return 0;
  return std::max<int64_t>(ids.back() + 1, 0);
}

bool write_slot(SceneRoot& root, int64_t id, const MapSaveOptions& options) {
  // Negative ids belong to the working copy and the undo snapshot, which must not be overwritten
  // as if they were slots.
  if (id < 0) return false;
  if (!engine::make_folders(slots_folder())) return false;
  return write_map_folder(root, slot_folder(id), std::to_string(id), options);
}

bool write_working_copy(SceneRoot& root, const MapSaveOptions& options, bool snapshot) {
  if (!engine::make_folders(slots_folder())) return false;
  const std::string working = slot_folder(kWorkingCopy);
  const std::string old_to = snapshot ? slot_folder(kUndoSnapshot) : std::string();
  // Has to be read before the swap: afterwards the working folder exists either way, and the first
  // save could not be told from a later one.
  const bool had_working = engine::is_folder(working);
  bool ok = engine::replace_folder(
      working,
      [&](const std::string& aside) {
        // The map is given the name of its final folder, -1, although its files are first written
        // into `aside`.
        return write_map_files(root, aside, std::to_string(kWorkingCopy), options);
      },
      old_to);
  if (!ok) engine::log_line("tracks: the working copy was not written; it stays as it was");
  // Without an old working copy there was nothing to keep: the snapshot is empty.
  if (ok && snapshot && !had_working) clear_undo_snapshot();
  return ok;
}

bool delete_slot(int64_t id) {
  if (id < 0) return false;
  const std::string folder = slot_folder(id);
  if (!engine::is_folder(folder)) return false;
  // Out of the listing at once (a hidden name), then removed.
  const std::string aside = slots_folder() + "/." + std::to_string(id) + ".deleted";
  // Clears what an interrupted delete of the same id may have left under the hidden name.
  engine::remove_folder(aside);
  if (!engine::move_folder_over(folder, aside)) return false;
  // False here means files remain under the hidden name; the slot itself has already left the
  // listing.
  return engine::remove_folder(aside);
}

// The folder is made again but holds no map.cfg, so has_map is false for it and load_map returns
// without loading.
void clear_undo_snapshot() {
  const std::string snap = slot_folder(kUndoSnapshot);
  engine::remove_folder(snap);
  engine::make_folders(snap);
}

std::string move_to_recovered(const std::string& folder, const std::string& why) {
  const std::string recovered = engine::Paths::user({"tracks", "recovered"});
  if (!engine::make_folders(recovered)) return {};
  std::vector<int64_t> used = numbered_folders(recovered);
  // One above the largest number in use, so earlier recoveries are kept: 0, 1 and 5 give 6, and an
  // empty folder starts at 0.
  int64_t n = used.empty() ? 0 : used.back() + 1;
  std::string to = recovered + "/" + std::to_string(n);
  if (!engine::move_folder_over(folder, to)) {
    engine::log_line("tracks: " + why + "; " + folder + " could not be set aside");
    return {};
  }
  engine::log_line("tracks: " + why + "; it was kept in " + to);
  return to;
}

void set_start_marker() {
  engine::make_folders(tracks_folder());
  engine::write_file_atomic(marker_path(), "loading the working copy\n");
}

void clear_start_marker() { engine::remove_file(marker_path()); }

bool check_start_marker() {
  if (!engine::is_file(marker_path())) return false;
  const std::string working = slot_folder(kWorkingCopy);
  if (engine::is_folder(working))
    move_to_recovered(working, "the working copy broke the last start");
  engine::make_folders(working);
  // Cleared last: if the process stops before this, the marker is still there and the next start
  // takes this path again.
  clear_start_marker();
  return true;
}

bool recover_broken_working_copy() {
  const std::string working = slot_folder(kWorkingCopy);
  if (!engine::is_folder(working) || has_map(working)) return false;
  // An empty working folder is normal, for instance after check_start_marker has remade it, and is
  // not worth a numbered folder.
  if (engine::list_files(working).empty()) return false;
  bool moved = !move_to_recovered(working, "the working copy has no map.cfg").empty();
  engine::make_folders(working);
  return moved;
}

// ---- the editor's loads ------------------------------------------------------------------

MapSaveOptions save_options(EditorMapState& state) {
  MapSaveOptions o;
  o.version = state.version;
  // A pointer into `state`, not a copy: `state` must outlive the returned options.
  o.name_field = &state.map_name;
  o.edit_layer = state.edit_layer;
  return o;
}

namespace {

void free_children(engine::Node* parent) {
  if (!parent) return;
  // Each child is detached before it is freed, and the count is read again on every pass because
  // the list shrinks.
  while (parent->child_count() > 0) {
    engine::Node* n = parent->remove_child(parent->children().back());
    n->free_now();
  }
}

}  // namespace

void empty_map(SceneRoot& root, const EditorMapHooks& hooks) {
  // The selection goes first, while the selected nodes still exist.
  if (hooks.unselect_all) hooks.unselect_all();
  root.current_sel_objs = engine::Array{};
  (hooks.path_nodes ? *hooks.path_nodes : root.path_nodes) = engine::Array{};
  free_children(root.marbles);
  free_children(root.objects);
  free_children(root.hud);
  free_children(root.counters);
  free_children(root.timers);
  root.categories = engine::Array{};
  // Deleted objects kept for spawning live outside the tree: they go with the map.
  engine::Value kept = root.save_del_objs;
  // The list is emptied before its nodes are freed, so the root does not keep references to freed
  // nodes. A node that has a parent belongs to the tree and is skipped below.
  root.save_del_objs = engine::Array{};
  for (engine::Node* n : nodes_in(kept))
    if (!n->parent()) n->free_now();
  root.free_removed_objects();
  if (hooks.hide_gizmo) hooks.hide_gizmo();
}

bool load_map(SceneRoot& root, EditorMapState& state, const EditorMapHooks& hooks, LoadMode mode,
              int64_t folder_index) {
  std::string folder;
  if (mode == LoadMode::Slot) {
    // The id is checked again at load time because the folder may have gone since it was listed.
    // The default choice "-1" is refused here, as editor_folders is not passed.
    std::optional<int64_t> id =
        state.map_folder_id ? checked_slot_id(*state.map_folder_id) : std::nullopt;
    if (!id) return false;
    folder = slot_folder(*id);
  } else {
    if (folder_index != kWorkingCopy && folder_index != kUndoSnapshot) return false;
    folder = slot_folder(folder_index);
  }
  state.map_path = folder;
  // When a marker was found, the start ends here with nothing loaded.
  if (mode == LoadMode::StartUp && check_start_marker()) return false;
  if (!has_map(folder)) {
    // Nothing is deleted: a working copy that still holds objects is kept aside.
    if (folder_index == kWorkingCopy && mode != LoadMode::Slot) recover_broken_working_copy();
    return false;
  }
  // A load that brings the editor down leaves the marker behind for the next start.
  if (mode == LoadMode::StartUp) set_start_marker();
  MapLoader loader(root, MapPolicy{.editor = true});
  if (hooks.path_nodes) loader.set_curve_owner_list(hooks.path_nodes);
  MapConfigRead read = loader.load_map(folder);
  // A map without a whole-number edit layer keeps the current one.
  if (read.edit_layer.is_int()) {
    state.edit_layer = read.edit_layer.as_int();
    if (hooks.show_edit_layer) hooks.show_edit_layer(state.edit_layer);
  }
  if (!read.sel_objs_ids.is_nil()) {
    loader.select_names(read.sel_objs_ids);
    if (hooks.select_obj) {
      // The loader has put the nodes into current_sel_objs; they are copied out and the list is
      // emptied, so the hook selects each of them from a clean start.
      std::vector<engine::Node*> picked = nodes_in(root.current_sel_objs);
      root.current_sel_objs = engine::Array{};
      for (engine::Node* n : picked) hooks.select_obj(n);
    }
  }
  // Cleared only after the selection is restored, so a crash in that step is caught at the next
  // start too.
  if (mode == LoadMode::StartUp) clear_start_marker();
  if (mode == LoadMode::Slot) {
    // Dereferencing map_folder_id is valid here: Slot mode returned early when it was not set.
    if (std::optional<int64_t> id = folder_number(*state.map_folder_id)) state.thumbnail_slot = *id;
    autosave(root, state, hooks, true);
  }
  return true;
}

}  // namespace game
