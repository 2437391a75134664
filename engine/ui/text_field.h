#pragma once
// A one-line text entry. Focus shows the on-screen keyboard (SDL text input) and losing it
// hides it. Player edits emit `text_changed(text)`; Enter emits `text_entered(text)`. Setting
// the text from code is silent. Keys are SDL key codes.
#include <string>

#include "engine/ui/control.h"

namespace engine {

class TextField : public Control {
  ENGINE_CLASS(TextField, Control)
 public:
  TextField();
  static void bind(ClassInfo& c);

  const std::string& text() const { return text_; }
  void set_text(const std::string& t);  // cut to max_length; no signal
  int max_length() const { return max_length_; }
  void set_max_length(int n);  // 0: no limit
  std::string placeholder;
  bool editable = true;
  size_t caret() const { return caret_; }  // in codepoints

  // What typing does: inserts at the caret, within max_length.
  void insert_text(const std::string& s);

  void gui_input(const InputEvent& e) override;
  void on_focus_changed(bool focused) override;
  void on_exit_tree() override;
  void draw(Canvas& c) override;

 private:
  void changed();

  std::u32string chars_;  // the text as codepoints, for caret moves
  std::string text_;
  int max_length_ = 0;
  size_t caret_ = 0;
};

}  // namespace engine
