/*
 * Keeps a number within a range and on its steps, and lets the pointer or wheel change it. Pointer
 * positions become raw values in value_at, and snapped turns raw values into ones the slider may
 * hold. Both input and set_value from code emit value_changed only when the snapped result
 * differs. Changing the range or the step snaps the value again without a signal.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"
#include "engine/ui/theme.h"

namespace engine {

ENGINE_REGISTER_CLASS(Slider);

void Slider::bind(ClassInfo& c) {
  c.prop("min_value", &Slider::min_value, &Slider::set_min);
  c.prop("max_value", &Slider::max_value, &Slider::set_max);
  c.prop("step", &Slider::step, &Slider::set_step);
  c.prop("value", &Slider::value, &Slider::set_value);
  c.prop("vertical", &Slider::vertical, &Slider::set_vertical);
  c.prop("editable", &Slider::editable);
  c.method<Slider>("set_value_no_signal", [](Slider& s, const Args& a) {
    if (!a.empty()) s.set_value_no_signal(a[0].as_real());
    return Value();
  });
  c.add_signal("value_changed");
  c.add_signal("drag_started");
  c.add_signal("drag_ended");
}

Slider::Slider(bool vertical) : vertical_(vertical) {
  set_size(vertical ? Vec2{48, 300} : Vec2{300, 48});
  set_focusable(true);
}

void Slider::set_min(double v) {
  if (std::isnan(v)) return;
  min_ = v;
  // A minimum above the maximum pushes the maximum up, so min_ <= max_ holds for the clamp in
  // snapped.
  if (max_ < min_) max_ = min_;
  value_ = snapped(value_);
}

void Slider::set_max(double v) {
  if (std::isnan(v)) return;
  max_ = std::max(v, min_);
  value_ = snapped(value_);
}

void Slider::set_step(double s) {
  step_ = std::isnan(s) || s < 0 ? 0 : s;
  value_ = snapped(value_);
}

double Slider::snapped(double v) const {
  // NaN would pass through the clamp, so the current value stands in for it.
  if (std::isnan(v)) return value_;
  v = std::clamp(v, min_, max_);
  if (step_ > 0) {
    // Steps count from min_, not from zero. With range 0 to 10 and step 4, 10 rounds to 12, which
    // is past the maximum, and so becomes 8.
    v = min_ + std::round((v - min_) / step_) * step_;
    // Rounding away from the last whole step never passes max.
    if (v > max_ + 1e-9) v -= step_;
    // Keep whole steps free of float dust (0.1 * 3 shows as 0.3).
    double digits = std::pow(10.0, 9);
    v = std::round(v * digits) / digits;
  }
  return std::clamp(v, min_, max_);
}

void Slider::set_value(double v) {
  double s = snapped(v);
  if (s == value_) return;
  value_ = s;
  emit("value_changed", {value_});
}

double Slider::ratio() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0; }

double Slider::value_at(Vec2 p) const {
  // Screen y grows downward, so a vertical slider is flipped: y = 75 on a height of 300 gives
  // 0.75. The floor of 1 prevents division by zero.
  double t = vertical_ ? 1 - p.y / std::max(1.0, size().y) : p.x / std::max(1.0, size().x);
  return min_ + std::clamp(t, 0.0, 1.0) * (max_ - min_);
}

void Slider::gui_input(const InputEvent& e) {
  if (!editable) return;
  if (e.kind == InputKind::PointerButton && e.button == 1) {
    if (e.pressed && has_point(e.position)) {
      dragging_ = true;
      // Listeners hear of the drag before the first value_changed it causes.
      emit("drag_started");
      set_value(value_at(e.position));
    } else if (!e.pressed && dragging_) {
      dragging_ = false;
      emit("drag_ended");
    }
  } else if (e.kind == InputKind::PointerMotion && dragging_) {
    // There is no bounds test here, so a drag goes on outside the control and value_at holds it at
    // the ends.
    set_value(value_at(e.position));
  } else if (e.kind == InputKind::Wheel && e.wheel != 0) {
    // A continuous slider has no step to move by, so one wheel event moves it a hundredth of the
    // range.
    double s = step_ > 0 ? step_ : (max_ - min_) / 100;
    set_value(value_ + (e.wheel > 0 ? s : -s));
    e.handled = true;
  }
}

void Slider::draw(Canvas& c) {
  const Theme& th = theme();
  Vec2 s = size();
  double t = ratio();
  double thick = 10, knob = std::min(vertical_ ? s.x : s.y, 48.0) / 2;
  if (vertical_) {
    Rect2 track(s.x / 2 - thick / 2, 0, thick, s.y);
    c.draw_rect(track, th.track);
    c.draw_rect(Rect2(track.position.x, s.y * (1 - t), thick, s.y * t), th.accent);
    c.draw_circle({s.x / 2, s.y * (1 - t)}, knob, th.grabber);
  } else {
    Rect2 track(0, s.y / 2 - thick / 2, s.x, thick);
    c.draw_rect(track, th.track);
    c.draw_rect(Rect2(0, track.position.y, s.x * t, thick), th.accent);
    c.draw_circle({s.x * t, s.y / 2}, knob, th.grabber);
  }
}

}  // namespace engine
