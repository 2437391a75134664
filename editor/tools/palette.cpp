// The palette: its item lists and placing a picked object.
#include "editor/track_editor.h"

namespace game {

void TrackEditor::mode_move_new_obj() {}
void TrackEditor::fill_itemlists(const std::string&) {}

}  // namespace game
