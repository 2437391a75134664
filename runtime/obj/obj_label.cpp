/*
 * Draws a text in a font built from the scene root's faces. The shown text is kept apart from
 * `label_text` and `label_value`: changing either of them shows nothing until update_text() joins
 * them. In the same way a new size or outline takes effect only through update_font(), which also
 * runs on entering the tree.
 */
#include "runtime/obj/obj_label.h"

#include "engine/render/canvas.h"
#include "engine/text/draw_text.h"
#include "runtime/obj/props.h"
#include "runtime/scene_root.h"

namespace game {

ENGINE_REGISTER_CLASS(ObjLabel);

void ObjLabel::bind(engine::ClassInfo& c) {
  using L = ObjLabel;
  using engine::PropKind;
  using engine::Type;
  c.prop("label_text", &L::label_text);
  c.prop("label_value", &L::label_value);
  c.prop("label_fsize", &L::label_fsize);
  c.prop("label_align", &L::label_align);
  c.prop("label_font", &L::label_font);
  c.prop("label_dispval", &L::label_dispval);
  c.prop("label_objval", &L::label_objval, PropKind::Nullable);
  transient(c, "label_objval");
  c.prop("label_objval_id", &L::label_objval_id, PropKind::Nullable, Type::String);
  c.prop("label_rotate", &L::label_rotate);
  c.prop("outline", &L::outline);
  c.prop("outline_color", &L::outline_color);
  c.prop("outline_size", &L::outline_size);
  c.prop("box_size", &L::box_size);
  transient(c, "box_size");
  c.prop("text", &L::text, &L::set_text);
  c.method<L>("update_text", [](L& l, const engine::Args&) {
    l.update_text();
    return engine::Value();
  });
  c.method<L>("update_font", [](L& l, const engine::Args&) {
    l.update_font();
    return engine::Value();
  });
}

ObjLabel::ObjLabel() { set_name("Label"); }

void ObjLabel::on_enter_tree() {
  // Starts with the fixed text alone, without the value; a text set before the label entered the
  // tree is replaced here.
  text_ = label_text;
  update_font();
}

void ObjLabel::update_text() { text_ = label_text + " " + label_value; }

void ObjLabel::update_font() {
  SceneRoot* r = scene_root_of(this);
  int size = static_cast<int>(label_fsize);
  if (!r || !r->has_fonts()) {
    // With no faces to build from, the font is still replaced, and draw() shows nothing if the
    // result is not valid.
    font_ = engine::Font::from_faces({}, size);
    return;
  }
  font_ = engine::Font::from_faces(r->fonts, size);
  if (outline) font_.set_outline(static_cast<int>(outline_size), outline_color);
}

void ObjLabel::draw(engine::Canvas& canvas) {
  if (!font_.valid() || text_.empty()) return;
  const double lh = font_.line_height();
  auto draw_line = [&](const std::string& line, double y) {
    double w = font_.text_width(line);
    // For a text 80 wide in a box 200 wide, centre gives 60 and right gives 120. Without a box the
    // same formulas give -40 and -80, so the text is centred on the origin or ends at it.
    double x = label_align == 1 ? (box_size.x - w) / 2 : label_align == 2 ? box_size.x - w : 0;
    draw_text(canvas, font_, {x, y}, line);
  };
  // Most labels are one line: drawn every frame, they split nothing.
  if (text_.find('\n') == std::string::npos) {
    draw_line(text_, box_size.y > 0 ? (box_size.y - lh) / 2 : 0);
    return;
  }
  // One line per line break (the two-line forms of translated texts), each aligned alone.
  const std::vector<std::string> lines = font_.wrap(text_, 0);
  // The lines are centred as one block: two lines of height 20 in a box 100 high start at 30.
  double y = box_size.y > 0 ? (box_size.y - lh * static_cast<double>(lines.size())) / 2 : 0;
  for (const std::string& line : lines) {
    draw_line(line, y);
    y += lh;
  }
}

}  // namespace game
