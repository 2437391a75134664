#pragma once
// Text on a canvas: the font's cached line textures drawn like any other texture, so the
// canvas itself knows nothing of fonts.
#include <string>

#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "engine/text/font.h"

namespace engine {

// One line of text with its top-left corner at `position` (outline included).
void draw_text(Canvas& canvas, const Font& font, Vec2 position, const std::string& text,
               Color c = {1, 1, 1, 1});

}  // namespace engine
