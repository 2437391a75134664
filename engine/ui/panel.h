#pragma once
// Plain containers: a panel (a themed box behind its children), a box that lines its child
// controls up in a row or a column, and a scroll box that moves its content under a scroll
// bar or a drag.
#include "engine/ui/control.h"
#include "engine/ui/theme.h"

namespace engine {

class ScrollBar;

class Panel : public Control {
  ENGINE_CLASS(Panel, Control)
 public:
  Panel();
  static void bind(ClassInfo& c) { (void)c; }
  BoxStyle style = theme().panel;
  void draw(Canvas& c) override;
};

class BoxContainer : public Control {
  ENGINE_CLASS(BoxContainer, Control)
 public:
  explicit BoxContainer(bool vertical = true);
  static void bind(ClassInfo& c);
  bool vertical = true;
  double separation = 8;
  // Places the visible child controls one after the other; hidden ones take no room. The
  // box grows to hold them.
  void arrange();
  void on_process(double dt) override;
  void on_child_changed() override { arrange(); }
};

class ScrollBox : public Control {
  ENGINE_CLASS(ScrollBox, Control)
 public:
  ScrollBox();
  static void bind(ClassInfo& c);

  ScrollBar* scroll_bar() const;  // the first child
  Control* content() const;       // the first child control after the bar
  double scroll() const;
  void set_scroll(double v);
  double drag_threshold = 12;  // pixels before a press becomes a drag

  void gui_input(const InputEvent& e) override;
  void on_process(double dt) override;
  void on_resized() override { sync(); }

 private:
  void sync();

  bool pressing_ = false, dragging_ = false;
  Vec2 press_at_;
  double press_scroll_ = 0;
};

}  // namespace engine
