// The tournament bracket.
#include "race/tournament.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/button.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"

namespace game {

namespace m = game::menu;

ENGINE_REGISTER_CLASS(TournamentBracket);

void TournamentBracket::bind(engine::ClassInfo& c) {
  using T = TournamentBracket;
  c.prop("bracket_updated", &T::bracket_updated);
  c.prop("marbles_backup", &T::marbles_backup);
  c.prop("is_3rd_place_match", &T::is_3rd_place_match);
  c.method<T>("_on_B_Continue_button_up", [](T& t, const engine::Args&) {
    t._on_B_Continue_button_up();
    return engine::Value();
  });
}

void Functions::bind_tournament(engine::ClassInfo&) {}

Functions* TournamentBracket::functions() const {
  auto* r = dynamic_cast<MapEditor*>(parent() ? parent()->parent() : nullptr);
  return r ? dynamic_cast<Functions*>(r->functions()) : nullptr;
}

void TournamentBracket::_on_B_Continue_button_up() {
  Functions* f = functions();
  if (!f) return;
  MapEditor* r = f->game_root();
  if (f->current_menu != 3)
    return;  // after a match: the next match comes with the bracket's rounds
  set_visible(false);
  f->current_menu = 5;
  f->show_added_marbles(true, false);
  f->save_marbles_settings();
  if (r && r->hud2)
    if (auto* name = dynamic_cast<engine::Drawable*>(r->hud2->find_child("L_SelMarbleName")))
      name->set_visible(false);
  if (auto player = r ? r->category_slot(m::kSlotPlayer) : nullptr; player && !player->empty())
    f->selected_marble = engine::Value(engine::Array((*player)[0].items()));
  if (auto roster = r ? r->category_slot(m::kSlotRoster) : nullptr)
    engine::global_random().shuffle(*roster);
  if (!f->continue_last_race) {
    f->slide_out(m::kMarblesMenu);
    f->slide_in(m::kTracksMenu);
    f->show_added_tracks();
  }
}

// ---- the controller's side ------------------------------------------------------------------

void Functions::make_bracket_panel() {
  MapEditor* r = game_root();
  if (!r || !r->hud2 || r->hud2->find_child(TournamentBracket::kName)) return;
  auto* p = new TournamentBracket();
  p->set_name(TournamentBracket::kName);
  p->set_visible(false);
  auto* cont = new engine::Button();
  cont->set_name("B_Continue");
  p->add_child(cont);
  cont->connect(
      "button_up", [p](const engine::Args&) { p->_on_B_Continue_button_up(); }, 0, p->id());
  r->hud2->add_child(p);
}

TournamentBracket* Functions::bracket_panel() const {
  MapEditor* r = game_root();
  return r && r->hud2 ? r->hud2->find_child_of<TournamentBracket>(TournamentBracket::kName)
                      : nullptr;
}

bool Functions::is_3rd_place_match() const {
  TournamentBracket* p = bracket_panel();
  return p && p->is_3rd_place_match;
}

// Filled by the bracket's own work.
void Functions::restore_bracket_textures() {}
void Functions::update_bracket(const engine::Value&, int64_t, bool) {}

}  // namespace game
