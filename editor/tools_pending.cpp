// The editing tools' entry points that the scene root dispatches to. Their bodies come with the
// tools themselves (palette, move, rotate, resize, the gizmo) and with the track slots, the
// autosave and test play; until then each does nothing, so the scene runs with the camera alone.
#include "editor/track_editor.h"

namespace game {

// Bodies filled elsewhere: mode_select, mode_move, mode_rotate, mode_resize, mode_move_new_obj,
// update_handlers, hide_handlers, fill_itemlists, load_anim_settings
void TrackEditor::mode_select() {}
void TrackEditor::mode_move() {}
void TrackEditor::mode_rotate() {}
void TrackEditor::mode_resize() {}
void TrackEditor::mode_move_new_obj() {}
void TrackEditor::update_handlers(engine::Node*) {}
void TrackEditor::hide_handlers() {}
void TrackEditor::fill_itemlists(const std::string&) {}
void TrackEditor::load_anim_settings(engine::Node*) {}

}  // namespace game
