#pragma once
// The update record of every update owner (placed objects, counters, timers): per event, the
// target ids (`update_objs`), a parallel list of attribute-name lists (`update_atbs`), one of
// value lists (`update_values`) and a whole-number rate (`exe_rate`).
//
// The four lists are kept as they were set, for saving and for whoever reads them by name;
// the interpreter runs a compiled form (targets sorted by kind, attribute names as `Attr`,
// each companion found by index), made once after the lists change, at the next firing, so
// no firing looks anything up by text.
//
// Records read from files (scene files, settings files, spawned copies) pass one gate,
// `check_update_records`: the four lists must describe the owner's events together, or the
// interpreter and the spawner would index past them.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"

namespace game {

// The events of an owner, by their stored numbers; counters and timers have `Tick` alone
// (fired at their target value and at their timeout).
enum class Event { Tick = 0, Collision = 1, Click = 2 };

// Every attribute name the interpreter reads: the groups and their companions.
// clang-format off
#define GAME_UPDATE_ATTRS(X)                                                                   \
  X(gravity) X(velocity) X(scale) X(position) X(visibility) X(mode) X(anim) X(label)           \
  X(runonclick) X(counter_val) X(timer_state) X(timer_val) X(run_func) X(map_state) X(camera) \
  X(audio) X(spawn_objs) X(del_spawned_objs) X(edit_categories) X(grav_dir) X(grav_strength)   \
  X(vel_vector) X(vel_vector2) X(randvel) X(scale_vector) X(scale_vector2) X(randscale)        \
  X(pos_vector) X(pos_vector2) X(pos_obj) X(pos_obj2) X(randpos) X(pos_pinmode) X(pos_op)      \
  X(visibility_mode) X(body_mode) X(anim_tween) X(anim_bw) X(label_dispvalue) X(label_value)   \
  X(label_updcolor) X(label_color) X(counter_new_val) X(counter_val_mode) X(timer_new_state)   \
  X(timer_new_val) X(timer_val_mode) X(run_sel_func) X(map_state_mode) X(cam_fol_obj)          \
  X(if_col_followed) X(cam_fol_obj_from_cat) X(cam_fol_obj_sel_cat) X(cam_fol_order_fw)        \
  X(cam_fol_sel_obj) X(audio_sfx) X(audio_sel_sound) X(spawn_pos_start) X(spawn_pos_offset)    \
  X(from_category) X(category_to_spawn) X(objs_to_spawn) X(spawn_positions)                    \
  X(spawn_all_items) X(spawn_rand_order) X(spawn_fixed_pos) X(add_spawned_to_cat)              \
  X(add_spawned_sel_cat) X(edit_sel_cat) X(edit_sel_cat2) X(edit_cat_objs) X(edit_cat_clear)   \
  X(edit_cat_action) X(edit_cat_remove_added) X(upd_sel_category) X(upd_from_cat_mode)
// clang-format on

// Named as stored, so a line of the interpreter reads like the record it runs.
enum class Attr : uint8_t {
#define GAME_ATTR_ENUM(n) n,
  GAME_UPDATE_ATTRS(GAME_ATTR_ENUM)
#undef GAME_ATTR_ENUM
      Count
};
constexpr size_t kAttrCount = static_cast<size_t>(Attr::Count);
// The attribute of a stored name; nullopt for a name the interpreter does not read.
std::optional<Attr> attr_of(std::string_view name);

// Targets and label sources name a counter "counter_<name>" and a timer "timer_<name>". The
// name after `prefix`, or nullopt when `id` does not start with it (an object id that merely
// holds the word is not a counter).
std::optional<std::string> name_after(const std::string& id, std::string_view prefix);

// A target id sorted once: the owner, the body, a counter, a timer, an object, or one of the
// markers "Map" and "Category". `name` is what the lookup needs (the counter's name without
// its prefix); a target resolves again at every firing, since objects come and go.
struct CompiledTarget {
  enum Kind { Nothing, Self, Collider, Counter, Timer, Object, Map, Category };
  Kind kind = Nothing;
  std::string name;
  // The node the last resolution found under its container (a check of container and name
  // stands for the search while it is still there); the pointer counts only while the
  // handle is valid.
  mutable engine::ObjectId found;
  mutable engine::Node* found_node = nullptr;
};
CompiledTarget compile_target(const engine::Value& id);

// One entry: its target, the groups switched on (in stored order; a group named twice runs
// twice) and each companion's value by the first occurrence of its name.
struct CompiledEntry {
  CompiledTarget target;
  std::vector<Attr> groups;
  engine::Array values;                // the entry's values, parallel to its names
  std::array<int16_t, kAttrCount> at;  // index into `values` of each name, -1 when missing

