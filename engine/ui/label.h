#pragma once
// A text in a box: left, centred or right, centred vertically (or from the top), wrapped at
// the box width when asked. The colour is `font_color` times the tints; the outline comes
// with the font. Labels let the pointer through by default, so a label on a button never
// takes the tap meant for the button.
#include <string>
#include <vector>

#include "engine/ui/control.h"

namespace engine {

enum class TextAlign { Left = 0, Center = 1, Right = 2 };

class Label : public Control {
  ENGINE_CLASS(Label, Control)
 public:
  Label();
  static void bind(ClassInfo& c);

  const std::string& text() const { return text_; }
  void set_text(const std::string& t) { text_ = t; }
  TextAlign align() const { return align_; }
  void set_align(TextAlign a) { align_ = a; }
  bool valign_center() const { return valign_center_; }
  void set_valign_center(bool v) { valign_center_ = v; }
  bool autowrap() const { return autowrap_; }
  void set_autowrap(bool w) { autowrap_ = w; }
  Color font_color() const { return font_color_; }
  void set_font_color(Color c) { font_color_ = c; }

  // The lines as laid out for the current text, font and width.
  const std::vector<std::string>& lines() const;
  // Width and height the text needs (before any box).
  Vec2 text_size() const;

  void draw(Canvas& c) override;

 private:
  std::string text_;
  TextAlign align_ = TextAlign::Left;
  bool valign_center_ = true;
  bool autowrap_ = false;
  Color font_color_{1, 1, 1, 1};
  // Layout cache.
  mutable std::string cached_key_;
  mutable std::vector<std::string> lines_;
};

}  // namespace engine
