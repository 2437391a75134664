/*
 * Edits category membership on both sides: the item lists in the root's slots and the id lists on
 * the objects. An update turns a slot into its item list and id, changes the list, and adds or
 * drops that id on the items' objects. remove_objs_from_cat goes the other way, from an object's
 * own ids back to slots through category_position. Items are matched with ==, and lists are copied
 * before edits that could change them.
 */
#include "runtime/categories.h"

#include <algorithm>

#include "engine/core/node_tree.h"
#include "runtime/obj/placed_base.h"
#include "runtime/scene_root.h"

namespace game {

namespace {

engine::Value::ArrayRef items_at(const SceneRoot& root, int pos) { return root.category_slot(pos); }

void add_id(engine::Node* o, const engine::Value& id) {
  if (engine::Value* ids = object_category_ids(o))
    if (!list_has(*ids, id)) ids->array_ref().push_back(id);
}

void drop_id(engine::Node* o, const engine::Value& id) {
  engine::Value* ids = object_category_ids(o);
  if (!ids || !ids->is_array()) return;
  auto& a = ids->array_ref();
  a.erase(std::remove(a.begin(), a.end(), id), a.end());
}

// Null when the value yields no node. add_id and drop_id pass over such entries, because
// object_category_ids finds no list for a null node.
engine::Node* node_of(const engine::Value& v) { return dynamic_cast<engine::Node*>(v.as_object()); }

void remove_item(engine::Array& items, const engine::Value& item) {
  items.erase(std::remove(items.begin(), items.end(), item), items.end());
}

void add_one(SceneRoot& root, const engine::Value& item, int pos, bool remove_added) {
  auto items = items_at(root, pos);
  if (!items) return;
  engine::Value id = category_id_at(root, pos);
  // Ids go on before the presence check, so the objects carry the id even when the item is already
  // listed; add_id adds no duplicate. If remove_added then takes the item out,
  // update_category_remove_objs drops the ids again.
  for (const engine::Value& o : item.items()) add_id(node_of(o), id);
  if (!list_has(engine::Value(items), item)) {
    items->push_back(item);
  } else if (remove_added) {
    update_category_remove_objs(root, item, pos, false);
  }
}

}  // namespace

engine::Value* object_category_ids(engine::Node* obj) {
  if (auto* b = dynamic_cast<PlacedBase*>(obj)) return &b->categories;
  return nullptr;
}

bool list_has(const engine::Value& list, const engine::Value& v) {
  for (const engine::Value& e : list.items())
    if (e == v) return true;
  return false;
}

// With records [[4, "a"], ...] and [[9, "b"], ...], id 9 gives position 1, and category_id_at
// turns 1 back into 9. Records whose head is no array or has no numeric id are skipped.
int category_position(const SceneRoot& root, int64_t id) {
  const engine::Array& cats = root.categories.items();
  for (size_t i = 0; i < cats.size(); ++i) {
    const engine::Value& head = cats[i][0];
    if (head.is_array() && head[0].is_number() && head[0].as_int() == id)
      return static_cast<int>(i);
  }
  return -1;
}

int64_t category_id_at(const SceneRoot& root, int pos) {
  const engine::Array& cats = root.categories.items();
  if (pos < 0 || static_cast<size_t>(pos) >= cats.size()) return -1;
  return cats[static_cast<size_t>(pos)][0][0].as_int(-1);
}

void update_category_add_objs(SceneRoot& root, const engine::Value& objs, int pos, bool all,
                              bool remove_added) {
  if (!items_at(root, pos)) return;
  if (!all) {
    add_one(root, engine::Array(objs.items()), pos, remove_added);
    return;
  }
  const engine::Array snapshot = objs.items();
  for (const engine::Value& item : snapshot)
    add_one(root, engine::Array(item.items()), pos, remove_added);
}

void update_category_remove_objs(SceneRoot& root, const engine::Value& objs, int pos, bool all) {
  auto items = items_at(root, pos);
  if (!items) return;
  engine::Value id = category_id_at(root, pos);
  if (!all) {
    // Copied first because objs may refer to an item inside this very list, and remove_item shifts
    // or destroys those elements.
    const engine::Value item = engine::Array(objs.items());
    for (const engine::Value& o : item.items()) drop_id(node_of(o), id);
    remove_item(*items, item);
    return;
  }
  const engine::Array snapshot = objs.items();
  for (const engine::Value& item : snapshot)
    for (const engine::Value& o : item.items()) drop_id(node_of(o), id);
  // Objects of items that were not given keep the id: the all mode empties the list only.
  items->clear();
}

void remove_objs_from_cat(SceneRoot& root, engine::Node* obj) {
  auto* b = dynamic_cast<PlacedBase*>(obj);
  if (!b || b->categories.size() == 0) return;
  // drop_id edits b->categories inside the loops below, so they walk a copy.
  const engine::Array ids = b->categories.items();
  const engine::Value self(obj);
  // Group id 0 means ungrouped: any item that contains the object goes as a whole.
  if (b->group_id == 0) {
    for (const engine::Value& id : ids) {
      int pos = category_position(root, id.as_int(-1));
      if (auto items = items_at(root, pos))
        items->erase(
            std::remove_if(items->begin(), items->end(),
                           [&](const engine::Value& item) { return list_has(item, self); }),
            items->end());
      drop_id(obj, id);
    }
    return;
  }
  // The group as it stands in the scene; a group with no member left there is the item
  // that holds the object.
  engine::Array group;
  // Group id 3, for example, reads the scene group "objs_group_3".
  if (engine::NodeTree* t = obj->tree())
    for (engine::Node* n : t->nodes_in_group("objs_group_" + std::to_string(b->group_id)))
      group.push_back(engine::Value(n));
  if (group.empty())
    for (const engine::Value& id : ids)
      if (auto items = items_at(root, category_position(root, id.as_int(-1))))
        for (const engine::Value& item : *items)
          if (list_has(item, self)) group = item.items();
  const engine::Value group_item(group);
  // Copies of one group spawned into a category are items of their own: an item left with
  // nothing but freed objects and members of this group goes with it.
  auto gone = [&](const engine::Value& item) {
    // With group {A, B}, an item of A and a freed object goes, while an item of A and C stays
    // because C is a live outsider. An empty item counts as gone too.
    for (const engine::Value& o : item.items())
      if (node_of(o) && !list_has(group_item, o)) return false;
    return true;
  };
  for (const engine::Value& id : ids) {
    if (auto items = items_at(root, category_position(root, id.as_int(-1)))) {
      remove_item(*items, group_item);
      items->erase(std::remove_if(items->begin(), items->end(), gone), items->end());
    }
    // Outside the slot test, so the members lose the id even when no item list was found for it.
    for (const engine::Value& o : group) drop_id(node_of(o), id);
  }
}

}  // namespace game
