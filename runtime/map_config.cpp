// The settings files of a map folder: stored names of update records, map names, the counter
// and timer files, and reading it all back.
#include "runtime/map_config.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/log.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/render/camera.h"
#include "engine/text/translation.h"
#include "runtime/map_keys.h"
#include "runtime/map_nodes.h"
#include "runtime/scene_root.h"
#include "runtime/track_counter.h"
#include "runtime/track_timer.h"
#include "runtime/update_record.h"

namespace game {

using engine::Array;
using engine::ConfigFile;
using engine::Value;

namespace {
const char* kSettings = "Settings";

bool save_cfg(const ConfigFile& cfg, const std::string& path) {
  if (path.empty()) return false;
  return cfg.save(path);
}

// Index of a "counter_<i>.cfg" style entry for sorting; entries without one go last.
long long entry_index(const std::string& e) {
  // The digits right after the last underscore count: "counter_12.cfg" gives 12, "counter_x.cfg"
  // gives -1.
  size_t us = e.rfind('_');
  if (us == std::string::npos) return -1;
  size_t i = us + 1, j = i;
  while (j < e.size() && std::isdigit(static_cast<unsigned char>(e[j]))) ++j;
  // More than 15 digits counts as no index, which keeps `stoll` within range.
  if (j == i || j - i > 15) return -1;
  return std::stoll(e.substr(i, j - i));
}

std::vector<std::string> matching_entries(const std::string& folder, const std::string& word) {
  std::vector<std::string> out;
  for (const std::string& e : engine::list_files(folder))
    if (e.find(word) != std::string::npos) out.push_back(e);
  // counter_2 before counter_10, so the child order survives a load and a save.
  std::stable_sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    long long ia = entry_index(a), ib = entry_index(b);
    if ((ia < 0) != (ib < 0)) return ia >= 0;
    if (ia != ib) return ia < ib;
    // Entries with equal indexes, such as counter_02.cfg and counter_2.cfg, fall back to text
    // order, so the result does not depend on the order of the folder listing.
    return a < b;
  });
  return out;
}

// Reads one counter or timer file into `node` and names it. False when unreadable.
bool read_owner_file(engine::Node& node, KeySet set, const std::string& path,
                     const std::string& entry) {
  ConfigFile cfg;
  if (!cfg.load(path)) return false;
  std::string where = entry;
  for (const std::string& key : cfg.section_keys(kSettings)) {
    Value v = cfg.get_value(kSettings, key);
    if (key == "update_labels") {
      // Names wait until the objects exist; the list itself only ever holds objects.
      keep_stored_names(node, v);
      continue;
    }
    assign_key(node, set, where, key, v);
  }
  // The node is named after the loop because the saved id is itself one of the keys read there. An
  // unusable id costs only the name: it is logged, and the file still counts as read.
  const Value* saved = saved_id_field(&node);
  Value id = saved ? *saved : Value();
  if (id.is_string() && engine::is_safe_name(id.as_string()))
    node.set_name(id.as_string());
  else if (!id.is_nil())
    engine::log_line(where + ": saved id '" + id.as_string() + "' is not a usable name");
  return true;
}

template <class T>
size_t load_owners(engine::Node* parent, const std::string& folder, const std::string& word,
                   const char* tmpl, KeySet set) {
  if (!parent) return 0;
  size_t added = 0;
  for (const std::string& e : matching_entries(folder, word)) {
    engine::Node* made = instance_data_scene(tmpl);
    T* node = dynamic_cast<T*>(made);
    // A template that cannot be made or is of another class gives way to a plain `T`, so the
    // stored settings still find an owner.
    if (!node) {
      if (made) {
        engine::log_line(std::string("map: template ") + tmpl + " is not a " +
                         T::static_class().name());
        made->free_now();
      }
      node = new T();  // the class alone still makes a working one
    }
    if (!read_owner_file(*node, set, folder_file(folder, e), e)) {
      // The node has no parent yet, so freeing it here leaves no half-read owner in the scene; the
      // remaining files still load.
      node->free_now();
      continue;
    }
    check_update_records(*node, folder_file(folder, e));
    parent->add_child(node);
    ++added;
  }
  return added;
}

// Category records and items that do not have the saved form [[id, name], [[names...]...]].
size_t misshapen_categories(const Value& cats) {
  // [[3, "Rocks"], [["a", "b"], ["c"]]] adds nothing, and [[3, "Rocks"], [["a", 7]]] adds 1 for
  // the item holding a number. A record with a bad head adds 1 and its items are not looked at. An
  // empty item list passes.
  size_t bad = 0;
  for (const Value& rec : cats.items()) {
    const Value& head = rec[0];
    bool ok = rec.is_array() && rec.size() == 2 && head.is_array() && head.size() == 2 &&
              head[0].is_int() && head[1].is_string() && rec[1].is_array();
    if (!ok) {
      ++bad;
      continue;
    }
    for (const Value& item : rec[1].items()) {
      bool names = item.is_array();
      for (const Value& n : item.items()) names = names && n.is_string();
      if (!names) ++bad;
    }
  }
  return bad;
}

}  // namespace

