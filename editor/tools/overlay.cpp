// The overlay's marks: the playfield frame and bands, and the paths of the edit layer.
#include "editor/tools/overlay.h"

#include "editor/track_editor.h"

namespace game {

ENGINE_REGISTER_CLASS(EditorOverlay);

EditorOverlay::EditorOverlay() { set_physics_processing(true); }

void EditorOverlay::on_physics_process(double) { refresh(); }

OverlayMark& EditorOverlay::next() {
  if (used_ == marks_.size()) marks_.emplace_back();
  return marks_[used_++];
}

void EditorOverlay::refresh() {}

void EditorOverlay::add_paths(TrackEditor&) {}

void EditorOverlay::draw(engine::Canvas&) {}

}  // namespace game
