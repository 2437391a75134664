/*
 * Edits one line of text held in two forms: code points in chars_, which the caret indexes, and
 * UTF-8 in text_, which callers and signals get. Player edits change chars_ and then call changed,
 * which rebuilds text_ and emits text_changed. set_text goes the other way and stays silent. Keys
 * and typed text count only while the field is editable and has the focus.
 */
#include "engine/ui/text_field.h"

#include <SDL2/SDL_keycode.h>

#include "engine/os/system.h"
#include "engine/render/canvas.h"
#include "engine/text/font.h"
#include "engine/ui/theme.h"

namespace engine {

ENGINE_REGISTER_CLASS(TextField);

namespace {
std::string encode(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) out += utf8_encode(static_cast<uint32_t>(c));
  return out;
}
std::u32string decode(const std::string& s) {
  std::u32string out;
  for (uint32_t c : utf8_decode(s))
    if (c >= 0x20 && c != 0x7f) out.push_back(static_cast<char32_t>(c));  // one line: no controls
  return out;
}
}  // namespace

void TextField::bind(ClassInfo& c) {
  c.prop("text", &TextField::text, &TextField::set_text);
  c.prop("max_length", &TextField::max_length, &TextField::set_max_length);
  c.prop("placeholder_text", &TextField::placeholder);
  c.prop("editable", &TextField::editable);
  c.add_signal("text_changed");
  c.add_signal("text_entered");
}

TextField::TextField() {
  set_focusable(true);
  set_size({400, 64});
}

void TextField::set_text(const std::string& t) {
  chars_ = decode(t);
  if (max_length_ > 0 && chars_.size() > static_cast<size_t>(max_length_))
    chars_.resize(static_cast<size_t>(max_length_));
  // Encoded again from chars_ rather than copied from the argument, so dropped control characters
  // and the cut show in both forms.
  text_ = encode(chars_);
  caret_ = chars_.size();
}

void TextField::set_max_length(int n) {
  max_length_ = n < 0 ? 0 : n;
  // Setting the text again applies the new limit; it also moves the caret to the end.
  set_text(text_);
}

// Call after each edit of chars_. text_ is rebuilt before the signal, so a listener that calls
// text() reads the new content.
void TextField::changed() {
  text_ = encode(chars_);
  emit("text_changed", {text_});
}

void TextField::insert_text(const std::string& s) {
  std::u32string add = decode(s);
  if (max_length_ > 0) {
    // With a limit of 5 and 3 characters present, pasting 4 inserts the first 2. A full field
    // inserts nothing and emits nothing.
    size_t room =
        chars_.size() < static_cast<size_t>(max_length_) ? max_length_ - chars_.size() : 0;
    if (add.size() > room) add.resize(room);
  }
  if (add.empty()) return;
  chars_.insert(caret_, add);
  caret_ += add.size();
  changed();
}

void TextField::gui_input(const InputEvent& e) {
  if (e.kind == InputKind::PointerButton && e.pressed && e.button == 1) {
    if (editable) grab_focus();
    e.handled = true;
    return;
  }
  if (!editable || !has_focus()) return;
  if (e.kind == InputKind::Text) {
    insert_text(e.text);
    e.handled = true;
    return;
  }
  if (e.kind != InputKind::Key || !e.pressed) return;
  // Set for all key presses first; the default case takes it back, so unused keys stay free for
  // others.
  e.handled = true;
  switch (e.key) {
    case SDLK_BACKSPACE:
      if (caret_ > 0) {
        chars_.erase(--caret_, 1);
        changed();
      }
      break;
    case SDLK_DELETE:
      if (caret_ < chars_.size()) {
        chars_.erase(caret_, 1);
        changed();
      }
      break;
    case SDLK_LEFT:
      if (caret_ > 0) --caret_;
      break;
    case SDLK_RIGHT:
      if (caret_ < chars_.size()) ++caret_;
      break;
    case SDLK_HOME:
      caret_ = 0;
      break;
    case SDLK_END:
      caret_ = chars_.size();
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      // Emitted while the field still has the focus, which is released afterwards.
      emit("text_entered", {text_});
      release_focus();
      break;
    default:
      e.handled = false;
  }
}

void TextField::on_focus_changed(bool focused) { System::show_keyboard(focused); }

void TextField::on_exit_tree() {
  // A field removed while in use must give up the focus, or the on-screen keyboard would stay
  // open.
  if (has_focus()) release_focus();
}

void TextField::draw(Canvas& c) {
  const Theme& th = theme();
  const BoxStyle& box = has_focus() ? th.field_focus : th.field;
  Rect2 r({0, 0}, size());
  box.draw(c, r);
  FontRef f = font();
  if (!f) return;
  Rect2 inner(box.padding, 0, size().x - 2 * box.padding, size().y);
  bool empty = chars_.empty();
  draw_text_in(c, *f, inner, empty ? placeholder : text_, empty ? th.text_disabled : th.text, -1);
  if (has_focus()) {
    // The caret stands after the measured width of the text before it, encoded because the font
    // takes UTF-8.
    double x = inner.position.x + f->text_width(encode(chars_.substr(0, caret_)));
    double h = f->line_height();
    c.draw_rect(Rect2(x, size().y / 2 - h / 2, 3, h), th.accent);
  }
}

}  // namespace engine
