/*
 * Turns a scroll offset into a grabber rectangle and pointer positions back into an offset. The
 * offset changes through set_value, which clamps it and emits value_changed only when it differs.
 * gui_input keeps dragging_ and grab_offset_ from press to release, and remembers the pointer's
 * side in inside_. draw shows nothing while the content fits the page.
 */
#include "engine/ui/scroll_bar.h"

#include <algorithm>

#include "engine/render/canvas.h"
#include "engine/ui/theme.h"

namespace engine {

ENGINE_REGISTER_CLASS(ScrollBar);

void ScrollBar::bind(ClassInfo& c) {
  c.prop("value", &ScrollBar::value, &ScrollBar::set_value);
  for (const char* s : {"value_changed", "scrolling", "mouse_entered", "mouse_exited"})
    c.add_signal(s);
}

ScrollBar::ScrollBar(bool vertical) : vertical_(vertical) {
  set_size(vertical ? Vec2{theme().scroll_bar_width, 200} : Vec2{200, theme().scroll_bar_width});
}

double ScrollBar::max_value() const { return std::max(0.0, content_ - page_); }

void ScrollBar::set_range(double content, double page) {
  content_ = std::max(0.0, content);
  page_ = std::max(0.0, page);
  // Clamps the old value to the new range; value_changed goes out only if that moved it.
  set_value(value_);
}

void ScrollBar::set_value(double v) {
  v = std::clamp(v, 0.0, max_value());
  if (v == value_) return;
  value_ = v;
  emit("value_changed", {value_});
}

// On a 200 pixel bar, content 1000 and page 200 give a 40 pixel grabber; value 400 of max 800 then
// puts it at 160 * 400 / 800 = 80.
Rect2 ScrollBar::grabber() const {
  Vec2 s = size();
  double len = vertical_ ? s.y : s.x;
  double g = content_ > 0 ? std::clamp(len * page_ / content_, 24.0, len) : len;
  double at = max_value() > 0 ? (len - g) * value_ / max_value() : 0;
  return vertical_ ? Rect2(0, at, s.x, g) : Rect2(at, 0, g, s.y);
}

void ScrollBar::gui_input(const InputEvent& e) {
  bool inside = has_point(e.position);
  double along = vertical_ ? e.position.y : e.position.x;
  if (e.kind == InputKind::PointerButton && e.button == 1) {
    if (e.pressed && inside) {
      Rect2 g = grabber();
      double g0 = vertical_ ? g.position.y : g.position.x, glen = vertical_ ? g.size.y : g.size.x;
      // A press beside the grabber jumps there; the grabber then follows the pointer.
      grab_offset_ = along >= g0 && along <= g0 + glen ? along - g0 : glen / 2;
      dragging_ = true;
      inside_ = true;
      e.handled = true;
    } else if (!e.pressed && dragging_) {
      dragging_ = false;
      // Motion outside may already have cleared inside_ and emitted the exit, so this check keeps
      // it from coming twice.
      if (!inside && inside_) {
        inside_ = false;
        emit("mouse_exited");
      }
      return;
    } else {
      return;
    }
  } else if (e.kind == InputKind::PointerMotion) {
    if (inside != inside_) {
      inside_ = inside;
      emit(inside ? "mouse_entered" : "mouse_exited");
    }
    if (!dragging_) return;
  } else if (e.kind == InputKind::Wheel) {
    set_value(value_ - e.wheel * std::max(page_ / 4, 1.0));
    emit("scrolling");
    e.handled = true;
    return;
  } else {
    return;
  }
  double len = vertical_ ? size().y : size().x;
  double glen = vertical_ ? grabber().size.y : grabber().size.x;
  // The inverse of grabber(). A grabber that fills the bar has no travel, and the test avoids
  // dividing by zero.
  if (len > glen) set_value((along - grab_offset_) / (len - glen) * max_value());
  emit("scrolling");
}

void ScrollBar::draw(Canvas& c) {
  if (max_value() <= 0) return;
  c.draw_rect(Rect2({0, 0}, size()), theme().track);
  c.draw_rect(grabber(), theme().grabber);
}

}  // namespace engine
