/*
 * Draws a themed box, lines children up in a row or column, and scrolls content by moving it
 * inside a box. Both layout containers recompute positions as they process, so a child that
 * changes size or visibility need not tell its parent. In the scroll box the bar holds the current
 * position: wheel, drag and set_scroll() write it, and sync() moves the content to match.
 */
#include "engine/ui/panel.h"

#include <algorithm>

#include "engine/render/canvas.h"
#include "engine/ui/scroll_bar.h"

namespace engine {

ENGINE_REGISTER_CLASS(Panel);
ENGINE_REGISTER_CLASS(BoxContainer);
ENGINE_REGISTER_CLASS(ScrollBox);

Panel::Panel() = default;

void Panel::draw(Canvas& c) { style.draw(c, Rect2({0, 0}, size())); }

void BoxContainer::bind(ClassInfo& c) {
  c.prop("vertical", &BoxContainer::vertical);
  c.prop("separation", &BoxContainer::separation);
}

BoxContainer::BoxContainer(bool v) : vertical(v) {
  set_mouse_filter(MouseFilter::Pass);
  set_processing(true);
  set_pause_mode(PauseMode::Process);
}

void BoxContainer::on_process(double) { arrange(); }

void BoxContainer::arrange() {
  double at = 0, across = 0;
  for (Node* n : children()) {
    auto* c = dynamic_cast<Control*>(n);
    if (!c || !c->visible()) continue;
    // There is no gap before the first child: heights 20 and 30 with separation 8 are placed at 0
    // and 28, for a total of 58.
    if (at > 0) at += separation;
    c->set_position(vertical ? Vec2{0, at} : Vec2{at, 0});
    at += vertical ? c->size().y : c->size().x;
    across = std::max(across, vertical ? c->size().x : c->size().y);
  }
  // Along its axis the box takes the exact length of the children and can shrink; across it the
  // box only grows.
  if (vertical)
    set_size({std::max(size().x, across), at});
  else
    set_size({at, std::max(size().y, across)});
}

void ScrollBox::bind(ClassInfo& c) {
  c.prop("scroll_vertical", &ScrollBox::scroll, &ScrollBox::set_scroll);
  c.add_signal("scroll_started");
  c.add_signal("scroll_ended");
}

ScrollBox::ScrollBox() {
  auto* bar = new ScrollBar(true);
  bar->set_name("VScrollBar");
  // Made by the box itself: saved scenes and copies make their own.
  bar->set_meta("_internal", true);
  // The bar has to be added before any other child, since scroll_bar() reads child 0 and content()
  // searches from 1.
  add_child(bar);
  set_processing(true);
  set_pause_mode(PauseMode::Process);
  set_size({400, 400});
}

ScrollBar* ScrollBox::scroll_bar() const { return dynamic_cast<ScrollBar*>(child(0)); }

Control* ScrollBox::content() const {
  for (size_t i = 1; i < child_count(); ++i)
    if (auto* c = dynamic_cast<Control*>(child(i))) return c;
  return nullptr;
}

double ScrollBox::scroll() const { return scroll_bar() ? scroll_bar()->value() : 0; }

void ScrollBox::set_scroll(double v) {
  // The first sync gives the bar the content's present height before the value is set; the second
  // moves the content to the value the bar then holds.
  sync();
  if (ScrollBar* b = scroll_bar()) b->set_value(v);
  sync();
}

void ScrollBox::sync() {
  ScrollBar* bar = scroll_bar();
  if (!bar) return;
  double w = std::max(bar->size().x, 1.0);
  bar->set_position({size().x - w, 0});
  bar->set_size({w, size().y});
  Control* c = content();
  bar->set_range(c ? c->size().y : 0, size().y);
  if (c) c->set_position({0, -bar->value()});
}

void ScrollBox::on_process(double) { sync(); }

void ScrollBox::gui_input(const InputEvent& e) {
  if (e.kind == InputKind::Wheel) {
    set_scroll(scroll() - e.wheel * 60);
    e.handled = true;
  } else if (e.kind == InputKind::PointerButton && e.button == 1) {
    if (e.pressed) {
      pressing_ = true;
      press_at_ = e.position;
      press_scroll_ = scroll();
    } else {
      pressing_ = false;
      if (dragging_) {
        dragging_ = false;
        emit("scroll_ended");
      }
    }
  } else if (e.kind == InputKind::PointerMotion && pressing_) {
    double dy = e.position.y - press_at_.y;
    if (!dragging_ && std::abs(dy) >= drag_threshold) {
      dragging_ = true;
      emit("scroll_started");
    }
    // The distance counts from the press, not from the last event: pressed at y 300 with scroll
    // 100, a move to 280 asks for 120.
    if (dragging_) set_scroll(press_scroll_ - dy);
  }
}

}  // namespace engine
