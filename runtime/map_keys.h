#pragma once
// The gate between map files and the objects they fill: a key read from a file reaches a
// member only when it is one of the keys that file section may carry, its value has the
// member's type and lies in the member's range. Anything else is refused with one log line
// and the member keeps its value, so a damaged or hostile file cannot switch a flag such as
// `test` or hand physics a zoom of 0.
#include <string>

#include "engine/core/object.h"

namespace game {

// The sections of the map files, each with its own list of keys.
enum class KeySet {
  Root,      // map.cfg `Settings` members of the scene root
  Counter,   // counter_<i>.cfg
  Timer,     // timer_<i>.cfg
  Object,    // obj_<name>.cfg `Settings`, members of the placed object or axle
  Path,      // `PSettings`
  Trail,     // `TSettings`
  Label,     // `LSettings` (without `label_color`, which goes to the label's tint)
  Teleport,  // `TPSettings`
  PriceTag,  // `ISettings`
  Tween,     // the sections named after tween children
};

// Whether `key` belongs to `set` and `v` passes its range check (no type check).
bool key_allowed(KeySet set, const std::string& key, const engine::Value& v, std::string* why);

// Checks, then assigns; false (and one log line naming `where`) when refused.
bool assign_key(engine::Object& target, KeySet set, const std::string& where,
                const std::string& key, const engine::Value& v);

// Every number inside `v` (nested arrays too) is finite.
bool all_finite(const engine::Value& v);

}  // namespace game
