// Event dispatch: the rate roll, target resolution, and the walk over an event's entries.
#include "engine/core/log.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_base.h"
#include "runtime/obj/placed_object.h"
#include "runtime/scene_root.h"
#include "runtime/track_counter.h"
#include "runtime/track_timer.h"
#include "runtime/update_entry.h"

namespace game {

namespace {

struct Record {
  const engine::Value* objs = nullptr;
  const engine::Value* atbs = nullptr;
  const engine::Value* values = nullptr;
  const engine::Value* rate = nullptr;
};

Record record_of(engine::Node* owner) {
  if (auto* o = dynamic_cast<PlacedObject*>(owner))
    return {&o->update_objs, &o->update_atbs, &o->update_values, &o->exe_rate};
  if (auto* c = dynamic_cast<TrackCounter*>(owner))
    return {&c->update_objs, &c->update_atbs, &c->update_values, &c->exe_rate};
  if (auto* t = dynamic_cast<TrackTimer*>(owner))
    return {&t->update_objs, &t->update_atbs, &t->update_values, &t->exe_rate};
  return {};
}

// A path object stands for its rider.
engine::Node* rider_of(engine::Node* n) {
  if (auto* p = dynamic_cast<PathObject*>(n)) return p->rider();
  return n;
}

}  // namespace

UpdateTarget UpdateInterpreter::resolve_target(const std::string& id, engine::Node* owner,
                                               engine::Node* body) const {
  UpdateTarget t;
  engine::Node* n = nullptr;
  if (id == "Self") {
    n = owner;
  } else if (id == "Collider") {
    n = body;
  } else if (size_t at = id.find("counter_"); at != std::string::npos) {
    std::string name = id;
    name.erase(at, 8);
    n = root_.counters && !name.empty() ? root_.counters->find_child(name) : nullptr;
  } else if (size_t at2 = id.find("timer_"); at2 != std::string::npos) {
    std::string name = id;
    name.erase(at2, 6);
    n = root_.timers && !name.empty() ? root_.timers->find_child(name) : nullptr;
  } else if (id == "Map") {
    t.kind = UpdateTarget::Map;
    return t;
  } else if (id == "Category") {
    t.kind = UpdateTarget::Category;
    return t;
  } else {
    n = root_.find_object(id);
  }
  n = rider_of(n);
  if (n) {
    t.kind = UpdateTarget::NodeTarget;
    t.node = n;
  }
  return t;
}

void UpdateInterpreter::check_update_on_event(int event, engine::Node* owner, engine::Node* body) {
  if (!root_.playing() || !owner || event < 0) return;
  Record r = record_of(owner);
  if (!r.objs) return;
  const size_t e = static_cast<size_t>(event);
  int64_t rate = (*r.rate)[e].as_int(0);
  if (rate < 100) {
    double draw = root_.rng.randf_range(0, 100);
    // A rate of 0 is off: not even a draw of exactly 0 runs it.
    if (rate <= 0 || draw > static_cast<double>(rate)) return;
  }
  // The entry lists are shared with the owner; an entry may edit the owner's record (the
  // controller switches lines off this way), so walk what the event held when it fired.
  const engine::Array objs = (*r.objs)[e].items();
  const engine::Value atbs = (*r.atbs)[e];
  const engine::Value values = (*r.values)[e];
  if (objs.empty()) return;
  engine::ObjectId owner_id = owner->id();
  engine::ObjectId body_id = body ? body->id() : engine::ObjectId{};
  for (size_t k = 0; k < objs.size(); ++k) {
    // An earlier entry may have freed the owner or the body (a kill, a deletion).
    engine::Node* o = engine::Object::get<engine::Node>(owner_id);
    if (!o) return;
    engine::Node* b = body ? engine::Object::get<engine::Node>(body_id) : nullptr;
    UpdateTarget t = resolve_target(objs[k].as_string(), o, b);
    if (t.kind == UpdateTarget::None) continue;
    update_atbs_on_event(atbs, values, k, t, o, b);
  }
}

void UpdateInterpreter::update_atbs_on_event(const engine::Value& atbs, const engine::Value& values,
                                             size_t k, const UpdateTarget& target,
                                             engine::Node* owner, engine::Node* body) {
  Entry e{atbs[k], values[k]};
  if (!e.names.is_array()) return;
  switch (target.kind) {
    case UpdateTarget::NodeTarget:
      apply_node_groups(e, target.node, owner, body);
      break;
    case UpdateTarget::Map:
      apply_map_groups(e, owner, body);
      break;
    case UpdateTarget::Category:
      apply_category_entry(e, owner, body);
      break;
    case UpdateTarget::None:
      break;
  }
}

}  // namespace game
