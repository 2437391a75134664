#pragma once
// The tournament bracket's scene and its empty-slot picture.
#include "tools/content/output.h"

namespace game::content {

// After the panels and the textures: both folders are written fresh before it.
bool write_bracket(Output& out);

}  // namespace game::content
