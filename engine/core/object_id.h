#pragma once
#include <cstdint>
#include <functional>

namespace engine {

// A generation-checked reference to an object in the object table. A freed object's id
// stops resolving instead of dangling; slot 0 is never used, so a default id is null.
struct ObjectId {
  uint32_t slot = 0;
  uint32_t generation = 0;
  bool is_null() const { return slot == 0; }
  explicit operator bool() const { return slot != 0; }
  bool operator==(const ObjectId& o) const { return slot == o.slot && generation == o.generation; }
  bool operator!=(const ObjectId& o) const { return !(*this == o); }
  bool operator<(const ObjectId& o) const {
    return slot != o.slot ? slot < o.slot : generation < o.generation;
  }
};

}  // namespace engine

template <>
struct std::hash<engine::ObjectId> {
  size_t operator()(const engine::ObjectId& id) const noexcept {
    return (static_cast<size_t>(id.generation) << 32) ^ id.slot;
  }
};
