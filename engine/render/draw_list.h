#pragma once
// The order things are drawn in (and picked in, reversed): screen layers by index with the
// world as layer 0, then effective z, then tree order with a parent before its children
// except those that show behind it. Hidden drawables hide their subtree.
#include <vector>

#include "engine/render/drawable.h"

namespace engine {

struct DrawItem {
  Drawable* item = nullptr;
  const Drawable* layer = nullptr;  // the screen layer, null for the world
};

std::vector<DrawItem> collect_draw_list(Node* root);

}  // namespace engine
