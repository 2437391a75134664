#pragma once
// The track editor over the built data folder, with the pointer driven as a finger would.
#include <string>

#include "editor/track_editor.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/ui/item_list.h"
#include "runtime/map_nodes.h"
#include "runtime/obj/placed_base.h"
#include "tests/editor/editor_scene.h"

namespace edtest {

struct PaletteScene : TrackEditorScene {
  PaletteScene() : TrackEditorScene(TEST_DATA) { start(); }

  engine::ItemList* list(const std::string& name) const {
    return dynamic_cast<engine::ItemList*>(root->ui("Objects/ItemLists/" + name));
  }
  // The entry of `list_name` that places folder `id` (listed folders come in any order).
  int entry(const std::string& list_name, const std::string& id) const {
    engine::ItemList* l = list(list_name);
    for (int i = 0; l && i < l->item_count(); ++i)
      if (l->item_metadata(i).as_string() == id) return i;
    return -1;
  }
  engine::Drawable* carrier() const { return dynamic_cast<engine::Drawable*>(root->selected); }

  // The finger at world point `w`: the camera is put over it, so the middle of the view is there.
  void press_at(engine::Vec2 w) {
    cam()->set_limits(-1e7, 1e7, -1e7, 1e7);
    cam()->set_position(w);
    engine::Input::of(tree)->inject(engine::pointer_button_event({540, 960}, true));
    tree.step(1);
  }
  void release() {
    engine::Input::of(tree)->inject(engine::pointer_button_event({540, 960}, false));
    tree.step(1);
  }
  // Picks entry `i` of `list_name` and lifts the finger at world point `w`.
  void place(const std::string& list_name, int i, engine::Vec2 w) {
    press_at(w);
    list(list_name)->emit("item_selected", {i});
    tree.step(1);
    release();
  }
  size_t placed() const { return root->objects->child_count(); }
  void press_button(const std::string& path) {
    if (engine::Node* b = root->ui(path)) b->emit("button_up");
  }
};

}  // namespace edtest
