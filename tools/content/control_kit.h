#pragma once
// Interface scenes the builder writes (panels, pages, templates) are put together from
// controls named and placed in one call.
#include <string>

#include "engine/core/math.h"
#include "engine/core/node.h"

namespace game::content {

template <class T>
T* add(engine::Node* parent, const std::string& name, engine::Rect2 rect) {
  auto* n = new T();
  n->set_name(name);
  n->set_rect(rect);
  parent->add_child(n);
  return n;
}

}  // namespace game::content
