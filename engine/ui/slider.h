#pragma once
// A horizontal or vertical slider over [min, max] in steps. Values snap to the step (counted
// from min) and clamp to the range. `value_changed` fires once for each real change, whether
// the player moved it or code called set_value; set_value_no_signal is silent.
#include "engine/ui/control.h"

namespace engine {

class Slider : public Control {
  ENGINE_CLASS(Slider, Control)
 public:
  explicit Slider(bool vertical = false);
  static void bind(ClassInfo& c);

  double min_value() const { return min_; }
  void set_min(double v);
  double max_value() const { return max_; }
  void set_max(double v);
  double step() const { return step_; }
  void set_step(double s);  // 0: continuous
  double value() const { return value_; }
  void set_value(double v);
  void set_value_no_signal(double v) { value_ = snapped(v); }
  double snapped(double v) const;
  double ratio() const;  // 0 at min, 1 at max

  bool vertical() const { return vertical_; }
  void set_vertical(bool v) { vertical_ = v; }
  bool editable = true;

  void gui_input(const InputEvent& e) override;
  void draw(Canvas& c) override;

 private:
  double value_at(Vec2 local) const;

  double min_ = 0, max_ = 100, step_ = 1, value_ = 0;
  bool vertical_ = false;
  bool dragging_ = false;
};

}  // namespace engine
