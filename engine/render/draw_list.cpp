/*
 * Flattens a node tree into the sequence its drawables are painted in. A recursive walk fills the
 * world's group and sets aside the coordinate roots it meets; a growing queue then gives those
 * groups of their own. Groups are sorted by index and items by z, both stably, because tree order
 * survives only as insertion order.
 */
#include "engine/render/draw_list.h"

#include <algorithm>

#include "engine/render/screen_layer.h"

namespace engine {

namespace {
struct Group {
  const Drawable* layer;
  int index;
  std::vector<std::pair<int, Drawable*>> items;  // (z, item) in tree order
};

// A hidden drawable returns before its children are looked at, so layers below it are not queued
// either.
void visit(Node* n, Group& g, std::vector<Node*>& layers) {
  auto* d = dynamic_cast<Drawable*>(n);
  if (d && !d->visible()) return;
  auto children = n->children();
  if (!d) {
    for (Node* c : children)
      if (is_coordinate_root(c))
        layers.push_back(c);
      else
        visit(c, g, layers);
    return;
  }
  for (Node* c : children) {
    auto* cd = dynamic_cast<Drawable*>(c);
    if (cd && cd->show_behind_parent() && !is_coordinate_root(c)) visit(c, g, layers);
  }
  g.items.push_back({d->effective_z(), d});
  for (Node* c : children) {
    if (is_coordinate_root(c)) {
      layers.push_back(c);
      continue;
    }
    auto* cd = dynamic_cast<Drawable*>(c);
    if (!(cd && cd->show_behind_parent())) visit(c, g, layers);
  }
}
}  // namespace

std::vector<DrawItem> collect_draw_list(Node* root) {
  std::vector<Group> groups;
  std::vector<Node*> pending;
  if (!root) return {};
  {
    Group world{nullptr, 0, {}};
    std::vector<Node*> layers;
    if (is_coordinate_root(root))
      layers.push_back(root);
    else
      visit(root, world, layers);
    groups.push_back(std::move(world));
    pending = std::move(layers);
  }
  // Layers found inside layers become groups of their own too.
  for (size_t i = 0; i < pending.size(); ++i) {
    Node* ln = pending[i];
    auto* ld = dynamic_cast<Drawable*>(ln);
    // The walk queues a layer without checking the layer's own visibility, so it is checked here;
    // skipping it also drops the layers nested inside.
    if (ld && !ld->is_visible_in_tree()) continue;
    auto* sl = dynamic_cast<ScreenLayer*>(ln);
    Group g{ld, sl ? sl->layer() : 1, {}};
    std::vector<Node*> inner;
    if (ld) g.items.push_back({ld->effective_z(), ld});
    for (Node* c : ln->children()) {
      if (is_coordinate_root(c))
        inner.push_back(c);
      else
        visit(c, g, inner);
    }
    groups.push_back(std::move(g));
    pending.insert(pending.end(), inner.begin(), inner.end());
  }
  // The world was pushed first, so it leads among equal indices: world 0, then layers 1, 0, -1
  // come out as -1, world, 0, 1.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const Group& a, const Group& b) { return a.index < b.index; });
  std::vector<DrawItem> out;
  for (Group& g : groups) {
    std::stable_sort(g.items.begin(), g.items.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [z, d] : g.items) out.push_back({d, g.layer});
  }
  return out;
}

}  // namespace engine
