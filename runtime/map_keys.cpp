/*
 * Keeps one table of permitted keys per section of the map files and tests a key and its value
 * against it before the value reaches an object. assign_key calls key_allowed, which picks the
 * table for the KeySet, looks the key up and hands its rule to check; a value that passes goes on
 * to the object's own set, which decides on the type. The tables are function-local statics, built
 * on first use and constant afterwards, so references to them stay valid.
 */
#include "runtime/map_keys.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include "engine/core/log.h"
#include "engine/physics/units.h"

namespace game {

namespace {

using engine::Value;

// What a key's value must satisfy beyond the member's type.
enum class Shape {
  Any,     // the member's type check alone
  Range,   // a number in [lo, hi]
  Vector,  // a 2D vector (finite, like everything)
  Names,   // list of texts
  Ints,    // list of whole numbers
  Mode,    // "alternate" or "random"
};

// check reads both bounds for Range, but for Vector it reads hi alone, as the limit on each axis.
// The other shapes leave lo and hi unread.
struct Rule {
  Shape shape = Shape::Any;
  double lo = 0, hi = 0;  // Range bounds
};

constexpr double kBig = 1e9;
// Id counters: any whole number the writer can write.
constexpr double kMaxCount = static_cast<double>(std::numeric_limits<int64_t>::max());
// Infinite bounds leave the comparison open on both sides, yet the value must still be a finite
// number or null, because check refuses infinities and NaN first.
constexpr double kAny = HUGE_VAL;

Rule any() { return {}; }
Rule range(double lo, double hi) { return {Shape::Range, lo, hi}; }
// A vector with each axis within `limit` (the physics world's limits by default).
Rule vec(double limit = engine::phys::kMaxOffsetPx) { return {Shape::Vector, -limit, limit}; }
Rule names() { return {Shape::Names, 0, 0}; }

using Table = std::map<std::string, Rule>;

// Here `categories` takes the bare Any rule because its entries are records with nested lists and
// names, which finish_obj_connections in the loader walks with its own shape tests. The placed
// objects' key of the same name is a plain list of whole numbers.
const Table& root_keys() {
  static const Table t = {
      {"start_pos", vec()},
      {"num_marbles", range(0, 10000)},
      {"obj_id_count", range(0, kMaxCount)},
      {"counter_id_count", range(0, kMaxCount)},
      {"timer_id_count", range(0, kMaxCount)},
      {"ctgry_id_count", range(0, kMaxCount)},
      {"objs_group_id", range(0, kMaxCount)},
      {"categories", any()},
  };
  return t;
}

// The four members of an update record are judged together once the file is read, by the one
// gate every record passes (check_update_records), so here they only take the member's type.
void add_record(Table& t) {
  // Any still refuses a record that holds an infinity or NaN at whatever depth, since check runs
  // all_finite ahead of the shape.
  for (const char* key : {"update_objs", "update_atbs", "update_values", "exe_rate"})
    t[key] = any();
}

const Table& counter_keys() {
  // A lambda fills the table so that add_record can still change it before it becomes the constant
  // static.
  static const Table t = [] {
    Table k = {{"saved_id", any()},
               {"counter_name", any()},
               {"value", range(-kAny, kAny)},
               {"on_value", range(-kAny, kAny)}};
    add_record(k);
    return k;
  }();
  return t;
}

const Table& timer_keys() {
  static const Table t = [] {
    Table k = {{"saved_id", any()},
               {"timer_name", any()},
               {"waittime", range(0, 1e7)},
               {"astart", any()},
               {"restart", any()}};
    add_record(k);
    return k;
  }();
  return t;
}

// Bounds are inclusive: edit_layer takes 1 and 10 and refuses 0 and 11. Flags and texts go by Any,
// so a wrong type among them is caught by the object's set, not here.
const Table& object_keys() {
  static const Table t = [] {
    Table k = {
        {"saved_id", any()},
        {"group_id", range(0, kBig)},
        {"obj_name", any()},
        {"edit_layer", range(1, 10)},
        {"obj_bounce", range(0, 1000)},
        {"pjoint_id", range(0, kBig)},
        {"reflective", any()},
        {"terminator", any()},
        {"immortal", any()},
        {"trail", any()},
        {"click_delay", range(0, 1e7)},
        {"layer_idx", range(0, kBig)},
        {"save_on_del", any()},
        {"in_tree", any()},
        {"axle", any()},
        {"self_col", any()},
        {"vel", vec(engine::phys::kMaxSpeedPx)},
        {"angvel", range(-1e6, 1e6)},
        {"grav_dir", range(-1, 3)},
        {"grav_strength", range(-1e6, 1e6)},
        {"in_hud", any()},
        {"categories", {Shape::Ints, 0, 0}},
        {"anim_astart", any()},
        {"follow_path", any()},
        {"anim_rot", any()},
        {"anim_scale", any()},
        {"is_pinned", any()},
        {"body_mode", range(1, 3)},
        {"timetolive", range(0, 1e7)},
        {"axle_id", any()},
        {"motor", any()},
        {"motor_dir", range(-1, 1)},
        {"motor_speed", range(-1e6, 1e6)},
        {"motor_torque", range(0, 1e9)},
        {"pjoint_count", range(0, kBig)},
        {"pjoint_ids", names()},
        {"label", any()},
        {"path_id", any()},
        {"path_point_idx", range(0, kBig)},
    };
    add_record(k);
    return k;
  }();
  return t;
}

// points_size has the same ceiling as kMaxPathPoints in the loader, which makes one slot per
// point; change the two together.
const Table& path_keys() {
  static const Table t = {
      {"saved_id", any()},
      {"points_size", range(0, 100000)},
      {"trans_type", range(0, 10)},
      {"ease_type", range(0, 3)},
      {"duration", range(0, 1e7)},
      {"delay", range(0, 1e7)},
      {"delay_once", any()},
      {"prev_dur", range(0, 1e7)},
      {"is_uoffset", any()},
      {"uoffset", range(0, 1)},
      {"repeat", any()},
      {"path_mode", range(1, 3)},
      {"path_start", range(0, 1)},
      {"path_end", range(0, 1)},
      {"rotate", any()},
      {"closed", any()},
      {"path_parent_id", any()},
  };
  return t;
}

const Table& trail_keys() {
  static const Table t = {{"length", range(0, 100000)}, {"colors", names()}};
  return t;
}

const Table& label_keys() {
  static const Table t = {
      {"label_text", any()},
      {"label_font", any()},
      {"label_fsize", range(1, 4096)},
      {"label_align", range(0, 2)},
      {"label_dispval", any()},
      {"label_objval_id", any()},
      {"label_value", any()},
      {"label_rotate", any()},
      {"outline", any()},
      {"outline_color", any()},
      {"outline_size", range(0, 1000)},
  };
  return t;
}

const Table& teleport_keys() {
  static const Table t = {{"is_target", any()},
                          {"target_nodes", names()},
                          {"tp_mode", {Shape::Mode, 0, 0}},
                          {"tp_count", range(-1, kBig)}};
  return t;
}

const Table& price_keys() {
  static const Table t = {{"price", range(0, kBig)}, {"category", any()}, {"subcategory", any()}};
  return t;
}

const Table& tween_keys() {
  static const Table t = {
      {"repeat_anim", any()},      {"mode", range(0, 100)},      {"delay", range(0, 1e7)},
      {"delay_once", any()},       {"ini_val", any()},           {"fin_val", any()},
      {"duration", range(0, 1e7)}, {"trans_type", range(0, 10)}, {"ease_type", range(0, 3)},
  };
  return t;
}

const Table& table(KeySet s) {
  switch (s) {
    case KeySet::Root:
      return root_keys();
    case KeySet::Counter:
      return counter_keys();
    case KeySet::Timer:
      return timer_keys();
    case KeySet::Object:
      return object_keys();
    case KeySet::Path:
      return path_keys();
    case KeySet::Trail:
      return trail_keys();
    case KeySet::Label:
      return label_keys();
    case KeySet::Teleport:
      return teleport_keys();
    case KeySet::PriceTag:
      return price_keys();
    case KeySet::Tween:
      return tween_keys();
  }
  return root_keys();
}

// An empty list passes, and a value that is not a list fails at the last line. For Int a real
// without a fraction is accepted too: 3.0 equals its floor, 3.5 does not. The element is not
// converted, so whoever reads the list may meet a real.
bool all_of_type(const Value& v, engine::Type t) {
  for (const Value& e : v.items())
    if (e.type() != t &&
        !(t == engine::Type::Int && e.is_number() && e.as_real() == std::floor(e.as_real())))
      return false;
  return v.is_array();
}

// The reason is written as a predicate without a subject, ready to follow the key's name in the
// log line of assign_key.
bool check(const Rule& r, const Value& v, std::string* why) {
  auto fail = [&](const std::string& m) {
    if (why) *why = m;
    return false;
  };
  // NaN compares false with both bounds and would slip through the Range case, and an infinity
  // equals its own floor in all_of_type, so both have to be stopped here.
  if (!all_finite(v)) return fail("holds a number that is not finite");
  switch (r.shape) {
    case Shape::Any:
      return true;
    case Shape::Range:
      if (v.is_nil()) return true;  // nullable members take null; the type check decides
      if (!v.is_number()) return fail("is not a number");
      if (v.as_real() < r.lo || v.as_real() > r.hi) return fail("is out of range");
      return true;
    case Shape::Vector:
      if (!v.is_vec2()) return fail("is not a 2D vector");
      if (!engine::phys::within(v.as_vec2(), r.hi)) return fail("is out of range");
      return true;
    case Shape::Names:
      return all_of_type(v, engine::Type::String) || fail("is not a list of texts");
    case Shape::Ints:
      return all_of_type(v, engine::Type::Int) || fail("is not a list of whole numbers");
    case Shape::Mode:
      return (v.is_string() && (v.as_string() == "alternate" || v.as_string() == "random")) ||
             fail("is neither \"alternate\" nor \"random\"");
  }
  return true;
}

}  // namespace

// Recurses through nested arrays, so a list inside a list is searched as well. Whole numbers,
// texts, null and whatever else falls to the default case count as finite, and so does an empty
// list.
bool all_finite(const Value& v) {
  switch (v.type()) {
    case engine::Type::Real:
      return std::isfinite(v.as_real());
    case engine::Type::Vec2:
      return std::isfinite(v.as_vec2().x) && std::isfinite(v.as_vec2().y);
    case engine::Type::Color: {
      engine::Color c = v.as_color();
      return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
    }
    case engine::Type::Array:
      for (const Value& e : v.items())
        if (!all_finite(e)) return false;
      return true;
    default:
      return true;
  }
}

bool key_allowed(KeySet set, const std::string& key, const Value& v, std::string* why) {
  const Table& t = table(set);
  auto it = t.find(key);
  if (it == t.end()) {
    if (why) *why = "is not a key of this section";
    return false;
  }
  return check(it->second, v, why);
}

bool assign_key(engine::Object& target, KeySet set, const std::string& where,
                const std::string& key, const Value& v) {
  std::string why;
  if (!key_allowed(set, key, v, &why)) {
    // With where "obj_0.cfg" and edit_layer 11 the line reads: obj_0.cfg: key 'edit_layer' is out
    // of range, ignored.
    engine::log_line(where + ": key '" + key + "' " + why + ", ignored");
    return false;
  }
  // set is the type check that key_allowed leaves out; it comes second so that a value out of
  // range does not touch the member.
  if (!target.set(key, v)) {
    engine::log_line(where + ": key '" + key + "' does not fit " + target.class_name() +
                     ", ignored");
    return false;
  }
  return true;
}

}  // namespace game
