// Stand-ins for operations of neighbouring areas that the finish, results and restart rely
// on, so this area builds and tests on its own: the race clock and the clearing of a race
// (the start area's) and the speed toggle (the camera area's). Their own files replace this
// one: delete it when they are merged.
#include "engine/core/node_tree.h"
#include "race/functions.h"
#include "runtime/categories.h"
#include "runtime/game_root.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"

namespace game {

void Functions::del_spawned_objs_and_reset_mixer() {
  MapEditor* r = game_root();
  engine::NodeTree* t = tree();
  if (!r || !t) return;
  for (engine::Node* n : t->nodes_in_group("spawned_on_test")) {
    if (engine::Node* cam = n->find_child("CamFollow")) {
      n->remove_child(cam);
      r->add_child(cam);
    }
    remove_objs_from_cat(*r, n);
    if (auto* path = dynamic_cast<PathObject*>(n->parent()))
      path->queue_free();
    else
      n->queue_free();
  }
}

int64_t Functions::race_clock_msec() const {
  const engine::NodeTree* t = tree();
  return t ? static_cast<int64_t>(t->game_steps() * 1000 / 60) : 0;
}

void Functions::fast_forward() {
  time_scale = time_scale == 1.0 ? 2.0 : 1.0;
  if (engine::NodeTree* t = tree()) t->set_time_scale(time_scale == 2.0 ? 1.7 : 1.0);
}

}  // namespace game
