// Path points and their tangent handles reshape the curve they stand on: a dragged point
// writes its place into its path's curve, a dragged handle keeps its twin mirrored through
// the point and writes the point's in and out vectors.
#include "editor/tools/selection_nodes.h"
#include "editor/track_editor.h"
#include "engine/anim/path.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"

namespace game {

namespace {

// The point's path under `Objects` and its index among the path's points (-1: not one of
// them, as a copied lone point is not).
PathObject* path_of(const SceneRoot& root, PlacedObject& point, int& idx) {
  idx = -1;
  if (!root.objects || !point.path_id.is_string()) return nullptr;
  auto* path = dynamic_cast<PathObject*>(root.objects->find_child(point.path_id.as_string()));
  if (!path || !path->curve()) return nullptr;
  const auto& pts = path->points.items();
  for (size_t i = 0; i < pts.size(); ++i)
    if (pts[i].as_object() == &point) idx = static_cast<int>(i);
  return idx >= 0 ? path : nullptr;
}

}  // namespace

void TrackEditor::update_path(engine::Node* node) {
  auto* point = dynamic_cast<PlacedObject*>(node);
  int idx = -1;
  PathObject* path = point ? path_of(*this, *point, idx) : nullptr;
  if (!path) return;
  engine::Curve& curve = *path->curve();
  const engine::Vec2 at = path->to_local(point->global_position());
  curve.set_point_position(idx, at);
  if (idx != 0) return;
  // The rider rests at the start of its path; a closed path ends where it starts.
  if (engine::PathFollower* f = path->follower()) f->set_position(at);
  if (path->closed) curve.set_point_position(static_cast<int>(path->points.size()), at);
}

void TrackEditor::update_tangents(engine::Node* handle) {
  PlacedObject* point = handle_point(handle);
  if (!point) return;
  auto* left = dynamic_cast<engine::Drawable*>(point->find_child("LeftTan"));
  auto* right = dynamic_cast<engine::Drawable*>(point->find_child("RightTan"));
  if (!left || !right) return;
  if (point->left_tan_sel)
    right->set_position(-left->position());
  else if (point->right_tan_sel)
    left->set_position(-right->position());
  int idx = -1;
  PathObject* path = path_of(*this, *point, idx);
  if (!path) return;
  engine::Curve& curve = *path->curve();
  curve.set_point_in(idx, left->position());
  curve.set_point_out(idx, right->position());
  if (idx == 0 && path->closed)
    curve.set_point_in(static_cast<int>(path->points.size()), left->position());
}

}  // namespace game
