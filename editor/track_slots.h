#pragma once
// The track editor's folders in the player's data: the track slots `tracks/custom/<id>/`,
// the working copy `-1` and the undo snapshot `-2` beside them, and `tracks/recovered/<n>/`
// where a working copy that broke a start goes. Every write here rebuilds a folder aside and
// swaps it in (flushed once), so a kill at any moment leaves each folder whole, old or new;
// nothing the player saved is deleted unless they asked for it.
//
// Slot paths are made only from checked ids: a canonical whole number (the folder-number
// rule) naming a folder that exists; the editor's own folders -1 and -2 only where a caller
// says so.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "runtime/map_config.h"

namespace game {

class SceneRoot;

inline constexpr int64_t kWorkingCopy = -1;   // the autosave folder
inline constexpr int64_t kUndoSnapshot = -2;  // the one undo step
inline constexpr int64_t kMaxTracks = 1000;   // most slots for which a new one is offered

// `tracks/custom` of the player's data (empty when no user root is set).
std::string slots_folder();
// The folder of slot `id` (-1 and -2 included); no check that it exists.
std::string slot_folder(int64_t id);

// A slot id from text (an entry's metadata, a scenario's argument): a canonical whole number
// naming an existing folder; -1 and -2 only with `editor_folders`.
std::optional<int64_t> checked_slot_id(const std::string& text, bool editor_folders = false);

// Coins a new slot costs when `slots` slots exist: 100 for the first ten, 200 for the next
// ten, and so on.
int64_t slot_price(int64_t slots);

struct SlotEntry {
  int64_t id = 0;
  std::string name;  // `map_name` of its map.cfg
};

struct SlotListing {
  std::vector<SlotEntry> entries;  // readable slots, ascending by number
  int64_t counted = 0;             // every numbered slot folder, unreadable ones too
};

// The slots, ascending (9 before 10). A slot whose map.cfg is missing or unreadable is
// skipped with one log line and left on disk; it still counts for the price.
SlotListing list_slots();

// The id a new slot takes: one more than the largest numbered folder (the editor's own
// included, so the first slot ever is 0; gaps are not reused), 0 when there is none.
// Names that are not numbers are ignored.
int64_t next_slot_id();

// `map_name` of slot `id`'s map.cfg (nothing when it does not read).
std::optional<std::string> slot_map_name(int64_t id);

// Writes the scene into slot `id` (a new or an existing slot) aside and swaps it in. On a
// failure nothing on disk changed (a new slot's folder does not exist), with one log line.
bool write_slot(SceneRoot& root, int64_t id, const MapSaveOptions& options);

// Writes the scene as the working copy. With `snapshot`, the working copy it replaces
// becomes the undo snapshot by a move (no copy). False, nothing changed, on a failure.
bool write_working_copy(SceneRoot& root, const MapSaveOptions& options, bool snapshot);

// Deletes a slot the player confirmed: renamed aside first, so no half-deleted slot can be
// listed, then removed. Only numbered slots 0 and above.
bool delete_slot(int64_t id);

// Empties the undo snapshot (each start: no undo step survives a restart).
void clear_undo_snapshot();

// Moves `folder` to the next free `tracks/recovered/<n>/`; returns that path (empty, logged,
// when it could not be moved).
std::string move_to_recovered(const std::string& folder, const std::string& why);

// The start-up marker: set while the working copy loads at a start and cleared when it has
// loaded. A start that finds it (the last load never finished) moves the working copy to
// `tracks/recovered/` and opens an empty track; check_start_marker says whether it did.
void set_start_marker();
void clear_start_marker();
bool check_start_marker();

// Whether a folder holds a map (its map.cfg exists).
bool has_map(const std::string& folder);

// A working copy without map.cfg that still holds files (a copy from before the swapping
// writes, cut short) is kept in `tracks/recovered/` rather than deleted; then -1 is made
// empty. True when something was moved.
bool recover_broken_working_copy();

// ---- the editor's map state and its loads ----------------------------------------------------

// What the track editor root keeps about its folders.
struct EditorMapState {
  std::optional<std::string> map_folder_id = std::string("-1");  // chosen entry; none: empty list
  bool is_empty_slot = false;           // the last save-mode listing offered a new slot first
  int64_t slot_price = 0;               // price of that new slot
  std::string map_confirm_action;       // "save" or "delete" while the question is asked
  std::string map_path;                 // folder last loaded
  int64_t autosave_idx = kWorkingCopy;  // -1 newest shown, -2 the undo snapshot shown
  // The slot last loaded or saved: the one the thumbnail button refreshes (-1 before any).
  int64_t thumbnail_slot = kWorkingCopy;
  int64_t edit_layer = 1;  // the current edit layer
  int64_t version = 57;    // written as `version` into every map.cfg
  std::string map_name;    // the name field's text
};

// What the loads and saves need of the scene beyond the root's members; null or empty
// members are skipped.
struct EditorMapHooks {
  std::function<void(engine::Node*)> select_obj;  // selects with the selection look
  std::function<void()> unselect_all;             // also empties the tap candidates
  std::function<void(int64_t)> show_edit_layer;   // the edit-layer button's number
  std::function<void()> hide_gizmo;               // the scale gizmo
  engine::Value* path_nodes = nullptr;            // the overlay's root paths (else the root's)
  engine::Node* undo_button = nullptr;            // opacity 1 / 0.5 tells what applies
  engine::Node* redo_button = nullptr;
};

MapSaveOptions save_options(EditorMapState& state);

enum class LoadMode {
  Slot,     // the chosen slot; ends with an autosave that keeps the undo step
  StartUp,  // the working copy at the editor's start (guarded by the start marker)
  Reload,   // the working copy (-1) or the undo snapshot (-2); writes nothing
};

// Clears the editor: selection and tap candidates, the overlay's paths, test marbles,
// objects, screen-layer objects, counters and timers (all freed), categories, the objects
// kept for spawning (freed), the gizmo. Id counters, cameras and the map settings stay.
void empty_map(SceneRoot& root, const EditorMapHooks& hooks);

// Loads a map folder into the emptied editor (`folder_index` for Reload: -1 or -2). A folder
// without map.cfg loads nothing and loses nothing. False when nothing was loaded.
bool load_map(SceneRoot& root, EditorMapState& state, const EditorMapHooks& hooks, LoadMode mode,
              int64_t folder_index = kWorkingCopy);

}  // namespace game
