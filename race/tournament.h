#pragma once
// The tournament bracket panel `TournamentBracket` under `HUD2`: it draws the knock-out
// bracket (six columns, stage 1 to the winner), fills the first stage from the roster, lets
// the player shuffle the pairings, shows each winner moving on, and its continue button leads
// from the marbles menu to the track list and, after a match, on to the next one or the podium.
// The tournament's lists live on the controller; the panel holds the pictures and a few flags.
#include <vector>

#include "engine/core/value.h"
#include "engine/ui/control.h"

namespace engine {
class ImageBox;
}

namespace game {

class Functions;

// A match's marble entries: a flat list, or one list of entries per team.
engine::Array tour_flat_entries(const engine::Value& match);
class PlacedObject;

class TournamentBracket : public engine::Control {
  ENGINE_CLASS(TournamentBracket, engine::Control)
 public:
  static void bind(engine::ClassInfo& c);
  static constexpr const char* kName = "TournamentBracket";
  // Columns: stage 1 to 5, then the winner (runtime/menu_contract.h names them).
  static constexpr int kWinnerColumn = 5;

  bool bracket_updated = false;  // a result is in; the first stage stays as filled
  engine::Value marbles_backup = engine::Array{};  // the roster before the tournament
  bool is_3rd_place_match = false;                 // the next race is the match for third place
  // Set when the result of the match for third place comes in: by the time the continue
  // button runs, `is_3rd_place_match` is already cleared, and that match must not count as
  // one of the stage's.
  bool third_place_ended = false;
  double line_width = 21.0;
  engine::Vec2 line_offset{-30, 140};

  // Scene nodes (null when the panel's scene lacks them).
  engine::Control* column(int index) const;
  std::vector<engine::ImageBox*> column_slots(int index) const;
  bool column_shown(int index) const;  // part of this bracket size (the winner never counts)

  // The first stage from the roster; `shuffle` draws new pairings (the backup stays).
  void fill_first_stage(bool shuffle);
  // Columns shown, spacing and slot size for the bracket size.
  void size_bracket();
  // Every slot back to the empty picture, in white.
  void clear_bracket();
  // The pictures of every stored match again (a continued tournament).
  void restore_textures();
  // The first empty slot of a column takes this marble's picture.
  void fill_next_slot(int index, PlacedObject* marble);
  void set_picture(engine::ImageBox* slot, PlacedObject* marble) const;
  // The shuffle button shown or hidden, the continue button placed beside it or alone.
  void show_randomize(bool on);

  void _on_B_Randomize_button_up();
  void _on_B_Continue_button_up();
  void _on_visibility_changed();
  void connect_buttons();  // once, after the panel stands under `HUD2`

  void draw(engine::Canvas& canvas) override;

 private:
  Functions* functions() const;
  void next_match(Functions& f);
  bool connected_ = false;
};

}  // namespace game