// ---- stored names ---------------------------------------------------------------------------

void keep_stored_names(engine::Object& owner, const Value& names) {
  // Entries that are not text are dropped here. When none are left, the earlier stored list is
  // removed too, so old names cannot come back at the next link or save.
  Array kept;
  for (const Value& n : names.items())
    if (n.is_string()) kept.push_back(n);
  if (kept.empty())
    owner.remove_meta(kUnlinkedMeta);
  else
    owner.set_meta(kUnlinkedMeta, Value(std::move(kept)));
}

void link_stored_names(engine::Object& owner, const Value& list,
                       const std::function<engine::Node*(const std::string&)>& find) {
  Value stored = owner.get_meta(kUnlinkedMeta);
  if (!stored.is_array() || !list.is_array()) return;
  Array names = stored.items();
  // Inserting through this reference changes the caller's own list, although it comes in as const.
  Array& live = *list.as_array();
  size_t linked = 0;
  bool left = false;
  // Nil marks a name already linked, so later passes keep the order. With stored ["A", "B", "C"],
  // an empty list and no B yet, A goes to 0 and C to 1, leaving [nil, "B", nil]. Once B exists,
  // the next pass counts the first nil, inserts B at 1 and gets A, B, C; nothing is left, so the
  // stored list is removed.
  for (Value& v : names) {
    if (v.is_nil()) {
      ++linked;
      continue;
    }
    engine::Node* n = v.is_string() ? find(v.as_string()) : nullptr;
    if (!n) {
      left = true;
      continue;
    }
    // The list may have become shorter since the last pass; the clamp then inserts at its end.
    live.insert(live.begin() + static_cast<std::ptrdiff_t>(std::min(linked, live.size())),
                Value(n));
    v = Value();
    ++linked;
  }
  if (left)
    owner.set_meta(kUnlinkedMeta, Value(std::move(names)));
  else
    owner.remove_meta(kUnlinkedMeta);
}

// Undoes `link_stored_names` for saving: a nil slot takes the name of the next live object, a text
// is written as it stands. Stored [nil, "B", nil] with live A and C gives "A", "B", "C", so a name
// that never found its object survives the save. Live objects beyond the slots follow at the end.
Value stored_names(const engine::Object& owner, const Value& list) {
  Array out;
  const Array& live = list.items();
  size_t next = 0;
  auto take_live = [&] {
    Value n = name_of(live[next++]);
    if (n.is_string()) out.push_back(n);
  };
  for (const Value& v : owner.get_meta(kUnlinkedMeta).items()) {
    if (!v.is_nil())
      out.push_back(v);
    else if (next < live.size())
      take_live();
  }
  while (next < live.size()) take_live();
  return out;
}

void set_val_section_key(ConfigFile& file, const std::string& section, const std::string& key,
                         const Value& value, const Value& def) {
  // A value equal to `def` leaves the key out, so whoever reads the file must start from the same
  // default: a timer called "New Timer" gets no `timer_name` line.
  if (value == def) return;
  file.set_value(section, key, value);
}

// The nesting is events, then entries: [[], [[]]] holds no attribute, while one filled entry under
// one event is enough for true.
bool record_has_attribute(const Value& update_atbs) {
  for (const Value& event : update_atbs.items())
    for (const Value& entry : event.items())
      if (entry.is_array() && entry.size() > 0) return true;
  return false;
}

void write_update_record(ConfigFile& file, const std::string& section, const engine::Object& owner,
                         const Value& zero_rates) {
  // Without an attribute none of the four keys is written, even when `update_objs` or
  // `update_values` hold something.
  if (!record_has_attribute(owner.get("update_atbs"))) return;
  set_val_section_key(file, section, "update_objs", names_in(owner.get("update_objs")));
  set_val_section_key(file, section, "update_atbs", owner.get("update_atbs"));
  set_val_section_key(file, section, "update_values", names_in(owner.get("update_values")));
  set_val_section_key(file, section, "exe_rate", owner.get("exe_rate"), zero_rates);
}

// ---- map names ------------------------------------------------------------------------------

std::string choose_map_name(const std::string& folder_id, std::string* name_field) {
  if (folder_id == "-1") return "Autosave";
  if (name_field && !name_field->empty()) return *name_field;
  // An empty field is filled with the translated text for the player, while the name returned for
  // the file is the fixed "New Track".
  if (name_field) *name_field = engine::tr("KEY541");
  return "New Track";
}

