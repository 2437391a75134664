// Tweens: the by-name forms of their calls, the entries they hold, playing control, and the
// step that moves every entry on.
#include "engine/anim/tween.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

// Checks and stores interpolation requests, then moves them on in on_process. The property, method
// and callback forms differ in what they look up, but all build an Entry and pass it to add_entry,
// which settles its shape, rounding and ends. Once start or resume_all has set the started flag, a
// step adds the frame time, turns elapsed time into a value, applies it to the target and emits
// signals. Setters, callbacks and signal handlers may call back into the tween, so removal is a
// mark on the entry, and compact does the erasing when no step is walking the list.
ENGINE_REGISTER_CLASS(Tween);

namespace {

// Frame times add up in floating point; an end this close counts as reached.
constexpr double kEps = 1e-9;

// Zero means the value cannot be interpolated. add_entry compares the counts of both ends, so a
// number against a vector (1 against 2) is refused.
int components(const Value& v) {
  if (v.is_number()) return 1;
  if (v.is_vec2()) return 2;
  if (v.is_color()) return 4;
  return 0;
}

// Expects a value that components() accepted, because the last branch takes anything else for a
// colour. Slots the value does not use are left untouched, so callers pass a zeroed array.
void split(const Value& v, double out[4]) {
  if (v.is_number()) {
    out[0] = v.as_real();
  } else if (v.is_vec2()) {
    Vec2 p = v.as_vec2();
    out[0] = p.x;
    out[1] = p.y;
  } else {
    Color c = v.as_color();
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
  }
}

bool finite_parts(const Value& v) {
  double p[4] = {};
  split(v, p);
  for (double d : p)
    if (!std::isfinite(d)) return false;
  return true;
}

// Shared by the by-name forms of interpolate_property and interpolate_method:
// (object, key, initial, final, duration, transition code = 0, ease code = 2, delay = 0).
struct NamedArgs {
  Object* target = nullptr;
  std::string key;
  Value initial, final;
  double duration = 0, delay = 0;
  Trans trans = Trans::Linear;
  Ease ease = Ease::InOut;
};

// On false, `out` may be half filled; the && in the bindings then skips the interpolate call. A
// null object is let through here, since both interpolate calls refuse it with their own log line.
bool parse_named(const Args& a, const char* what, NamedArgs& out) {
  if (a.size() < 5 || !a[1].is_string() || !a[4].is_number()) {
    log_line(std::string("Tween: ") + what + " takes an object, a name, two values and a duration");
    return false;
  }
  out.target = a[0].as_object();
  out.key = a[1].as_string();
  out.initial = a[2];
  out.final = a[3];
  out.duration = a[4].as_real();
  // Without a sixth or seventh argument the defaults in NamedArgs stand. A code that is present
  // but not a known integer refuses the whole call instead of falling back to them.
  if (a.size() > 5 && (!a[5].is_int() || !trans_from_code(a[5].as_int(), out.trans))) {
    log_line(std::string("Tween: ") + what + ": unknown transition " + a[5].to_string());
    return false;
  }
  if (a.size() > 6 && (!a[6].is_int() || !ease_from_code(a[6].as_int(), out.ease))) {
    log_line(std::string("Tween: ") + what + ": unknown ease " + a[6].to_string());
    return false;
  }
  // A delay of -1 does not get far: add_entry refuses negative delays.
  if (a.size() > 7) out.delay = a[7].as_real(-1);
  return true;
}

}  // namespace

// ---- binding --------------------------------------------------------------------------------

void Tween::bind(ClassInfo& c) {
  c.prop("repeat", &Tween::repeat);
  c.method<Tween>("interpolate_property", [](Tween& t, const Args& a) {
    NamedArgs n;
    return Value(parse_named(a, "interpolate_property", n) &&
                 t.interpolate_property(n.target, n.key, n.initial, n.final, n.duration, n.trans,
                                        n.ease, n.delay));
  });
  c.method<Tween>("interpolate_method", [](Tween& t, const Args& a) {
    NamedArgs n;
    return Value(parse_named(a, "interpolate_method", n) &&
                 t.interpolate_method(n.target, n.key, n.initial, n.final, n.duration, n.trans,
                                      n.ease, n.delay));
  });
  // `c` is captured by reference because this helper is used only while bind runs. The inner
  // lambda is kept by the class, so it copies `fn`.
  auto action = [&c](const char* name, void (Tween::*fn)()) {
    c.method<Tween>(name, [fn](Tween& t, const Args&) {
      (t.*fn)();
      return Value();
    });
  };
  action("start", &Tween::start);
  action("stop_all", &Tween::stop_all);
  action("resume_all", &Tween::resume_all);
  action("reset_all", &Tween::reset_all);
  action("remove_all", &Tween::remove_all);
  // A call without a name passes an empty key, which removes all entries of the object; a call
  // without an object removes nothing and returns false.
  c.method<Tween>("remove", [](Tween& t, const Args& a) {
    return Value(t.remove(a.size() > 0 ? a[0].as_object() : nullptr,
                          a.size() > 1 ? a[1].as_string() : std::string()));
  });
  c.method<Tween>("is_active", [](Tween& t, const Args&) { return Value(t.is_active()); });
  c.add_signal("tween_started");
  c.add_signal("tween_step");
  c.add_signal("tween_completed");
  c.add_signal("tween_all_completed");
}

