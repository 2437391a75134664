#pragma once
// Categories: named sets of placed objects that events and the controller treat as one.
// A record is [[id, name], items]; an item is a list of objects (handles) that act together,
// one object or a whole object group. Each object lists the ids of the categories holding it
// in its own `categories`, and these operations keep the two sides in step.
//
// The operations take the record's position in the root's `categories` (its slot), not its
// id. Every list handed in is read from a snapshot first, so passing a category's own item
// list (add all of X to X, clear X with its own items) walks what was there at the call.
#include <cstdint>

#include "engine/core/node.h"

namespace game {

class SceneRoot;

// Position of the category with `id` in the root's list, or -1.
int category_position(const SceneRoot& root, int64_t id);
// The id of the record at `pos` (-1 when there is none).
int64_t category_id_at(const SceneRoot& root, int pos);

// Adds one item (`all` false: `objs` is a list of objects) or several (`all` true: a list
// of items). An item already present is taken out again when `remove_added` is set.
void update_category_add_objs(SceneRoot& root, const engine::Value& objs, int pos, bool all = false,
                              bool remove_added = false);
// Removes one item, or with `all` clears the id from the objects of every given item and
// then empties the category completely.
void update_category_remove_objs(SceneRoot& root, const engine::Value& objs, int pos,
                                 bool all = false);
// Takes the object (with its group) out of every category it belongs to.
void remove_objs_from_cat(SceneRoot& root, engine::Node* obj);

// The `categories` id list of an object (null for a node that has none).
engine::Value* object_category_ids(engine::Node* obj);
bool list_has(const engine::Value& list, const engine::Value& v);

}  // namespace game
