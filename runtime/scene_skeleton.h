#pragma once
// The nodes every scene root holds, built in one place so the game, the content builder, the
// tests and the benchmarks see the same scene: the race layer `Objects`, the screen layers
// `HUD` and `HUD2`, `Counters`, `Timers`, and the scene and follow cameras over the design area.
#include "runtime/scene_root.h"

namespace game {

// A new `T` named `name` under `parent`.
template <class T>
T* add_node(engine::Node* parent, const char* name) {
  auto* n = new T();
  n->set_name(name);
  parent->add_child(n);
  return n;
}

// Adds the skeleton under `root` and fills in its node members. The scene camera is made current.
void build_scene_skeleton(SceneRoot& root);

}  // namespace game
