#pragma once
// A colour picker: a saturation/value square, a hue bar, an alpha bar (optional), a hex field
// and a row of preset swatches. `color_changed(color)` fires for the player's edits only;
// set_color from code is silent.
#include <string>
#include <vector>

#include "engine/ui/control.h"

namespace engine {

class TextField;

class ColorPicker : public Control {
  ENGINE_CLASS(ColorPicker, Control)
 public:
  ColorPicker();
  static void bind(ClassInfo& c);

  Color color() const { return color_; }
  void set_color(Color c);
  bool edit_alpha() const { return edit_alpha_; }
  void set_edit_alpha(bool on) { edit_alpha_ = on; }

  void add_preset(Color c);  // an equal colour is not added twice
  void erase_preset(Color c);
  const std::vector<Color>& presets() const { return presets_; }

  // "#rrggbb" or "#rrggbbaa" (with alpha editing); parse accepts both, with or without '#'.
  std::string hex() const;
  static bool parse_hex(const std::string& s, Color& out);
  TextField* hex_field() const;

  // Layout, in local coordinates.
  Rect2 sv_rect() const;
  Rect2 hue_rect() const;
  Rect2 alpha_rect() const;
  Rect2 preset_rect(size_t i) const;

  void gui_input(const InputEvent& e) override;
  void draw(Canvas& c) override;

 private:
  enum class Drag { None, SV, Hue, Alpha };
  void user_set(Color c);
  void drag_to(Vec2 p);
  void sync_hex();

  Color color_{1, 1, 1, 1};
  double hue_ = 0;  // kept apart so grey colours do not lose the hue
  bool edit_alpha_ = true;
  std::vector<Color> presets_;
  Drag drag_ = Drag::None;
};

}  // namespace engine
