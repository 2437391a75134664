#pragma once
// A node that animates values over time: properties of objects, registered methods called with
// the interpolated value, or plain C++ members through a step callback.
//
// A tween holds any number of entries and runs them once started. It is a node, so it follows
// pause and time scale like every process callback. Signals, each naming the object and the
// key (property, method or callback name) it concerns:
//   tween_started(object, key)           the entry starts moving, after its delay
//   tween_step(object, key, elapsed, v)  every step it moves; elapsed counts the delay too
//   tween_completed(object, key)         it reached its final value (set exactly)
//   tween_all_completed()                the last entry completed; the tween stops
// Handlers may remove, add, reset or restart entries, and free the tween. Entries added while
// the tween steps first move at its next step. An entry whose object was freed is dropped
// without any signal. A completed entry leaves the tween, unless `repeat` is set: then it starts
// over, delay included, and the tween never completes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/easing.h"
#include "engine/core/node.h"

namespace engine {

class Tween : public Node {
  ENGINE_CLASS(Tween, Node)
 public:
  using StepFn = std::function<void(const Value&)>;

  Tween();
  static void bind(ClassInfo& c);

  // Values interpolate between `initial` and `final` of one kind: numbers, vectors or colours
  // (colour components may leave 0..1). An integer property, or two integer ends, step in whole
  // numbers. Each returns false with one log line when the target, key, values or timing are
  // unusable. A new entry replaces one of the same object and key.
  bool interpolate_property(Object* target, const std::string& property, const Value& initial,
                            const Value& final, double duration, Trans trans = Trans::Linear,
                            Ease ease = Ease::InOut, double delay = 0);
  bool interpolate_method(Object* target, const std::string& method, const Value& initial,
                          const Value& final, double duration, Trans trans = Trans::Linear,
                          Ease ease = Ease::InOut, double delay = 0);
  // `owner` (may be null) names the entry in signals and ends it when freed.
  bool interpolate_callback(Object* owner, const std::string& key, const Value& initial,
                            const Value& final, double duration, StepFn step,
                            Trans trans = Trans::Linear, Ease ease = Ease::InOut, double delay = 0);

  void start();
  void stop_all();    // every entry halts where it is
  void resume_all();  // halted entries go on; also starts the tween
  // Every entry back to its beginning (delay included), its initial value applied at once.
  void reset_all();
  void remove_all();
  // Removes the entries of `target` (only the one of `key` when given); false when none.
  bool remove(Object* target, const std::string& key = "");
  // Started, with at least one entry that is not halted.
  bool is_active() const;
  size_t entry_count() const;

  bool repeat = false;

  void on_process(double dt) override;

 private:
  enum class Kind { Property, Method, Callback };
  enum class Shape { Number, Vec2, Color };
  struct Entry {
    Kind kind = Kind::Property;
    ObjectId target;
    bool has_target = true;
    std::string key;
    const PropertyInfo* property = nullptr;
    const MethodInfo* method = nullptr;
    StepFn step;
    Shape shape = Shape::Number;
    bool whole = false;  // step in integers
    Value initial, final;
    double from[4] = {}, delta[4] = {};
    double duration = 0, delay = 0, elapsed = 0;
    Trans trans = Trans::Linear;
    Ease ease = Ease::InOut;
    bool halted = false;
    bool moving = false;  // past its delay
    bool removed = false;
  };

  static std::unique_ptr<Entry> new_entry(Kind kind, Object* target, const std::string& key,
                                          const Value& initial, const Value& final, double duration,
                                          Trans trans, Ease ease, double delay);
  bool add_entry(std::unique_ptr<Entry> e, const char* what);
  Value value_at(const Entry& e, double progress) const;
  // Applies a value to the entry's target; false when the target is gone.
  bool apply(Entry& e, const Value& v);
  bool target_alive(const Entry& e) const;
  void compact();

  // Held by pointer so an entry stays put while handlers add entries during a step; removed
  // entries are only marked then, and erased once the step is over.
  std::vector<std::unique_ptr<Entry>> entries_;
  bool started_ = false;
  int stepping_ = 0;  // >0 while on_process walks the entries
};

}  // namespace engine
