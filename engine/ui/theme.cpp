#include "engine/ui/theme.h"

#include "engine/io/paths.h"
#include "engine/render/canvas.h"
#include "engine/text/draw_text.h"
#include "engine/text/font.h"

namespace engine {

Theme& theme() {
  static Theme t;
  return t;
}

void BoxStyle::draw(Canvas& c, const Rect2& r) const {
  if (fill.a > 0) c.draw_rect(r, fill, true);
  if (border_width > 0 && border.a > 0) c.draw_rect(r, border, false, border_width);
}

void draw_text_in(Canvas& c, const Font& f, const Rect2& box, const std::string& text, Color col,
                  int align) {
  if (text.empty() || !f.valid()) return;
  double w = f.text_width(text), h = f.line_height();
  double x = align < 0 ? box.position.x : align > 0 ? box.end().x - w : box.center().x - w / 2;
  draw_text(c, f, {x, box.center().y - h / 2}, text, col);
}

Texture load_ui_texture(const std::string& path) {
  if (path.empty()) return {};
  // The loader resolves the name against the data folder itself; resolving it here first
  // named a relative data folder twice.
  return Texture::load(path);
}

}  // namespace engine
