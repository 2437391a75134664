#pragma once
// The settings file's parts that its two files share: list entries, the marble buttons by
// kind, what the reading of the file leaves for the restore's later steps, and the rules that
// need no scene (kept apart so they can be checked alone).
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/value.h"

namespace engine {
class Node;
class Slider;
}  // namespace engine

namespace game {

class Functions;
class MapEditor;

// The track lists the start-up restore hands to the tracks page, from the stored owned
// built-in tracks in the list (`owned_in`) and outside it (`owned_out`) and the stored track
// list: with no owned track at all every built-in track is owned and listed; with no stored
// list the owned tracks are the list (the outside ones when none is inside, which then stand
// inside).
struct TrackLists {
  engine::Array list, owned_in, owned_out;
};
TrackLists restored_track_lists(engine::Array owned_in, engine::Array owned_out,
                                engine::Array stored_list, int64_t builtin_count);

namespace settings {

// A list entry is a one-element list holding a node, or the node itself.
engine::Node* node_of(const engine::Value& item);
// The name an entry is stored under: its node's name, or a text entry as it stands; empty for
// an empty place or a freed node.
std::string name_of(const engine::Value& item);
engine::Value item_of(engine::Node* n);
bool holds(const engine::Value::ArrayRef& list, const engine::Node* n);
// A stored value as a log line shows it: texts in quotes, so "7" and 7 tell apart.
std::string shown(const engine::Value& v);
engine::Node* find_named(engine::Node* under, const std::string& name, int depth = 0);
// A slider under `HUD2` by "Panel/path" (the last part also anywhere under the panel).
engine::Slider* slider_of(const Functions& f, const char* path);
// The object of that name in a slot pair (owned, for sale) of the shop.
engine::Node* pair_item(MapEditor& r, int owned, int sale, const std::string& id);

// The marble buttons of the menu map by kind, as its slots hold them before the restore moves
// anything.
struct MarbleButtons {
  std::map<std::string, engine::Node*> colour, country, emoji;
  engine::Node* find(const std::string& id) const {
    for (const auto* kind : {&colour, &country, &emoji})
      if (auto at = kind->find(id); at != kind->end()) return at->second;
    return nullptr;
  }
};

MarbleButtons marble_buttons(MapEditor& r);

// What the reading step leaves for the steps after it.
struct Restored {
  std::map<std::string, engine::Array> lists;  // list keys, their valid ids
  std::map<std::string, std::string> ids;      // single-id keys, valid ids only
  bool listed(const std::string& key) const { return lists.count(key) > 0; }
  const engine::Array& list(const std::string& key) const {
    static const engine::Array none;
    auto at = lists.find(key);
    return at == lists.end() ? none : at->second;
  }
  std::string id(const std::string& key, const std::string& fallback) const {
    auto at = ids.find(key);
    return at == ids.end() ? fallback : at->second;
  }
};

// Step 2 of the restore: the keys in file order. False when the file is missing, unreadable
// (then set aside) or outdated: nothing is restored.
bool read_settings(Functions& f, MapEditor& r, const MarbleButtons& buttons, Restored& out,
                   bool& language_stored);

}  // namespace settings
}  // namespace game
