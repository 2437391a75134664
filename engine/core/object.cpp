// Objects by name: class info and the registry, the table of generation-checked ids,
// properties and methods, and signals.
#include "engine/core/object.h"

#include <cmath>
#include <deque>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"

namespace engine {

// ---- class info -------------------------------------------------------------------------

bool ClassInfo::is_a(const std::string& class_name) const {
  // The walk starts at the class itself, so a class counts as its own kind, and ends at the root,
  // whose parent is null.
  for (const ClassInfo* c = this; c; c = c->parent_)
    if (c->name_ == class_name) return true;
  return false;
}

// Registering a name again replaces the property but keeps its first place in the order, so the
// name is looked up before the map entry is made.
void ClassInfo::add_property(PropertyInfo p) {
  if (!props_.count(p.name)) prop_order_.push_back(p.name);
  props_[p.name] = std::move(p);
}

void ClassInfo::add_method(std::string name, std::function<Value(Object&, const Args&)> fn) {
  // The name is copied into the record, not moved, because it is still needed as the map key.
  MethodInfo m{name, std::move(fn)};
  methods_[name] = std::move(m);
}

// The nearest class wins, so a derived class hides a base property of the same name. The pointer
// leads into the class's own map and stays good as more properties are added, since map nodes do
// not move.
const PropertyInfo* ClassInfo::find_property(const std::string& name) const {
  for (const ClassInfo* c = this; c; c = c->parent_) {
    auto it = c->props_.find(name);
    if (it != c->props_.end()) return &it->second;
  }
  return nullptr;
}

const MethodInfo* ClassInfo::find_method(const std::string& name) const {
  for (const ClassInfo* c = this; c; c = c->parent_) {
    auto it = c->methods_.find(name);
    if (it != c->methods_.end()) return &it->second;
  }
  return nullptr;
}

bool ClassInfo::has_signal(const std::string& name) const {
  for (const ClassInfo* c = this; c; c = c->parent_)
    for (const auto& s : c->signals_)
      if (s == name) return true;
  return false;
}

// Starts from the parent's list, then puts each own property in the place of an inherited one with
// the same name, or at the end. With a base holding a, b and a class holding b, c, the result is
// a, the class's b, c.
std::vector<const PropertyInfo*> ClassInfo::properties() const {
  std::vector<const PropertyInfo*> out;
  if (parent_) out = parent_->properties();
  for (const auto& n : prop_order_) {
    const PropertyInfo* p = &props_.at(n);
    bool replaced = false;
    for (auto& q : out)
      if (q->name == n) {
        q = p;
        replaced = true;
      }
    if (!replaced) out.push_back(p);
  }
  return out;
}

// ---- class registry ---------------------------------------------------------------------

namespace {
struct RegistryEntry {
  ClassRegistry::Factory factory;
  const ClassInfo* info;
};
// Process-wide: classes register at static initialisation, before any tree exists.
std::unordered_map<std::string, RegistryEntry>& registry() {
  static std::unordered_map<std::string, RegistryEntry> r;
  return r;
}
}  // namespace

// A later registration under the same name replaces the earlier one.
void ClassRegistry::add(const std::string& name, Factory f, const ClassInfo* info) {
  registry()[name] = {std::move(f), info};
}
Object* ClassRegistry::create(const std::string& name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second.factory();
}
const ClassInfo* ClassRegistry::info(const std::string& name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second.info;
}
bool ClassRegistry::has(const std::string& name) { return registry().count(name) > 0; }

// ---- object table -----------------------------------------------------------------------
// Slots are reused with a bumped generation, so an old id never resolves to a new object.

namespace {
struct Slot {
  Object* obj = nullptr;
  // Starts at 1 while a default id holds 0, and goes up each time the slot is freed.
  uint32_t generation = 1;
};
struct ObjectTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: it is the null id
  std::vector<uint32_t> free_slots;
  size_t live = 0;
};
// Process-wide: ids held by signals and deferred calls resolve across trees and outlive them.
ObjectTable& table() {
  static ObjectTable* t = new ObjectTable();  // outlives static destructors
  return *t;
}

#ifndef NDEBUG
// Debug builds name what was never freed, once, at exit.
struct LeakReport {
  ~LeakReport() {
    if (table().live > 0) log_line("objects still alive at exit: " + std::to_string(table().live));
  }
} g_leak_report;
#endif
}  // namespace

ClassInfo& Object::static_class() {
  static ClassInfo* ci = new ClassInfo("Object", nullptr);
  return *ci;
}

