/*
 * Registers the frame's members with the engine and finds the one instance by node name; a null
 * tree, a missing child or a child of another type gives null. The bound load_scene answers false
 * when called without arguments.
 */
#include "runtime/app_frame.h"

#include "engine/core/node_tree.h"

namespace game {

void AppFrame::bind(engine::ClassInfo& c) {
  using F = AppFrame;
  c.prop("editor", &F::editor);
  c.prop("scene_name", &F::scene_name);
  c.prop("coins", &F::coins);
  c.prop("current_version", &F::current_version);
  c.prop("screen_stretch", &F::screen_stretch);
  c.method<F>("load_scene", [](F& f, const engine::Args& a) {
    return engine::Value(!a.empty() && f.load_scene(a[0].as_string()));
  });
}

AppFrame* AppFrame::of(const engine::NodeTree* tree) {
  return tree ? dynamic_cast<AppFrame*>(tree->root()->find_child(kNodeName)) : nullptr;
}

}  // namespace game
