#include "runtime/obj/obj_label.h"

#include "runtime/obj/props.h"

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
  text_ = label_text;
  update_font();
}

void ObjLabel::update_text() { text_ = label_text + " " + label_value; }

void ObjLabel::update_font() {}

}  // namespace game
