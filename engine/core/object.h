#pragma once
// Objects with properties and methods reachable by name, generation-checked ids, and signals.
//
// A class declares itself with ENGINE_CLASS(Name, Base) and a static `bind(ClassInfo&)` that
// registers its properties, methods and signals. Lookups by name are for files, update records
// and tweens; no per-frame path goes through them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/value.h"

namespace engine {

class Object;

// How a property accepts values: of its fixed type, of its type or null, or anything at all.
enum class PropKind { Fixed, Nullable, Any };

struct PropertyInfo {
  std::string name;
  Type type = Type::Nil;
  PropKind kind = PropKind::Fixed;
  std::function<Value(const Object&)> get;
  std::function<void(Object&, const Value&)> set;  // receives an already converted value
  bool stored = true;                              // saved with scenes and copied by duplicate
};

struct MethodInfo {
  std::string name;
  std::function<Value(Object&, const Args&)> fn;
};

namespace detail {
template <class M>
struct TypeOf;
template <>
struct TypeOf<bool> {
  static constexpr Type t = Type::Bool;
};
template <>
struct TypeOf<int> {
  static constexpr Type t = Type::Int;
};
template <>
struct TypeOf<int64_t> {
  static constexpr Type t = Type::Int;
};
template <>
struct TypeOf<double> {
  static constexpr Type t = Type::Real;
};
template <>
struct TypeOf<float> {
  static constexpr Type t = Type::Real;
};
template <>
struct TypeOf<std::string> {
  static constexpr Type t = Type::String;
};
template <>
struct TypeOf<Vec2> {
  static constexpr Type t = Type::Vec2;
};
template <>
struct TypeOf<Color> {
  static constexpr Type t = Type::Color;
};
template <>
struct TypeOf<Value> {
  static constexpr Type t = Type::Nil;
};
template <>
struct TypeOf<ObjectId> {
  static constexpr Type t = Type::Object;
};

template <class M>
M from_value(const Value& v) {
  if constexpr (std::is_same_v<M, bool>)
    return v.as_bool();
  else if constexpr (std::is_same_v<M, int> || std::is_same_v<M, int64_t>)
    return static_cast<M>(v.as_int());
  else if constexpr (std::is_same_v<M, double> || std::is_same_v<M, float>)
    return static_cast<M>(v.as_real());
  else if constexpr (std::is_same_v<M, std::string>)
    return v.as_string();
  else if constexpr (std::is_same_v<M, Vec2>)
    return v.as_vec2();
  else if constexpr (std::is_same_v<M, Color>)
    return v.as_color();
  else if constexpr (std::is_same_v<M, ObjectId>)
    return v.as_object_id();
  else
    return v;
}
}  // namespace detail

class ClassInfo {
 public:
  ClassInfo(std::string name, const ClassInfo* parent) : name_(std::move(name)), parent_(parent) {}

  const std::string& name() const { return name_; }
  const ClassInfo* parent() const { return parent_; }
  bool is_a(const std::string& class_name) const;

  // Registration.
  void add_property(PropertyInfo p);
  void add_method(std::string name, std::function<Value(Object&, const Args&)> fn);
  void add_signal(std::string name) { signals_.push_back(std::move(name)); }

  // A property bound to a data member; the type comes from the member's C++ type
  // (a `Value` member accepts any value unless `kind`/`type` say otherwise).
  template <class T, class M>
  void prop(const std::string& name, M T::*member, PropKind kind = PropKind::Fixed,
            Type type = detail::TypeOf<M>::t) {
    PropertyInfo p;
    p.name = name;
    p.type = type;
    p.kind = std::is_same_v<M, Value> && kind == PropKind::Fixed ? PropKind::Any : kind;
    p.get = [member](const Object& o) { return Value(static_cast<const T&>(o).*member); };
    p.set = [member](Object& o, const Value& v) {
      static_cast<T&>(o).*member = detail::from_value<M>(v);
    };
    add_property(std::move(p));
  }
  // A property with a getter and a setter method (the setter may have side effects).
  template <class T, class M>
  void prop(const std::string& name, M (T::*getter)() const, void (T::*setter)(M)) {
    PropertyInfo p;
    p.name = name;
    p.type = detail::TypeOf<std::decay_t<M>>::t;
    p.kind = std::is_same_v<std::decay_t<M>, Value> ? PropKind::Any : PropKind::Fixed;
    p.get = [getter](const Object& o) { return Value((static_cast<const T&>(o).*getter)()); };
    p.set = [setter](Object& o, const Value& v) {
      (static_cast<T&>(o).*setter)(detail::from_value<std::decay_t<M>>(v));
    };
    add_property(std::move(p));
  }
  template <class T, class M>
  void prop(const std::string& name, const M& (T::*getter)() const, void (T::*setter)(const M&)) {
    PropertyInfo p;
    p.name = name;
    p.type = detail::TypeOf<M>::t;
    p.kind = std::is_same_v<M, Value> ? PropKind::Any : PropKind::Fixed;
    p.get = [getter](const Object& o) { return Value((static_cast<const T&>(o).*getter)()); };
    p.set = [setter](Object& o, const Value& v) {
      (static_cast<T&>(o).*setter)(detail::from_value<M>(v));
    };
    add_property(std::move(p));
  }
  template <class T>
  void method(const std::string& name, std::function<Value(T&, const Args&)> fn) {
    add_method(name, [fn](Object& o, const Args& a) { return fn(static_cast<T&>(o), a); });
  }