// Processing is on from the beginning; on_process returns at once until the tween is started.
Tween::Tween() { set_processing(true); }

// ---- entries --------------------------------------------------------------------------------

bool Tween::add_entry(std::unique_ptr<Entry> e, const char* what) {
  // Reads e->key, so it must not be used after `e` has been moved into the list.
  auto refuse = [&](const std::string& why) {
    log_line(std::string("Tween: ") + what + " '" + e->key + "': " + why);
    return false;
  };
  int n = components(e->initial);
  if (n == 0 || n != components(e->final) ||
      (n == 1 && !(e->initial.is_number() && e->final.is_number())))
    return refuse(std::string("cannot interpolate from ") + type_name(e->initial.type()) + " to " +
                  type_name(e->final.type()));
  // Comes after the kind check because split() relies on it.
  if (!finite_parts(e->initial) || !finite_parts(e->final)) return refuse("values must be finite");
  // A duration of zero is allowed. The first step past the delay then counts as done, so
  // on_process never divides by it.
  if (!std::isfinite(e->duration) || e->duration < 0 || !std::isfinite(e->delay) || e->delay < 0)
    return refuse("duration and delay must be finite and not negative");
  e->shape = n == 1 ? Shape::Number : n == 2 ? Shape::Vec2 : Shape::Color;

  // Whole-number stepping: an integer property, or two integer ends of anything else.
  bool both_ints = e->initial.is_int() && e->final.is_int();
  // A property with a fixed type decides the rounding and must fit the shape. Properties of kind
  // Any, methods and callbacks have no such type, so there the two ends decide.
  if (e->property && e->property->kind != PropKind::Any) {
    Type t = e->property->type;
    bool fits = e->shape == Shape::Number
                    ? (t == Type::Int || t == Type::Real)
                    : t == (e->shape == Shape::Vec2 ? Type::Vec2 : Type::Color);
    if (!fits)
      return refuse(std::string("the property holds ") + type_name(t) + ", not " +
                    type_name(e->initial.type()));
    // An integer property rounds even when the ends are real: going from 0 to 2.5, halfway is 1.25
    // and gives 1, and the final value is stored as 3.
    e->whole = t == Type::Int;
  } else {
    e->whole = e->shape == Shape::Number && both_ints;
  }
  // `from` and `delta` keep the unrounded ends, so rounding happens per value and does not build
  // up over the steps.
  split(e->initial, e->from);
  double to[4] = {};
  split(e->final, to);
  for (int i = 0; i < 4; ++i) e->delta[i] = to[i] - e->from[i];
  // The ends are kept in the form the target takes, so the final value is set exactly.
  if (e->shape == Shape::Number) {
    // value_at reads the shape, the whole flag, `from` and `delta`, so this must follow all four
    // being set.
    e->initial = value_at(*e, 0);
    e->final = e->whole ? Value(static_cast<int64_t>(std::llround(to[0]))) : Value(to[0]);
  }

  // Runs after the checks, so a refused request leaves the old entry playing, and before the push,
  // so the new entry does not match itself. The kind counts too: a property entry and a method
  // entry of the same name can run side by side. Callbacks without an owner are told apart by key
  // alone.
  for (auto& old : entries_)
    if (!old->removed && old->kind == e->kind && old->target == e->target && old->key == e->key)
      old->removed = true;
  entries_.push_back(std::move(e));
  compact();
  return true;
}

std::unique_ptr<Tween::Entry> Tween::new_entry(Kind kind, Object* target, const std::string& key,
                                               const Value& initial, const Value& final,
                                               double duration, Trans trans, Ease ease,
                                               double delay) {
  auto e = std::make_unique<Entry>();
  e->kind = kind;
  e->has_target = target != nullptr;
  // The id is stored, not the pointer, so that a freed target can be noticed later.
  if (target) e->target = target->id();
  e->key = key;
  e->initial = initial;
  e->final = final;
  e->duration = duration;
  e->delay = delay;
  e->trans = trans;
  e->ease = ease;
  return e;
}