// Takes the most recently freed slot, or grows the table if none is free. The generation is read
// as the last destructor left it, so the new id differs from the ids of earlier objects in that
// slot.
Object::Object() {
  auto& t = table();
  uint32_t slot;
  if (!t.free_slots.empty()) {
    slot = t.free_slots.back();
    t.free_slots.pop_back();
  } else {
    slot = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  t.slots[slot].obj = this;
  id_ = {slot, t.slots[slot].generation};
  ++t.live;
}

// Runs after the destructors of derived classes, so the id still resolves while those work.
// Bumping the generation retires it: after slot 3 at generation 1 is freed, the next object there
// gets {3, 2} and {3, 1} finds nothing.
Object::~Object() {
  auto& t = table();
  Slot& s = t.slots[id_.slot];
  s.obj = nullptr;
  ++s.generation;
  t.free_slots.push_back(id_.slot);
  --t.live;
}

// The range check comes before the slot is read, so an id with a slot the table never had gives
// null too.
Object* Object::from_id(ObjectId id) {
  auto& t = table();
  if (id.slot == 0 || id.slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.slot];
  return s.generation == id.generation ? s.obj : nullptr;
}

size_t Object::live_count() { return table().live; }

// ---- properties and methods -------------------------------------------------------------

bool convert_for_property(const PropertyInfo& p, const Value& v, Value& out) {
  // Tested before nil, so a property of this kind takes nil as well.
  if (p.kind == PropKind::Any) {
    out = v;
    return true;
  }
  if (v.is_nil()) {
    if (p.kind != PropKind::Nullable) return false;
    out = v;
    return true;
  }
  if (v.type() == p.type) {
    out = v;
    return true;
  }
  if (p.type == Type::Real && v.is_int()) {
    out = v.as_real();
    return true;
  }
  if (p.type == Type::Int && v.is_real()) {
    double d = v.as_real();
    // Only whole numbers pass: 4.0 becomes 4, while 4.5, NaN and infinity fail. The bound lies
    // just under 2^63 (about 9.223e18), so the cast cannot overflow.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18) {
      out = static_cast<int64_t>(d);
      return true;
    }
  }
  return false;
}

// The setter runs only after the conversion succeeds, so a refused value changes nothing. A
// property without a setter is read-only and gives false, like an unknown name.
bool Object::set(const std::string& name, const Value& v) {
  const PropertyInfo* p = get_class().find_property(name);
  if (!p || !p->set) return false;
  Value conv;
  if (!convert_for_property(*p, v, conv)) return false;
  p->set(*this, conv);
  return true;
}

Value Object::get(const std::string& name) const {
  const PropertyInfo* p = get_class().find_property(name);
  return p && p->get ? p->get(*this) : Value();
}

bool Object::has_property(const std::string& name) const {
  return get_class().find_property(name) != nullptr;
}

bool Object::has_method(const std::string& name) const {
  return get_class().find_method(name) != nullptr;
}

Value Object::call(const std::string& name, const Args& args, bool* found) {
  const MethodInfo* m = get_class().find_method(name);
  // Lets the caller tell a missing method from one that returned nil.
  if (found) *found = m != nullptr;
  if (!m) return {};
  return m->fn(*this, args);
}

Value Object::get_meta(const std::string& k, Value fallback) const {
  auto it = meta_.find(k);
  return it == meta_.end() ? fallback : it->second;
}

// ---- signals ----------------------------------------------------------------------------

bool Object::connect(const std::string& signal, ObjectId target, const std::string& method,
                     uint32_t flags, Args binds) {
  // Signal, target and method alone identify a connection. Connecting again with other binds or
  // flags returns false and keeps the first ones, apart from the persistent flag.
  if (is_connected(signal, target, method)) {
    // A class may make a connection for itself that a stored scene also holds: the stored
    // one stays stored, so saving the scene again writes it again.
    if (flags & kConnectPersistent)
      for (Connection& c : connections_)
        if (!c.callable && c.signal == signal && c.target == target && c.method == method)
          c.flags |= kConnectPersistent;
    return false;
  }
  Connection c;
  c.signal = signal;
  c.target = target;
  c.method = method;
  c.flags = flags;
  c.binds = std::move(binds);
  // Serials only go up and are not reused within an object, so one held by a running emit cannot
  // match a newer connection.
  c.serial = next_serial_++;
  connections_.push_back(std::move(c));
  return true;
}

// Unlike the method form, this does not look for duplicates: connecting the same function twice
// calls it twice. The returned serial is the handle for disconnecting it.
uint64_t Object::connect(const std::string& signal, std::function<void(const Args&)> fn,
                         uint32_t flags, ObjectId owner) {
  Connection c;
  c.signal = signal;
  c.callable = std::make_shared<const std::function<void(const Args&)>>(std::move(fn));
  c.owner = owner;
  // A callable has no target and method name to save, so the persistent flag is dropped.
  c.flags = flags & ~kConnectPersistent;
  c.serial = next_serial_++;
  connections_.push_back(std::move(c));
  return connections_.back().serial;
}

// Stops at the first match, which is enough because connect refuses duplicates.
bool Object::disconnect(const std::string& signal, ObjectId target, const std::string& method) {
  for (auto it = connections_.begin(); it != connections_.end(); ++it)
    if (!it->callable && it->signal == signal && it->target == target && it->method == method) {
      connections_.erase(it);
      return true;
    }
  return false;
}

