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

struct Members {
  Value* objs;
  Value* atbs;
  Value* values;
  Value* rate;
  size_t events;
};

bool owner_members(engine::Node* n, Members& m) {
  if (auto* o = dynamic_cast<PlacedObject*>(n)) {
    m = {&o->update_objs, &o->update_atbs, &o->update_values, &o->exe_rate, 3};
    return true;
  }
  if (auto* c = dynamic_cast<TrackCounter*>(n)) {
    m = {&c->update_objs, &c->update_atbs, &c->update_values, &c->exe_rate, 1};
    return true;
  }
  if (auto* t = dynamic_cast<TrackTimer*>(n)) {
    m = {&t->update_objs, &t->update_atbs, &t->update_values, &t->exe_rate, 1};
    return true;
  }
  return false;
}

Value empty_lists(size_t events) {
  engine::Array a;
  for (size_t i = 0; i < events; ++i) a.push_back(Value(engine::Array{}));
  return Value(std::move(a));
}

}  // namespace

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
    double d = r.is_number() ? r.as_real() : -1;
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
      if (!a[k].is_array() || !v[k].is_array() || a[k].size() != v[k].size())
        return fail("has names and values that are not parallel lists");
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
    Members m{};
    if (!owner_members(n, m)) continue;
    std::string why;
    if (update_record_ok(*m.objs, *m.atbs, *m.values, *m.rate, m.events, &why)) continue;
    engine::log_line(where + ": the update record of " + n->name() + " " + why +
                     ", replaced by an empty one");
    *m.objs = empty_lists(m.events);
    *m.atbs = empty_lists(m.events);
    *m.values = empty_lists(m.events);
    engine::Array zeros(m.events, Value(0));
    *m.rate = Value(std::move(zeros));
    kept = false;
  }
  return kept;
}

}  // namespace game
