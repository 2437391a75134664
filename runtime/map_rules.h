#pragma once
// What a saved scene of a map folder may hold. Map folders travel between players, so a scene
// from one may make only the kinds a map is built of and wire only the object handlers: no
// scene roots, controllers, requests, background loads or sound and file players.
#include "engine/io/scene_codec.h"

namespace game {

const engine::SceneRules& map_scene_rules();

}  // namespace game
