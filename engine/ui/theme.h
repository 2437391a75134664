#pragma once
// The look shared by the controls: text colours and simple boxes (fill, border, padding).
// One theme per process; a game sets its colours once at start.
#include <string>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

class Canvas;
class Font;

struct BoxStyle {
  Color fill{0.18, 0.18, 0.22, 0.95};
  Color border{0, 0, 0, 0};
  double border_width = 0;
  double padding = 8;
  void draw(Canvas& c, const Rect2& r) const;
};

struct Theme {
  Color text{0.95, 0.95, 0.95, 1};
  Color text_disabled{0.6, 0.6, 0.6, 1};
  Color accent{0.25, 0.6, 1.0, 1};
  BoxStyle panel;
  BoxStyle button{{0.28, 0.28, 0.34, 1}, {0.1, 0.1, 0.12, 1}, 2, 8};
  BoxStyle button_hover{{0.34, 0.34, 0.42, 1}, {0.1, 0.1, 0.12, 1}, 2, 8};
  BoxStyle button_pressed{{0.2, 0.45, 0.8, 1}, {0.1, 0.1, 0.12, 1}, 2, 8};
  BoxStyle button_disabled{{0.22, 0.22, 0.24, 0.7}, {0.1, 0.1, 0.12, 1}, 2, 8};
  BoxStyle field{{0.1, 0.1, 0.12, 1}, {0.4, 0.4, 0.46, 1}, 2, 8};
  BoxStyle field_focus{{0.1, 0.1, 0.12, 1}, {0.25, 0.6, 1.0, 1}, 3, 8};
  Color selection{0.25, 0.6, 1.0, 0.45};
  Color track{0.12, 0.12, 0.15, 1};
  Color grabber{0.9, 0.9, 0.95, 1};
  double scroll_bar_width = 24;
};

Theme& theme();

// One line of text placed in a box: `align` -1 left, 0 centred, 1 right; vertically centred.
void draw_text_in(Canvas& c, const Font& f, const Rect2& box, const std::string& text, Color col,
                  int align = 0);

// Loads a texture named by the game: an absolute path as is, a relative one from the built-in
// data folder (each part checked). Empty for an empty name.
Texture load_ui_texture(const std::string& path);

}  // namespace engine
