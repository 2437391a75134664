#pragma once
// The settings files of a map folder: `map.cfg` (section `Settings` of the map), one
// `counter_<i>.cfg` per track counter and one `timer_<i>.cfg` per track timer, their writers
// and readers, and the default-omission rule every map-folder writer follows.
//
// Default-omission rule: each key is written only when its value differs from the initial
// value of the member that will receive it, so a reader that finds no key and leaves the
// member alone restores the same value.
#include <functional>
#include <string>

#include "engine/core/node.h"
#include "engine/io/config_file.h"

namespace game {

class SceneRoot;
class TrackCounter;
class TrackTimer;

// Sets `key` unless `value` equals `def` by value (numbers by value, vectors, colours and
// lists element by element). With no default, a key is written unless its value is null.
void set_val_section_key(engine::ConfigFile& file, const std::string& section,
                         const std::string& key, const engine::Value& value,
                         const engine::Value& def = {});

// Whether any entry of any event of an update record names an attribute.
bool record_has_attribute(const engine::Value& update_atbs);
// The four keys of an update record (`update_objs`, `update_atbs`, `update_values`,
// `exe_rate`), only when the record names an attribute; `exe_rate` not when it equals
// `zero_rates`.
void write_update_record(engine::ConfigFile& file, const std::string& section,
                         const engine::Object& owner, const engine::Value& zero_rates);

// What `map.cfg` takes from the editor rather than from the scene root.
struct MapSaveOptions {
  int64_t version = 57;               // the version handed to the editor at entry
  std::string* name_field = nullptr;  // the editor's name field (null: an empty one)
  int64_t edit_layer = 1;             // the editor's current edit layer
};

// "Autosave" for folder "-1"; else the name field; else "New Track", and the name field then
// shows the text of KEY541.
std::string choose_map_name(const std::string& folder_id, std::string* name_field);

engine::ConfigFile build_map_config(const SceneRoot& root, const std::string& folder_id,
                                    const MapSaveOptions& options);
engine::ConfigFile build_counter_config(const TrackCounter& counter);
engine::ConfigFile build_timer_config(const TrackTimer& timer);

// Writers into an existing folder (a path ending without a separator). False when a file
// could not be written (logged).
bool save_map_config_file(const SceneRoot& root, const std::string& folder,
                          const std::string& folder_id, const MapSaveOptions& options);
bool save_counter_config_file(const SceneRoot& root, const std::string& folder);
bool save_timer_config_file(const SceneRoot& root, const std::string& folder);

// What the editors take from `map.cfg` besides what the shared reader applies.
struct MapConfigRead {
  bool found = false;          // the folder had a readable map.cfg
  engine::Value map_name;      // text or null
  engine::Value edit_layer;    // whole number or null
  engine::Value sel_objs_ids;  // list of names or null
};

// Applies `map.cfg` of `folder` to the root: camera position and zoom, follow camera limits,
// and the root's map members. A missing or unreadable file changes nothing.
MapConfigRead read_map_config(SceneRoot& root, const std::string& folder);

// Instance the counter (timer) template for every entry of `folder` whose name contains
// "counter" ("timer"), in index order, and add it under `Counters` (`Timers`), named by its
// saved id. The label links (`update_labels`) wait as names until the objects are loaded.
// Return how many were added.
size_t load_counters(SceneRoot& root, const std::string& folder);
size_t load_timers(SceneRoot& root, const std::string& folder);

// Templates of the built-in data folder.
inline constexpr const char* kCounterTemplate = "assets/Counter";
inline constexpr const char* kTimerTemplate = "assets/Timer";

// Meta key under which a counter, timer or teleport keeps the names of a link list as they
// were stored: a name not linked yet stays a text, a linked one becomes null and stands for
// the next object of the live list. The next save then writes every name in its old place.
inline constexpr const char* kUnlinkedMeta = "unlinked_names";

// Keeps the names of a link list as read (texts only) until they are linked.
void keep_stored_names(engine::Object& owner, const engine::Value& names);
// Links the stored names that `find` resolves, each into its stored place in `list` (an
// array, shared by reference).
void link_stored_names(engine::Object& owner, const engine::Value& list,
                       const std::function<engine::Node*(const std::string&)>& find);
// The names to save for `list`: the live objects by node name with the names that matched
// nothing in their stored places; objects added since the load follow.
engine::Value stored_names(const engine::Object& owner, const engine::Value& list);

}  // namespace game
