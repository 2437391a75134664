#pragma once
// The base of every interface control: a rectangle (top-left at `position`, `size` never
// below `min_size`), scale and tints from Drawable, how it takes the pointer, focus, and the
// font it draws text with. Controls live on screen layers or under world nodes alike.
//
// Pointer delivery (GuiInput): the controls under the pointer, topmost first, each get
// `gui_input` with the position in their own coordinates. `Stop` takes the event and ends the
// delivery; `Pass` takes it and lets the controls below have it too; `Ignore` never sees it.
// A control that took a press keeps receiving motion and the release until the release.
#include <memory>

#include "engine/render/drawable.h"
#include "engine/text/font.h"

namespace engine {

enum class MouseFilter { Stop = 0, Pass = 1, Ignore = 2 };

class Control : public Drawable {
  ENGINE_CLASS(Control, Drawable)
 public:
  Control();
  ~Control() override;
  static void bind(ClassInfo& c);

  Vec2 size() const { return size_; }
  void set_size(Vec2 s);  // raised to min_size; emits "resized" when it changes
  Vec2 min_size() const { return min_size_; }
  void set_min_size(Vec2 s);
  Rect2 rect() const { return {position(), size_}; }
  void set_rect(const Rect2& r) {
    set_position(r.position);
    set_size(r.size);
  }
  // Whether a point in local coordinates is inside; shaped controls override it.
  virtual bool has_point(Vec2 local) const { return Rect2({0, 0}, size_).has_point(local); }

  MouseFilter mouse_filter() const { return mouse_filter_; }
  void set_mouse_filter(MouseFilter m) { mouse_filter_ = m; }

  // Focus: one focused control per tree; key and text events go to it.
  bool focusable() const { return focusable_; }
  void set_focusable(bool f) { focusable_ = f; }
  bool has_focus() const;
  void grab_focus();
  void release_focus();
  static Control* focused_in(const NodeTree* tree);
  virtual void on_focus_changed(bool /*focused*/) {}

  // Pointer events arrive with `position` in local coordinates; key and text events when
  // focused. Set `e.handled` to end the delivery.
  virtual void gui_input(const InputEvent& /*e*/) {}

  // The font for text: this control's own, else the nearest ancestor control's, else the
  // default font (null when none was set).
  FontRef font() const;
  const FontRef& own_font() const { return font_; }
  void set_font(FontRef f) { font_ = std::move(f); }
  static void set_default_font(FontRef f);
  static FontRef default_font();

  void copy_state_from(const Node& src) override;  // the font, which no property carries

 protected:
  virtual void on_resized() {}

 private:
  Vec2 size_;
  Vec2 min_size_;
  MouseFilter mouse_filter_ = MouseFilter::Stop;
  bool focusable_ = false;
  FontRef font_;
};

}  // namespace engine