  // Lookup, walking up to the base classes.
  const PropertyInfo* find_property(const std::string& name) const;
  const MethodInfo* find_method(const std::string& name) const;
  bool has_signal(const std::string& name) const;
  // Every property of this class and its bases, base classes first.
  std::vector<const PropertyInfo*> properties() const;

 private:
  std::string name_;
  const ClassInfo* parent_;
  std::map<std::string, PropertyInfo> props_;
  std::vector<std::string> prop_order_;
  std::map<std::string, MethodInfo> methods_;
  std::vector<std::string> signals_;
};

// Creates objects by class name (the saved-scene codec and duplicate use it).
class ClassRegistry {
 public:
  using Factory = std::function<Object*()>;
  static void add(const std::string& name, Factory f, const ClassInfo* info);
  static Object* create(const std::string& name);  // null for an unknown class
  static const ClassInfo* info(const std::string& name);
  static bool has(const std::string& name);
};

template <class T>
struct AutoRegister {
  explicit AutoRegister(const char* name) {
    ClassRegistry::add(
        name, [] { return static_cast<Object*>(new T()); }, &T::static_class());
  }
};

#define ENGINE_CLASS(Name, Base)                                                   \
 public:                                                                           \
  static ::engine::ClassInfo& static_class() {                                     \
    static ::engine::ClassInfo* ci = [] {                                          \
      auto* c = new ::engine::ClassInfo(#Name, &Base::static_class());             \
      Name::bind(*c);                                                              \
      return c;                                                                    \
    }();                                                                           \
    return *ci;                                                                    \
  }                                                                                \
  const ::engine::ClassInfo& get_class() const override { return static_class(); } \
                                                                                   \
 private:

// Put in one .cpp per creatable class, so the class can be made from its name.
#define ENGINE_REGISTER_CLASS(Name) static ::engine::AutoRegister<Name> engine_autoreg_##Name(#Name)

// Connection flags.
enum ConnectFlags : uint32_t {
  kConnectDeferred = 1,   // runs at the next flush of deferred calls, not inside emit
  kConnectOneShot = 2,    // disconnects itself before its first call
  kConnectPersistent = 4  // saved with scenes (target handle + method name only)
};

struct Connection {
  std::string signal;
  ObjectId target;     // for method connections
  std::string method;  // method name on the target
  // For C++ callables; shared so an emit can hold it through a handler that disconnects it.
  std::shared_ptr<const std::function<void(const Args&)>> callable;
  ObjectId owner;  // a callable bound to an owner stops when the owner is freed
  uint32_t flags = 0;
  Args binds;  // extra arguments appended to the emitted ones
  uint64_t serial = 0;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  static ClassInfo& static_class();
  static void bind(ClassInfo&) {}
  virtual const ClassInfo& get_class() const { return static_class(); }
  const std::string& class_name() const { return get_class().name(); }
  bool is_class(const std::string& name) const { return get_class().is_a(name); }

  ObjectId id() const { return id_; }
  static Object* from_id(ObjectId id);
  template <class T>
  static T* get(ObjectId id) {
    return dynamic_cast<T*>(from_id(id));
  }
  static bool is_valid(ObjectId id) { return from_id(id) != nullptr; }
  static size_t live_count();

  // Properties by name. `set` returns false for an unknown name or a value whose type does
  // not convert (int -> real; whole real -> int; null only into nullable properties).
  bool set(const std::string& name, const Value& v);
  Value get(const std::string& name) const;  // nil for an unknown name
  bool has_property(const std::string& name) const;
  // Methods by name: only registered ones are reachable.
  bool has_method(const std::string& name) const;
  Value call(const std::string& name, const Args& args = {}, bool* found = nullptr);

  // Signals.
  bool connect(const std::string& signal, ObjectId target, const std::string& method,
               uint32_t flags = 0, Args binds = {});
  uint64_t connect(const std::string& signal, std::function<void(const Args&)> fn,
                   uint32_t flags = 0, ObjectId owner = {});
  bool disconnect(const std::string& signal, ObjectId target, const std::string& method);
  void disconnect(uint64_t serial);
  bool is_connected(const std::string& signal, ObjectId target, const std::string& method) const;
  void emit(const std::string& signal, const Args& args = {});
  const std::vector<Connection>& connections() const { return connections_; }
  const Connection* find_connection(uint64_t serial) const;
  bool has_signal(const std::string& name) const { return get_class().has_signal(name); }

  // Free-form metadata (editor marks, menu item payloads).
  void set_meta(const std::string& k, Value v) {
    meta_[k] = std::move(v);
    ++meta_changes_;
  }
  Value get_meta(const std::string& k, Value fallback = {}) const;
  bool has_meta(const std::string& k) const { return meta_.count(k) > 0; }
  void remove_meta(const std::string& k) {
    meta_.erase(k);
    ++meta_changes_;
  }
  // Counts the changes above: lets a reader keep what it found in the metadata until then.
  uint64_t meta_changes() const { return meta_changes_; }

 private:
  ObjectId id_;
  std::vector<Connection> connections_;
  std::map<std::string, Value> meta_;
  uint64_t meta_changes_ = 0;
  uint64_t next_serial_ = 1;
};

// Converts `v` to a property's type, or fails (see Object::set).
bool convert_for_property(const PropertyInfo& p, const Value& v, Value& out);

}  // namespace engine
