#pragma once
// The tournament bracket panel `TournamentBracket` under `HUD2`: the flags of the bracket and
// its continue button, which leads from the marbles menu to the track list and, after a
// match, on to the next one.
#include "engine/core/value.h"
#include "engine/ui/control.h"

namespace game {

class Functions;

class TournamentBracket : public engine::Control {
  ENGINE_CLASS(TournamentBracket, engine::Control)
 public:
  static void bind(engine::ClassInfo& c);
  static constexpr const char* kName = "TournamentBracket";

  bool bracket_updated = false;  // a result is in; the first stage stays as filled
  engine::Value marbles_backup = engine::Array{};  // the roster before the tournament
  bool is_3rd_place_match = false;                 // the next race is the match for third place

  void _on_B_Continue_button_up();

 private:
  Functions* functions() const;
};

}  // namespace game
