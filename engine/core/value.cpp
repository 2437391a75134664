/*
 * Implements the dynamic value as a variant whose active index is also its type tag, so the Type
 * order and the variant's alternatives must stay in step. Readers check the tag first and fall
 * back on a mismatch instead of throwing. Arrays sit behind a shared pointer and objects behind an
 * id, so copying a value copies neither. Comparison, truth and printing are built on the same tag
 * and recurse through nested arrays.
 */
#include "engine/core/value.h"

#include <charconv>
#include <cmath>

#include "engine/core/object.h"

namespace engine {

const char* type_name(Type t) {
  switch (t) {
    case Type::Nil:
      return "null";
    case Type::Bool:
      return "bool";
    case Type::Int:
      return "int";
    case Type::Real:
      return "real";
    case Type::String:
      return "string";
    case Type::Vec2:
      return "Vector2";
    case Type::Color:
      return "Color";
    case Type::Array:
      return "array";
    case Type::Object:
      return "object";
  }
  return "?";
}

// Only the id is kept, so a value does not keep its object alive; a null pointer leaves the value
// nil.
Value::Value(const Object* o) {
  if (o) v_ = o->id();
}

bool Value::as_bool(bool fallback) const {
  switch (type()) {
    case Type::Bool:
      return std::get<bool>(v_);
    case Type::Int:
      return std::get<int64_t>(v_) != 0;
    case Type::Real:
      return std::get<double>(v_) != 0;
    default:
      return fallback;
  }
}

int64_t Value::as_int(int64_t fallback) const {
  switch (type()) {
    case Type::Int:
      return std::get<int64_t>(v_);
    case Type::Real: {
      double d = std::get<double>(v_);
      if (!std::isfinite(d)) return fallback;
      // Casting a double outside the int64 range is undefined, so large values saturate first. The
      // bound sits just under 2^63 (about 9.223e18), which makes 9.21e18 read as INT64_MAX;
      // smaller values are truncated toward zero, so -2.7 gives -2.
      if (d >= 9.2e18) return INT64_MAX;
      if (d <= -9.2e18) return INT64_MIN;
      return static_cast<int64_t>(d);
    }
    case Type::Bool:
      return std::get<bool>(v_) ? 1 : 0;
    default:
      return fallback;
  }
}

double Value::as_real(double fallback) const {
  switch (type()) {
    case Type::Int:
      return static_cast<double>(std::get<int64_t>(v_));
    case Type::Real:
      return std::get<double>(v_);
    case Type::Bool:
      return std::get<bool>(v_) ? 1.0 : 0.0;
    default:
      return fallback;
  }
}

const std::string& Value::as_string() const {
  // The result is a reference, so the fallback must outlive the call.
  static const std::string empty;
  return is_string() ? std::get<std::string>(v_) : empty;
}

Vec2 Value::as_vec2(Vec2 fallback) const { return is_vec2() ? std::get<Vec2>(v_) : fallback; }
Color Value::as_color(Color fallback) const { return is_color() ? std::get<Color>(v_) : fallback; }
ObjectId Value::as_object_id() const { return is_object() ? std::get<ObjectId>(v_) : ObjectId{}; }
Object* Value::as_object() const {
  return is_object() ? Object::from_id(std::get<ObjectId>(v_)) : nullptr;
}

Value::ArrayRef Value::as_array() const {
  if (is_array()) return std::get<ArrayRef>(v_);
  return std::make_shared<Array>();
}

Array& Value::array_ref() {
  // A non-array loses what it held. An existing array stays shared, so edits show in the other
  // values that refer to it.
  if (!is_array()) v_ = std::make_shared<Array>();
  return *std::get<ArrayRef>(v_);
}

const Array& Value::items() const {
  static const Array empty;
  return is_array() ? *std::get<ArrayRef>(v_) : empty;
}

size_t Value::size() const {
  if (is_array()) return std::get<ArrayRef>(v_)->size();
  if (is_string()) return std::get<std::string>(v_).size();
  return 0;
}

const Value& Value::operator[](size_t i) const {
  static const Value nil;
  if (!is_array()) return nil;
  const auto& a = *std::get<ArrayRef>(v_);
  return i < a.size() ? a[i] : nil;
}

bool Value::truthy() const {
  switch (type()) {
    case Type::Nil:
      return false;
    case Type::Bool:
      return std::get<bool>(v_);
    case Type::Int:
      return std::get<int64_t>(v_) != 0;
    case Type::Real:
      return std::get<double>(v_) != 0;
    case Type::String:
      return !std::get<std::string>(v_).empty();
    case Type::Array:
      return !std::get<ArrayRef>(v_)->empty();
    case Type::Object:
      // A handle to a freed object counts as false, though its type is still Object.
      return as_object() != nullptr;
    default:
      return true;
  }
}

Value Value::deep_copy() const {
  if (!is_array()) return *this;
  Array out;
  const auto& a = *std::get<ArrayRef>(v_);
  out.reserve(a.size());
  // Each occurrence is copied on its own, so an array that appears twice inside this one becomes
  // two separate arrays.
  for (const auto& e : a) out.push_back(e.deep_copy());
  return Value(std::move(out));
}

bool Value::operator==(const Value& o) const {
  if (is_number() && o.is_number()) {
    // Two ints compare exactly. Through double, 9007199254740993 and 9007199254740992 would look
    // equal.
    if (is_int() && o.is_int()) return std::get<int64_t>(v_) == std::get<int64_t>(o.v_);
    return as_real() == o.as_real();
  }
  if (type() != o.type()) return false;
  if (is_array()) {
    const auto& a = *std::get<ArrayRef>(v_);
    const auto& b = *std::get<ArrayRef>(o.v_);
    // The same shared array is equal at once, even when it holds a nan, which is unequal to
    // itself.
    if (&a == &b) return true;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  return v_ == o.v_;
}

std::string real_text(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, d);
  std::string s(buf, res.ptr);
  // to_chars writes 2.0 as "2", which would read back as an int, so ".0" is added; text such as
  // "1e-07" is already marked by its exponent.
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

std::string Value::to_string() const {
  switch (type()) {
    case Type::Nil:
      return "null";
    case Type::Bool:
      return std::get<bool>(v_) ? "true" : "false";
    case Type::Int:
      return std::to_string(std::get<int64_t>(v_));
    case Type::Real:
      return real_text(std::get<double>(v_));
    case Type::String:
      return std::get<std::string>(v_);
    case Type::Vec2: {
      auto v = std::get<Vec2>(v_);
      return "Vector2(" + real_text(v.x) + ", " + real_text(v.y) + ")";
    }
    case Type::Color: {
      auto c = std::get<Color>(v_);
      return "Color(" + real_text(c.r) + ", " + real_text(c.g) + ", " + real_text(c.b) + ", " +
             real_text(c.a) + ")";
    }
    case Type::Array: {
      std::string s = "[";
      const auto& a = *std::get<ArrayRef>(v_);
      for (size_t i = 0; i < a.size(); ++i) {
        if (i) s += ", ";
        // Quotes set element strings apart from other elements, but their content is not escaped.
        s += a[i].is_string() ? "\"" + a[i].as_string() + "\"" : a[i].to_string();
      }
      return s + "]";
    }
    case Type::Object: {
      Object* o = as_object();
      return o ? "<" + o->class_name() + "#" + std::to_string(std::get<ObjectId>(v_).slot) + ">"
               : "<freed>";
    }
  }
  return "";
}

}  // namespace engine
