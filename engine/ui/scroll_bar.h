#pragma once
// A scroll bar over a content length: `value` is the offset of the visible page. Dragging the
// grabber emits `scrolling`; the pointer leaving the bar while held (or letting go outside)
// emits `mouse_exited`.
#include "engine/ui/control.h"

namespace engine {

class ScrollBar : public Control {
  ENGINE_CLASS(ScrollBar, Control)
 public:
  explicit ScrollBar(bool vertical = true);
  static void bind(ClassInfo& c);

  bool vertical() const { return vertical_; }
  double content() const { return content_; }
  double page() const { return page_; }
  void set_range(double content, double page);  // clamps the value
  double value() const { return value_; }
  void set_value(double v);  // emits value_changed when it changes
  double max_value() const;

  void gui_input(const InputEvent& e) override;
  void draw(Canvas& c) override;

 private:
  Rect2 grabber() const;

  bool vertical_;
  double content_ = 0, page_ = 0, value_ = 0;
  bool dragging_ = false, inside_ = false;
  double grab_offset_ = 0;
};

}  // namespace engine
