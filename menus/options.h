#pragma once
// The options panel `HUD2/Options`: the marble trail's length and width, marble-to-marble
// collisions, the music and sound-effect volumes, the language button and the ad-consent
// button; Save writes the choices to the settings file, Reset puts the sliders back. The
// start-up restore and the language switch run the slider handlers by name.
#include <string>

#include "engine/ui/panel.h"

namespace engine {
class Control;
class Label;
class Slider;
}  // namespace engine

namespace game {

class Functions;
class MapEditor;

// A bus at the fraction `v` (0 to 1) of its full level: 20 x log10(v) decibels, muted at 0.
// The levels belong to the whole process, so they hold in the editors too.
void set_bus_fraction(const char* bus, double v);

// The options and credits panels draw with the interface faces once the root has loaded
// them; until then they have no font of their own. The language switch sizes their texts
// from that font, so it gives it before sizing as opening the panel would.
void give_panel_font(MapEditor* r, engine::Control* p);

class Options : public engine::Panel {
  ENGINE_CLASS(Options, engine::Panel)
 public:
  static void bind(engine::ClassInfo& c);

  // The words in front of the values (the language switch replaces them).
  std::string trail_length_tr = "Trail length", trail_width_tr = "Trail width";
  std::string music_vol_tr = "Music volume", sfx_vol_tr = "Sound effects volume";

  // Defaults the reset button returns to.
  static constexpr double kTrailLength = 50, kTrailWidth = 100, kMusic = 0.5, kSfx = 1;

  void _on_HS_TrailLength_value_changed(double value);
  void _on_HS_TrailWidth_value_changed(double value);
  void _on_TB_DisableMarblesCol_button_up();
  void _on_HS_MusicVol_value_changed(double value);
  void _on_HS_SFXVol_value_changed(double value);
  void _on_OB_Language_button_up();
  // The language list (menus/language.cpp): filled from the list file as the panel enters
  // the scene, which also picks the starting locale; choosing an entry applies it.
  void fill_language_list();
  void _on_IL_Language_item_selected(int64_t index);
  void _on_TB_UpdateGDPR_button_up();
  void _on_TB_SaveOptions_button_up();
  void _on_TB_ResetOptions_button_up();

  // A node of the rows container `Settings` by its path there ("MusicVol/HS_MusicVol").
  engine::Node* row_node(const std::string& path) const;
  engine::Slider* slider(const char* row) const;  // the row's `HS_<row>`

  void on_ready() override;

 private:
  MapEditor* scene_root() const;
  Functions* controller() const;
  void set_row_label(const char* path, const std::string& text);
  void connect_controls();
  bool connected_ = false;
  bool connected_language_ = false;
};

}  // namespace game
