// The move and rotate tools, the flip, and the re-pointing of pin joints that ends each of
// them. A move drags every selected object by the pointer's change (with the grid, in whole
// cells led by the pressed object); a rotation turns one object about its origin or several
// about their rounded midpoint, gathered under the carrier `Selected`; a flip mirrors one
// object in place or several about their midpoint.
#include <algorithm>
#include <cmath>

#include "editor/tools/selection_nodes.h"
#include "editor/track_editor.h"
#include "engine/core/input_event.h"
#include "engine/physics/shapes.h"
#include "engine/render/drawable.h"
#include "runtime/map_nodes.h"
#include "runtime/obj/axle.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"

namespace game {

namespace {

double layer_of(engine::Node* n) {
  auto* b = dynamic_cast<PlacedBase*>(stand_in(n));
  return b ? b->layer_idx.as_real(0) : 0;
}

void move_by(engine::Node* n, engine::Vec2 d) {
  if (auto* dr = dynamic_cast<engine::Drawable*>(n))
    dr->set_global_position(dr->global_position() + d);
}

std::vector<engine::Drawable*> collision_nodes(engine::Node* n) {
  std::vector<engine::Drawable*> out;
  for (engine::Node* k : n->children())
    if (auto* s = dynamic_cast<engine::CollisionShape*>(k)) out.push_back(s);
  return out;
}

engine::Vec2 rounded_mean(const std::vector<engine::Drawable*>& objs) {
  engine::Vec2 sum;
  for (engine::Drawable* d : objs) sum = sum + d->global_position();
  const double n = static_cast<double>(objs.size());
  return {std::round(sum.x / n), std::round(sum.y / n)};
}

}  // namespace

// ---- move --------------------------------------------------------------------------------

void TrackEditor::start_drag(engine::Node* obj) {
  if (auto* po = dynamic_cast<PlacedObject*>(obj)) {
    // A fresh drag records its first pointer again (one cut short may have left it set).
    if (!po->is_dragging) po->is_clicked = false;
    po->is_dragging = true;
    po->set_input_processing(true);
    drags_on_ = true;
  } else if (auto* ax = dynamic_cast<Axle*>(obj)) {
    ax->set_input_processing(true);
    drags_on_ = true;
    const engine::ObjectId aid = ax->id();
    if (std::none_of(axle_drags_.begin(), axle_drags_.end(),
                     [aid](const AxleDrag& d) { return d.id == aid; }))
      axle_drags_.push_back({aid, {}, false});
  }
}

void TrackEditor::end_drag(engine::Node* obj) {
  auto* body = dynamic_cast<PlacedBase*>(obj);
  if (!body) return;
  body->set_input_processing(false);
  if (auto* po = dynamic_cast<PlacedObject*>(obj)) {
    po->prev_mouse_pos = {};
    po->is_clicked = false;
    po->is_dragging = false;
  } else {
    axle_drags_.erase(std::remove_if(axle_drags_.begin(), axle_drags_.end(),
                                     [obj](const AxleDrag& d) { return d.id == obj->id(); }),
                      axle_drags_.end());
  }
  action_exit = true;
}

void TrackEditor::mode_move() {
  mouse_pos = pointer_world();
  const bool held = tool_pointer_held(*this);
  // A release that an interface control took never reached the dragged objects: the drag
  // ends here all the same, or they would follow the pointer's next drag anywhere.
  if (!held && drags_on_) {
    for (engine::Node* o : selection())
      if (auto* po = dynamic_cast<PlacedObject*>(o);
          po ? po->is_dragging : o->is_input_processing())
        end_drag(o);
    drags_on_ = false;
  }
  if (held && placed_obj_sel) {
    drags_on_ = true;
    for (engine::Node* o : selection()) start_drag(o);
    placed_obj_sel = false;
    return;
  }
  // A press whose release came in the same tick dragged nothing; left waiting, it would make
  // the next press anywhere drag the selection.
  if (tool_pointer_lifted(*this)) placed_obj_sel = false;
  if (action_exit) {
    placed_obj_sel_top.array_ref().clear();
    reconnect_pinjoints();
    autosave(true);
    action_exit = false;
  }
}

void TrackEditor::drag_input(engine::Node* obj, const engine::InputEvent& e) {
  auto* po = dynamic_cast<PlacedObject*>(obj);
  auto* body = dynamic_cast<PlacedBase*>(obj);
  if (!body) return;
  // The drag state: a placed object's own members, an axle's kept here.
  AxleDrag* ad = nullptr;
  if (!po) {
    auto it = std::find_if(axle_drags_.begin(), axle_drags_.end(),
                           [obj](const AxleDrag& d) { return d.id == obj->id(); });
    if (it != axle_drags_.end() && is_selected(obj)) ad = &*it;
  }
  if (!(po ? po->is_dragging : ad != nullptr)) {
    body->set_input_processing(false);
    axle_drags_.erase(std::remove_if(axle_drags_.begin(), axle_drags_.end(),
                                     [obj](const AxleDrag& d) { return d.id == obj->id(); }),
                      axle_drags_.end());
    return;
  }
  engine::Vec2& prev = po ? po->prev_mouse_pos : ad->prev;
  bool& clicked = po ? po->is_clicked : ad->clicked;
  // The release, or any event after one that something else took.
  if ((e.kind == engine::InputKind::PointerButton && !e.pressed && e.button == 1) ||
      !tool_pointer_held(*this)) {
    end_drag(obj);
    return;
  }
  if (e.kind != engine::InputKind::PointerMotion) return;
  // The root's pointer, as this event left it (the tick refreshes it too): every dragged
  // object sees the same one, and the last motion before a release is not lost.
  mouse_pos = pointer_world();
  if (!clicked) {
    prev = mouse_pos;
    clicked = true;
    return;
  }
  const engine::Vec2 pointer = mouse_pos;
  engine::Vec2 d = pointer - prev;
  if (po && po->move_label) {
    if (auto* label = dynamic_cast<engine::Drawable*>(po->find_child("Label"))) {
      if (grid) d = snap_to_grid(pointer) - snap_to_grid(prev);
      label->set_position(label->position() + d);
      if (grid) label->set_position(align_to_grid(label->position()));
    }
    prev = pointer;
  } else if (PathObject* path = rider_path(obj)) {
    // With its first point selected the points move themselves, and the curve with them.
    std::vector<engine::Node*> points = nodes_in(path->points);
    if (points.empty() || !is_selected(points.front())) {
      if (grid) d = snap_to_grid(pointer) - snap_to_grid(prev);
      path->set_position(path->position() + d);
      if (grid) path->set_position(align_to_grid(path->position()));
      prev = pointer;
    }
  } else if (!grid) {
    move_by(obj, d);
    prev = pointer;
  } else if (clicked_obj.as_object() == obj) {
    // Only the pressed object leads a grid drag; the others follow its whole cells.
    const engine::Vec2 sd = snap_to_grid(pointer) - snap_to_grid(prev);
    const engine::Vec2 before = body->global_position();
    body->set_global_position(align_to_grid(before + sd));
    const engine::Vec2 change = body->global_position() - before;
    if (change.x != 0 || change.y != 0)
      for (engine::Node* o : selection()) {
        if (o == obj) continue;
        engine::Node* moved = o;
        if (PathObject* p = rider_path(o)) moved = p;
        move_by(moved, (sd.x == 0 && sd.y == 0) ? change : sd);
      }
    prev = pointer;
  }
  if (is_path_point(obj))
    update_path(obj);
  else if (handle_point(obj))
    update_tangents(obj);
}

// ---- rotate ------------------------------------------------------------------------------

void TrackEditor::calculate_rotation(engine::Node* node) {
  auto* d = dynamic_cast<engine::Drawable*>(node);
  if (!d) return;
  auto point_at_pointer = [&] {
    const engine::Vec2 to = mouse_pos - d->global_position();
    if (to.x != 0 || to.y != 0) d->set_global_rotation(std::atan2(to.y, to.x));
  };
  if (old_dg.is_nil()) {
    old_dg = std::fmod(d->rotation_degrees(), 360.0);
    point_at_pointer();
    new_dg = std::fmod(d->rotation_degrees(), 360.0);
  }
  point_at_pointer();
  d->set_rotation_degrees(old_dg.as_real(0) + (d->rotation_degrees() - new_dg.as_real(0)));
}

void TrackEditor::mode_rotate() {
  auto* carrier = dynamic_cast<engine::Drawable*>(selected);
  std::vector<engine::Node*> sel = selection();
  const bool held = tool_pointer_held(*this);
  // The tick of the release turns to the pointer too (it may bring the last move), then ends.
  if ((held || tool_pointer_lifted(*this)) && placed_obj_sel) {
    if (!action_exit) {
      std::stable_sort(sel.begin(), sel.end(), sort_selection);
      engine::Array sorted;
      for (engine::Node* n : sel) sorted.push_back(engine::Value(n));
      current_sel_objs = engine::Value(std::move(sorted));
      action_exit = true;
    }
    mouse_pos = pointer_world();
    if (grid) mouse_pos = snap_to_grid(mouse_pos);
    if (sel.size() > 1) {
      if (!carrier || !objects) return;
      if (!is_midpt) {
        std::vector<engine::Drawable*> gathered;
        for (engine::Node* o : sel) {
          if (rider_path(o) || handle_point(o) || o->parent() != objects) continue;
          o->reparent(carrier);
          if (auto* dr = dynamic_cast<engine::Drawable*>(o)) gathered.push_back(dr);
        }
        if (gathered.empty()) return;
        const engine::Vec2 mid = rounded_mean(gathered);
        // The objects keep their world places while the carrier moves under them (the
        // carrier only moves here, so plain offsets keep their scale exact).
        if (mid.x != 0 || mid.y != 0) {
          carrier->set_position(mid);
          for (engine::Drawable* g : gathered) g->set_position(g->position() - mid);
        }
        is_midpt = true;
      }
      calculate_rotation(carrier);
    } else if (sel.size() == 1 && !is_path_point(sel.front())) {
      calculate_rotation(sel.front());
    }
    if (held) return;
  }
  if (!action_exit) return;
  old_dg = engine::Value();
  new_dg = engine::Value();
  is_midpt = false;
  placed_obj_sel = false;
  placed_obj_sel_top.array_ref().clear();
  if (sel.size() > 1) {
    if (!carrier || carrier->child_count() == 0) {
      action_exit = false;
      return;
    }
    return_from_carrier();
    for (engine::Node* o : sel)
      if (is_path_point(o)) update_path(o);
  }
  reconnect_pinjoints();
  autosave(true);
  action_exit = false;
}

void TrackEditor::return_from_carrier() {
  auto* carrier = dynamic_cast<engine::Drawable*>(selected);
  if (!carrier || !objects) return;
  // Each object's place and turn in the world, composed by hand: going through a turned
  // parent's matrix would leave its scale a hair off 1 after every rotation.
  struct Placed {
    engine::Drawable* d;
    engine::Vec2 at;
    double rotation;
  };
  std::vector<Placed> placed;
  for (engine::Node* k : carrier->children())
    if (auto* d = dynamic_cast<engine::Drawable*>(k))
      placed.push_back({d, carrier->to_global(d->position()), carrier->rotation() + d->rotation()});
  carrier->set_position({0, 0});
  carrier->set_rotation(0);
  carrier->set_scale({1, 1});
  for (const Placed& p : placed) {
    p.d->reparent(objects);
    p.d->set_position(p.at);
    p.d->set_rotation(p.rotation);
  }
  // Back into drawing order: every child of `Objects` by `layer_idx`, a path by its rider's.
  std::vector<engine::Node*> order = objects->children();
  std::stable_sort(order.begin(), order.end(),
                   [](engine::Node* a, engine::Node* b) { return layer_of(a) < layer_of(b); });
  for (size_t i = 0; i < order.size(); ++i) objects->move_child(order[i], i);
}

// ---- flip --------------------------------------------------------------------------------

void TrackEditor::_on_TB_Flip_button_up() {
  std::vector<engine::Node*> sel = selection();
  if (sel.empty()) return;
  auto mirror = [](engine::Drawable& d) {
    for (engine::Drawable* s : collision_nodes(&d)) s->set_scale({-s->scale().x, s->scale().y});
  };
  if (sel.size() == 1) {
    auto* d = dynamic_cast<engine::Drawable*>(sel.front());
    if (!d) return;
    mirror(*d);
    d->set_global_rotation(-d->global_rotation());
  } else {
    // Plain bodies only: path points, handles and axles stay where they are.
    std::vector<engine::Drawable*> flipped;
    for (engine::Node* o : sel) {
      auto* po = dynamic_cast<PlacedObject*>(o);
      if (!po || rider_path(o) || handle_point(o) || !po->path_id.is_nil()) continue;
      flipped.push_back(po);
    }
    if (flipped.empty()) return;
    const engine::Vec2 mid = rounded_mean(flipped);
    for (engine::Drawable* d : flipped) {
      const engine::Vec2 g = d->global_position();
      const double r = d->global_rotation();
      d->set_global_position({2 * mid.x - g.x, g.y});
      d->set_global_rotation(-r);
      mirror(*d);
    }
    if (objects) {
      std::vector<engine::Node*> order = objects->children();
      std::stable_sort(order.begin(), order.end(),
                       [](engine::Node* a, engine::Node* b) { return layer_of(a) < layer_of(b); });
      for (size_t i = 0; i < order.size(); ++i) objects->move_child(order[i], i);
    }
    reconnect_pinjoints();
  }
  autosave(true);
}

// ---- pin joints --------------------------------------------------------------------------

void TrackEditor::reconnect_pinjoints(bool on_test) {
  // Each end is cleared before it is set, so a joint is remade at its body's new place even
  // when the node it names has not changed.
  auto repoint_b = [](engine::PinJoint& j, engine::Node* b) {
    j.set_node_b("");
    if (b) j.set_node_b(j.path_to(b));
  };
  const std::vector<engine::Node*> sel = selection();
  for (engine::Node* obj : sel) {
    if (auto* axle = dynamic_cast<Axle*>(obj); axle && objects) {
      for (const engine::Value& id : axle->pjoint_ids.items())
        if (auto* j = dynamic_cast<engine::PinJoint*>(obj->find_child(id.as_string())))
          repoint_b(*j, settings_node(objects->find_child(id.as_string())));
    } else if (auto* hung = dynamic_cast<PlacedObject*>(obj);
               hung && hung->axle && hung->axle_nodes.size() > 0) {
      if (auto* first = dynamic_cast<engine::Node*>(hung->axle_nodes[0].as_object()))
        if (auto* j = dynamic_cast<engine::PinJoint*>(first->find_child(obj->name())))
          repoint_b(*j, obj);
    }
  }
  for (engine::Node* obj : sel) {
    auto* pinned = dynamic_cast<PlacedBase*>(obj);
    if (!pinned || !pinned->is_pinned) continue;
    for (engine::PinJoint* j : pinned->pin_joints()) {
      if (j->name() == "StaticPin") continue;
      engine::Node* partner = find_object(j->name());
      if (partner) partner = settings_node(partner);
      j->set_node_a("");
      j->set_node_b("");
      j->set_node_a(j->path_to(obj));
      if (partner) j->set_node_b(j->path_to(partner));
    }
  }
  if (on_test) current_sel_objs = engine::Array{};
}

}  // namespace game
