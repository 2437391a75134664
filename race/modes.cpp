// The five game modes and the mode settings panel `ModeSettings`: the handlers that open it
// with the rows of a mode, its sliders and toggles, saving the settings and the confirm that
// leads to the marbles menu.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/settings_store.h"

namespace game {

namespace m = game::menu;

namespace {

// Turns a picked game mode into race settings and leads on to the marbles menu. mode_clicked
// stores race_mode and shows that mode's rows in the settings panel; the slider and toggle
// handlers then copy their control into shared fields, such as num_rand_tracks and random_tracks,
// which get_random_tracks reads. Confirming hides the panel, saves the settings and checks the
// roster against min_marbles. A solo roster that is too short goes to random_fill, and the marbles
// menu is not opened by that call.
const char* const kAllRows[] = {
    "Rounds",      "ElimPerRound",   "RandomTracks",     "NumTracks",   "RepeatCourse",
    "PointsElim",  "PointsPerRound", "PointsMultiplier", "DontBeFirst", "Time",
    "ReleaseTime", "Infection",      "DontExplode"};

// Ties a race_mode number to the panel rows it shows. The rows are node names under Settings, so
// they must match the panel and also stand in kAllRows, or they would not be hidden again.
struct ModeRow {
  int64_t mode;
  std::vector<const char*> rows;
  const char* tint;  // next-round button tint; null leaves it
};

// NumTracks and RepeatCourse are in no list here because they depend on the RandomTracks toggle;
// mode_clicked adds them when it is pressed.
const ModeRow kModes[] = {
    {1, {"DontBeFirst", "RandomTracks"}, nullptr},
    {2, {"ElimPerRound", "RandomTracks"}, "#770000"},
    {3, {"Rounds", "PointsPerRound", "PointsMultiplier", "PointsElim", "RandomTracks"}, "#007700"},
    {4, {"Time", "DontExplode", "RandomTracks"}, "#777700"},
    {5, {"ReleaseTime", "Infection", "RandomTracks"}, "#007575"},
};

// Expects a hash sign and six hex digits, since std::stoi throws on a pair that does not start
// with one. For "#007700" the middle pair is 0x77 = 119, and 119 / 255 gives a green of about
// 0.47.
engine::Color hex_colour(const char* h) {
  auto byte = [h](int i) { return std::stoi(std::string(h + 1 + 2 * i, 2), nullptr, 16) / 255.0; };
  return {byte(0), byte(1), byte(2), 1};
}

ObjLabel* label_of(engine::Node* n) { return n ? n->find_child_of<ObjLabel>("Label") : nullptr; }

// Sets the stored text together with the shown one and drops the old value, so the label's fields
// agree with what is on screen.
void set_obj_label(ObjLabel* l, const std::string& text) {
  if (!l) return;
  l->label_text = text;
  l->label_value.clear();
  l->set_text(text);
}

}  // namespace

void Functions::bind_modes(engine::ClassInfo& c) {
  run_target(c, "mode_classic_clicked", &Functions::mode_classic_clicked);
  run_target(c, "mode_elim_clicked", &Functions::mode_elim_clicked);
  run_target(c, "mode_points_clicked", &Functions::mode_points_clicked);
  run_target(c, "mode_beat_clock_clicked", &Functions::mode_beat_clock_clicked);
  run_target(c, "mode_beat_boss_clicked", &Functions::mode_beat_boss_clicked);
  run_target(c, "track_editor_clicked", &Functions::track_editor_clicked);
  run_target(c, "hide_mode_settings", &Functions::hide_mode_settings);
  run_target(c, "_on_TB_FinModeSett_button_up", &Functions::_on_TB_FinModeSett_button_up);
  run_target(c, "_on_TB_RandomTracks_button_up", &Functions::_on_TB_RandomTracks_button_up);
  struct S {
    const char* name;
    void (Functions::*fn)(double);
  };
  const S sliders[] = {
      {"_on_HS_Rounds_value_changed", &Functions::_on_HS_Rounds_value_changed},
      {"_on_HS_ElimPerRound_value_changed", &Functions::_on_HS_ElimPerRound_value_changed},
      {"_on_HS_NumTracks_value_changed", &Functions::_on_HS_NumTracks_value_changed},
      {"_on_HS_PointsPerRound_value_changed", &Functions::_on_HS_PointsPerRound_value_changed},
      {"_on_HS_PointsMultiplier_value_changed", &Functions::_on_HS_PointsMultiplier_value_changed},
      {"_on_HS_Time_value_changed", &Functions::_on_HS_Time_value_changed},
      {"_on_HS_ReleaseTime_value_changed", &Functions::_on_HS_ReleaseTime_value_changed}};
  for (const S& s : sliders) {
    // The member pointer is copied because the lambda outlives this local table.
    auto fn = s.fn;
    c.method<Functions>(s.name, [fn](Functions& f, const engine::Args& a) {
      if (!a.empty()) (f.*fn)(a[0].as_real());
      return engine::Value();
    });
  }
}

void Functions::connect_mode_settings() {
  engine::Control* p = panel(m::kModeSettings);
  if (!p) return;
  // A key without a translation comes back as the key itself; in that case the button keeps the
  // text it already has.
  if (auto* ok = p->node_as<engine::Button>("Confirmation/TB_FinModeSett"))
    if (std::string text = engine::Translations::global().tr("KEY709"); text != "KEY709")
      ok->set_text(text);
  struct S {
    const char* path;
    void (Functions::*fn)(double);
  };
  const S sliders[] = {
      {"Settings/Rounds/HS_Rounds", &Functions::_on_HS_Rounds_value_changed},
      {"Settings/ElimPerRound/HS_ElimPerRound", &Functions::_on_HS_ElimPerRound_value_changed},
      {"Settings/NumTracks/HS_NumTracks", &Functions::_on_HS_NumTracks_value_changed},
      {"Settings/PointsPerRound/HS_PointsPerRound",
       &Functions::_on_HS_PointsPerRound_value_changed},
      {"Settings/PointsMultiplier/HS_PointsMultiplier",
       &Functions::_on_HS_PointsMultiplier_value_changed},
      {"Settings/Time/HS_Time", &Functions::_on_HS_Time_value_changed},
      {"Settings/ReleaseTime/HS_ReleaseTime", &Functions::_on_HS_ReleaseTime_value_changed}};
  // A control missing from the panel is passed over, so the panel may lack rows without breaking
  // the others.
  for (const S& s : sliders)
    if (engine::Node* n = p->get_node(s.path)) {
      auto fn = s.fn;
      n->connect(
          "value_changed",
          [this, fn](const engine::Args& a) { (this->*fn)(a.empty() ? 0 : a[0].as_real()); }, 0,
          id());
    }
  struct B {
    const char* path;
    void (Functions::*fn)();
  };
  const B buttons[] = {
      {"Settings/RandomTracks/TB_RandomTracks", &Functions::_on_TB_RandomTracks_button_up},
      {"Settings/RepeatCourse/TB_RepeatCourse", &Functions::_on_TB_RepeatCourse_button_up},
      {"Settings/PointsElim/TB_PointsElim", &Functions::_on_TB_PointsElim_button_up},
      {"Settings/DontBeFirst/TB_DontBeFirst", &Functions::_on_TB_DontBeFirst_button_up},
      {"Settings/Infection/TB_Infection", &Functions::_on_TB_Infection_button_up},
      {"Settings/DontExplode/TB_DontExplode", &Functions::_on_TB_DontExplode_button_up},
      {"Confirmation/TB_FinModeSett", &Functions::_on_TB_FinModeSett_button_up}};
  for (const B& b : buttons)
    if (engine::Node* n = p->get_node(b.path)) {
      auto fn = b.fn;
      n->connect(
          "button_up", [this, fn](const engine::Args&) { (this->*fn)(); }, 0, id());
    }
}

// ---- mode handlers ---------------------------------------------------------------------

void Functions::mode_clicked(int64_t mode) {
  const ModeRow* row = nullptr;
  for (const ModeRow& r : kModes)
    if (r.mode == mode) row = &r;
  // An unknown mode leaves before any state changes, so race_mode and the panel stay as they were.
  if (!row) return;
  race_mode = mode;
  // Mode 2 must have marbles left after a round's eliminations: with 3 out per round the minimum
  // is 5. For teams the confirm works this out again per team.
  min_marbles = mode == 2 ? elim_per_round + 2 : 2;
  MapEditor* r = game_root();
  auto roster = r ? r->category_slot(m::kSlotRoster) : nullptr;
  const int64_t roster_size = roster ? static_cast<int64_t>(roster->size()) : 0;
  set_counter(m::kMarbleCounter, mode == 1 ? roster_size - 1 : roster_size);

  engine::Control* p = panel(m::kModeSettings);
  if (p) {
    p->set_visible(true);
    // Everything is hidden first because the rows of the mode picked before may still be showing.
    for (const char* name : kAllRows)
      if (auto* c = control(m::kModeSettings, std::string("Settings/") + name))
        c->set_visible(false);
    for (const char* name : row->rows)
      if (auto* c = control(m::kModeSettings, std::string("Settings/") + name))
        c->set_visible(true);
    auto* rt = dynamic_cast<engine::BaseButton*>(
        control(m::kModeSettings, "Settings/RandomTracks/TB_RandomTracks"));
    // Repeats the rule of _on_TB_RandomTracks_button_up, since that handler does not run when a
    // mode is opened with the toggle already pressed. Change both together.
    if (rt && rt->pressed()) {
      if (auto* c = control(m::kModeSettings, "Settings/NumTracks")) c->set_visible(true);
      if (auto* c = control(m::kModeSettings, "Settings/RepeatCourse")) c->set_visible(mode != 1);
    }
  }
  // A mode with a null tint leaves both the colour and the text of the next-round button alone.
  if (row->tint) {
    if (auto* o = dynamic_cast<PlacedObject*>(stand_in(hud_object(m::kNextRound)))) {
      if (engine::Drawable* img = o->sprite()) img->set_modulate(hex_colour(row->tint));
      set_obj_label(label_of(o), next_round_tr);
    }
  }
  // Team races in mode 3 do without PointsElim. This must come after the rows are shown, as the
  // mode's list has just made that row visible. The button is reset without a signal, so pts_elim
  // is cleared by hand to match it.
  if (mode == 3 && is_teams) {
    if (auto* b = dynamic_cast<engine::BaseButton*>(
            control(m::kModeSettings, "Settings/PointsElim/TB_PointsElim")))
      b->set_pressed_no_signal(false);
    if (auto* c = control(m::kModeSettings, "Settings/PointsElim")) c->set_visible(false);
    pts_elim = false;
  }
  upd_add_rem_btns_visibility();
}

void Functions::track_editor_clicked() {
  MapEditor* r = game_root();
  if (auto* p = r && r->hud2 ? r->hud2->find_child_of<engine::Control>(m::kEditorPanel) : nullptr)
    p->set_visible(true);
}

// ---- sliders and toggles ---------------------------------------------------------------

namespace {

// Relies on the panel's naming: the row Rounds has its label at Settings/Rounds/L_Rounds.
// toggle_pressed uses the same pattern with TB_.
void set_row_label(Functions& f, const char* row, const std::string& text) {
  if (auto* l = dynamic_cast<engine::Label*>(
          f.control(m::kModeSettings, std::string("Settings/") + row + "/L_" + row)))
    l->set_text(text);
}

// A missing button reads as not pressed, so its setting becomes false.
bool toggle_pressed(const Functions& f, const char* row) {
  auto* b = dynamic_cast<engine::BaseButton*>(
      f.control(m::kModeSettings, std::string("Settings/") + row + "/TB_" + row));
  return b && b->pressed();
}

}  // namespace

void Functions::_on_HS_Rounds_value_changed(double v) {
  // The cast drops the fraction before the limit applies: 3.7 gives 3, and 0.5 gives 0 and then 1.
  rounds = std::max<int64_t>(1, static_cast<int64_t>(v));
  set_row_label(*this, "Rounds", words.rounds + ": " + plain_number(v));
}

void Functions::_on_HS_ElimPerRound_value_changed(double v) {
  elim_per_round = std::max<int64_t>(1, static_cast<int64_t>(v));
  // Keeps min_marbles in step while the slider is moved after the mode was picked: a value of 4
  // makes it 6.
  min_marbles = elim_per_round + 2;
  set_row_label(*this, "ElimPerRound", words.elim_per_round + ": " + plain_number(v));
}

void Functions::_on_HS_NumTracks_value_changed(double v) {
  // With random_tracks on, get_random_tracks empties the legs slot and draws up to this many, so a
  // value of 0 would leave the race without legs.
  num_rand_tracks = std::max<int64_t>(1, static_cast<int64_t>(v));
  set_row_label(*this, "NumTracks", words.num_tracks + ": " + plain_number(v));
}

void Functions::_on_HS_PointsPerRound_value_changed(double v) {
  pts_per_round = static_cast<int64_t>(v);
  // The points run from the value down to 1.
  set_row_label(*this, "PointsPerRound",
                words.pts_per_round + ": " + plain_number(v) + (v > 1 ? " - 1" : ""));
}

void Functions::_on_HS_PointsMultiplier_value_changed(double v) {
  pts_multiplier = v;
  set_row_label(*this, "PointsMultiplier", words.pts_multiplier + ": " + plain_number(v));
}

void Functions::_on_HS_Time_value_changed(double v) {
  time_left = std::floor(v);
  set_row_label(*this, "Time", words.time + ": " + plain_number(v) + " s");
}

void Functions::_on_HS_ReleaseTime_value_changed(double v) {
  rel_time_left = std::floor(v);
  set_row_label(*this, "ReleaseTime", words.release_time + ": " + plain_number(v) + " s");
}

void Functions::_on_TB_RandomTracks_button_up() {
  // Like the other toggle handlers, this reads the button's state instead of flipping the field,
  // so an extra call cannot put the two out of step. Nothing is saved until hide_mode_settings
  // runs.
  random_tracks = toggle_pressed(*this, "RandomTracks");
  if (auto* c = control(m::kModeSettings, "Settings/NumTracks")) c->set_visible(random_tracks);
  if (auto* c = control(m::kModeSettings, "Settings/RepeatCourse"))
    c->set_visible(random_tracks && race_mode != 1);
}

void Functions::_on_TB_RepeatCourse_button_up() {
  repeat_course = toggle_pressed(*this, "RepeatCourse");
}
void Functions::_on_TB_PointsElim_button_up() { pts_elim = toggle_pressed(*this, "PointsElim"); }
void Functions::_on_TB_DontBeFirst_button_up() {
  dontbefirst = toggle_pressed(*this, "DontBeFirst");
}
void Functions::_on_TB_Infection_button_up() { infection = toggle_pressed(*this, "Infection"); }
void Functions::_on_TB_DontExplode_button_up() {
  dontexplode = toggle_pressed(*this, "DontExplode");
}

// ---- saving and confirming -------------------------------------------------------------

void Functions::hide_mode_settings() {
  if (engine::Control* p = panel(m::kModeSettings)) p->set_visible(false);
  for (const char* name : kAllRows)
    if (auto* c = control(m::kModeSettings, std::string("Settings/") + name)) c->set_visible(false);
  // Closing the panel is what saves the settings; the result of the write is not looked at here.
  save_mode_settings();
}

// Times are cut to whole seconds and infection is written as 0 or 1, while the other toggles go in
// as booleans. The chosen mode and min_marbles are not among the keys. Returns what the store
// reports.
bool Functions::save_mode_settings() {
  return SettingsStore::write_keys({
      {"rounds", rounds},
      {"pts_per_round", pts_per_round},
      {"elim_per_round", elim_per_round},
      {"num_rand_tracks", num_rand_tracks},
      {"time_left", static_cast<int64_t>(time_left)},
      {"rel_time_left", static_cast<int64_t>(rel_time_left)},
      {"pts_multiplier", pts_multiplier},
      {"pts_elim", pts_elim},
      {"random_tracks", random_tracks},
      {"repeat_course", repeat_course},
      {"dontbefirst", dontbefirst},
      {"dontexplode", dontexplode},
      {"infection", static_cast<int64_t>(infection ? 1 : 0)},
  });
}

// Solo races need two marbles more than a round removes: 3 becomes 5. For teams the result is per
// team and rounded down, but at least 2: 10 per round with 3 teams gives 12 / 3 = 4, while 1 with
// 2 teams gives 3 / 2 = 1, raised to 2.
int64_t elimination_minimum(int64_t elim_per_round, bool teams, int64_t num_teams) {
  if (!teams) return elim_per_round + 2;
  // A team count below 2 would divide by zero; the slider never goes below 2 either.
  return std::max<int64_t>(2, (elim_per_round + 2) / std::max<int64_t>(2, num_teams));
}

// The order matters: the minimum is settled first, by mode and then by tournament, and only then
// is the roster compared with it. When continue_last_race is set, neither the mode menu nor the
// marbles menu is slid.
void Functions::_on_TB_FinModeSett_button_up() {
  current_menu = 3;
  hide_mode_settings();
  if (!continue_last_race) slide_out(m::kModeMenu);
  if (race_mode == 2) {
    min_marbles = elimination_minimum(elim_per_round, is_teams, num_teams);
    if (is_teams) {
      bool short_team = false;
      for (const engine::Value& t : teams.items())
        if (t.size() > 0 && get_current_team_num_marbles(t[0].as_int(0)) < min_marbles)
          short_team = true;
      // One team below the minimum discards the whole list, not just that team. With the list
      // empty, the marbles menu is not slid in further down.
      if (short_team) teams.array_ref().clear();
    }
  }
  // Runs after the mode 2 step on purpose: in a solo tournament the bracket size replaces the
  // elimination minimum.
  if (tournament) {
    if (is_teams)
      max_marbles_team = max_marbles / 2;
    else
      min_marbles = tour_bracket;
  }
  MapEditor* r = game_root();
  auto roster = r ? r->category_slot(m::kSlotRoster) : nullptr;
  const int64_t roster_size = roster ? static_cast<int64_t>(roster->size()) : 0;
  // With a minimum of 5 and a roster of 3, two marbles are drawn. The return skips the menu steps
  // below; random_fill calls end_add_sel_marbles later instead.
  if (!is_teams && roster_size < min_marbles) {
    random_fill(min_marbles - roster_size);
    return;
  }
  // A solo tournament roster is at least the bracket size by now. If it is larger, the label shows
  // both numbers, for example 20/16; if it is equal, the label is the continue text.
  if (tournament && !is_teams)
    if (auto* o = dynamic_cast<PlacedObject*>(hud_object(m::kMarblesContinue)))
      set_obj_label(label_of(o), roster_size > tour_bracket ? std::to_string(roster_size) + "/" +
                                                                  std::to_string(tour_bracket)
                                                            : continue_tr);
  // Slides the menu in when the team list fits the race type: filled for teams, empty for solo.
  if (!continue_last_race && (is_teams ? !teams.items().empty() : teams.items().empty()))
    slide_in(m::kMarblesMenu);
  upd_add_rem_btns_visibility();
  show_added_marbles();
}

// Picks buttons at random from the hidden slots and the hidden custom marbles, without taking them
// out of either. Asking for more than the pool holds gives the whole pool: 4 missing with 3 hidden
// returns 3. A negative number returns none.
std::vector<engine::Node*> Functions::draw_hidden_marbles(int64_t missing) {
  MapEditor* r = game_root();
  std::vector<engine::Node*> pool;
  if (r)
    for (int slot : {m::kSlotHiddenColors, m::kSlotHiddenCountries, m::kSlotHiddenEmojis})
      if (auto items = r->category_slot(slot))
        for (const engine::Value& it : *items)
          if (it.size() > 0)
            if (auto* n = dynamic_cast<engine::Node*>(it[0].as_object())) pool.push_back(n);
  for (const engine::Value& it : hidden_custom_marbles.items()) {
    // A custom entry may be the node itself or an array with the node first; both forms are
    // accepted.
    const engine::Value& v = it.is_array() && it.size() > 0 ? it[0] : it;
    if (auto* n = dynamic_cast<engine::Node*>(v.as_object())) pool.push_back(n);
  }
  const size_t count = std::min(pool.size(), static_cast<size_t>(std::max<int64_t>(0, missing)));
  std::vector<size_t> drawn;
  // An index that was already drawn is thrown away and drawn again. This ends because count never
  // exceeds the pool size, and an empty pool gives a count of 0, so randi_range is not asked for a
  // range without numbers.
  while (drawn.size() < count) {
    size_t at = static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(pool.size()) - 1));
    if (std::find(drawn.begin(), drawn.end(), at) == drawn.end()) drawn.push_back(at);
  }
  std::vector<engine::Node*> out;
  for (size_t at : drawn) out.push_back(pool[at]);
  return out;
}

// The marbles are clicked at once, end_add_sel_marbles follows after 1 second, and the coins area
// returns 2 seconds after that. If the pool was too small, the roster can still be below the
// minimum.
void Functions::random_fill(int64_t missing) {
  MapEditor* r = game_root();
  if (!r) return;
  // The buttons' own records pick them, as taps on the add-marbles screen would.
  for (engine::Node* button : draw_hidden_marbles(missing))
    r->check_update_on_event(Event::Click, button, nullptr);
  if (auto* area = dynamic_cast<engine::Drawable*>(hud_object(m::kCoinsArea)))
    area->set_visible(false);
  engine::NodeTree* t = tree();
  if (!t) return;
  t->wait(id(), 1.0, [this] {
    end_add_sel_marbles();
    if (engine::NodeTree* t2 = tree())
      t2->wait(id(), 2.0, [this] {
        // Tested when the wait is over, not when it was started; a continued race keeps the coins
        // area hidden.
        if (continue_last_race) return;
        if (auto* area = dynamic_cast<engine::Drawable*>(hud_object(m::kCoinsArea)))
          area->set_visible(true);
      });
  });
}

}  // namespace game
