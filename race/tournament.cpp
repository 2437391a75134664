// The tournament bracket panel: its columns and pictures, the first-stage fill, the shuffle,
// the lines between the stages and the continue button.
#include "race/tournament.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/io/scene_codec.h"
#include "engine/render/sprite.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "engine/ui/boxes.h"
#include "engine/ui/button.h"
#include "race/functions.h"
#include "race/records.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"

namespace game {

namespace m = game::menu;

// Keeps the picture of a knock-out bracket in step with the match lists on the controller. Until a
// result is in, showing the panel clears and sizes the columns and pairs the roster into
// `tour_matches`, and the shuffle repeats this in a new order. From then on `bracket_updated`
// stops both, winners arrive through fill_next_slot, and the continue button advances the stage
// and match counters. Columns count from 0 and stages from 1, so `tour_matches[c]` belongs to
// column c and stage c + 1. The controller is reached through the parents, so filling needs the
// panel in the tree.
ENGINE_REGISTER_CLASS(TournamentBracket);

// A match's marble entries: a flat list, or one list of entries per team.
engine::Array tour_flat_entries(const engine::Value& match) {
  // The first element of a side tells the two shapes apart: `[e1, e2]` gives e1, e2 and `[[e1,
  // e2], [e3]]` gives e1, e2, e3. This relies on a single entry not starting with an array itself.
  engine::Array out;
  for (const engine::Value& side : match.items()) {
    if (side.is_array() && side.size() > 0 && side[0].is_array()) {
      for (const engine::Value& e : side.items()) out.push_back(e);
    } else {
      out.push_back(side);
    }
  }
  return out;
}

namespace {

constexpr const char* kEmptyPicture = m::kBracketEmptyPicture;
const engine::Color kBackdrop{0.1, 0.14, 0.22, 1};
const engine::Color kLine{1, 1, 1, 1};

// Spacing between and inside a column's boxes, by bracket size; slots are squares.
struct BracketSize {
  int64_t bracket;
  double line_width;
  engine::Vec2 line_offset;
  double spacing[5];  // Round_of_32 ... Final; 0 where the column is hidden
  double slot;
};
constexpr BracketSize kSizes[] = {
    {4, 21.0, {-30, 140}, {0, 0, 0, 50, 250}, 150},
    {8, 12.5, {-7, 160}, {0, 0, 25, 150, 400}, 100},
    {16, 8.5, {10, 178}, {0, 10, 85, 233, 530}, 65},
    {32, 4.5, {27, 193}, {3, 41, 117, 270, 570}, 35},
};

const BracketSize& size_for(int64_t bracket) {
  for (const BracketSize& s : kSizes)
    if (s.bracket == bracket) return s;
  return kSizes[0];
}

// The stage a bracket starts at: 4 for 4, 3 for 8, 2 for 16, 1 for 32.
int first_stage(int64_t bracket) {
  // This works by thresholds while size_for wants an exact size, so the bracket should be 4, 8, 16
  // or 32: 12 would start at stage 3 with the spacing of 4.
  return bracket >= 32 ? 1 : bracket >= 16 ? 2 : bracket >= 8 ? 3 : 4;
}

void set_shown(engine::Node* n, bool on) {
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(on);
}

}  // namespace

void TournamentBracket::bind(engine::ClassInfo& c) {
  using T = TournamentBracket;
  c.prop("bracket_updated", &T::bracket_updated);
  c.prop("marbles_backup", &T::marbles_backup);
  c.prop("is_3rd_place_match", &T::is_3rd_place_match);
  c.prop("third_place_ended", &T::third_place_ended);
  c.prop("line_width", &T::line_width);
  c.method<T>("_on_B_Continue_button_up", [](T& t, const engine::Args&) {
    t._on_B_Continue_button_up();
    return engine::Value();
  });
  c.method<T>("_on_B_Randomize_button_up", [](T& t, const engine::Args&) {
    t._on_B_Randomize_button_up();
    return engine::Value();
  });
}

Functions* TournamentBracket::functions() const {
  // The way up is panel, `HUD2`, root. A missing step gives null, which is why callers test the
  // result before they touch the tournament's lists.
  auto* r = dynamic_cast<MapEditor*>(parent() ? parent()->parent() : nullptr);
  return r ? dynamic_cast<Functions*>(r->functions()) : nullptr;
}

// ---- the scene's nodes ---------------------------------------------------------------------

engine::Control* TournamentBracket::column(int index) const {
  if (index < 0 || index > kWinnerColumn) return nullptr;
  return node_as<engine::Control>(std::string(m::kBracketPath) + "/" + m::kBracketColumns[index]);
}

// The slots come out box by box in child order, and that flat order carries the pairing: slots 2n
// and 2n + 1 are the sides of match n, and their winner belongs in slot n of the next column.
// fill_first_stage and draw rely on it.
std::vector<engine::ImageBox*> TournamentBracket::column_slots(int index) const {
  std::vector<engine::ImageBox*> out;
  engine::Control* col = column(index);
  if (!col) return out;
  for (engine::Node* box : col->children())
    for (engine::Node* s : box->children())
      if (auto* slot = dynamic_cast<engine::ImageBox*>(s)) out.push_back(slot);
  return out;
}

bool TournamentBracket::column_shown(int index) const {
  Functions* f = functions();
  if (!f || index < 0 || index >= kWinnerColumn) return false;
  // For a bracket of 8 the first stage is 3, so columns 2, 3 and 4 pass and 0 and 1 do not.
  return index + 1 >= first_stage(f->tour_bracket);
}

// ---- sizes and pictures --------------------------------------------------------------------

void TournamentBracket::size_bracket() {
  Functions* f = functions();
  if (!f) return;
  const BracketSize& sz = size_for(f->tour_bracket);
  line_width = sz.line_width;
  line_offset = sz.line_offset + f->pixel_dif / 2;
  auto* bracket = node_as<engine::Control>(m::kBracketPath);
  if (!bracket) return;
  const double width = bracket->size().x > 0 ? bracket->size().x : 1080;
  const double room = bracket->size().y > 0 ? bracket->size().y : 1440;
  std::vector<int> shown;
  for (int c = 0; c <= kWinnerColumn; ++c) {
    const bool on = c == kWinnerColumn || column_shown(c);
    set_shown(column(c), on);
    if (on && column(c)) shown.push_back(c);
  }
  const double s = sz.slot;
  // Equal gaps stand before, between and after the columns. A bracket of 8 shows four columns of
  // 100, so in 1080 the gap is (1080 - 400) / 5 = 136 and they start at 136, 372, 608 and 844.
  const double gap =
      (width - s * static_cast<double>(shown.size())) / static_cast<double>(shown.size() + 1);
  double x = gap;
  for (int c : shown) {
    engine::Control* col = column(c);
    const double d = c == kWinnerColumn ? 0 : sz.spacing[c];
    const std::vector<engine::Node*>& boxes = col->children();
    // Each box holds its slots one below the other, the boxes `d` apart, the column centred.
    double height = 0;
    // The height has to be known before the column can be centred. With slots of 100 and `d` 25,
    // four boxes of two slots make 4 * 225 + 3 * 25 = 975, so in 1440 the column starts at 232.5.
    for (size_t b = 0; b < boxes.size(); ++b) {
      const size_t slots = boxes[b]->child_count();
      height += static_cast<double>(slots) * s + static_cast<double>(slots > 1 ? slots - 1 : 0) * d;
      if (b + 1 < boxes.size()) height += d;
    }
    col->set_rect({{x, (room - height) / 2}, {s, height}});
    double y = 0;
    for (engine::Node* bn : boxes) {
      auto* box = dynamic_cast<engine::Control*>(bn);
      if (!box) continue;
      const size_t slots = box->child_count();
      const double h =
          static_cast<double>(slots) * s + static_cast<double>(slots > 1 ? slots - 1 : 0) * d;
      box->set_rect({{0, y}, {s, h}});
      double sy = 0;
      for (engine::Node* sn : box->children())
        if (auto* slot = dynamic_cast<engine::ImageBox*>(sn)) {
          slot->set_rect({{0, sy}, {s, s}});
          sy += s + d;
        }
      y += h + d;
    }
    x += s + gap;
  }
}

void TournamentBracket::clear_bracket() {
  // Hidden columns are cleared as well, so a picture from a larger bracket cannot show up again
  // when the size changes.
  const engine::Texture empty = engine::Texture::load(kEmptyPicture);
  for (int c = 0; c <= kWinnerColumn; ++c)
    for (engine::ImageBox* slot : column_slots(c)) {
      if (slot->texture == empty) continue;
      slot->texture = empty;
      slot->set_modulate({1, 1, 1, 1});
    }
}

void TournamentBracket::set_picture(engine::ImageBox* slot, PlacedObject* marble) const {
  if (!slot) return;
  auto* sprite = marble ? dynamic_cast<engine::Sprite*>(marble->sprite()) : nullptr;
  // A null marble or one without a sprite empties the slot, and fill_next_slot then still counts
  // it as free.
  if (!sprite) {
    slot->texture = engine::Texture::load(kEmptyPicture);
    slot->set_modulate({1, 1, 1, 1});
    return;
  }
  slot->texture = sprite->texture();
  slot->set_modulate(sprite->modulate());
}

// Winners have to arrive in match order, as the first free slot from the top is taken: the winner
// of match 3 lands in slot 2 because two came before. A full or hidden column is left as it is;
// the winner's column is let through by its index, since column_shown refuses it.
void TournamentBracket::fill_next_slot(int index, PlacedObject* marble) {
  if (index != kWinnerColumn && !column_shown(index)) return;
  const engine::Texture empty = engine::Texture::load(kEmptyPicture);
  for (engine::ImageBox* slot : column_slots(index))
    if (slot->texture == empty) {
      set_picture(slot, marble);
      return;
    }
}

void TournamentBracket::show_randomize(bool on) {
  auto* shuffle = node_as<engine::Control>(m::kBracketRandomize);
  auto* go = node_as<engine::Control>(m::kBracketContinue);
  if (!shuffle || !go || !go->parent()) return;
  shuffle->set_visible(on);
  // Alone, the continue button stands in the middle; beside the shuffle, right of it.
  auto* row = dynamic_cast<engine::Control*>(go->parent());
  const double width = row ? row->size().x : 1080;
  // Both buttons and three equal gaps fill the row: two buttons of 300 in 1080 give (1080 - 600) /
  // 3 = 160, so the shuffle starts at 160 and the continue button at 1080 - 160 - 300 = 620.
  const double gap = on ? (width - shuffle->size().x - go->size().x) / 3 : 0;
  go->set_position(
      {on ? width - gap - go->size().x : (width - go->size().x) / 2, go->position().y});
  if (on) shuffle->set_position({gap, shuffle->position().y});
}

// ---- the first stage -----------------------------------------------------------------------

void TournamentBracket::fill_first_stage(bool shuffle) {
  Functions* f = functions();
  MapEditor* r = f ? f->game_root() : nullptr;
  if (!r) return;
  // 1.
  show_randomize(false);
  // The marbles menu and its continue button give way just while the panel is on screen;
  // _on_visibility_changed shows them again when it closes before a result.
  if (visible()) {
    show_randomize(true);
    set_shown(f->hud_object(m::kMarblesMenu), false);
    set_shown(f->hud_object(m::kMarblesContinue), false);
  }
  clear_bracket();
  size_bracket();
  // 2.
  auto roster_slot = r->category_slot(m::kSlotRoster);
  engine::Array roster = roster_slot ? engine::Array(*roster_slot) : engine::Array{};
  engine::Array teams = f->teams.items();
  // Teams change places as wholes, so their members stay together; single marbles change places in
  // the roster. Both shuffles work on the local lists. The backup is taken on the unshuffled fill
  // alone, so a later shuffle cannot overwrite the order before the tournament.
  if (shuffle) {
    if (f->is_teams)
      f->rng.shuffle(teams);
    else
      f->rng.shuffle(roster);
  } else {
    marbles_backup = engine::Value(roster);
  }
  // 3. No match is played yet: a stage the player reached in an earlier tournament of this
  // scene must not pay this one.
  f->tour_player_reached_stage = 1;
  f->tour_matches = engine::Array{};
  // Each column gets a list, the winner's included, so `tour_matches` can be indexed by column.
  // Just the one of the current stage is filled; update_bracket adds to the later ones.
  for (int c = 0; c <= kWinnerColumn; ++c) {
    f->tour_matches.array_ref().push_back(engine::Value(engine::Array{}));
    if (c == kWinnerColumn || c + 1 != f->tour_current_stage || !column_shown(c)) continue;
    engine::Array& stage = f->tour_matches.array_ref().back().array_ref();
    std::vector<engine::ImageBox*> slots = column_slots(c);
    // Two neighbouring slots make a match. Six marbles in a column of eight slots give three full
    // matches and a fourth that is empty; it is still stored, so match n keeps standing for slots
    // 2n and 2n + 1.
    for (size_t k = 0; k < slots.size(); k += 2) {
      engine::Array match;
      for (size_t side = k; side < k + 2 && side < slots.size(); ++side) {
        if (f->is_teams) {
          if (side >= teams.size()) continue;
          set_picture(slots[side], f->team_leader(teams[side]));
          // The entries of both teams go into one flat list here, while update_bracket stores a
          // list per team; tour_flat_entries reads both shapes and match_teams finds the teams
          // again.
          for (const engine::Value& e : f->team_entries(teams[side], roster)) match.push_back(e);
        } else if (side < roster.size()) {
          set_picture(slots[side], records::marble_of(roster[side]));
          match.push_back(roster[side]);
        }
      }
      stage.push_back(engine::Value(std::move(match)));
    }
  }
}

void TournamentBracket::restore_textures() {
  Functions* f = functions();
  if (!f) return;
  clear_bracket();
  size_bracket();
  // A continued tournament has no roster of before it: its first stage is that roster, which
  // the end of the tournament puts back.
  if (marbles_backup.size() == 0) {
    // The stage number is one more than its index, so a bracket of 8 reads list 2. The roster is
    // rebuilt in pairing order.
    const int first = first_stage(f->tour_bracket);
    if (static_cast<size_t>(first) <= f->tour_matches.size()) {
      engine::Array roster;
      for (const engine::Value& match : f->tour_matches[static_cast<size_t>(first - 1)].items())
        for (const engine::Value& e : tour_flat_entries(match)) roster.push_back(e);
      marbles_backup = engine::Value(std::move(roster));
    }
  }
  for (int c = 0; c < kWinnerColumn; ++c) {
    if (!column_shown(c) || static_cast<size_t>(c) >= f->tour_matches.size()) continue;
    const engine::Value& stage = f->tour_matches[static_cast<size_t>(c)];
    engine::Control* col = column(c);
    if (!col) continue;
    const std::vector<engine::Node*>& boxes = col->children();
    for (size_t k = 0; k < stage.size() && k < boxes.size(); ++k) {
      std::vector<engine::ImageBox*> slots;
      for (engine::Node* s : boxes[k]->children())
        if (auto* slot = dynamic_cast<engine::ImageBox*>(s)) slots.push_back(slot);
      std::vector<PlacedObject*> pictures;
      if (f->is_teams) {
        for (int64_t team : f->match_teams(stage[k]))
          pictures.push_back(f->team_leader(f->teams[static_cast<size_t>(team)]));
      } else {
        for (const engine::Value& side : stage[k].items())
          pictures.push_back(records::marble_of(side));
      }
      for (size_t i = 0; i < pictures.size() && i < slots.size(); ++i)
        set_picture(slots[i], pictures[i]);
    }
  }
  // The winner of a finished final.
  if (f->tour_matches.size() > static_cast<size_t>(kWinnerColumn)) {
    const engine::Value& won = f->tour_matches[kWinnerColumn];
    std::vector<engine::ImageBox*> slots = column_slots(kWinnerColumn);
    if (won.size() > 0 && !slots.empty()) {
      if (f->is_teams) {
        std::vector<int64_t> t = f->match_teams(won[0]);
        if (!t.empty()) set_picture(slots[0], f->team_leader(f->teams[static_cast<size_t>(t[0])]));
      } else {
        set_picture(slots[0], records::marble_of(won[0]));
      }
    }
  }
}

// ---- the buttons ---------------------------------------------------------------------------

void TournamentBracket::connect_buttons() {
  // A second call would make the handlers run twice per press, so the flag lets just the first one
  // through.
  if (connected_) return;
  connected_ = true;
  connect(
      "visibility_changed", [this](const engine::Args&) { _on_visibility_changed(); }, 0, id());
  if (auto* b = node_as<engine::BaseButton>(m::kBracketRandomize))
    b->connect(
        "button_up", [this](const engine::Args&) { _on_B_Randomize_button_up(); }, 0, id());
  if (auto* b = node_as<engine::BaseButton>(m::kBracketContinue))
    b->connect(
        "button_up", [this](const engine::Args&) { _on_B_Continue_button_up(); }, 0, id());
}

// Runs on showing and on hiding. Raising the panel and giving it a font come before the
// `bracket_updated` test, as both are needed after a match too.
void TournamentBracket::_on_visibility_changed() {
  Functions* f = functions();
  if (!f) return;
  // Over everything else of the interface layer (the roster's selection marker included).
  if (visible() && parent() && parent()->children().back() != this)
    parent()->move_child(this, parent()->child_count() - 1);
  // The buttons draw with the interface faces, which the root loads after the panels.
  if (MapEditor* r = f->game_root(); r && visible() && !own_font() && r->fonts.size() > 0)
    set_font(std::make_shared<engine::Font>(engine::Font::from_faces(r->fonts, 56)));
  // With a result in, refilling would empty `tour_matches` and lose the played matches, and the
  // marbles menu has to stay hidden when the panel closes.
  if (bracket_updated) return;
  if (visible()) {
    fill_first_stage(false);
  } else {
    set_shown(f->hud_object(m::kMarblesMenu), true);
    set_shown(f->hud_object(m::kMarblesContinue), true);
  }
}

void TournamentBracket::_on_B_Randomize_button_up() {
  Functions* f = functions();
  if (!f || bracket_updated) return;  // the pairings are fixed once a match was played
  f->tour_matches = engine::Array{};
  fill_first_stage(true);
}

void TournamentBracket::_on_B_Continue_button_up() {
  Functions* f = functions();
  if (!f) return;
  MapEditor* r = f->game_root();
  // Only the value 3 leads on to the track list; any other goes to the next match, as after
  // open_next_match, which sets 5.
  if (f->current_menu != 3) {
    next_match(*f);
    return;
  }
  set_visible(false);
  f->current_menu = 5;
  f->show_added_marbles(true, false);
  f->save_marbles_settings();
  if (r && r->hud2)
    if (auto* name = dynamic_cast<engine::Drawable*>(r->hud2->find_child("L_SelMarbleName")))
      name->set_visible(false);
  // The first entry of the player's list becomes the selected marble; in a tournament without
  // teams update_bracket compares its id with the sides to tell how far the player came.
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

void TournamentBracket::next_match(Functions& f) {
  set_visible(false);
  // The match for third place is raced after the counters have moved on to the final. After the
  // second semi-final, match 2 of stage 4 becomes 3, more than 2, so stage 5 match 1 is set; when
  // the third-place match ends the counters stay, and the final comes next.
  if (!third_place_ended) {
    ++f.tour_current_match;
    // Stage s has 2^(5-s) matches: 16 in the round of 32, one final.
    const int64_t matches = int64_t{1} << std::clamp<int64_t>(5 - f.tour_current_stage, 0, 4);
    if (f.tour_current_match > matches) {
      ++f.tour_current_stage;
      f.tour_current_match = 1;
    }
  }
  // Cleared on each pass, so it holds back the count for one match and the final counts again.
  third_place_ended = false;
  if (f.tour_current_stage >= 6) {
    f.show_reward_panel(nullptr, nullptr, true);
    clear_bracket();
    return;
  }
  f.show_loading_label(true);
  engine::NodeTree* t = tree();
  if (!t) return;
  // The second wait starts inside the first, so open_next_match runs about a second after
  // return_to_menu. Just the controller is captured, not the panel.
  t->wait(f.id(), 1.0, [&f] {
    f.return_to_menu(false, true);
    if (engine::NodeTree* t2 = f.tree()) t2->wait(f.id(), 1.0, [&f] { f.open_next_match(); });
  });
}

// ---- drawing -------------------------------------------------------------------------------

void TournamentBracket::draw(engine::Canvas& canvas) {
  canvas.draw_rect({{0, 0}, size()}, kBackdrop);
  // Each slot is joined to the slot of the next column its winner moves to (k / 2).
  for (int c = 0; c < kWinnerColumn; ++c) {
    if (!column_shown(c)) continue;
    std::vector<engine::ImageBox*> from = column_slots(c), to = column_slots(c + 1);
    for (size_t k = 0; k < from.size(); ++k) {
      // Slots 6 and 7 both lead to slot 3; in the final's column 0 and 1 lead to the winner's. A
      // shorter next column ends the lines.
      if (k / 2 >= to.size()) break;
      engine::ImageBox* a = from[k];
      engine::ImageBox* b = to[k / 2];
      const engine::Vec2 pa = to_local(a->global_position() + a->size() / 2);
      const engine::Vec2 pb = to_local(b->global_position() + b->size() / 2);
      canvas.draw_line(pa, pb, kLine, line_width);
    }
  }
}

// ---- the controller's side ------------------------------------------------------------------

void Functions::make_bracket_panel() {
  MapEditor* r = game_root();
  // A panel that already hangs under `HUD2` is kept, so a second call changes nothing.
  if (!r || !r->hud2 || r->hud2->find_child(TournamentBracket::kName)) return;
  auto* p = new TournamentBracket();
  p->set_name(TournamentBracket::kName);
  p->set_visible(false);
  // The scene's nodes come from the data folder; the panel itself is the controller's class.
  const std::string path =
      engine::Paths::data({"interface", "panels", std::string(TournamentBracket::kName) + ".scn"});
  engine::Node* scene =
      path.empty() || !engine::path_exists(path) ? nullptr : engine::SceneCodec::load(path);
  if (scene) {
    if (auto* c = dynamic_cast<engine::Control*>(scene)) p->set_rect(c->rect());
    // remove_child changes the scene's child list, so the loop runs over a copy. The emptied scene
    // is freed afterwards, without the nodes that moved over.
    std::vector<engine::Node*> kids = scene->children();
    for (engine::Node* k : kids) {
      scene->remove_child(k);
      p->add_child(k);
    }
    scene->free_now();
  } else {
    engine::log_line("controller: the panel " + std::string(TournamentBracket::kName) +
                     " is missing (" + path + ")");
    p->set_rect({{0, 0}, {1080, 1920}});
  }
  r->hud2->add_child(p);
  // The panel has to hang under `HUD2` first, because the handlers reach the controller through
  // its parents.
  p->connect_buttons();
  if (auto* b = p->node_as<engine::Button>(m::kBracketContinue)) b->set_text(continue_tr);
  // A key without a translation comes back unchanged; the button then keeps the text of the scene.
  if (std::string t = engine::Translations::global().tr("KEY770"); t != "KEY770")
    if (auto* b = p->node_as<engine::Button>(m::kBracketRandomize)) b->set_text(t);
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

void Functions::restore_bracket_textures() {
  if (TournamentBracket* p = bracket_panel()) p->restore_textures();
}

}  // namespace game