void Object::disconnect(uint64_t serial) {
  for (auto it = connections_.begin(); it != connections_.end(); ++it)
    if (it->serial == serial) {
      connections_.erase(it);
      return;
    }
}

bool Object::is_connected(const std::string& signal, ObjectId target,
                          const std::string& method) const {
  for (const auto& c : connections_)
    if (!c.callable && c.signal == signal && c.target == target && c.method == method) return true;
  return false;
}

namespace {
// The serials an emit works through, one list per nesting level, kept between calls so a
// warmed-up emit allocates nothing. A deque: nested emits add levels without moving ours.
struct EmitScratch {
  std::deque<std::vector<uint64_t>> levels;
  size_t depth = 0;
};
thread_local EmitScratch g_emit;
// Claims the list at the current depth, then raises the depth so a nested emit takes the next one.
// The destructor lowers it again on every way out of emit, including an early return or an
// exception.
struct EmitLevel {
  std::vector<uint64_t>& serials;
  EmitLevel() : serials(claim()) { ++g_emit.depth; }
  ~EmitLevel() { --g_emit.depth; }
  static std::vector<uint64_t>& claim() {
    if (g_emit.levels.size() <= g_emit.depth) g_emit.levels.emplace_back();
    auto& v = g_emit.levels[g_emit.depth];
    // Clearing keeps the capacity, which is what lets later emits reuse the memory.
    v.clear();
    return v;
  }
};
}  // namespace

// The pointer is good only until the connection list changes, since adding or erasing moves
// elements.
const Connection* Object::find_connection(uint64_t serial) const {
  for (const auto& c : connections_)
    if (c.serial == serial) return &c;
  return nullptr;
}

// Connections added by a handler are not called in this round, because their serials are not in
// the list. With no listener it returns before claiming a level.
void Object::emit(const std::string& signal, const Args& args) {
  bool any = false;
  for (const auto& c : connections_)
    if (c.signal == signal) {
      any = true;
      break;
    }
  if (!any) return;
  // Handlers may connect, disconnect or free this object: walk the serials taken now, look
  // each connection up again before its call, and stop once this object is gone.
  EmitLevel level;
  for (const auto& c : connections_)
    if (c.signal == signal) level.serials.push_back(c.serial);
  // Copied out because a handler may free this object, after which its members cannot be read.
  ObjectId self = id_;
  Args full;
  for (size_t i = 0; i < level.serials.size(); ++i) {
    Object* me = from_id(self);
    if (!me) return;
    const Connection* c = me->find_connection(level.serials[i]);
    if (!c) continue;  // disconnected by an earlier handler
    // A callable whose owner is gone is removed here, at the first emit that meets it.
    if (!c->owner.is_null() && !is_valid(c->owner)) {
      me->disconnect(c->serial);
      continue;
    }
    const Args* use = &args;
    if (!c->binds.empty()) {
      // Emitted (1, 2) with binds (9) calls the handler with (1, 2, 9). Without binds the caller's
      // arguments are passed on uncopied.
      full = args;
      full.insert(full.end(), c->binds.begin(), c->binds.end());
      use = &full;
    }
    const bool deferred = c->flags & kConnectDeferred;
    if (c->callable) {
      auto fn = c->callable;  // shared: survives a handler that disconnects it
      // Everything still needed is copied out first, because disconnecting erases the entry c
      // points to. A one-shot is removed before the call, so a handler that emits the same signal
      // again does not re-enter itself.
      ObjectId owner = c->owner;
      if (c->flags & kConnectOneShot) me->disconnect(c->serial);
      if (deferred) {
        // The deferred call runs after this emit has returned, so it needs its own arguments. The
        // owner is checked again then, as it may be freed in between.
        Args copy = *use;
        NodeTree::defer_global([fn, copy, owner] {
          if (owner.is_null() || is_valid(owner)) (*fn)(copy);
        });
      } else {
        (*fn)(*use);
      }
      continue;
    }
    ObjectId t = c->target;
    Object* target = from_id(t);
    // A method connection whose target is gone is skipped but stays in the list.
    if (!target) continue;
    if (deferred) {
      std::string m = c->method;
      Args copy = *use;
      if (c->flags & kConnectOneShot) me->disconnect(c->serial);
      NodeTree::defer_global([t, m, copy] {
        // The target is resolved again at the flush. If it lacks the method, call returns nil and
        // nothing is logged.
        if (Object* o = from_id(t)) o->call(m, copy);
      });
      continue;
    }
    // Looked up before the one-shot disconnect, so a connection with a missing method is logged
    // and kept.
    const MethodInfo* m = target->get_class().find_method(c->method);
    if (!m) {
      log_line("signal " + signal + ": " + target->class_name() + " has no method " + c->method);
      continue;
    }
    if (c->flags & kConnectOneShot) me->disconnect(c->serial);
    m->fn(*target, *use);
  }
}

}  // namespace engine
