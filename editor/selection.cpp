// The track editor's selection: the list `current_sel_objs` in the order of selecting, and the
// highlight (selection corners and the selection effect) of what is in it outside test play.
#include <algorithm>

#include "editor/track_editor.h"
#include "runtime/map_nodes.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"

namespace game {

namespace {

// A node that is not a `PlacedBase`, or one without a usable layer, sorts as layer 0.
double layer_of(engine::Node* n) {
  auto* b = dynamic_cast<PlacedBase*>(stand_in(n));
  return b ? b->layer_idx.as_real(0) : 0;
}

// Erases one match at most, so equal values held for other objects stay: taking 2 out of [2, 2, 5]
// leaves [2, 5]. A value that is absent changes nothing.
void remove_first(engine::Value& list, const engine::Value& v) {
  auto& a = list.array_ref();
  auto it = std::find(a.begin(), a.end(), v);
  if (it != a.end()) a.erase(it);
}

void stop_drag(engine::Node* o) {
  if (auto* po = dynamic_cast<PlacedObject*>(o)) po->is_dragging = false;
}

void highlight(engine::Node* o, bool show) {
  if (auto* po = dynamic_cast<PlacedObject*>(o)) po->selection_visible(show);
}

}  // namespace

// The highlight and the list entry both go to the node `stand_in` returns, which is also what
// `unselect_obj` looks up. Selecting a listed node again relights it but keeps its place, so no
// duplicate is added.
void TrackEditor::select_obj(engine::Node* o, bool auto_sel) {
  engine::Node* n = stand_in(o);
  if (!n) return;
  if (!playing()) highlight(n, true);
  auto& a = current_sel_objs.array_ref();
  engine::Value v(n);
  if (std::find(a.begin(), a.end(), v) == a.end()) a.push_back(v);
  if (auto_sel) {
    placed_obj_sel_top.array_ref().clear();
    obj_sel_top_node.array_ref().clear();
    placed_obj_sel = true;
  }
}

void TrackEditor::unselect_obj(engine::Node* o) {
  engine::Node* n = stand_in(o);
  if (!dynamic_cast<PlacedObject*>(n)) return;  // only what can show a highlight
  highlight(n, false);
  stop_drag(n);
  engine::Value v(n);
  auto& a = current_sel_objs.array_ref();
  a.erase(std::remove(a.begin(), a.end(), v), a.end());
  // One layer entry goes per unselected object, while the node lists around it lose every entry
  // equal to `n`.
  if (auto* b = dynamic_cast<PlacedBase*>(n); b && !b->layer_idx.is_nil())
    remove_first(placed_obj_sel_top, b->layer_idx);
  auto& nodes = obj_sel_top_node.array_ref();
  nodes.erase(std::remove(nodes.begin(), nodes.end(), v), nodes.end());
}

void TrackEditor::unselect_all() {
  for (engine::Node* n : selection()) {
    if (n->find_child("Select")) highlight(n, false);
    stop_drag(n);
  }
  current_sel_objs.array_ref().clear();
  placed_obj_sel_top.array_ref().clear();
  obj_sel_top_node.array_ref().clear();
}

void TrackEditor::select_all() {
  if (!objects) return;
  // Loops over a copy, so the loop does not depend on the child list staying unchanged while
  // objects are selected.
  const std::vector<engine::Node*> objs = objects->children();
  for (engine::Node* n : objs) select_obj(n);
}

std::vector<engine::Node*> TrackEditor::selection() const {
  std::vector<engine::Node*> out;
  for (const engine::Value& v : current_sel_objs.items())
    if (auto* n = dynamic_cast<engine::Node*>(v.as_object())) out.push_back(n);
  return out;
}

// The comparison is strict, as the standard sorts require: two equal nodes must compare false both
// ways. The layer comparisons below keep to this too.
bool TrackEditor::sort_selection(engine::Node* a, engine::Node* b) {
  return a->index() < b->index();
}
bool TrackEditor::sort_layer_idx(engine::Node* a, engine::Node* b) {
  return layer_of(a) < layer_of(b);
}
bool TrackEditor::sort_layer_idx_bw(engine::Node* a, engine::Node* b) {
  return layer_of(a) > layer_of(b);
}

}  // namespace game
