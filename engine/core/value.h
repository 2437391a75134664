#pragma once
// The dynamic value every property, config key, update record and signal argument holds.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object_id.h"

namespace engine {

enum class Type { Nil, Bool, Int, Real, String, Vec2, Color, Array, Object };

class Value;
using Array = std::vector<Value>;
class Object;

const char* type_name(Type t);
// Shortest text that reads back to the same double, always marked as a real: "1.0", "1e-07",
// "inf", "-inf", "nan".
std::string real_text(double d);

// Ints and reals are distinct types (a whole number reads back whole) but compare equal by
// value. Arrays are shared by reference, as the game's lists are; `deep_copy` breaks sharing.
class Value {
 public:
  using ArrayRef = std::shared_ptr<Array>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int i) : v_(static_cast<int64_t>(i)) {}
  Value(unsigned i) : v_(static_cast<int64_t>(i)) {}
  Value(long i) : v_(static_cast<int64_t>(i)) {}
  Value(long long i) : v_(static_cast<int64_t>(i)) {}
  Value(unsigned long i) : v_(static_cast<int64_t>(i)) {}
  Value(double d) : v_(d) {}
  Value(float d) : v_(static_cast<double>(d)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(Vec2 v) : v_(v) {}
  Value(Color c) : v_(c) {}
  Value(Array a) : v_(std::make_shared<Array>(std::move(a))) {}
  Value(ArrayRef a) : v_(a ? std::move(a) : std::make_shared<Array>()) {}
  Value(ObjectId id) : v_(id) {}
  Value(const Object* o);

  static Value array(std::initializer_list<Value> items) { return Value(Array(items)); }

  Type type() const { return static_cast<Type>(v_.index()); }
  bool is_nil() const { return type() == Type::Nil; }
  bool is_bool() const { return type() == Type::Bool; }
  bool is_int() const { return type() == Type::Int; }
  bool is_real() const { return type() == Type::Real; }
  bool is_number() const { return is_int() || is_real(); }
  bool is_string() const { return type() == Type::String; }
  bool is_vec2() const { return type() == Type::Vec2; }
  bool is_color() const { return type() == Type::Color; }
  bool is_array() const { return type() == Type::Array; }
  bool is_object() const { return type() == Type::Object; }

  // Lenient readers: a wrong type gives the fallback (numbers convert between int and real).
  bool as_bool(bool fallback = false) const;
  int64_t as_int(int64_t fallback = 0) const;
  double as_real(double fallback = 0) const;
  const std::string& as_string() const;  // empty for non-strings
  Vec2 as_vec2(Vec2 fallback = {}) const;
  Color as_color(Color fallback = {}) const;
  ObjectId as_object_id() const;
  Object* as_object() const;  // null when not an object or freed
  // The shared array (created empty when this is not an array, so callers can always read).
  ArrayRef as_array() const;
  Array& array_ref();  // this value's own array, for in-place edits; makes it an array if needed
  // Read-only view for loops: the own array, or an empty one for non-arrays. Prefer it to
  // `*as_array()` in a range-for, where a fresh temporary array would not outlive the loop.
  const Array& items() const;

  size_t size() const;                      // array length, string length, else 0
  const Value& operator[](size_t i) const;  // nil past the end

  bool truthy() const;  // nil, false, 0, empty string or array are false
  Value deep_copy() const;
  bool operator==(const Value& o) const;
  bool operator!=(const Value& o) const { return !(*this == o); }
  // Printing for logs: strings plain, containers in the config syntax.
  std::string to_string() const;

 private:
  std::variant<std::monostate, bool, int64_t, double, std::string, Vec2, Color, ArrayRef, ObjectId>
      v_;
};

using Args = std::vector<Value>;

}  // namespace engine
