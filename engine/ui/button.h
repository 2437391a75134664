#pragma once
// Buttons. A click is a press and a release inside the button. On the release a toggle
// button flips `pressed` first, so the handlers of `toggled`, `pressed` and `button_up` (in
// that order) all see the new state. A disabled button emits nothing but still keeps the
// pointer from what lies beneath it.
#include <string>

#include "engine/render/texture.h"
#include "engine/ui/control.h"

namespace engine {

class BaseButton : public Control {
  ENGINE_CLASS(BaseButton, Control)
 public:
  BaseButton();
  static void bind(ClassInfo& c);

  bool disabled() const { return disabled_; }
  void set_disabled(bool d);
  bool toggle_mode() const { return toggle_mode_; }
  void set_toggle_mode(bool t) { toggle_mode_ = t; }
  // The toggled state (toggle mode), or true while held down (otherwise).
  bool pressed() const { return toggle_mode_ ? pressed_ : held_; }
  // Sets the toggled state; emits `toggled` when it changes. Outside toggle mode it only
  // records the state.
  void set_pressed(bool p);
  void set_pressed_no_signal(bool p) { pressed_ = p; }
  bool hovered() const { return hovered_; }
  bool held() const { return held_; }

  // A whole click from code, as the player would make it (ignored while disabled).
  void click();

  void gui_input(const InputEvent& e) override;

 protected:
  void set_hovered(bool h);

 private:
  void release_inside();

  bool disabled_ = false, toggle_mode_ = false;
  bool pressed_ = false, held_ = false, hovered_ = false;
};

// A button with a text and an optional icon left of it, drawn with the theme's boxes.
class Button : public BaseButton {
  ENGINE_CLASS(Button, BaseButton)
 public:
  Button();
  static void bind(ClassInfo& c);

  const std::string& text() const { return text_; }
  void set_text(const std::string& t) { text_ = t; }
  const std::string& icon_path() const { return icon_.path(); }
  void set_icon_path(const std::string& p);
  const Texture& icon() const { return icon_; }
  void set_icon(const Texture& t) { icon_ = t; }
  bool flat = false;
  int align = 0;  // -1 left, 0 centred, 1 right

  void draw(Canvas& c) override;

 private:
  std::string text_;
  Texture icon_;
};

// A button drawn by its images: the game keeps state in which image a button shows, so every
// image can be read back by path.
class ImageButton : public BaseButton {
  ENGINE_CLASS(ImageButton, BaseButton)
 public:
  enum class Stretch { Scale = 0, KeepAspectCentered = 1, KeepCentered = 2 };
  ImageButton();
  static void bind(ClassInfo& c);

  const Texture& texture_normal() const { return normal_; }
  const Texture& texture_pressed() const { return pressed_tex_; }
  const Texture& texture_hover() const { return hover_; }
  const Texture& texture_disabled() const { return disabled_tex_; }
  void set_texture_normal(const Texture& t);
  void set_texture_pressed(const Texture& t) { pressed_tex_ = t; }
  void set_texture_hover(const Texture& t) { hover_ = t; }
  void set_texture_disabled(const Texture& t) { disabled_tex_ = t; }
  // The same by file (relative to the data folder); getters give the file the image came from.
  void set_normal_path(const std::string& p);
  void set_pressed_path(const std::string& p);
  void set_hover_path(const std::string& p);
  void set_disabled_path(const std::string& p);
  const std::string& normal_path() const { return normal_.path(); }
  const std::string& pressed_path() const { return pressed_tex_.path(); }
  const std::string& hover_path() const { return hover_.path(); }
  const std::string& disabled_path() const { return disabled_tex_.path(); }

  // Off: the button takes its normal image's size. On: the image fills the button's size
  // by `stretch`.
  bool expand() const { return expand_; }
  void set_expand(bool e);
  Stretch stretch = Stretch::Scale;

  // The image the button shows now (disabled, pressed, hovered or normal, falling back).
  const Texture& shown_texture() const;
  Rect2 image_rect(const Texture& t) const;

  void draw(Canvas& c) override;

 private:
  Texture normal_, pressed_tex_, hover_, disabled_tex_;
  bool expand_ = false;
};

}  // namespace engine
