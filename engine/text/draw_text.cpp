/*
 * Draws the line's outline texture, then its fill on top; the text's alpha fades the outline along
 * with it.
 */
#include "engine/text/draw_text.h"

namespace engine {

void draw_text(Canvas& canvas, const Font& font, Vec2 position, const std::string& text, Color c) {
  const RenderedLine& line = font.render_line(text);
  if (!line.outline.empty())
    canvas.draw_texture(line.outline, position, font.outline_color() * Color(1, 1, 1, c.a));
  canvas.draw_texture(line.fill, position + line.fill_offset, c);
}

}  // namespace engine
