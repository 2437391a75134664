/*
 * Turns pointer events into hover, hold and press state, and draws buttons from that state. A
 * press inside sets held_, and a release inside then goes through release_inside, the same path
 * click takes, so input and code produce the same signals. One map shared by all buttons remembers
 * the last one hovered in each tree. The drawing classes only read the state: one picks a theme
 * box, the other a picture.
 */
#include "engine/ui/button.h"

#include <algorithm>
#include <map>

#include "engine/core/node_tree.h"
#include "engine/render/canvas.h"
#include "engine/text/font.h"
#include "engine/ui/theme.h"

namespace engine {

ENGINE_REGISTER_CLASS(Button);
ENGINE_REGISTER_CLASS(ImageButton);

namespace {
// Controls only hear the pointer while it is over them, so the last hovered button of a tree
// is remembered and un-hovered when another one is entered.
std::map<const NodeTree*, ObjectId>& hover_map() {
  static std::map<const NodeTree*, ObjectId> m;
  return m;
}
}  // namespace

void BaseButton::bind(ClassInfo& c) {
  c.prop("disabled", &BaseButton::disabled, &BaseButton::set_disabled);
  c.prop("toggle_mode", &BaseButton::toggle_mode, &BaseButton::set_toggle_mode);
  c.prop("pressed", &BaseButton::pressed, &BaseButton::set_pressed);
  c.method<BaseButton>("set_pressed_no_signal", [](BaseButton& b, const Args& a) {
    b.set_pressed_no_signal(!a.empty() && a[0].as_bool());
    return Value();
  });
  c.method<BaseButton>("is_hovered", [](BaseButton& b, const Args&) { return Value(b.hovered()); });
  c.method<BaseButton>("click", [](BaseButton& b, const Args&) {
    b.click();
    return Value();
  });
  for (const char* s :
       {"button_down", "button_up", "pressed", "toggled", "mouse_entered", "mouse_exited"})
    c.add_signal(s);
}

BaseButton::BaseButton() { set_focusable(true); }

void BaseButton::set_disabled(bool d) {
  disabled_ = d;
  // Drops a press in progress: if the button is enabled again before the pointer goes up, that
  // release does not count as a click.
  if (d) held_ = false;
}

// Without toggle mode the value is just stored and nothing is emitted. In toggle mode only a real
// change emits, after pressed_ is written, so a handler reads the new state.
void BaseButton::set_pressed(bool p) {
  if (!toggle_mode_) {
    pressed_ = p;
    return;
  }
  if (pressed_ == p) return;
  pressed_ = p;
  emit("toggled", {p});
}

void BaseButton::set_hovered(bool h) {
  // Motion events arrive repeatedly; this keeps the signals to one per change.
  if (hovered_ == h) return;
  hovered_ = h;
  if (h && tree()) {
    ObjectId& last = hover_map()[tree()];
    // Leaving a button does not clear its entry, so on re-entry the remembered button can be this
    // one; without the `old != this` test it would un-hover itself. The old button emits
    // mouse_exited before this one emits mouse_entered.
    if (auto* old = Object::get<BaseButton>(last); old && old != this) old->set_hovered(false);
    last = id();
  }
  emit(h ? "mouse_entered" : "mouse_exited");
}

// A click on a toggle button emits button_down, toggled, pressed, button_up, in that order;
// pressed_ is flipped before the first handler after button_down runs. Without toggle mode
// pressed_ is left alone.
void BaseButton::release_inside() {
  if (toggle_mode_) {
    pressed_ = !pressed_;
    emit("toggled", {pressed_});
  }
  emit("pressed");
  emit("button_up");
}

void BaseButton::click() {
  if (disabled_) return;
  emit("button_down");
  release_inside();
}

void BaseButton::gui_input(const InputEvent& e) {
  // Motion is handled ahead of the disabled test below, so a disabled button still tracks hover.
  bool inside = has_point(e.position);
  if (e.kind == InputKind::PointerMotion) {
    set_hovered(inside);
    return;
  }
  if (e.kind != InputKind::PointerButton || e.button != 1 || disabled_) return;
  if (e.pressed) {
    if (!inside) return;
    held_ = true;
    emit("button_down");
    return;
  }
  // A release counts only after a press that began on this button; one dragged in from elsewhere
  // is ignored.
  if (!held_) return;
  // Cleared before any signal, so handlers already see the button as not held.
  held_ = false;
  // Letting go elsewhere cancels the click.
  if (inside) release_inside();
}

void Button::bind(ClassInfo& c) {
  c.prop("text", &Button::text, &Button::set_text);
  c.prop("icon", &Button::icon_path, &Button::set_icon_path);
  c.prop("flat", &Button::flat);
  c.prop("align", &Button::align);
}

Button::Button() { set_size({200, 80}); }

void Button::set_icon_path(const std::string& p) { icon_ = load_ui_texture(p); }

void Button::draw(Canvas& c) {
  const Theme& th = theme();
  Rect2 r({0, 0}, size());
  // The first match wins: disabled hides pressed, and pressed hides hover. pressed() counts only
  // in toggle mode here.
  const BoxStyle& box = disabled()                                 ? th.button_disabled
                        : (held() || (toggle_mode() && pressed())) ? th.button_pressed
                        : hovered()                                ? th.button_hover
                                                                   : th.button;
  if (!flat) box.draw(c, r);
  Rect2 inner(r.position + Vec2{box.padding, box.padding},
              r.size - Vec2{2 * box.padding, 2 * box.padding});
  if (!icon_.empty()) {
    // The icon shrinks to the inner height but is not enlarged: a 64x32 icon in an area 16 high is
    // drawn 32x16. The text area then starts one padding to its right.
    double h = std::min(inner.size.y, static_cast<double>(icon_.height()));
    double w = icon_.height() > 0 ? h * icon_.width() / icon_.height() : 0;
    c.draw_texture_rect(icon_, Rect2(inner.position.x, inner.center().y - h / 2, w, h));
    inner.position.x += w + box.padding;
    inner.size.x -= w + box.padding;
  }
  if (FontRef f = font())
    draw_text_in(c, *f, inner, text_, disabled() ? th.text_disabled : th.text, align);
}

void ImageButton::bind(ClassInfo& c) {
  // Before the pictures: a saved expanded button keeps its own size when read back.
  c.prop("expand", &ImageButton::expand, &ImageButton::set_expand);
  c.prop("texture_normal", &ImageButton::normal_path, &ImageButton::set_normal_path);
  c.prop("texture_pressed", &ImageButton::pressed_path, &ImageButton::set_pressed_path);
  c.prop("texture_hover", &ImageButton::hover_path, &ImageButton::set_hover_path);
  c.prop("texture_disabled", &ImageButton::disabled_path, &ImageButton::set_disabled_path);
  PropertyInfo st;
  st.name = "stretch_mode";
  st.type = Type::Int;
  st.get = [](const Object& o) {
    return Value(static_cast<int>(static_cast<const ImageButton&>(o).stretch));
  };
  st.set = [](Object& o, const Value& v) {
    static_cast<ImageButton&>(o).stretch =
        static_cast<Stretch>(std::clamp<int64_t>(v.as_int(), 0, 2));
  };
  c.add_property(st);
}

ImageButton::ImageButton() = default;

void ImageButton::set_texture_normal(const Texture& t) {
  normal_ = t;
  // Unless expanded, the control takes the size of its normal picture; an empty picture leaves the
  // size as it was.
  if (!expand_ && !t.empty()) set_size(t.size());
}
void ImageButton::set_normal_path(const std::string& p) { set_texture_normal(load_ui_texture(p)); }
void ImageButton::set_pressed_path(const std::string& p) { pressed_tex_ = load_ui_texture(p); }
void ImageButton::set_hover_path(const std::string& p) { hover_ = load_ui_texture(p); }
void ImageButton::set_disabled_path(const std::string& p) { disabled_tex_ = load_ui_texture(p); }

void ImageButton::set_expand(bool e) {
  expand_ = e;
  // Turning expand off returns to the picture's size, while turning it on keeps the current one.
  if (!e && !normal_.empty()) set_size(normal_.size());
}

// A state without its own picture falls through to the next test, so a held button with no pressed
// picture can show the hover one, and the normal picture is the last resort.
const Texture& ImageButton::shown_texture() const {
  if (disabled() && !disabled_tex_.empty()) return disabled_tex_;
  if ((held() || pressed()) && !pressed_tex_.empty()) return pressed_tex_;
  if (hovered() && !hover_.empty()) return hover_;
  return normal_;
}

Rect2 ImageButton::image_rect(const Texture& t) const {
  Vec2 s = size(), ts = t.size();
  // Also catches a texture with no width or height, which would otherwise be divided by below.
  if (!expand_ || stretch == Stretch::KeepCentered || ts.x <= 0 || ts.y <= 0) {
    if (!expand_) return {{0, 0}, ts};
    return {(s - ts) * 0.5, ts};
  }
  if (stretch == Stretch::Scale) return {{0, 0}, s};
  // The smaller ratio keeps the aspect: 20x20 in a 100x50 control gives k = 2.5, so 50x50 placed
  // at (25, 0).
  double k = std::min(s.x / ts.x, s.y / ts.y);
  return {(s - ts * k) * 0.5, ts * k};
}

void ImageButton::draw(Canvas& c) {
  const Texture& t = shown_texture();
  if (!t.empty()) c.draw_texture_rect(t, image_rect(t));
}

}  // namespace engine