bool Tween::interpolate_property(Object* target, const std::string& property, const Value& initial,
                                 const Value& final, double duration, Trans trans, Ease ease,
                                 double delay) {
  if (!target) {
    log_line("Tween: interpolate_property '" + property + "': no object");
    return false;
  }
  const PropertyInfo* p = target->get_class().find_property(property);
  // A property without a setter is refused like an unknown one, since apply() could not write to
  // it.
  if (!p || !p->set) {
    log_line("Tween: interpolate_property: " + target->class_name() + " has no property '" +
             property + "'");
    return false;
  }
  auto e =
      new_entry(Kind::Property, target, property, initial, final, duration, trans, ease, delay);
  // Must be set before add_entry, which checks the value types against it.
  e->property = p;
  return add_entry(std::move(e), "interpolate_property");
}

bool Tween::interpolate_method(Object* target, const std::string& method, const Value& initial,
                               const Value& final, double duration, Trans trans, Ease ease,
                               double delay) {
  if (!target) {
    log_line("Tween: interpolate_method '" + method + "': no object");
    return false;
  }
  const MethodInfo* m = target->get_class().find_method(method);
  if (!m) {
    log_line("Tween: interpolate_method: " + target->class_name() + " has no method '" + method +
             "'");
    return false;
  }
  auto e = new_entry(Kind::Method, target, method, initial, final, duration, trans, ease, delay);
  e->method = m;
  return add_entry(std::move(e), "interpolate_method");
}

// With a null owner the entry has no target to outlive, and signals carry an empty value as the
// object.
bool Tween::interpolate_callback(Object* owner, const std::string& key, const Value& initial,
                                 const Value& final, double duration, StepFn step, Trans trans,
                                 Ease ease, double delay) {
  if (!step) {
    log_line("Tween: interpolate_callback '" + key + "': no step function");
    return false;
  }
  auto e = new_entry(Kind::Callback, owner, key, initial, final, duration, trans, ease, delay);
  e->step = std::move(step);
  return add_entry(std::move(e), "interpolate_callback");
}

Value Tween::value_at(const Entry& e, double progress) const {
  double v[4];
  for (int i = 0; i < 4; ++i) v[i] = e.from[i] + e.delta[i] * progress;
  switch (e.shape) {
    case Shape::Number:
      if (e.whole) return Value(static_cast<int64_t>(std::llround(v[0])));
      return Value(v[0]);
    case Shape::Vec2:
      return Value(Vec2(v[0], v[1]));
    case Shape::Color:
      return Value(Color(v[0], v[1], v[2], v[3]));
  }
  return {};
}

bool Tween::target_alive(const Entry& e) const {
  return !e.has_target || Object::is_valid(e.target);
}

// The result tells whether the target still exists, not whether the value was taken: a value that
// does not convert for the property is skipped and still returns true.
bool Tween::apply(Entry& e, const Value& v) {
  if (e.kind == Kind::Callback) {
    if (!target_alive(e)) return false;
    // The entry may go while the callback runs; call a copy.
    StepFn fn = e.step;
    fn(v);
    return true;
  }
  Object* o = Object::from_id(e.target);
  if (!o) return false;
  if (e.kind == Kind::Method) {
    e.method->fn(*o, Args{v});
    return true;
  }
  Value conv;
  if (convert_for_property(*e.property, v, conv)) e.property->set(*o, conv);
  return true;
}

// Does nothing during a step, because on_process holds raw entry pointers and a fixed count. It
// also drops entries whose target is gone, marked or not.
void Tween::compact() {
  if (stepping_ > 0) return;
  std::erase_if(entries_, [this](const std::unique_ptr<Entry>& e) {
    return e->removed || !target_alive(*e);
  });
}

// Leaves halted entries halted; resume_all is the call that frees them.
void Tween::start() { started_ = true; }

// ---- control --------------------------------------------------------------------------------

void Tween::stop_all() {
  for (auto& e : entries_) e->halted = true;
}

void Tween::resume_all() {
  for (auto& e : entries_) e->halted = false;
  started_ = true;
}

