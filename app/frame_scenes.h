#pragma once
// The splash `BootScreen`, the editor chooser `EditorPanel` and the registration of the
// application's scenes.
#include <string>

#include "engine/core/node_tree.h"
#include "engine/ui/panel.h"

namespace game {

class BootScreen : public engine::Node {
  ENGINE_CLASS(BootScreen, engine::Node)
 public:
  BootScreen();
  static void bind(engine::ClassInfo&) {}
  static constexpr double kWait = 0.5;
  static constexpr int kLogoSize = 150;

  void on_ready() override;

 private:
  void open_next();
};

class EditorPanel : public engine::Panel {
  ENGINE_CLASS(EditorPanel, engine::Panel)
 public:
  EditorPanel();
  static void bind(engine::ClassInfo& c);
  static constexpr int kTitleSize = 64, kTextSize = 56;

  // The interface faces, known once the data folder is: the panel is built in code, so no
  // saved scene gives it a font.
  void on_ready() override;

  // Hands over to an editor scene through the splash.
  void select_scene(const std::string& scene);
  void _on_TB_Marbles_button_up() { select_scene("MarbleEditor"); }
  void _on_TB_Tracks_button_up() { select_scene("TrackEditor"); }
  void _on_TB_CancelEditor_button_up() { set_visible(false); }
};

// Registers the splash, the game scene and the track editor, adds
// `BackgroundLoad` under the root and opens the splash.
void start_application(engine::NodeTree& tree);

}  // namespace game
