#pragma once
// Body-mode changes of placed objects, shared by putting a map into play and by the `mode`
// update group: the trigger area of area mode, the `StaticPin` of a pinned static object.
// Mode changes land at the end of the current frame (the physics world's sync point).
#include "engine/core/node.h"
#include "engine/physics/area.h"

namespace game {

class SceneRoot;

// The object's collision node (its first child that is a shape), or null.
engine::Node* collision_node(engine::Node* obj);
// The trigger area under the collision node (null when there is none).
engine::Area* trigger_area(engine::Node* obj);
// Area mode: builds the trigger area when missing (a copy of the collision shape that reports
// entering bodies to the object), gives it the body's mask and layer and makes the body a
// kinematic body that collides with nothing.
void enter_area_mode(engine::Node* obj);
// Leaving area mode: the body takes the area's mask (and layer, when asked) and the area goes.
void leave_area_mode(engine::Node* obj, bool take_layer);
bool has_static_pin(engine::Node* obj);
// Pins the object where it stands to the scene's pin anchor (a joint named `StaticPin`).
void add_static_pin(SceneRoot& root, engine::Node* obj);
void remove_static_pin(engine::Node* obj);
}  // namespace game
