/*
 * Keeps, for each event of an object, parallel lists of targets, attribute names and values plus a
 * rate, and turns them into a form that is quick to run. Edits replace the lists and mark the
 * compiled form stale; the next request for an event rebuilds it for all events. Compiling
 * resolves target text to a kind and name, and attribute names to indexes, so that a lookup needs
 * no string search. Because compiling pairs the lists by position, a separate check tests their
 * shape, and records that fail it are emptied.
 */
#include "runtime/update_record.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "runtime/obj/placed_object.h"
#include "runtime/track_counter.h"
#include "runtime/track_timer.h"

namespace game {

using engine::Value;

namespace {

// Built from the attribute list itself, so a name's place in the table is its enum value; attr_of
// casts the index back on that basis.
constexpr std::string_view kAttrNames[] = {
#define GAME_ATTR_NAME(n) #n,
    GAME_UPDATE_ATTRS(GAME_ATTR_NAME)
#undef GAME_ATTR_NAME
};
static_assert(std::size(kAttrNames) == kAttrCount);

// Relies on the order of the attribute list: the groups come first and edit_categories is the last
// of them. A group placed after it would not be collected for running.
bool is_group(Attr a) { return a <= Attr::edit_categories; }

// A copy of `list` with item `i` replaced (the list grows to hold it).
Value with(const Value& list, size_t i, Value v) {
  // The change is made on a copy, so whoever holds the old list does not see it. Setting item 4 of
  // a two-item list grows it to five.
  engine::Array a = list.items();
  if (a.size() <= i) a.resize(i + 1);
  a[i] = std::move(v);
  return Value(std::move(a));
}

Value empty_lists(size_t events) {
  engine::Array a;
  for (size_t i = 0; i < events; ++i) a.push_back(Value(engine::Array{}));
  return Value(std::move(a));
}

CompiledEntry compile_entry(const Value& id, const Value& names, const Value& values) {
  CompiledEntry e;
  e.target = compile_target(id);
  // -1 marks an attribute the entry does not have; get() tests for it.
  e.at.fill(-1);
  // An entry without a name list has no groups: its target is still resolved.
  const engine::Array& n = names.items();
  e.values.reserve(n.size());
  for (size_t i = 0; i < n.size(); ++i) {
    // The value is stored even when its name is unknown, so that positions in values stay equal to
    // positions in the name list.
    e.values.push_back(values[i]);
    std::optional<Attr> a = n[i].is_string() ? attr_of(n[i].as_string()) : std::nullopt;
    if (!a) continue;
    int16_t& slot = e.at[static_cast<size_t>(*a)];
    // When a name occurs twice, the first one supplies the value.
    if (slot < 0) slot = static_cast<int16_t>(i);
    // A group runs only if its value is the boolean true; a number 1 does not switch it on. List
    // order is kept, and that is the order of execution.
    if (is_group(*a) && values[i].is_bool() && values[i].as_bool()) e.groups.push_back(*a);
  }
  return e;
}

}  // namespace

std::optional<Attr> attr_of(std::string_view name) {
  for (size_t i = 0; i < kAttrCount; ++i)
    if (kAttrNames[i] == name) return static_cast<Attr>(i);
  return std::nullopt;
}

std::optional<std::string> name_after(const std::string& id, std::string_view prefix) {
  if (id.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  // An id equal to the prefix gives an empty name, not nullopt: "timer_" yields "", which
  // compile_target then turns into Nothing.
  return id.substr(prefix.size());
}

CompiledTarget compile_target(const Value& v) {
  CompiledTarget t;
  const std::string& id = v.as_string();
  // The fixed words and prefixes are tested before object names, so an object called "Map" or
  // "timer_a" cannot be reached as an object.
  if (id == "Self") {
    t.kind = CompiledTarget::Self;
  } else if (id == "Collider") {
    t.kind = CompiledTarget::Collider;
  } else if (auto counter = name_after(id, "counter_")) {
    t.kind = CompiledTarget::Counter;
    t.name = *counter;
  } else if (auto timer = name_after(id, "timer_")) {
    t.kind = CompiledTarget::Timer;
    t.name = *timer;
  } else if (id == "Map") {
    t.kind = CompiledTarget::Map;
  } else if (id == "Category") {
    t.kind = CompiledTarget::Category;
  } else {
    t.kind = CompiledTarget::Object;
    t.name = id;
  }
  // A name that is empty names nothing.
  if ((t.kind == CompiledTarget::Counter || t.kind == CompiledTarget::Timer ||
       t.kind == CompiledTarget::Object) &&
      t.name.empty())
    t.kind = CompiledTarget::Nothing;
  return t;
}

// An absent attribute reads as nil, which lets callers supply their own default. The reference
// points into the entry and lasts no longer than it does.
const Value& CompiledEntry::get(Attr a) const {
  static const Value kNil;
  int16_t i = at[static_cast<size_t>(a)];
  return i < 0 ? kNil : values[static_cast<size_t>(i)];
}

// ---- the record --------------------------------------------------------------------------

UpdateRecord::UpdateRecord(size_t events) : events_(events) { clear(); }

void UpdateRecord::clear() {
  objs_ = empty_lists(events_);
  atbs_ = empty_lists(events_);
  values_ = empty_lists(events_);
  // Rate 0 for each event, one per list item, so a cleared record still has the lengths the check
  // asks for.
  rates_ = Value(engine::Array(events_, Value(0)));
  stale_ = true;
}

// The compiled form holds no rates, so it does not become stale here.
void UpdateRecord::set_rate(Event e, int64_t rate) {
  rates_ = with(rates_, static_cast<size_t>(e), rate);
}

// Replaces all three lists at the same index in one call, which keeps them parallel.
void UpdateRecord::set_event(Event e, engine::Array objs, engine::Array atbs, engine::Array values,
                             int64_t rate) {
  const size_t i = static_cast<size_t>(e);
  objs_ = with(objs_, i, Value(std::move(objs)));
  atbs_ = with(atbs_, i, Value(std::move(atbs)));
  values_ = with(values_, i, Value(std::move(values)));
  set_rate(e, rate);
  stale_ = true;
}

std::shared_ptr<const CompiledEvent> UpdateRecord::compiled(Event e) const {
  if (stale_) {
    // This drops only the record's own share. A caller still running an event holds a shared
    // pointer, so its entries survive when one of them edits this very record.
    compiled_.clear();
    for (size_t k = 0; k < events_; ++k) {
      auto ev = std::make_shared<CompiledEvent>();
      const Value &o = objs_[k], &a = atbs_[k], &v = values_[k];
      for (size_t j = 0; j < o.size(); ++j) ev->entries.push_back(compile_entry(o[j], a[j], v[j]));
      compiled_.push_back(std::move(ev));
    }
    stale_ = false;
  }
  const size_t i = static_cast<size_t>(e);
  // An event beyond the record's count gives null, which callers have to expect.
  return i < compiled_.size() ? compiled_[i] : nullptr;
}

bool UpdateRecord::ok(std::string* why) const {
  return update_record_ok(objs_, atbs_, values_, rates_, events_, why);
}

UpdateRecord* update_record_of(engine::Node* n) {
  if (!n) return nullptr;
  // By the class table first: a cross-cast on every firing costs more than the record's work.
  for (const engine::ClassInfo* c = &n->get_class(); c; c = c->parent()) {
    // Being found in the class chain proves the type, so the static cast is valid for derived
    // classes too.
    if (c == &PlacedObject::static_class()) return &static_cast<PlacedObject*>(n)->record;
    if (c == &TrackCounter::static_class()) return &static_cast<TrackCounter*>(n)->record;
    if (c == &TrackTimer::static_class()) return &static_cast<TrackTimer*>(n)->record;
  }
  // Other owners are found through the interface; a node without a record gives null.
  auto* o = dynamic_cast<UpdateOwner*>(n);
  return o ? &o->update_record() : nullptr;
}

// ---- the gate ----------------------------------------------------------------------------

bool update_record_ok(const Value& objs, const Value& atbs, const Value& values, const Value& rate,
                      size_t events, std::string* why) {
  auto fail = [&](const std::string& m) {
    if (why) *why = m;
    return false;
  };
  const std::pair<const char*, const Value*> lists[] = {{"update_objs", &objs},
                                                        {"update_atbs", &atbs},
                                                        {"update_values", &values},
                                                        {"exe_rate", &rate}};
  for (const auto& [key, list] : lists)
    if (!list->is_array() || list->size() != events)
      return fail("has an " + std::string(key) + " that does not hold " + std::to_string(events) +
                  " events");
  for (const Value& r : rate.items()) {
    // A rate that is not a number becomes -1 and fails the range test.
    double d = r.is_number() ? r.as_real() : -1;
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well; 7.5 fails because its floor is 7.
    if (!(d >= 0 && d <= 100) || d != std::floor(d))
      return fail("has an exe_rate that is not a whole number from 0 to 100");
  }
  for (size_t e = 0; e < events; ++e) {
    const Value &o = objs[e], &a = atbs[e], &v = values[e];
    if (!o.is_array() || !a.is_array() || !v.is_array())
      return fail("has an event that is not a list");
    if (a.size() != o.size() || v.size() != o.size())
      return fail("has targets, names and values of different lengths");
    for (size_t k = 0; k < o.size(); ++k) {
      if (!o[k].is_string() && !o[k].is_object()) return fail("has a target that is not a name");
      // Names and values are paired by index: three names with two values are refused.
      if (!a[k].is_array() || !v[k].is_array() || a[k].size() != v[k].size())
        return fail("has names and values that are not parallel lists");
      // Only the type is checked. Unknown names pass and are skipped when compiling, and the types
      // of the values are left to the groups that read them.
      for (const Value& name : a[k].items())
        if (!name.is_string()) return fail("has an attribute name that is not a text");
    }
  }
  return true;
}

bool check_update_records(engine::Node& top, const std::string& where) {
  std::vector<engine::Node*> all;
  top.collect(all);
  bool kept = true;
  for (engine::Node* n : all) {
    UpdateRecord* r = update_record_of(n);
    std::string why;
    if (!r || r->ok(&why)) continue;
    engine::log_line(where + ": the update record of " + n->name() + " " + why +
                     ", replaced by an empty one");
    // One bad event empties the whole record, its valid events included; the node itself stays in
    // place.
    r->clear();
    kept = false;
  }
  // False means that at least one record was replaced.
  return kept;
}

}  // namespace game
