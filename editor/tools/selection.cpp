// Selecting objects by taps: the reports of the bodies under a press, the select tool's
// toggles (object groups, paths with their points, tangent handles, the hold rule of
// `Timer_Sel`), the other tools' choice of the one object on top, and setting a variable on
// every selected object.
//
// A press reaches every pickable body under the pointer in one pass, topmost first. The
// select tool only gathers candidates and decides at the release. The other tools decide as
// soon as that pass is over (a deferred call runs after the input phase, before the next
// physics tick): the largest `layer_idx` wins, the first reporter on a tie. Nothing waits
// on a clock, so the outcome never depends on timing.
#include <algorithm>

#include "editor/tools/scale_gizmo.h"
#include "editor/tools/selection_nodes.h"
#include "editor/track_editor.h"
#include "engine/core/node_tree.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/view.h"
#include "runtime/editor_contract.h"
#include "runtime/map_nodes.h"
#include "runtime/obj/axle.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"

namespace game {

namespace ec = game::editor;

namespace {

bool in_list(const engine::Value& list, const engine::Value& v) {
  const auto& a = list.items();
  return std::find(a.begin(), a.end(), v) != a.end();
}

void push_unique(engine::Value& list, const engine::Value& v) {
  if (!in_list(list, v)) list.array_ref().push_back(v);
}

bool corners_visible(engine::Node* n) {
  auto* s = n ? dynamic_cast<engine::Drawable*>(n->find_child("Select")) : nullptr;
  return s && s->visible();
}

}  // namespace

// ---- pointer -----------------------------------------------------------------------------

engine::Vec2 TrackEditor::pointer_world() const {
  const engine::Input* in = tree() ? engine::Input::find(*tree()) : nullptr;
  const engine::Vec2 view_pos = in ? in->pointer_position() : engine::Vec2();
  // Through the window's view when this tree draws one, else through the current camera.
  if (engine::Renderer* r = engine::Renderer::of(tree()); r && &r->tree() == tree())
    return r->view().view_to_world(tree(), view_pos);
  engine::Camera* c = engine::Camera::current_in(tree());
  return c ? c->world_to_view(viewport_size()).xform_inv(view_pos) : view_pos;
}

bool tool_pointer_held(const TrackEditor& r) {
  const engine::Input* in = r.tree() ? engine::Input::find(*r.tree()) : nullptr;
  return in && in->is_action_pressed(engine::Action::Click);
}

bool tool_pointer_lifted(const TrackEditor& r) {
  const engine::Input* in = r.tree() ? engine::Input::find(*r.tree()) : nullptr;
  return in && in->is_action_just_released(engine::Action::Click);
}

// ---- tap reports -------------------------------------------------------------------------

void TrackEditor::report_tap(engine::Node* obj, const engine::InputEvent& e) {
  if (!obj || taking_ss_ || !engine::event_is_action_pressed(e, engine::Action::Click)) return;
  auto* base = dynamic_cast<PlacedBase*>(obj);
  if (!base) return;
  const bool axle = dynamic_cast<Axle*>(obj) != nullptr;
  if (edit_mode == "cam" || edit_mode == "zoom") {
    // Only axles report here, as candidates: nothing consumes a tap in the camera tools, and
    // a waiting one would make the next tool drag the selection on a press anywhere.
    if (!axle) return;
    placed_obj_sel_top.array_ref().push_back(base->layer_idx);
    obj_sel_top_node.array_ref().push_back(engine::Value(obj));
    return;
  }
  if (edit_mode == "select") {
    // A new press (none waits for its release) gathers candidates of its own.
    if (!placed_obj_sel) {
      placed_obj_sel_top.array_ref().clear();
      obj_sel_top_node.array_ref().clear();
    }
    engine::Node* as = obj;
    engine::Value layer = base->layer_idx;
    if (PlacedObject* point = handle_point(obj)) {
      // A handle stands for its point; the point's `tan_selected` says the handles are meant.
      if (is_selected(obj))
        select_obj(point);
      else
        unselect_obj(point);
      point->tan_selected = true;
      as = point;
      layer = point->layer_idx;
    } else if (PathObject* path = rider_path(obj)) {
      as = path;
    } else if (obj->parent() == objects || (hud && obj->parent() == hud)) {
      auto* pt = dynamic_cast<PlacedObject*>(obj);
      if (pt && pt->tan_selected) {
        for (PlacedObject* h : handles_of(*pt)) {
          h->selection_visible(false);
          remove_from_selection(h);
        }
        pt->tan_selected = false;
      }
    } else {
      return;
    }
    placed_obj_sel_top.array_ref().push_back(layer);
    obj_sel_top_node.array_ref().push_back(engine::Value(as));
    placed_obj_sel = true;
    return;
  }
  // The other tools act on one object, or on the whole selection when one of several
  // selected objects is pressed. The first report of a press starts its own candidates
  // (the camera tools leave theirs).
  if (!tap_resolve_queued_) {
    placed_obj_sel_top.array_ref().clear();
    obj_sel_top_node.array_ref().clear();
  }
  const bool was_selected = is_selected(obj);
  bool contends = !was_selected;
  if (PlacedObject* point = handle_point(obj)) {
    contends = false;  // a handle never selects itself here
    if (was_selected && point->tan_selected) {
      const bool left = obj->name() == "LeftTan";
      point->left_tan_sel = left;
      point->right_tan_sel = !left;
      placed_obj_sel = true;
    }
  } else if (was_selected) {
    clicked_obj = engine::Value(obj);
    placed_obj_sel = true;
    contends = selection().size() <= 1;
  }
  push_unique(placed_obj_sel_top, base->layer_idx);
  push_unique(obj_sel_top_node, engine::Value(obj));
  if (contends) tap_contenders_.push_back(obj->id());
  // Every press is decided on its own, even one that no reporter contends for: its
  // candidates must not outlive it and outrank the next press's.
  if (!tap_resolve_queued_ && tree()) {
    tap_resolve_queued_ = true;
    const engine::ObjectId self = id();
    tree()->call_deferred([self] {
      if (auto* r = engine::Object::get<TrackEditor>(self)) r->resolve_tap();
    });
  }
}

void TrackEditor::resolve_tap() {
  tap_resolve_queued_ = false;
  std::vector<engine::ObjectId> contenders;
  contenders.swap(tap_contenders_);
  PlacedBase* winner = nullptr;
  // A gizmo handle under the press takes the drag.
  auto* g = dynamic_cast<ScaleGizmo*>(scale_handlers);
  if (!(g && (g->is_dragging_x || g->is_dragging_y)) && !placed_obj_sel_top.items().empty()) {
    const auto& layers = placed_obj_sel_top.items();
    double top = layers.front().as_real(0);
    for (const engine::Value& l : layers) top = std::max(top, l.as_real(0));
    for (engine::ObjectId cid : contenders) {
      auto* o = engine::Object::get<PlacedBase>(cid);
      if (o && o->is_inside_tree() && o->layer_idx.as_real(0) == top) {
        winner = o;
        break;
      }
    }
  }
  placed_obj_sel_top.array_ref().clear();
  obj_sel_top_node.array_ref().clear();
  if (!winner) return;
  unselect_all();
  select_obj(winner, true);
  if (edit_mode == "move")
    start_drag(winner);
  else if (edit_mode == "resize" && !is_path_point(winner))
    update_handlers(winner);
}

// ---- the select tool ---------------------------------------------------------------------

void TrackEditor::mode_select() {
  if (!placed_obj_sel) return;
  // Only the press's own tick: a hold that outlasts the timer must find it run out. That tick
  // may have the release too, a tap as short as it gets.
  const engine::Input* in = engine::Input::find(*tree());
  if (in && in->is_action_just_pressed(engine::Action::Click) && timer_sel &&
      timer_sel->is_stopped())
    timer_sel->start();
  if (tool_pointer_held(*this)) return;
  const auto& layers = placed_obj_sel_top.items();
  const auto& nodes = obj_sel_top_node.items();
  engine::Node* winner = nullptr;
  double top = 0;
  for (size_t i = 0; i < layers.size() && i < nodes.size(); ++i) {
    auto* n = dynamic_cast<engine::Node*>(nodes[i].as_object());
    if (!n) continue;
    double l = layers[i].as_real(0);
    if (!winner || l > top) winner = n, top = l;
  }
  if (!winner) {
    placed_obj_sel = false;
    placed_obj_sel_top.array_ref().clear();
    obj_sel_top_node.array_ref().clear();
    return;
  }
  auto* point = dynamic_cast<PlacedObject*>(winner);
  auto* base = dynamic_cast<PlacedBase*>(winner);
  const int64_t group = base ? base->group_id : 0;
  auto each_in_group = [&](auto fn) {
    if (!tree() || group <= 0) return;
    for (engine::Node* m : tree()->nodes_in_group("objs_group_" + std::to_string(group))) fn(m);
  };
  auto drop_handles = [&](PlacedObject& p) {
    for (PlacedObject* h : handles_of(p)) unselect_obj(h);
  };
  if (is_selected(winner)) {
    if (PlacedObject* owner = handle_point(winner)) {
      unselect_obj(owner);
      drop_handles(*owner);
    } else if (point && point->tan_selected) {
      unselect_obj(point);
      drop_handles(*point);
    } else if (group > 0) {
      each_in_group([&](engine::Node* m) { unselect_obj(m); });
    } else {
      unselect_obj(winner);
    }
  } else if (auto* path = dynamic_cast<PathObject*>(winner)) {
    // A path toggles as its rider with every point of its curve.
    PlacedBase* rider = path->rider();
    std::vector<engine::Node*> points = nodes_in(path->points);
    if (rider && !corners_visible(rider)) {
      select_obj(rider);
      for (engine::Node* p : points) select_obj(p);
    } else {
      if (rider) unselect_obj(rider);
      for (engine::Node* p : points) unselect_obj(p);
    }
    if (rider && rider->group_id > 0 && tree())
      for (engine::Node* m :
           tree()->nodes_in_group("objs_group_" + std::to_string(rider->group_id)))
        select_obj(m);
  } else if (PlacedObject* owner = handle_point(winner)) {
    select_obj(owner);
    drop_handles(*owner);
  } else if (point && point->tan_selected) {
    unselect_obj(point);
    for (PlacedObject* h : handles_of(*point)) select_obj(h);
  } else if (group > 0) {
    each_in_group([&](engine::Node* m) { select_obj(m); });
  } else {
    select_obj(winner);
  }
  // A press held until the timer nearly ran out always ends with the object selected.
  if (!timer_sel || timer_sel->time_left() < 0.1) select_obj(winner);
  if (timer_sel) timer_sel->start(timer_sel->wait_time);
  placed_obj_sel = false;
  placed_obj_sel_top.array_ref().clear();
  obj_sel_top_node.array_ref().clear();
  load_anim_settings(winner);
}

// ---- helpers of the selection ------------------------------------------------------------

PlacedObject* handle_point(engine::Node* n) {
  if (!n || (n->name() != "LeftTan" && n->name() != "RightTan")) return nullptr;
  if (!dynamic_cast<PlacedObject*>(n)) return nullptr;
  auto* p = dynamic_cast<PlacedObject*>(n->parent());
  return p && p->path_id.is_string() ? p : nullptr;
}

std::vector<PlacedObject*> handles_of(const PlacedObject& point) {
  std::vector<PlacedObject*> out;
  for (const char* h : {"LeftTan", "RightTan"})
    if (auto* t = dynamic_cast<PlacedObject*>(point.find_child(h))) out.push_back(t);
  return out;
}

bool is_path_point(engine::Node* n) {
  auto* p = dynamic_cast<PlacedObject*>(n);
  return p && p->path_id.is_string() && !handle_point(n);
}

bool TrackEditor::is_selected(engine::Node* n) const {
  return n && in_list(current_sel_objs, engine::Value(n));
}

void TrackEditor::remove_from_selection(engine::Node* n) {
  auto& a = current_sel_objs.array_ref();
  a.erase(std::remove(a.begin(), a.end(), engine::Value(n)), a.end());
}

void TrackEditor::set_objs_var_value(const std::string& var, const engine::Value& value,
                                     const std::string& child) {
  for (engine::Node* o : selection()) {
    engine::Node* target = child.empty() ? o : o->find_child(child);
    if (target && target->has_property(var)) target->set(var, value);
  }
}

// The tween settings of a selected object belong to the animation editor; nothing here.
void TrackEditor::load_anim_settings(engine::Node*) {}

}  // namespace game
