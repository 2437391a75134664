// Event dispatch: the rate roll, target resolution, and the walk over an event's entries.
#include "engine/core/log.h"
#include "runtime/obj/path_object.h"
#include "runtime/scene_root.h"
#include "runtime/update_interpreter.h"

namespace game {

namespace {

// The child of `container` named `t.name`, by the node the last search found while it is
// still that child under that name.
engine::Node* child_named(engine::Node* container, const CompiledTarget& t) {
  if (!container) return nullptr;
  if (engine::Object::is_valid(t.found))
    if (engine::Node* n = t.found_node; n->parent() == container && n->name() == t.name) return n;
  engine::Node* n = container->find_child(t.name);
  t.found = n ? n->id() : engine::ObjectId{};
  t.found_node = n;
  return n;
}

}  // namespace

UpdateTarget UpdateInterpreter::resolve(const CompiledTarget& c, engine::Node* owner,
                                        engine::Node* body) const {
  UpdateTarget t;
  engine::Node* n = nullptr;
  switch (c.kind) {
    case CompiledTarget::Nothing:
      return t;
    case CompiledTarget::Self:
      n = owner;
      break;
    case CompiledTarget::Collider:
      n = body;
      break;
    case CompiledTarget::Counter:
      n = child_named(root_.counters, c);
      break;
    case CompiledTarget::Timer:
      n = child_named(root_.timers, c);
      break;
    case CompiledTarget::Object:
      // `Objects` first, then `HUD`: only a node found in the first place is remembered.
      n = child_named(root_.objects, c);
      if (!n && root_.hud) n = root_.hud->find_child(c.name);
      break;
    case CompiledTarget::Map:
      t.kind = UpdateTarget::Map;
      return t;
    case CompiledTarget::Category:
      t.kind = UpdateTarget::Category;
      return t;
  }
  n = stand_in(n);
  if (n) {
    t.kind = UpdateTarget::NodeTarget;
    t.node = n;
  }
  return t;
}

UpdateTarget UpdateInterpreter::resolve_target(const std::string& id, engine::Node* owner,
                                               engine::Node* body) const {
  return resolve(compile_target(engine::Value(id)), owner, body);
}

void UpdateInterpreter::check_update_on_event(Event event, engine::Node* owner,
                                              engine::Node* body) {
  if (!root_.playing() || !owner) return;
  const UpdateRecord* r = update_record_of(owner);
  if (!r) return;
  int64_t rate = r->rate(event);
  if (rate < 100) {
    double draw = root_.rng.randf_range(0, 100);
    // A rate of 0 is off: not even a draw of exactly 0 runs it.
    if (rate <= 0 || draw > static_cast<double>(rate)) return;
  }
  // An entry may set the owner's record anew (the controller switches lines off this way):
  // the walk keeps the compiled event it started with.
  std::shared_ptr<const CompiledEvent> ev = r->compiled(event);
  if (!ev || ev->entries.empty()) return;
  engine::ObjectId owner_id = owner->id();
  engine::ObjectId body_id = body ? body->id() : engine::ObjectId{};
  for (const CompiledEntry& entry : ev->entries) {
    // An earlier entry may have freed the owner or the body (a kill, a deletion).
    if (!engine::Object::is_valid(owner_id)) return;
    engine::Node* b = body && engine::Object::is_valid(body_id) ? body : nullptr;
    UpdateTarget t = resolve(entry.target, owner, b);
    if (t.kind == UpdateTarget::None) continue;
    apply_entry(entry, t, owner, b);
  }
}

void UpdateInterpreter::apply_entry(const Entry& e, const UpdateTarget& target, engine::Node* owner,
                                    engine::Node* body) {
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
