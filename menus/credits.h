#pragma once
// The credits panel `HUD2/Credits`: a scrolling text of the people and works behind the game,
// a link to the maker's store page and the version line. The text is built again every time
// the panel opens, in the language active then.
#include <string>

#include "engine/ui/panel.h"

namespace game {

// The credits as the rich text shows them (markup), in the active locale.
std::string credits_markup(const std::string& version_name);
// The store page the credits link to: one address for the Apple platforms ("iOS", "OSX"),
// another for all others, both settings of `platform.cfg`.
std::string store_address(const std::string& platform);

class Credits : public engine::Panel {
  ENGINE_CLASS(Credits, engine::Panel)
 public:
  static void bind(engine::ClassInfo& c);

  void _on_Credits_visibility_changed();
  void _on_TB_CloseCredits_button_up();
  // A tap on a link of the text: the target names the operation; only `open_link` is one.
  void _on_RTL_Credits_link_clicked(const std::string& target);
  void open_link();

  void on_ready() override;

 private:
  bool connected_ = false;
};

}  // namespace game
