#pragma once
// One update entry as the interpreter reads it: attribute names with their values. Groups
// find their companions by name wherever they stand.
#include <string>

#include "engine/core/value.h"
#include "runtime/update_interpreter.h"

namespace game {

struct UpdateInterpreter::Entry {
  engine::Value names;   // attribute names
  engine::Value values;  // parallel values

  // Index of the first occurrence of `name`, or -1.
  int find(const std::string& name) const {
    const engine::Array& n = names.items();
    for (size_t i = 0; i < n.size(); ++i)
      if (n[i].is_string() && n[i].as_string() == name) return static_cast<int>(i);
    return -1;
  }
  bool has(const std::string& name) const { return find(name) >= 0; }
  // The companion's value; nil when it is missing.
  engine::Value get(const std::string& name) const {
    int i = find(name);
    return i < 0 ? engine::Value() : values[static_cast<size_t>(i)];
  }
  // Companions that older records may lack count as false or empty.
  bool flag(const std::string& name) const { return get(name).as_bool(false); }
  // Whether every listed companion is present (a group missing one is treated as absent).
  bool has_all(std::initializer_list<const char*> list) const {
    for (const char* n : list)
      if (!has(n)) return false;
    return true;
  }
};

}  // namespace game
