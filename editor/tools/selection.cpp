// Selecting objects by taps, and the move and rotate tools.
#include "editor/track_editor.h"

namespace game {

void TrackEditor::mode_select() {}
void TrackEditor::mode_move() {}
void TrackEditor::mode_rotate() {}
// The tween settings of a selected object belong to the animation editor; nothing yet.
void TrackEditor::load_anim_settings(engine::Node*) {}

}  // namespace game
