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
// Gravity by direction (1 down, -1 up, 0 none, 2 left, 3 right) and factor: up and down
// scale the world's gravity, left and right replace it with a constant sideways force of
// its size. A factor of 0 stores direction 0 in the object's `grav_dir`.
void apply_gravity_dir(engine::Node* obj, int64_t dir, double strength);

}  // namespace game
