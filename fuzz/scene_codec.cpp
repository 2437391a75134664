// Saved scenes come from the player's folders: any bytes must load or be refused cleanly, and
// what loads must run. The subtree goes into a live scene with a physics world and is stepped
// a few frames, so bodies, shapes and joints from the file reach the physics engine.
#include "engine/io/scene_codec.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/node_tree.h"
#include "engine/physics/physics_world.h"
#include "engine/render/drawable.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (fuzzsupport::init(), true);
  (void)ready;
  std::string text(reinterpret_cast<const char*>(data), size);
  engine::Node* n = engine::SceneCodec::unpack_text(text);
  if (!n) return 0;
  engine::NodeTree tree;
  auto* scene = new engine::Drawable();
  scene->set_name("Scene");
  tree.set_current_scene(scene);
  engine::PhysicsWorld::of(scene);
  scene->add_child(n);
  tree.step(5);
  return 0;
}
