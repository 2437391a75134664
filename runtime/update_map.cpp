// The "Map" entry (run-function, map state, follow camera, sound, spawning, deleting what
// was spawned, category edits) and the "Category" entry.
#include "engine/audio/sound_player.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/paths.h"
#include "engine/render/camera.h"
#include "runtime/categories.h"
#include "runtime/map_nodes.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_base.h"
#include "runtime/scene_root.h"
#include "runtime/spawn_names.h"
#include "runtime/update_interpreter.h"

namespace game {

namespace {

// An object that is not a node comes out as null, so callers test the result before using it.
engine::Node* node_of(const engine::Value& v) { return dynamic_cast<engine::Node*>(v.as_object()); }

// The first object of an item.
engine::Node* first_of(const engine::Value& item) { return node_of(item[0]); }

// A spawn position companion: a point, or the position of the `Objects` child of that name
// ((0, 0) when there is none).
engine::Vec2 spawn_point(SceneRoot& root, const engine::Value& v) {
  if (v.is_vec2()) return v.as_vec2();
  if (!v.is_string()) return {};
  engine::Node* n = root.objects ? root.objects->find_child(v.as_string()) : nullptr;
  // A child that is found but cannot be drawn has no position either, so it ends at (0, 0) like a
  // missing one.
  auto* d = dynamic_cast<engine::Drawable*>(n);
  return d ? d->position() : engine::Vec2{};
}

}  // namespace

// Groups run in the order in which the entry lists them, so an entry that edits a category before
// spawning from it spawns from the edited one.
void UpdateInterpreter::apply_map_groups(const Entry& e, engine::Node* owner, engine::Node* body) {
  for (Attr group : e.groups) {
    switch (group) {
      case Attr::run_func:
        run_func(e, owner, body);
        break;
      case Attr::map_state:
        map_state(e);
        break;
      case Attr::camera:
        camera(e, body);
        break;
      case Attr::audio:
        audio(e);
        break;
      case Attr::spawn_objs:
        spawn_objs(e);
        break;
      case Attr::del_spawned_objs:
        del_spawned_objs();
        break;
      case Attr::edit_categories:
        edit_categories(e, owner, body);
        break;
      default:
        break;  // the object groups
    }
  }
}

void UpdateInterpreter::run_func(const Entry& e, engine::Node* owner, engine::Node* body) {
  if (!policy_.run_functions) return;
  ControllerSurface* ctrl = root_.functions();
  const std::string name = e.get(Attr::run_sel_func).as_string();
  if (name.empty()) return;
  if (!ctrl) {
    // A map whose functions no controller serves yet: say so once per name.
    if (unknown_functions_.insert(name).second)
      engine::log_line("map: no controller to run function " + name + "; ignored");
    return;
  }
  // Only methods the controller registers are reachable from map data; those every node
  // has (freeing, re-parenting) are not the controller's to offer.
  if (!ctrl->has_method(name) || engine::Node::static_class().find_method(name)) {
    if (unknown_functions_.insert(name).second)
      engine::log_line("map: the controller has no function " + name + "; ignored");
    return;
  }
  engine::NodeTree* tree = root_.tree();
  if (!tree) return;
  // The call is deferred and goes by the controller's id and the method's name; the function does
  // not run inside this update, and the groups after it in the entry do not see its effects.
  tree->call_deferred(ctrl->id(), name, {engine::Value(owner), engine::Value(body)});
}

void UpdateInterpreter::map_state(const Entry& e) {
  engine::NodeTree* tree = root_.tree();
  if (!tree) return;
  // Text other than the two below leaves the pause state as it is.
  const std::string m = e.get(Attr::map_state_mode).as_string();
  if (m == "pause")
    tree->set_paused(true);
  else if (m == "resume")
    tree->set_paused(false);
}

// Picks a node to follow, swaps a template for its spawned copy and a path for its rider, then
// hangs the camera under the result. The old parent keeps the camera until a usable target is
// known, so an early return changes nothing.
void UpdateInterpreter::camera(const Entry& e, engine::Node* body) {
  auto* cam = dynamic_cast<engine::Camera*>(root_.camfollow);
  if (!cam || !e.flag(Attr::cam_fol_obj)) return;
  engine::Node* followed = cam->parent();
  // With this flag the entry acts only when the colliding body is the node the camera hangs under
  // now; without a body it does nothing.
  if (e.flag(Attr::if_col_followed) && (!body || followed != body)) return;
  engine::Node* chosen = nullptr;
  if (e.flag(Attr::cam_fol_obj_from_cat)) {
    auto items =
        root_.category_slot(category_position(root_, e.get(Attr::cam_fol_obj_sel_cat).as_int(-1)));
    if (!items || items->empty()) return;
    bool fw = e.flag(Attr::cam_fol_order_fw);
    const int n = static_cast<int>(items->size());
    int at = -1;
    // The loop has no break: when the followed node is in several items, the last of them counts
    // as the current place.
    for (int i = 0; i < n; ++i)
      if (followed && list_has((*items)[static_cast<size_t>(i)], engine::Value(followed))) at = i;
    // Steps round the category as a ring. With three items, forward from 2 gives (2 + 1) % 3 = 0,
    // and backward from 0 gives (0 - 1 + 3) % 3 = 2; without the added n the remainder would be
    // -1, an invalid index. When the followed node is not in the category, forward starts at the
    // first item and backward at the last.
    int next = at < 0 ? (fw ? 0 : n - 1) : (fw ? (at + 1) % n : (at - 1 + n) % n);
    chosen = first_of((*items)[static_cast<size_t>(next)]);
  } else {
    const std::string name = e.get(Attr::cam_fol_sel_obj).as_string();
    chosen = root_.objects && !name.empty() ? root_.objects->find_child(name) : nullptr;
  }
  if (!chosen) return;
  // A template kept out of the scene is followed through its spawned copy.
  if (!chosen->is_inside_tree()) {
    engine::Node* copy = nullptr;
    // A copy is recognised by its saved_id, which holds the name of the template; the first match
    // among the children of `Objects` is taken.
    if (auto* t = dynamic_cast<PlacedBase*>(chosen); t && root_.objects)
      for (engine::Node* k : root_.objects->children())
        if (auto* b = dynamic_cast<PlacedBase*>(k);
            b && b->saved_id.is_string() && b->saved_id.as_string() == t->name()) {
          copy = k;
          break;
        }
    if (!copy) return;
    chosen = copy;
  }
  chosen = stand_in(chosen);
  if (!chosen) return;
  // The camera must leave its old parent before it gets a new one. Its position is local to the
  // parent, so clearing it afterwards centres the view on the target.
  if (cam->parent()) cam->parent()->remove_child(cam);
  chosen->add_child(cam);
  cam->set_position({});
  cam->make_current();
}

void UpdateInterpreter::audio(const Entry& e) {
  if (!e.flag(Attr::audio_sfx)) return;
  const std::string file = e.get(Attr::audio_sel_sound).as_string();
  // The name comes from map data and becomes part of a file path, so it is checked before the path
  // is built.
  if (!safe_data_name(file)) {
    engine::log_line("map: sound name " + file + " is not a plain file name; not played");
    return;
  }
  auto* p = dynamic_cast<engine::SoundPlayer*>(root_.asp_sfx[0]);
  if (!p) return;
  // One player is reused for these sounds, so a new sound cuts off the one still playing.
  p->stop();
  p->set_stream(engine::Paths::data({"audio", "sfx", file}));
  p->play();
}

void UpdateInterpreter::spawn_objs(const Entry& e) {
  if (!spawner) return;
  SpawnRequest r;
  r.start = spawn_point(root_, e.get(Attr::spawn_pos_start));
  // The offset companion is a point, not a distance: start (100, 50) and offset (160, 50) give a
  // step of (60, 0).
  r.step = spawn_point(root_, e.get(Attr::spawn_pos_offset)) - r.start;
  if (e.flag(Attr::from_category)) {
    auto items =
        root_.category_slot(category_position(root_, e.get(Attr::category_to_spawn).as_int(-1)));
    // A missing category ends the request here, while an empty one is still passed to the spawner.
    if (!items) return;
    r.items = engine::Value(items);
  } else {
    r.items = e.get(Attr::objs_to_spawn);
    if (!r.items.is_array()) return;
    // Names are resolved to points now, one result per entry, so indexes still match the
    // spawn_positions list even where a name is unknown and yields (0, 0).
    engine::Array pos;
    for (const engine::Value& p : e.get(Attr::spawn_positions).items())
      pos.push_back(spawn_point(root_, p));
    r.positions = engine::Value(std::move(pos));
  }
  r.all_items = e.flag(Attr::spawn_all_items);
  r.rand_order = e.flag(Attr::spawn_rand_order);
  r.fixed_pos = e.flag(Attr::spawn_fixed_pos);
  // Without the flag the category keeps the request's default value.
  if (e.flag(Attr::add_spawned_to_cat)) r.category = e.get(Attr::add_spawned_sel_cat);
  spawner(r);
}

void UpdateInterpreter::del_spawned_objs() {
  engine::NodeTree* tree = root_.tree();
  if (!tree) return;
  for (engine::Node* n : tree->nodes_in_group("spawned_on_test")) {
    // A node already waiting to be freed would otherwise be taken out of its categories and queued
    // a second time.
    if (n->is_queued_for_deletion()) continue;
    // The camera must not go down with what it follows.
    if (engine::Node* cam = root_.camfollow; cam && n->is_ancestor_of(cam)) {
      auto* d = dynamic_cast<engine::Drawable*>(cam);
      // The global transform is read while the camera still hangs under its old parent and is put
      // back once it is under the root, so the view does not jump.
      engine::Transform2D g = d ? d->global_transform() : engine::Transform2D{};
      cam->parent()->remove_child(cam);
      root_.add_child(cam);
      if (d) d->set_global_transform(g);
    }
    // Categories let go of the object before it is freed, so they do not keep an entry for a dead
    // node.
    if (auto* b = dynamic_cast<PlacedBase*>(n); b && b->categories.size() > 0)
      remove_objs_from_cat(root_, n);
    if (PathObject* path = rider_path(n)) {
      // The policy decides whether the path goes together with its rider or stays behind without
      // it.
      if (policy_.free_whole_path) {
        path->queue_free();
      } else {
        n->parent()->remove_child(n);
        tree->queue_free(n);
      }
      continue;
    }
    n->queue_free();
  }
}

// Works in three steps whose order matters: collect the selection from the first category, clear
// the second if asked, then add, move or remove. Both ids may name the same category, and
// collecting after the clear would then find nothing.
void UpdateInterpreter::edit_categories(const Entry& e, engine::Node* owner, engine::Node* body) {
  const int64_t id1 = e.get(Attr::edit_sel_cat).as_int(-1);
  const int64_t id2 = e.get(Attr::edit_sel_cat2).as_int(-1);
  const engine::Value what = e.get(Attr::edit_cat_objs);
  const int pos1 = category_position(root_, id1);
  const int pos2 = category_position(root_, id2);
  // The selection is taken before the second category is cleared, and is a list of its own.
  engine::Array sel;
  bool all = false;
  if (auto items = root_.category_slot(pos1)) {
    if (what.is_string()) {
      // Text selects the whole item whose first object has that name, so the other objects of the
      // item come along.
      for (const engine::Value& item : *items)
        if (engine::Node* f = first_of(item); f && f->name() == what.as_string()) {
          sel = item.items();
          break;
        }
    } else {
      switch (what.as_int(-1)) {
        case 0:
          all = true;
          // Here the selection is a list of items, each copied; in the other cases it is a flat
          // list of objects. The `all` flag tells the update functions which of the two shapes
          // they get.
          for (const engine::Value& item : *items) sel.push_back(engine::Array(item.items()));
          break;
        case 1:
          if (!items->empty()) sel = (*items)[0].items();
          break;
        case 2:
          if (owner) sel.push_back(engine::Value(owner));
          break;
        case 3:
          if (body) sel.push_back(engine::Value(body));
          break;
        default:
          break;
      }
    }
  }
  // Clearing depends only on the second category, so it happens even when the selection turns out
  // empty.
  if (pos2 >= 0 && e.flag(Attr::edit_cat_clear))
    if (auto items2 = root_.category_slot(pos2))
      update_category_remove_objs(root_, engine::Value(engine::Array(*items2)), pos2, true);
  if (pos1 < 0 || sel.empty() || pos2 < 0) return;
  const engine::Value selection(sel);
  const std::string action = e.get(Attr::edit_cat_action).as_string();
  if (action == "add" || action == "move") {
    if (action == "move") update_category_remove_objs(root_, selection, pos1, all);
    update_category_add_objs(root_, selection, pos2, all, e.flag(Attr::edit_cat_remove_added));
  } else {
    // Action text other than add or move ends here and takes the selection out of the second
    // category, not the first.
    update_category_remove_objs(root_, selection, pos2, all);
  }
}

void UpdateInterpreter::apply_category_entry(const Entry& e, engine::Node* owner,
                                             engine::Node* body) {
  const engine::Value id = e.get(Attr::upd_sel_category);
  if (!id.is_int()) return;
  auto items = root_.category_slot(category_position(root_, id.as_int()));
  if (!items || items->empty()) return;
  // A snapshot: the groups may change the category while they run.
  engine::Array targets;
  // Mode 0, also the default, targets the objects of all items; another mode takes just the first
  // item's objects.
  if (e.get(Attr::upd_from_cat_mode).as_int(0) == 0) {
    for (const engine::Value& item : *items)
      for (const engine::Value& o : item.items()) targets.push_back(o);
  } else {
    targets = (*items)[0].items();
  }
  for (const engine::Value& v : targets) {
    if (engine::Node* n = stand_in(node_of(v))) apply_node_groups(e, n, owner, body);
  }
}

}  // namespace game
