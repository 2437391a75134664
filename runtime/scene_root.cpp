/*
 * Holds the state and services that a scene's objects share through their root. Fields and
 * selection calls are bound to string names, so they can be reached without the C++ type. Objects
 * taken out of play are noted by id in `removed_`, and a later call or the destructor frees those
 * that still have no parent. Lookups fall back to a default or null when the tree, input state,
 * controller or layer they want is absent.
 */
#include "runtime/scene_root.h"

#include <cmath>

#include "engine/core/node_tree.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace game {

void SceneRoot::bind(engine::ClassInfo& c) {
  c.prop("test", &SceneRoot::playing, &SceneRoot::set_playing);
  c.prop("num_layers", &SceneRoot::num_layers);
  c.prop("anim_type", &SceneRoot::anim_type);
  c.prop("categories", &SceneRoot::categories);
  c.prop("zoom_multi", &SceneRoot::zoom_multi);
  c.prop("start_pos", &SceneRoot::start_pos);
  c.prop("num_marbles", &SceneRoot::num_marbles);
  c.prop("obj_id_count", &SceneRoot::obj_id_count);
  c.prop("counter_id_count", &SceneRoot::counter_id_count);
  c.prop("timer_id_count", &SceneRoot::timer_id_count);
  c.prop("ctgry_id_count", &SceneRoot::ctgry_id_count);
  c.prop("objs_group_id", &SceneRoot::objs_group_id);
  c.prop("edit_mode", &SceneRoot::edit_mode);
  c.prop("cell_size", &SceneRoot::cell_size);
  c.prop("mouse_pos", &SceneRoot::mouse_pos);
  c.prop("current_sel_objs", &SceneRoot::current_sel_objs);
  c.prop("placed_obj_sel", &SceneRoot::placed_obj_sel);
  c.prop("placed_obj_sel_top", &SceneRoot::placed_obj_sel_top);
  c.prop("obj_sel_top_node", &SceneRoot::obj_sel_top_node);
  c.prop("action_exit", &SceneRoot::action_exit);
  // The bound methods return an empty value. Those that take an object do nothing without an
  // argument, and one that is not a node is passed on as null.
  c.method<SceneRoot>("set_obj_for_test", [](SceneRoot& r, const engine::Args& a) {
    if (!a.empty()) r.set_obj_for_test(dynamic_cast<engine::Node*>(a[0].as_object()));
    return engine::Value();
  });
  c.method<SceneRoot>("select_obj", [](SceneRoot& r, const engine::Args& a) {
    if (!a.empty())
      r.select_obj(dynamic_cast<engine::Node*>(a[0].as_object()), a.size() > 1 && a[1].as_bool());
    return engine::Value();
  });
  c.method<SceneRoot>("unselect_obj", [](SceneRoot& r, const engine::Args& a) {
    if (!a.empty()) r.unselect_obj(dynamic_cast<engine::Node*>(a[0].as_object()));
    return engine::Value();
  });
  c.method<SceneRoot>("unselect_all", [](SceneRoot& r, const engine::Args&) {
    r.unselect_all();
    return engine::Value();
  });
}

SceneRoot::SceneRoot() { set_name("MapEditor"); }
SceneRoot::~SceneRoot() {
  free_removed_objects();
  // Spawn templates out of the tree belong to the scene.
  for (const engine::Value& v : save_del_objs.items())
    if (auto* n = dynamic_cast<engine::Node*>(v.as_object()))
      if (!n->parent()) n->free_now();
}

// Ids are kept instead of pointers, so an object freed elsewhere in the meantime is simply not
// found later. Holding the same object twice has no further effect.
void SceneRoot::hold_removed(engine::Node* n) {
  if (!n) return;
  for (const engine::ObjectId& id : removed_)
    if (id == n->id()) return;
  removed_.push_back(n->id());
}

