// Copy and Delete. A copy is read back from the folder of the state on screen, so it is built
// exactly like a loaded object and its links are made among the copies only. Delete repairs
// what pointed at the deleted objects; those a spawn group or category still needs leave the
// scene but stay in the saved files, the others are freed once the autosave has run.
#include <algorithm>

#include "editor/tools/scale_gizmo.h"
#include "editor/track_editor.h"
#include "editor/track_slots.h"
#include "engine/physics/pin_joint.h"
#include "engine/render/drawable.h"
#include "runtime/editor_contract.h"
#include "runtime/map_loader.h"
#include "runtime/map_nodes.h"
#include "runtime/obj/axle.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/teleport.h"

namespace game {

namespace ec = game::editor;

namespace {

bool is_point(engine::Node* n) {
  auto* po = dynamic_cast<PlacedObject*>(n);
  return po && !po->path_id.is_nil();
}

bool contains(const std::vector<engine::Node*>& v, const engine::Node* n) {
  return std::find(v.begin(), v.end(), n) != v.end();
}

Teleport* teleport_of(engine::Node* n) {
  return n ? dynamic_cast<Teleport*>(n->find_child("Teleport")) : nullptr;
}

// Removes every entry of `list` that is `n` or names it.
void drop_from(engine::Value& list, const engine::Node* n) {
  engine::Array kept;
  for (const engine::Value& v : list.items()) {
    if (v.as_object() == n) continue;
    if (v.is_string() && v.as_string() == n->name()) continue;
    kept.push_back(v);
  }
  list = engine::Value(std::move(kept));
}

// The teleports linked to `n`: its own targets (or sources), and every teleport whose targets
// name it (a target's own list may be left empty by a load).
std::vector<engine::Node*> linked_teleports(engine::Node* n, engine::Node* objects) {
  std::vector<engine::Node*> out;
  Teleport* own = teleport_of(n);
  if (own)
    for (engine::Node* t : nodes_in(own->target_nodes))
      if (!contains(out, t)) out.push_back(t);
  if (objects)
    for (engine::Node* o : objects->children())
      if (Teleport* tp = teleport_of(o); tp && o != n && !contains(out, o))
        for (engine::Node* t : nodes_in(tp->target_nodes))
          if (t == n) {
            out.push_back(o);
            break;
          }
  return out;
}

bool palette_shown(const TrackEditor& r) { return r.panel_visible(ec::kPalette); }

}  // namespace

// ---- copy ------------------------------------------------------------------------------------

std::vector<std::string> TrackEditor::copy_files(const std::vector<engine::Node*>& sel) const {
  std::vector<std::string> files;
  auto add = [&](engine::Node* n) {
    if (!n) return;
    engine::Node* top = top_object(n);
    if (!top || top->parent() != objects) return;
    std::string f = obj_scene_file(top->name());
    if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
  };
  for (engine::Node* s : sel) {
    if (PathObject* path = rider_path(s)) {
      add(path);
      for (engine::Node* pt : nodes_in(path->points))
        if (!contains(sel, pt)) add(pt);
    } else if (s->parent() == objects) {
      add(s);
    } else {
      continue;  // tangent handles and anything else outside `Objects`
    }
    if (Teleport* tp = teleport_of(s)) {
      for (engine::Node* linked : linked_teleports(s, objects)) {
        add(linked);
        // A target brings each of its sources with all of that source's targets.
        if (tp->is_target)
          if (Teleport* src = teleport_of(linked))
            for (engine::Node* t : nodes_in(src->target_nodes)) add(t);
      }
    }
    if (auto* body = dynamic_cast<PlacedObject*>(s))
      for (engine::Node* ax : nodes_in(body->axle_nodes)) add(ax);
    if (auto* axle = dynamic_cast<Axle*>(s))
      for (const engine::Value& id : axle->pjoint_ids.items())
        if (id.is_string() && objects) add(objects->find_child(id.as_string()));
  }
  return files;
}

void TrackEditor::_on_TB_Copy_button_up() {
  std::vector<engine::Node*> sel = selection();
  if (sel.empty() || !palette_shown(*this) || !objects) return;
  const std::vector<std::string> files = copy_files(sel);
  unselect_all();
  if (files.empty()) return;
  // The files of the state on screen: the undo snapshot while it is shown.
  const std::string folder =
      slot_folder(autosave_idx == kUndoSnapshot ? kUndoSnapshot : kWorkingCopy);
  MapLoader loader(*this, MapPolicy{.editor = true});
  loader.load_objs(folder, "custom", files);
  std::vector<engine::Node*> copies = selection();
  current_sel_objs = engine::Array{};
  for (engine::Node* c : copies) {
    if (auto* p = dynamic_cast<PlacedBase*>(c)) p->categories = engine::Array{};
    PathObject* path = rider_path(c);
    if (path) c->set_name(path->name());
    if (auto* l = dynamic_cast<ObjLabel*>(c->find_child("Label")))
      l->set_owner(path ? static_cast<engine::Node*>(path) : c);
    // The links are made; a stale saved id must not pair a later batch with these copies.
    if (engine::Value* id = saved_id_field(c)) *id = engine::Value();
    if (path) path->saved_id = engine::Value();
    select_obj(c);
  }
  loader.move_objs_layers(true);
  autosave(true);
}

// ---- delete ----------------------------------------------------------------------------------

void TrackEditor::_on_TB_Delete_button_up() {
  std::vector<engine::Node*> sel = selection();
  if (sel.empty() || !palette_shown(*this) || !objects) return;
  std::vector<engine::Node*> gone;
  // Path points and tangent handles go only with their path's rider.
  for (engine::Node* s : sel)
    if (!is_point(s) && dynamic_cast<PlacedBase*>(s) && top_object(s)->parent() == objects)
      gone.push_back(s);

  // First pass: joints, axles and teleports that point at a deleted object.
  auto* gizmo = dynamic_cast<ScaleGizmo*>(scale_handlers);
  for (engine::Node* s : gone) {
    auto* obj = static_cast<PlacedBase*>(s);
    if (gizmo && gizmo->attached() &&
        (gizmo->attached() == s || gizmo->attached() == top_object(s)))
      hide_handlers();
    if (obj->is_pinned && !obj->save_on_del)
      for (engine::PinJoint* j : obj->pin_joints()) {
        engine::Node* partner = j->node_b().empty() ? nullptr : j->get_node(j->node_b());
        if (partner && top_object(partner)->parent() == objects)
          if (engine::Node* back = partner->find_child(obj->name())) back->free_now();
        j->free_now();
      }
    if (auto* axle = dynamic_cast<Axle*>(s)) {
      for (const engine::Value& id : axle->pjoint_ids.items()) {
        engine::Node* top = id.is_string() ? objects->find_child(id.as_string()) : nullptr;
        auto* body = dynamic_cast<PlacedObject*>(top ? settings_node(top) : nullptr);
        if (!body || contains(gone, body)) continue;
        body->axle = false;
        body->body_mode = 1;
        body->axle_nodes = engine::Array{};
        body->axle_saved_ids = engine::Array{};
      }
      for (engine::Node* n : objects->children())
        if (auto* driven = dynamic_cast<Axle*>(n); driven && driven->axle_id == axle->name()) {
          driven->axle_id.clear();
          driven->axle_node = engine::ObjectId();
        }
    }
    // A surviving axle lets go of a deleted body: no joint or entry names it afterwards.
    if (auto* body = dynamic_cast<PlacedObject*>(s))
      for (engine::Node* n : nodes_in(body->axle_nodes))
        if (auto* axle = dynamic_cast<Axle*>(n); axle && !contains(gone, axle)) {
          if (engine::Node* j = axle->find_child(body->name())) j->free_now();
          drop_from(axle->pjoint_ids, body);
        }
    if (teleport_of(s))
      for (engine::Node* linked : linked_teleports(s, objects)) {
        Teleport* other = teleport_of(linked);
        if (!other) continue;
        drop_from(other->target_nodes, s);
        if (other->target_nodes.size() == 0) other->free_now();
      }
  }

  // Second pass: shared curves change hands, and the objects leave the tree.
  std::vector<engine::Node*> freed;
  for (engine::Node* s : gone) {
    auto* obj = static_cast<PlacedBase*>(s);
    PathObject* path = rider_path(s);
    if (path && !engine::Object::get<PathObject>(path->path_parent)) {
      drop_from(path_nodes, path);
      std::vector<engine::Node*> sharing = nodes_in(path->path_children);
      std::vector<PathObject*> kids;
      for (engine::Node* k : sharing)
        if (auto* kp = dynamic_cast<PathObject*>(k); kp && !contains(gone, settings_node(kp)))
          kids.push_back(kp);
      if (!kids.empty()) {
        PathObject* heir = kids.front();
        for (size_t i = 1; i < kids.size(); ++i) {
          kids[i]->path_parent = heir->id();
          kids[i]->path_parent_id = engine::Value(heir->name());
          heir->path_children.array_ref().push_back(engine::Value(kids[i]));
        }
        heir->path_parent = engine::ObjectId();
        heir->path_parent_id = engine::Value();
        heir->points = path->points;
        for (engine::Node* pt : nodes_in(heir->points))
          if (auto* p = dynamic_cast<PlacedObject*>(pt)) p->path_id = engine::Value(heir->name());
        path_nodes.array_ref().push_back(engine::Value(heir));
      } else {
        for (engine::Node* pt : nodes_in(path->points))
          if (pt->parent() == objects) {
            unselect_obj(pt);
            objects->remove_child(pt);
            freed.push_back(pt);
          }
      }
    } else if (path) {
      // A sharing path leaves its parent's list, so no deleted path is ever promoted.
      if (auto* parent = engine::Object::get<PathObject>(path->path_parent))
        drop_from(parent->path_children, path);
    }
    obj->in_tree = false;
    engine::Node* top = top_object(s);
    if (obj->save_on_del) save_del_objs.array_ref().push_back(engine::Value(top));
  }
  for (engine::Node* s : gone) {
    unselect_obj(s);
    if (auto* po = dynamic_cast<PlacedObject*>(s)) po->selection_visible(false);
    engine::Node* top = top_object(s);
    if (top->parent() == objects) objects->remove_child(top);
    if (!static_cast<PlacedBase*>(s)->save_on_del) freed.push_back(top);
  }
  autosave(true);
  unselect_all();
  for (engine::Node* n : freed) n->free_now();
}

}  // namespace game
