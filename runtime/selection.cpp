// The working selection of every scene root: the list `current_sel_objs` in the order of
// selecting, the tap candidates, and (in the editors, outside play) the selection corners and
// highlight of what is in it.
#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "runtime/map_nodes.h"
#include "runtime/obj/axle.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/scene_root.h"

namespace game {

namespace {

// Sort key of a node: the layer of the object that `stand_in` gives for it. A node with no placed
// object behind it, or with no layer set, counts as layer 0.
double layer_of(engine::Node* n) {
  auto* b = dynamic_cast<PlacedBase*>(stand_in(n));
  return b ? b->layer_idx.as_real(0) : 0;
}

// Erases one entry only, because several objects can share a layer: taking 3 out of [3, 5, 3]
// leaves [5, 3].
void remove_first(engine::Value& list, const engine::Value& v) {
  auto& a = list.array_ref();
  auto it = std::find(a.begin(), a.end(), v);
  if (it != a.end()) a.erase(it);
}

// Depth-first search for the first sprite in child order. The `Select` subtree is skipped because
// the corners in it are sprites too and would be taken for the axle's own face.
engine::Sprite* axle_sprite(engine::Node* n) {
  for (engine::Node* k : n->children()) {
    if (k->name() == "Select") continue;
    if (auto* s = dynamic_cast<engine::Sprite*>(k)) return s;
    if (engine::Sprite* s = axle_sprite(k)) return s;
  }
  return nullptr;
}

// An axle frames and marks its one sprite, at its sprite's scale.
void axle_selection_visible(SceneRoot& root, Axle& a, bool show) {
  auto* sel = dynamic_cast<engine::Drawable*>(a.find_child("Select"));
  engine::Sprite* face = axle_sprite(&a);
  // Hiding creates nothing and keeps an existing `Select` node, so the next show finds it by name
  // and reuses it.
  if (!show) {
    if (!sel) return;
    sel->set_visible(false);
    if (face) face->set_effect(engine::Effect::None);
    return;
  }
  // A node that is no Drawable has no parent yet to own it, so it is freed here before giving up.
  if (!sel) {
    engine::Node* made = root.make_sel_corners();
    sel = dynamic_cast<engine::Drawable*>(made);
    if (!sel) {
      if (made) made->free_now();
      return;
    }
    sel->set_name("Select");
    a.add_child(sel);
  }
  sel->set_visible(true);
  auto* cam = dynamic_cast<engine::Camera*>(root.cam);
  engine::Vec2 zoom = cam ? cam->zoom() : engine::Vec2(1, 1);
  engine::Vec2 size;
  if (face)
    size = {std::fabs(face->texture().size().x * face->scale().x),
            std::fabs(face->texture().size().y * face->scale().y)};
  for (const char* n : {"Corner1", "Corner2"})
    if (auto* c = dynamic_cast<engine::Sprite*>(sel->find_child(n))) {
      // The region's position carries the zoom and its size the scaled texture. The absolute
      // values keep a mirrored sprite's frame positive: a 100 x 40 texture at scale (-2, 1) gives
      // 200 x 40.
      c->region_enabled = true;
      c->region = engine::Rect2(
          {std::fabs(zoom.x * root.zoom_multi), std::fabs(zoom.y * root.zoom_multi)}, size);
    }
  if (face) face->set_effect(engine::Effect::SelectionHighlight);
}

void highlight(SceneRoot& root, engine::Node* o, bool show) {
  if (auto* po = dynamic_cast<PlacedObject*>(o))
    po->selection_visible(show);
  else if (auto* a = dynamic_cast<Axle*>(o))
    axle_selection_visible(root, *a, show);
}

void stop_drag(engine::Node* o) {
  if (auto* po = dynamic_cast<PlacedObject*>(o)) po->is_dragging = false;
}

}  // namespace

// Selecting an object twice shows the highlight again but keeps its one entry and its first place
// in the order. With `auto_sel` the tap candidates are dropped, since the choice among them is
// settled.
void SceneRoot::select_obj(engine::Node* o, bool auto_sel) {
  engine::Node* n = stand_in(o);
  if (!n) return;
  if (shows_selection() && !playing()) highlight(*this, n, true);
  auto& a = current_sel_objs.array_ref();
  engine::Value v(n);
  if (std::find(a.begin(), a.end(), v) == a.end()) a.push_back(v);
  if (auto_sel) {
    placed_obj_sel_top.array_ref().clear();
    obj_sel_top_node.array_ref().clear();
    placed_obj_sel = true;
  }
}

// Takes the object out of all three lists. The layer list holds plain numbers, so only one equal
// number goes; the node lists lose every entry for this node.
void SceneRoot::unselect_obj(engine::Node* o) {
  engine::Node* n = stand_in(o);
  auto* b = dynamic_cast<PlacedBase*>(n);
  if (!b) return;  // only what can show a highlight
  highlight(*this, n, false);
  stop_drag(n);
  engine::Value v(n);
  auto& a = current_sel_objs.array_ref();
  a.erase(std::remove(a.begin(), a.end(), v), a.end());
  if (!b->layer_idx.is_nil()) remove_first(placed_obj_sel_top, b->layer_idx);
  auto& nodes = obj_sel_top_node.array_ref();
  nodes.erase(std::remove(nodes.begin(), nodes.end(), v), nodes.end());
}

// Loops over the copy that `selection()` returns, and clears the lists afterwards. Only nodes that
// already have a `Select` child are told to hide it.
void SceneRoot::unselect_all() {
  for (engine::Node* n : selection()) {
    if (n->find_child("Select")) highlight(*this, n, false);
    stop_drag(n);
  }
  current_sel_objs.array_ref().clear();
  placed_obj_sel_top.array_ref().clear();
  obj_sel_top_node.array_ref().clear();
}

void SceneRoot::select_all() {
  if (!objects) return;
  // A copy, so the loop walks the children as they were at the start, whatever selecting does to
  // them.
  const std::vector<engine::Node*> objs = objects->children();
  for (engine::Node* n : objs) select_obj(n);
}

// Entries whose object is null or not a node are left out, so the result can be shorter than
// `current_sel_objs`.
std::vector<engine::Node*> SceneRoot::selection() const {
  std::vector<engine::Node*> out;
  for (const engine::Value& v : current_sel_objs.items())
    if (auto* n = dynamic_cast<engine::Node*>(v.as_object())) out.push_back(n);
  return out;
}

bool SceneRoot::sort_selection(engine::Node* a, engine::Node* b) { return a->index() < b->index(); }
// Strict comparisons, as the sort algorithms require: two nodes on the same layer are "not before"
// each other either way, so a stable sort keeps their order.
bool SceneRoot::sort_layer_idx(engine::Node* a, engine::Node* b) {
  return layer_of(a) < layer_of(b);
}
bool SceneRoot::sort_layer_idx_bw(engine::Node* a, engine::Node* b) {
  return layer_of(a) > layer_of(b);
}

}  // namespace game