ConfigFile build_map_config(const SceneRoot& root, const std::string& folder_id,
                            const MapSaveOptions& options) {
  ConfigFile f;
  set_val_section_key(f, kSettings, "version", options.version);
  set_val_section_key(f, kSettings, "map_name", choose_map_name(folder_id, options.name_field));
  if (auto* cam = dynamic_cast<const engine::Camera*>(root.cam)) {
    set_val_section_key(f, kSettings, "cam_pos", cam->position());
    set_val_section_key(f, kSettings, "cam_zoom", cam->zoom());
  }
  if (auto* follow = dynamic_cast<const engine::Camera*>(root.camfollow)) {
    Array lim;
    // The order left, right, top, bottom is the file format; `read_map_config` assigns by position
    // and must keep the same one. Limits are stored as whole numbers, 1079.6 as 1080.
    for (double l :
         {follow->limit_left, follow->limit_right, follow->limit_top, follow->limit_bottom})
      lim.push_back(static_cast<int64_t>(std::llround(l)));
    set_val_section_key(f, kSettings, "camfol_limits", Value(lim));
  }
  set_val_section_key(f, kSettings, "start_pos", root.start_pos);
  set_val_section_key(f, kSettings, "num_marbles", root.num_marbles);
  set_val_section_key(f, kSettings, "obj_id_count", root.obj_id_count);
  set_val_section_key(f, kSettings, "counter_id_count", root.counter_id_count);
  set_val_section_key(f, kSettings, "timer_id_count", root.timer_id_count);
  set_val_section_key(f, kSettings, "ctgry_id_count", root.ctgry_id_count);
  set_val_section_key(f, kSettings, "objs_group_id", root.objs_group_id);
  set_val_section_key(f, kSettings, "edit_layer", options.edit_layer);
  Array sel;
  for (engine::Node* n : nodes_in(root.current_sel_objs)) sel.push_back(settings_node(n)->name());
  if (!sel.empty()) set_val_section_key(f, kSettings, "sel_objs_ids", Value(sel));
  if (root.categories.size() > 0)
    set_val_section_key(f, kSettings, "categories", names_in(root.categories));
  return f;
}

// ---- counters and timers --------------------------------------------------------------------

ConfigFile build_counter_config(const TrackCounter& c) {
  ConfigFile f;
  // The node's name is the saved id, and `read_owner_file` turns it back into the name on loading,
  // so references by name still find the owner.
  set_val_section_key(f, kSettings, "saved_id", c.name());
  set_val_section_key(f, kSettings, "counter_name", c.counter_name, "New Counter");
  set_val_section_key(f, kSettings, "value", c.value);
  set_val_section_key(f, kSettings, "on_value", c.on_value);
  write_update_record(f, kSettings, c, Value::array({0}));
  // Includes label names that have not found their object, so saving before everything is linked
  // does not lose them.
  Value labels = stored_names(c, c.update_labels);
  if (labels.size() > 0) f.set_value(kSettings, "update_labels", labels);
  return f;
}

ConfigFile build_timer_config(const TrackTimer& t) {
  ConfigFile f;
  set_val_section_key(f, kSettings, "saved_id", t.name());
  set_val_section_key(f, kSettings, "timer_name", t.timer_name, "New Timer");
  set_val_section_key(f, kSettings, "waittime", t.waittime);
  set_val_section_key(f, kSettings, "astart", t.astart, false);
  set_val_section_key(f, kSettings, "restart", t.restart(), false);
  write_update_record(f, kSettings, t, Value::array({0}));
  Value labels = stored_names(t, t.update_labels);
  if (labels.size() > 0) f.set_value(kSettings, "update_labels", labels);
  return f;
}

bool save_map_config_file(const SceneRoot& root, const std::string& folder,
                          const std::string& folder_id, const MapSaveOptions& options) {
  return save_cfg(build_map_config(root, folder_id, options), folder_file(folder, "map.cfg"));
}

bool save_counter_config_file(const SceneRoot& root, const std::string& folder) {
  if (!root.counters) return true;
  // `save_cfg` stands before `&& ok`, so after a failure the remaining counters are still written
  // and the result stays false. `i` grows only for `TrackCounter` children, which numbers the
  // files 0, 1, 2 without gaps in child order, the order `matching_entries` restores.
  bool ok = true;
  size_t i = 0;
  for (engine::Node* n : root.counters->children())
    if (auto* c = dynamic_cast<TrackCounter*>(n))
      ok = save_cfg(build_counter_config(*c),
                    folder_file(folder, "counter_" + std::to_string(i++) + ".cfg")) &&
           ok;
  return ok;
}

