#pragma once
// Registration helpers shared by the object classes.
#include <string>

#include "engine/core/object.h"

namespace game {

// Marks an already registered property as not saved with scenes nor copied by duplicate
// (runtime links and pending state).
inline void transient(engine::ClassInfo& c, const std::string& name) {
  const engine::PropertyInfo* p = c.find_property(name);
  if (!p) return;
  engine::PropertyInfo q = *p;
  q.stored = false;
  c.add_property(std::move(q));
}

// An update record of `events` events: `events` empty lists.
engine::Value empty_record(int events);

}  // namespace game