size_t SceneRoot::free_removed_objects() {
  size_t freed = 0;
  // The list is moved out before anything is freed. If freeing a node leads to another
  // hold_removed call, the new id goes into the emptied member and waits for the next round, and
  // the loop's own list stays unchanged.
  auto held = std::move(removed_);
  removed_.clear();
  for (const engine::ObjectId& id : held) {
    engine::Node* n = engine::Object::get<engine::Node>(id);
    // One that was added back belongs to its new parent now.
    if (!n || n->parent()) continue;
    n->free_now();
    ++freed;
  }
  return freed;
}

engine::Vec2 SceneRoot::viewport_size() const {
  if (const engine::NodeTree* t = tree())
    if (const engine::Input* in = engine::Input::find(*t)) return in->view_rect().size;
  // The active renderer counts only if it draws this root's tree. A root outside any tree
  // therefore gets the default size.
  if (const engine::Renderer* r = engine::Renderer::active(); r && tree() == &r->tree())
    return r->view().size();
  return {1080, 1920};
}

bool SceneRoot::pointer_in_viewport() const {
  const engine::NodeTree* t = tree();
  const engine::Input* in = t ? engine::Input::find(*t) : nullptr;
  // Without an input state no pointer has been anywhere.
  return !in || in->is_pointer_inside_view();
}

// The holder is returned unnamed and without a parent; the caller has to do both.
engine::Node* SceneRoot::make_sel_corners() {
  auto* holder = new engine::Drawable();
  for (const char* n : {"Corner1", "Corner2"}) {
    auto* c = new engine::Sprite();
    c->set_name(n);
    holder->add_child(c);
  }
  return holder;
}

ControllerSurface& SceneRoot::controller() {
  if (ControllerSurface* f = functions()) return *f;
  if (!standin_) standin_ = std::make_unique<ControllerSurface>();
  return *standin_;
}

engine::Vec2 SceneRoot::get_midpoint(const std::vector<engine::Node*>& objs) {
  engine::Vec2 sum;
  int n = 0;
  // Nodes that are not drawable count neither in the sum nor in the divisor. Points (0, 0) and (5,
  // 2) average to (2.5, 1) and give (3, 1), as std::round takes halves away from zero.
  for (engine::Node* o : objs)
    if (auto* d = dynamic_cast<engine::Drawable*>(o)) {
      sum += d->global_position();
      ++n;
    }
  if (n == 0) return {};
  return {std::round(sum.x / n), std::round(sum.y / n)};
}

// `slot` is the position in `categories`, not the id stored inside the record. A record that is no
// array, has fewer than two entries or has no array as its second gives null, just like a slot out
// of range, so callers must test the result.
engine::Value::ArrayRef SceneRoot::category_slot(int slot) const {
  auto cats = categories.as_array();
  if (slot < 0 || static_cast<size_t>(slot) >= cats->size()) return nullptr;
  const engine::Value& rec = (*cats)[static_cast<size_t>(slot)];
  if (!rec.is_array() || rec.size() < 2) return nullptr;
  return rec[1].is_array() ? rec[1].as_array() : nullptr;
}

engine::Node* SceneRoot::find_object(const std::string& name) const {
  if (name.empty()) return nullptr;
  if (objects)
    if (engine::Node* n = objects->find_child(name)) return n;
  if (hud)
    if (engine::Node* n = hud->find_child(name)) return n;
  return nullptr;
}

SceneRoot* scene_root_of(const engine::Node* n) {
  // By the class table's parent links: a pointer walk, where a cast at every ancestor costs
  // type-name compares (objects and trails ask every step).
  const engine::ClassInfo* root = &SceneRoot::static_class();
  // The walk starts at `n` itself, so a root passed in returns itself, and with nested roots the
  // nearest wins. Climbing each node's class chain also matches classes derived from SceneRoot.
  for (const engine::Node* p = n; p; p = p->parent())
    for (const engine::ClassInfo* c = &p->get_class(); c; c = c->parent())
      if (c == root) return const_cast<SceneRoot*>(static_cast<const SceneRoot*>(p));
  return nullptr;
}

}  // namespace game
