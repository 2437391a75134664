/*
 * Builds and finds result rows, reading a marble's name and colour from its nodes as they stand at
 * the call.
 */
#include "race/records.h"

#include "engine/ui/rich_text.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/trail.h"

namespace game::records {

PlacedObject* marble_of(const engine::Value& entry) {
  // An empty array is not indexed; an object of another type gives null.
  const engine::Value& v = entry.is_array() && entry.size() > 0 ? entry[0] : entry;
  return dynamic_cast<PlacedObject*>(v.as_object());
}

std::string marble_name(const PlacedObject& b) {
  if (ObjLabel* l = b.obj_label()) return l->label_text;
  return b.obj_name;
}

engine::Color marble_colour(const PlacedObject& b) {
  if (Trail* t = b.trail_node(); t && t->colors.size() > 0) {
    engine::Color c{1, 1, 1, 1};
    // Only the first colour is tried; if it does not parse, the tint decides.
    if (engine::parse_hex_color(t->colors[0].as_string(), c)) return c;
  }
  if (engine::Drawable* s = b.sprite()) return s->modulate();
  return {1, 1, 1, 1};
}

engine::Value record(engine::Color colour, const std::string& name, engine::Value time,
                     engine::Value id) {
  return engine::Value(
      engine::Array{engine::Value(colour), engine::Value(name), std::move(time), std::move(id)});
}

engine::Value* record_of(engine::Array& list, const engine::Value& id) {
  // The first match wins, and the pointer aims into the list, so adding or erasing rows can
  // invalidate it.
  for (engine::Value& r : list)
    if (r.size() > 3 && r[3] == id) return &r;
  return nullptr;
}

}  // namespace game::records
