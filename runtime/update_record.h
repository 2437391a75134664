#pragma once
// The one gate for update records read from files (scene files, settings files, spawned
// copies): an owner's four record members (`update_objs`, `update_atbs`, `update_values`,
// `exe_rate`) must describe its events together, or the interpreter and the spawner would
// index past them.
#include <string>

#include "engine/core/node.h"

namespace game {

// Whether the four members form a record of `events` events: one list per event in each of
// the three lists, a whole-number rate from 0 to 100 per event, and per event one entry per
// target, each entry a list of attribute names with a parallel list of values.
bool update_record_ok(const engine::Value& objs, const engine::Value& atbs,
                      const engine::Value& values, const engine::Value& rate, size_t events,
                      std::string* why = nullptr);

// Checks every record owner in the subtree of `top` (placed objects, counters, timers); a bad
// record becomes the owner's empty record, with one log line naming `where`. False when one
// was replaced.
bool check_update_records(engine::Node& top, const std::string& where);

}  // namespace game
