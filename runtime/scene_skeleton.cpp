/*
 * Creates the fixed nodes under a scene root and stores each pointer in the root's own member, so
 * code that reads those members needs this to have run first.
 */
#include "runtime/scene_skeleton.h"

#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/screen_layer.h"

namespace game {

namespace {

engine::ScreenLayer* add_layer(engine::Node* parent, const char* name, int index) {
  auto* l = add_node<engine::ScreenLayer>(parent, name);
  l->set_layer(index);
  return l;
}

}  // namespace

void build_scene_skeleton(SceneRoot& root) {
  root.objects = add_node<engine::Drawable>(&root, "Objects");
  root.hud = add_layer(&root, "HUD", 1);
  root.hud2 = add_layer(&root, "HUD2", 2);
  root.counters = add_node<engine::Node>(&root, "Counters");
  root.timers = add_node<engine::Node>(&root, "Timers");
  // Both cameras start on the centre of the 1080 x 1920 design area.
  auto* cam = add_node<engine::Camera>(&root, "Camera");
  cam->set_position({540, 960});
  // Only this camera is made current; the follow camera waits on the same centre until something
  // uses it.
  cam->make_current();
  root.cam = cam;
  auto* follow = add_node<engine::Camera>(&root, "CamFollow");
  follow->set_position({540, 960});
  root.camfollow = follow;
}

}  // namespace game
