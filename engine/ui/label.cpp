/*
 * Wraps a text into lines and draws them one under another inside the control's box. The setters
 * only store values; the wrapping happens on demand in lines(), which text_size() and draw() both
 * go through and which keeps its last result until an input changes.
 */
#include "engine/ui/label.h"

#include <algorithm>

#include "engine/text/draw_text.h"

namespace engine {

ENGINE_REGISTER_CLASS(Label);

Label::Label() { set_mouse_filter(MouseFilter::Ignore); }

void Label::bind(ClassInfo& c) {
  c.prop("text", &Label::text, &Label::set_text);
  PropertyInfo al;
  al.name = "align";
  al.type = Type::Int;
  al.get = [](const Object& o) {
    return Value(static_cast<int>(static_cast<const Label&>(o).align()));
  };
  al.set = [](Object& o, const Value& v) {
    static_cast<Label&>(o).set_align(static_cast<TextAlign>(std::clamp<int64_t>(v.as_int(), 0, 2)));
  };
  c.add_property(al);
  c.prop("valign_center", &Label::valign_center, &Label::set_valign_center);
  c.prop("autowrap", &Label::autowrap, &Label::set_autowrap);
  c.prop("font_color", &Label::font_color, &Label::set_font_color);
}

const std::vector<std::string>& Label::lines() const {
  FontRef f = font();
  // The key holds what the result depends on, with -1 for the width when wrapping is off, so
  // resizing then costs no new layout. The zero byte keeps digits at the end of the text apart
  // from the font's address.
  std::string key = text_;
  key.push_back('\0');
  key += std::to_string(reinterpret_cast<uintptr_t>(f.get()));
  for (int v : {f ? f->size() : 0, f ? f->outline_size() : 0,
                f ? static_cast<int>(f->fallbacks().size()) : 0,
                autowrap_ ? static_cast<int>(size().x) : -1})
    key.append("/").append(std::to_string(v));
  if (key == cached_key_) return lines_;
  cached_key_ = key;
  lines_.clear();
  if (!f || !f->valid()) return lines_;
  lines_ = f->wrap(text_, autowrap_ ? size().x : 0);
  return lines_;
}

Vec2 Label::text_size() const {
  FontRef f = font();
  if (!f || !f->valid()) return {};
  double w = 0;
  for (const auto& l : lines()) w = std::max(w, f->text_width(l));
  return {w, lines().size() * f->line_height()};
}

void Label::draw(Canvas& c) {
  FontRef f = font();
  if (!f || !f->valid() || text_.empty()) return;
  const auto& ls = lines();
  double lh = f->line_height();
  // Three lines of 20 in a box 100 high start at 20; a text taller than the box gets a negative
  // start and sticks out equally above and below.
  double y = valign_center_ ? (size().y - lh * ls.size()) / 2 : 0;
  for (const auto& l : ls) {
    double w = f->text_width(l);
    double x = align_ == TextAlign::Left     ? 0
               : align_ == TextAlign::Center ? (size().x - w) / 2
                                             : size().x - w;
    draw_text(c, *f, {x, y}, l, font_color_);
    y += lh;
  }
}

}  // namespace engine