  bool has(Attr a) const { return at[static_cast<size_t>(a)] >= 0; }
  // The companion's value; nil when it is missing.
  const engine::Value& get(Attr a) const;
  // Companions that older records may lack count as false or empty.
  bool flag(Attr a) const { return get(a).as_bool(false); }
  // Whether every listed companion is present (a group missing one is treated as absent).
  bool has_all(std::initializer_list<Attr> list) const {
    for (Attr a : list)
      if (!has(a)) return false;
    return true;
  }
};

struct CompiledEvent {
  std::vector<CompiledEntry> entries;
};

class UpdateRecord {
 public:
  // An empty record of `events` events, rates 0.
  explicit UpdateRecord(size_t events);

  size_t events() const { return events_; }
  const engine::Value& objs() const { return objs_; }
  const engine::Value& atbs() const { return atbs_; }
  const engine::Value& values() const { return values_; }
  const engine::Value& rates() const { return rates_; }
  int64_t rate(Event e) const { return rates_[static_cast<size_t>(e)].as_int(0); }

  void set_objs(engine::Value v) { objs_ = std::move(v), stale_ = true; }
  void set_atbs(engine::Value v) { atbs_ = std::move(v), stale_ = true; }
  void set_values(engine::Value v) { values_ = std::move(v), stale_ = true; }
  void set_rates(engine::Value v) { rates_ = std::move(v); }
  void set_rate(Event e, int64_t rate);
  // One whole event: its targets, their name lists and value lists, and its rate. The lists
  // are new ones, so whoever shares the old lists keeps them as they were.
  void set_event(Event e, engine::Array objs, engine::Array atbs, engine::Array values,
                 int64_t rate);
  // After an edit of the stored lists in place (they are shared by reference): the compiled
  // form is made again at the next firing.
  void changed() { stale_ = true; }

  // The compiled event, made first when the lists changed since the last one. Shared, so a
  // firing walks what the event held when it fired even if an entry sets the record anew.
  std::shared_ptr<const CompiledEvent> compiled(Event e) const;

  // Whether the four lists form a record of this record's events (see update_record_ok).
  bool ok(std::string* why = nullptr) const;
  // Back to the empty record.
  void clear();

  // Binds `update_objs`, `update_atbs`, `update_values` and `exe_rate` of class `T` to its
  // record `member`. Whoever reads a list by name may edit it in place, so such a read makes
  // the compiled form stale as well.
  template <class T>
  static void bind(engine::ClassInfo& c, UpdateRecord T::*member);

 private:
  size_t events_;
  engine::Value objs_, atbs_, values_, rates_;
  mutable bool stale_ = true;
  mutable std::vector<std::shared_ptr<const CompiledEvent>> compiled_;
};

// What carries a record: placed objects, counters and timers.
class UpdateOwner {
 public:
  virtual UpdateRecord& update_record() = 0;

 protected:
  ~UpdateOwner() = default;
};
UpdateRecord* update_record_of(engine::Node* n);

// Whether the four lists form a record of `events` events: one list per event in each of the
// three lists, a whole-number rate from 0 to 100 per event, and per event one entry per
// target, each entry a list of attribute names with a parallel list of values.
bool update_record_ok(const engine::Value& objs, const engine::Value& atbs,
                      const engine::Value& values, const engine::Value& rate, size_t events,
                      std::string* why = nullptr);

// Checks every record owner in the subtree of `top`; a bad record becomes the owner's empty
// record, with one log line naming `where`. False when one was replaced.
bool check_update_records(engine::Node& top, const std::string& where);

// ---- binding -----------------------------------------------------------------------------

template <class T>
void UpdateRecord::bind(engine::ClassInfo& c, UpdateRecord T::*member) {
  using Getter = const engine::Value& (UpdateRecord::*)() const;
  using Setter = void (UpdateRecord::*)(engine::Value);
  struct Key {
    const char* name;
    Getter get;
    Setter set;
  };
  const Key keys[] = {{"update_objs", &UpdateRecord::objs, &UpdateRecord::set_objs},
                      {"update_atbs", &UpdateRecord::atbs, &UpdateRecord::set_atbs},
                      {"update_values", &UpdateRecord::values, &UpdateRecord::set_values},
                      {"exe_rate", &UpdateRecord::rates, &UpdateRecord::set_rates}};
  for (const Key& k : keys) {
    engine::PropertyInfo p;
    p.name = k.name;
    p.type = engine::Type::Nil;
    p.kind = engine::PropKind::Any;
    p.get = [member, get = k.get](const engine::Object& o) {
      const UpdateRecord& r = static_cast<const T&>(o).*member;
      r.stale_ = true;
      return (r.*get)();
    };
    p.set = [member, set = k.set](engine::Object& o, const engine::Value& v) {
      ((static_cast<T&>(o).*member).*set)(v);
    };
    c.add_property(std::move(p));
  }
}

}  // namespace game