void Tween::reset_all() {
  // Applying a value can free the tween itself. The id is copied up front so that this can be
  // tested without touching a member.
  ObjectId self = id();
  // Applying a value runs outside code, which may add entries: walk by index.
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry* e = entries_[i].get();
    if (e->removed) continue;
    e->elapsed = 0;
    // Makes tween_started fire again. During a step it also tells on_process that a handler has
    // reset the entry it is working on.
    e->moving = false;
    Value v = e->initial;
    if (!apply(*e, v)) {
      if (!Object::is_valid(self)) return;
      e->removed = true;
    }
    if (!Object::is_valid(self)) return;
  }
  compact();
}

void Tween::remove_all() {
  for (auto& e : entries_) e->removed = true;
  compact();
}

// An entry without an owner never matches, so remove_all or a replacement has to take it out. A
// key matches across kinds, so a property and a method entry of that name both go.
bool Tween::remove(Object* target, const std::string& key) {
  if (!target) return false;
  bool any = false;
  for (auto& e : entries_)
    if (!e->removed && e->has_target && e->target == target->id() &&
        (key.empty() || e->key == key)) {
      e->removed = true;
      any = true;
    }
  compact();
  return any;
}

bool Tween::is_active() const {
  if (!started_) return false;
  // Entries still waiting out their delay count as active.
  for (const auto& e : entries_)
    if (!e->removed && !e->halted && target_alive(*e)) return true;
  return false;
}

size_t Tween::entry_count() const {
  size_t n = 0;
  // The filter is needed because marked entries stay in the list until a step is over. Halted ones
  // are counted.
  for (const auto& e : entries_)
    if (!e->removed && target_alive(*e)) ++n;
  return n;
}

// ---- the step -------------------------------------------------------------------------------

void Tween::on_process(double dt) {
  if (!started_ || entries_.empty()) return;
  ObjectId self = id();
  // The early returns below skip the matching decrement: they are taken when the tween no longer
  // exists, so its members must not be touched.
  ++stepping_;
  bool completed_any = false;
  // Only the entries present now step; those added by handlers wait for the next step.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry* e = entries_[i].get();
    if (e->removed || e->halted) continue;
    if (!target_alive(*e)) {
      e->removed = true;  // freed target: dropped without a word
      continue;
    }
    e->elapsed += dt;
    // Ten steps of 0.1 add up to slightly less than 1; without the margin a delay of 1 would last
    // a frame longer.
    if (e->elapsed < e->delay - kEps) continue;

    // Every handler below may free the tween or change this entry; check after each.
    const Value object = e->has_target ? Value(e->target) : Value();
    const std::string key = e->key;
    if (!e->moving) {
      e->moving = true;
      emit("tween_started", {object, key});
      if (!Object::is_valid(self)) return;
      // A handler that called reset_all has cleared `moving`, so the entry sits out the rest of
      // this step.
      if (e->removed || e->halted || !e->moving) continue;
    }
    // Time beyond the delay is not lost: with a delay of 0.5 and 0.6 elapsed, the entry is already
    // 0.1 into its movement.
    double t = e->elapsed - e->delay;
    bool done = t >= e->duration - kEps;
    // With a delay of 0.5, a duration of 2 and 1.5 elapsed, t is 1 and the curve is asked for 0.5.
    Value v = done ? e->final : value_at(*e, ease(e->trans, e->ease, t / e->duration));
    bool alive = apply(*e, v);
    if (!Object::is_valid(self)) return;
    if (!alive) {
      e->removed = true;
      continue;
    }
    // `halted` is not tested here, so a stop_all made while the value was applied still lets this
    // step's signals out.
    if (e->removed || !e->moving) continue;
    // On the last step the reported time is cut to the planned end: 2.5 for a delay of 0.5 and a
    // duration of 2, even if 2.53 has elapsed.
    emit("tween_step", {object, key, done ? e->delay + e->duration : e->elapsed, v});
    if (!Object::is_valid(self)) return;
    if (!done || e->removed || !e->moving) continue;
    // The state changes before tween_completed goes out, so its handler sees the entry already
    // removed or rewound. A repeat starts from zero, and time beyond the end is dropped.
    if (repeat) {
      e->elapsed = 0;
      e->moving = false;
    } else {
      e->removed = true;
    }
    completed_any = true;
    emit("tween_completed", {object, key});
    if (!Object::is_valid(self)) return;
  }
  --stepping_;
  compact();
  // An entry added by a tween_completed handler keeps the list filled and the tween running. If
  // the list empties without a completion, as when targets are freed, no signal is sent.
  if (completed_any && entries_.empty()) {
    // Cleared before the signal, so a handler that calls start() is not overruled.
    started_ = false;
    emit("tween_all_completed");
  }
}

}  // namespace engine
