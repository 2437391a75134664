// The resize tool and its handles.
#include "editor/track_editor.h"

namespace game {

void TrackEditor::mode_resize() {}
void TrackEditor::update_handlers(engine::Node*) {}
void TrackEditor::hide_handlers() {}

}  // namespace game