bool save_timer_config_file(const SceneRoot& root, const std::string& folder) {
  if (!root.timers) return true;
  bool ok = true;
  // Timers are numbered on their own, again by the children that really are timers.
  size_t i = 0;
  for (engine::Node* n : root.timers->children())
    if (auto* t = dynamic_cast<TrackTimer*>(n))
      ok = save_cfg(build_timer_config(*t),
                    folder_file(folder, "timer_" + std::to_string(i++) + ".cfg")) &&
           ok;
  return ok;
}

// ---- reading --------------------------------------------------------------------------------

MapConfigRead read_map_config(SceneRoot& root, const std::string& folder) {
  MapConfigRead out;
  std::vector<std::string> entries = engine::list_entries(folder);
  // The listing is searched for the exact name, so "Map.cfg" does not count even where the file
  // system ignores case. `found` stays false here and when the file cannot be read.
  if (std::find(entries.begin(), entries.end(), "map.cfg") == entries.end()) return out;
  ConfigFile cfg;
  if (!cfg.load(folder_file(folder, "map.cfg"))) return out;
  out.found = true;
  const std::string where = "map.cfg";
  for (const std::string& key : cfg.section_keys(kSettings)) {
    Value v = cfg.get_value(kSettings, key);
    if (key == "cam_pos") {
      if (!v.is_vec2() || !all_finite(v))
        engine::log_line(where + ": cam_pos is not a finite 2D vector, ignored");
      else if (auto* cam = dynamic_cast<engine::Camera*>(root.cam))
        cam->set_position(v.as_vec2());
    } else if (key == "cam_zoom") {
      // Both axes must be above zero, so (0, 1) is refused and the camera keeps the zoom it had.
      if (!v.is_vec2() || !all_finite(v) || !(v.as_vec2().x > 0) || !(v.as_vec2().y > 0))
        engine::log_line(where + ": cam_zoom is not a positive 2D vector, ignored");
      else if (auto* cam = dynamic_cast<engine::Camera*>(root.cam))
        cam->set_zoom(v.as_vec2());
    } else if (key == "camfol_limits") {
      bool ok = v.is_array() && v.size() == 4 && all_finite(v);
      for (const Value& e : v.items()) ok = ok && e.is_number();
      if (!ok) {
        engine::log_line(where + ": camfol_limits is not a list of 4 numbers, ignored");
      } else if (auto* follow = dynamic_cast<engine::Camera*>(root.camfollow)) {
        // Position decides the meaning: [0, 1080, 0, 1920] sets left 0, right 1080, top 0 and
        // bottom 1920.
        double* limits[] = {&follow->limit_left, &follow->limit_right, &follow->limit_top,
                            &follow->limit_bottom};
        for (size_t i = 0; i < 4; ++i) *limits[i] = v[i].as_real();
      }
    } else if (key == "sel_objs_ids") {
      // Handed back as read: the objects it names are loaded after map.cfg, so the selection
      // cannot be resolved yet.
      out.sel_objs_ids = v;
    } else if (key == "map_name") {
      out.map_name = v;
    } else if (key == "edit_layer") {
      // Anything but a whole number from 1 to 10 is passed over without a log line, and
      // `out.edit_layer` keeps its initial value.
      if (v.is_int() && v.as_int() >= 1 && v.as_int() <= 10) out.edit_layer = v;
    } else if (key == "categories") {
      if (!v.is_array()) {
        engine::log_line(where + ": categories is not a list of category records, ignored");
        continue;
      }
      // Kept as read so a save writes them again; the loader links only well-formed items.
      if (size_t bad = misshapen_categories(v))
        engine::log_line(
            where + ": categories has " + std::to_string(bad) +
            " records or items not of the form [[id, name], [[names]]]; kept unlinked");
      // Reached with misshapen records too: the count above only feeds the log line and holds
      // nothing back.
      assign_key(root, KeySet::Root, where, key, v);
    } else if (key == "version") {
      // No reader depends on the file version.
    } else {
      assign_key(root, KeySet::Root, where, key, v);
    }
  }
  return out;
}

// Returns how many counters were added, leaving out unreadable files; a root without a `counters`
// node gives 0.
size_t load_counters(SceneRoot& root, const std::string& folder) {
  return load_owners<TrackCounter>(root.counters, folder, "counter", kCounterTemplate,
                                   KeySet::Counter);
}

size_t load_timers(SceneRoot& root, const std::string& folder) {
  // "timer" is matched anywhere in a file name, so other files in the map folder must not contain
  // that word.
  return load_owners<TrackTimer>(root.timers, folder, "timer", kTimerTemplate, KeySet::Timer);
}

}  // namespace game
