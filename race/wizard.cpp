// The start-race wizard `StartRaceOptions`: continue the autosaved race or start a new one,
// single race or tournament, individual marbles or teams, then the team count or the
// bracket size. Its last choice leads to the mode menu; continuing leads to the track list.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "race/autosave.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_base.h"
#include "runtime/settings_store.h"

namespace game {

namespace m = game::menu;

namespace {

// Every page the wizard can show has to be listed here, because show_wizard_opening hides exactly
// these before it picks one. A page left out would still be on screen if the last opening ended on
// it.
constexpr const char* kPages[] = {"ContinueOrNew", "Options", "MarblesOptions", "ChooseNumTeams",
                                  "TournamentOptions"};

// Button texts of the wizard, translated by keys of our own.
struct Text {
  const char* path;
  const char* key;
};
// The paths are relative to the wizard's panel. B_Back and B_Menu hang directly under the panel,
// not under a page, so switching pages leaves them as they are.
constexpr Text kTexts[] = {{"ContinueOrNew/B_ContinueRace", "KEY700"},
                           {"ContinueOrNew/B_NewRace", "KEY701"},
                           {"Options/B_SingleRace", "KEY702"},
                           {"Options/B_Tournament", "KEY703"},
                           {"MarblesOptions/B_Individual", "KEY704"},
                           {"MarblesOptions/B_Teams", "KEY705"},
                           {"ChooseNumTeams/B_NumTeamsContinue", "KEY706"},
                           {"B_Back", "KEY707"},
                           {"B_Menu", "KEY708"}};

std::string tr(const char* key) { return engine::Translations::global().tr(key); }

}  // namespace

// Registers the button handlers under their names, together with the two methods that take an
// argument. connect_wizard wires the same member functions straight to the buttons, so a new
// button needs an entry in both tables to be reachable both ways.
void Functions::bind_wizard(engine::ClassInfo& c) {
  const std::pair<const char*, void (Functions::*)()> targets[] = {
      {"_on_B_ContinueRace_pressed", &Functions::_on_B_ContinueRace_pressed},
      {"_on_B_NewRace_pressed", &Functions::_on_B_NewRace_pressed},
      {"_on_B_SingleRace_pressed", &Functions::_on_B_SingleRace_pressed},
      {"_on_B_Tournament_pressed", &Functions::_on_B_Tournament_pressed},
      {"_on_B_Individual_pressed", &Functions::_on_B_Individual_pressed},
      {"_on_B_Teams_pressed", &Functions::_on_B_Teams_pressed},
      {"_on_B_NumTeamsContinue_pressed", &Functions::_on_B_NumTeamsContinue_pressed},
      {"_on_B_Back_pressed", &Functions::_on_B_Back_pressed},
      {"_on_B_Menu_pressed", &Functions::_on_B_Menu_pressed}};
  for (const auto& [name, fn] : targets) run_target(c, name, fn);
  // A call without an argument leaves the team count alone, unlike the slider's own connection in
  // connect_wizard, which then falls back to 2.
  c.method<Functions>("_on_HS_NumTeams_value_changed", [](Functions& f, const engine::Args& a) {
    if (!a.empty()) f._on_HS_NumTeams_value_changed(a[0].as_real());
    return engine::Value();
  });
  // With no argument the call counts as false, that is, as a newly configured race and not a
  // continued one.
  c.method<Functions>("option_selected", [](Functions& f, const engine::Args& a) {
    f.option_selected(!a.empty() && a[0].as_bool());
    return engine::Value();
  });
}

// Sets the button texts and connects the wizard's controls. Without the panel it does nothing, and
// a control that the panel lacks is skipped while the others are still wired.
void Functions::connect_wizard() {
  engine::Control* p = panel(m::kStartRaceOptions);
  if (!p) return;
  for (const Text& t : kTexts)
    if (auto* b = p->node_as<engine::Button>(t.path)) {
      std::string text = tr(t.key);
      // A lookup that gives back the key itself counts as untranslated; the button then keeps the
      // text it already has.
      if (text != t.key) b->set_text(text);
    }
  const std::pair<const char*, void (Functions::*)()> buttons[] = {
      {"ContinueOrNew/B_ContinueRace", &Functions::_on_B_ContinueRace_pressed},
      {"ContinueOrNew/B_NewRace", &Functions::_on_B_NewRace_pressed},
      {"Options/B_SingleRace", &Functions::_on_B_SingleRace_pressed},
      {"Options/B_Tournament", &Functions::_on_B_Tournament_pressed},
      {"MarblesOptions/B_Individual", &Functions::_on_B_Individual_pressed},
      {"MarblesOptions/B_Teams", &Functions::_on_B_Teams_pressed},
      {"ChooseNumTeams/B_NumTeamsContinue", &Functions::_on_B_NumTeamsContinue_pressed},
      {"B_Back", &Functions::_on_B_Back_pressed},
      {"B_Menu", &Functions::_on_B_Menu_pressed}};
  for (const auto& [path, fn] : buttons)
    if (engine::Node* n = p->get_node(path)) {
      // Before C++20 a lambda cannot capture a structured binding, so the member pointer is first
      // copied into an ordinary variable. The bracket loop below does the same with the size.
      auto f = fn;
      n->connect(
          "pressed", [this, f](const engine::Args&) { (this->*f)(); }, 0, id());
    }
  const std::pair<const char*, int64_t> brackets[] = {{"TournamentOptions/B_4", 4},
                                                      {"TournamentOptions/B_8", 8},
                                                      {"TournamentOptions/Row2/B_16", 16},
                                                      {"TournamentOptions/Row2/B_32", 32}};
  for (const auto& [path, size] : brackets)
    if (engine::Node* n = p->get_node(path)) {
      int64_t s = size;
      n->connect(
          "pressed", [this, s](const engine::Args&) { bracket_chosen(s); }, 0, id());
    }
  if (engine::Node* s = p->get_node("ChooseNumTeams/NumTeams/HS_NumTeams"))
    s->connect(
        "value_changed",
        [this](const engine::Args& a) {
          _on_HS_NumTeams_value_changed(a.empty() ? 2 : a[0].as_real());
        },
        0, id());
  // Any code that makes the panel visible gets a freshly built first page through this connection,
  // and open_wizard relies on it. Hiding the panel raises the signal too, hence the test for
  // visible.
  p->connect(
      "visibility_changed",
      [this](const engine::Args&) {
        if (engine::Control* w = panel(m::kStartRaceOptions); w && w->visible())
          show_wizard_opening();
      },
      0, id());
}

// ---- opening and the summary -----------------------------------------------------------

void Functions::open_wizard() {
  engine::Control* p = panel(m::kStartRaceOptions);
  if (!p) return;
  // A panel that is already on screen has no change of visibility to react to, so its first page
  // is rebuilt by a direct call.
  if (p->visible())
    show_wizard_opening();
  else
    p->set_visible(true);  // the visibility signal builds the first page
}

// Resets the wizard to its first page: all pages are hidden, then the autosave decides between
// ContinueOrNew and Options. Starting from all hidden matters because _on_B_Back_pressed works out
// its step from whichever page is visible.
void Functions::show_wizard_opening() {
  // Only the first page shows, whichever page the last opening was left on.
  for (const char* page : kPages)
    if (auto* c = control(m::kStartRaceOptions, page)) c->set_visible(false);
  // A file that cannot be read or describes no race that can go on counts as absent (the
  // reader sets it aside): a continue that restores nothing is no choice.
  engine::ConfigFile save;
  const bool have = read_race_autosave(*this, save) == AutosaveRead::Accepted;
  if (auto* c = control(m::kStartRaceOptions, have ? "ContinueOrNew" : "Options"))
    c->set_visible(true);
  if (have)
    if (auto* l = dynamic_cast<engine::Label*>(
            control(m::kStartRaceOptions, "ContinueOrNew/L_LastRaceInfo")))
      l->set_text(last_race_summary(&save));
}

// Builds the text from the saved values, or from the defaults when the pointer is null. For a
// single individual race with race_mode 3 and current_leg 2 the lines are KEY510 - KEY512, then
// KEY9, then the round word with 3.
std::string Functions::last_race_summary(const engine::ConfigFile* autosave) const {
  auto get = [autosave](const char* key, engine::Value fallback) {
    if (!autosave) return fallback;
    engine::Value v = autosave->get_value("Settings", key, fallback);
    // A saved value of the wrong type is replaced by the default, while integers and reals may
    // stand in for each other. With the default 1, a stored 2.0 is accepted but a stored string
    // "2" gives 1.
    return v.type() == fallback.type() || (v.is_number() && fallback.is_number()) ? v : fallback;
  };
  const bool tour = get("tournament", false).as_bool();
  const bool teams_race = get("is_teams", false).as_bool();
  const int64_t mode = get("race_mode", 1).as_int(1);
  const bool third = get("is_3rd_place_match", false).as_bool();
  const int64_t stage = get("tour_current_stage", 1).as_int(1);
  const int64_t leg = get("current_leg", 1).as_int(1);
  auto word = [](const char* key) { return title_case(tr(key)); };

  std::string out =
      word(tour ? "KEY511" : "KEY510") + " - " + word(teams_race ? "KEY513" : "KEY512") + "\n";
  const char* mode_keys[] = {"KEY7", "KEY8", "KEY9", "KEY10", "KEY124"};
  // Clamping keeps the index inside the table for any stored number: mode 0 reads as 1 and picks
  // KEY7, mode 9 reads as 5 and picks KEY124.
  out += word(mode_keys[std::clamp<int64_t>(mode, 1, 5) - 1]);
  // The variants come from the current settings, as the race continues with them.
  if (mode == 1 && dontbefirst) out += " - " + word("KEY15");
  if (mode == 4 && dontexplode) out += " - " + word("KEY505");
  if (mode == 5 && infection) out += " - " + word("KEY126");
  if (tour) {
    // The third-place flag takes precedence over the stage number. Otherwise the stage is clamped
    // like the mode, so stage 3 gives KEY521 and stage 8 gives KEY524.
    const char* stage_keys[] = {"KEY519", "KEY520", "KEY521", "KEY522", "KEY524"};
    out += "\n" + tr(third ? "KEY523" : stage_keys[std::clamp<int64_t>(stage, 1, 5) - 1]);
  } else if (mode != 1) {
    out += "\n" + title_case(round_tr) + " " + std::to_string(leg + 1);
  }
  return out;
}

// Adds the hidden custom marbles to the sizes of four category lists. Without a game root only the
// custom ones count, and a slot that yields no list adds nothing. The result limits both the team
// slider and the bracket buttons.
int64_t Functions::owned_marble_count() const {
  MapEditor* r = game_root();
  int64_t n = static_cast<int64_t>(hidden_custom_marbles.size());
  if (r)
    for (int slot :
         {m::kSlotHiddenColors, m::kSlotHiddenCountries, m::kSlotHiddenEmojis, m::kSlotMarbleList})
      if (auto items = r->category_slot(slot)) n += static_cast<int64_t>(items->size());
  return n;
}

// ---- pages -----------------------------------------------------------------------------

namespace {

// Takes any path below the panel, so it serves single buttons as well as whole pages. A path that
// finds no control is ignored.
void show(const Functions& f, const char* page, bool on) {
  if (auto* c = f.control(m::kStartRaceOptions, page)) c->set_visible(on);
}

// A control that cannot be found counts as hidden, so the back button simply tries its next case.
bool shown(const Functions& f, const char* page) {
  auto* c = f.control(m::kStartRaceOptions, page);
  return c && c->visible();
}

}  // namespace

// The autosave is deleted at this press, not at the end of the wizard, so leaving through the menu
// button afterwards does not bring the old race back. A failed deletion is only logged and the
// wizard goes on; the file then remains for the next opening to examine.
void Functions::_on_B_NewRace_pressed() {
  show(*this, "ContinueOrNew", false);
  show(*this, "Options", true);
  const std::string path = race_autosave_path();
  if (!path.empty() && engine::path_exists(path) && !engine::remove_file(path))
    engine::log_line("wizard: could not delete " + path);
}

// Only records the choice and turns the page. The tournament flag set here decides later whether
// the marbles page leads to a bracket or to a single race.
void Functions::_on_B_SingleRace_pressed() {
  continue_last_race = false;
  tournament = false;
  show(*this, "Options", false);
  show(*this, "MarblesOptions", true);
}

void Functions::_on_B_Tournament_pressed() {
  continue_last_race = false;
  tournament = true;
  show(*this, "Options", false);
  show(*this, "MarblesOptions", true);
}

// A tournament still needs its bracket, so only the page changes. A single race has nothing more
// to ask and closes the wizard here; option_selected also hides the marbles page.
void Functions::_on_B_Individual_pressed() {
  is_teams = false;
  if (tournament) {
    show(*this, "MarblesOptions", false);
    open_tournament_page();
    return;
  }
  option_selected(false);
  current_menu = 2;
}

// Both branches leave the marbles page, but only a single race asks for a team count. In a team
// tournament the bracket size becomes the count, in option_selected.
void Functions::_on_B_Teams_pressed() {
  is_teams = true;
  show(*this, "MarblesOptions", false);
  if (tournament) {
    open_tournament_page();
    return;
  }
  auto* slider = dynamic_cast<engine::Slider*>(
      control(m::kStartRaceOptions, "ChooseNumTeams/NumTeams/HS_NumTeams"));
  if (slider) {
    // Two teams at the least, whatever the player owns: one owned marble would give a
    // range of 2 to 1 and a team size of 100 / 0.
    slider->set_min(2);
    // The upper end is the owned count held between 2 and 16: 1 owned marble gives 2, 9 give 9 and
    // 40 give 16.
    slider->set_max(
        static_cast<double>(std::max<int64_t>(2, std::min<int64_t>(16, owned_marble_count()))));
    // The value is set silently and the handler then called by hand, so the label and the team
    // size are refreshed even if the value has not changed. Reading it back from the slider makes
    // them follow what the slider really holds.
    slider->set_value_no_signal(static_cast<double>(num_teams));
    _on_HS_NumTeams_value_changed(slider->value());
  } else {
    _on_HS_NumTeams_value_changed(static_cast<double>(num_teams));
  }
  show(*this, "ChooseNumTeams", true);
}

// Drops the fraction and keeps the count at 2 or more, which also protects the division below from
// zero. The team size rounds down: with max_marbles at 100, a value of 3.7 gives 3 teams of 33.
void Functions::_on_HS_NumTeams_value_changed(double v) {
  num_teams = std::max<int64_t>(2, static_cast<int64_t>(v));
  max_marbles_team = max_marbles / num_teams;
  if (auto* l = dynamic_cast<engine::Label*>(
          control(m::kStartRaceOptions, "ChooseNumTeams/NumTeams/L_NumTeams")))
    l->set_text(tr("KEY515") + ": " + std::to_string(num_teams));
}

void Functions::_on_B_NumTeamsContinue_pressed() {
  option_selected(false);
  current_menu = 2;
}

// Prepares the bracket page before showing it; the caller has already hidden the marbles page.
// Brackets of 4 and 8 are offered whatever is owned, 16 needs 16 marbles, and 32 needs 32 and
// individual play. With 20 owned the choices are 4, 8 and 16.
void Functions::open_tournament_page() {
  if (auto* l = dynamic_cast<engine::Label*>(
          control(m::kStartRaceOptions, "TournamentOptions/L_MarblesTeams")))
    l->set_text(tr(is_teams ? "KEY515" : "KEY516") + ":");
  const int64_t owned = owned_marble_count();
  show(*this, "TournamentOptions/B_4", true);
  show(*this, "TournamentOptions/B_8", true);
  show(*this, "TournamentOptions/Row2/B_16", owned >= 16);
  show(*this, "TournamentOptions/Row2/B_32", owned >= 32 && !is_teams);
  show(*this, "TournamentOptions", true);
}

void Functions::bracket_chosen(int64_t bracket) {
  tour_bracket = bracket;
  // Smaller brackets enter later in the same run of stages: 32 starts at stage 1, 16 at 2, 8 at 3
  // and 4 at 4. The bracket must be stored before option_selected, which reads it for team
  // tournaments.
  tour_current_stage = bracket == 4 ? 4 : bracket == 8 ? 3 : bracket == 16 ? 2 : 1;
  option_selected(false);
  current_menu = 2;
}

// Goes back one page, judged by what is visible. Both the bracket and the team count return to the
// marbles page; on the first two pages the button does nothing. The flags already set stay until
// another choice overwrites them.
void Functions::_on_B_Back_pressed() {
  if (shown(*this, "TournamentOptions")) {
    show(*this, "TournamentOptions", false);
    show(*this, "MarblesOptions", true);
  } else if (shown(*this, "MarblesOptions")) {
    show(*this, "MarblesOptions", false);
    show(*this, "Options", true);
  } else if (shown(*this, "ChooseNumTeams")) {
    show(*this, "ChooseNumTeams", false);
    show(*this, "MarblesOptions", true);
  }
}

// Leaves without starting anything. The current page needs no reset, since the next showing
// rebuilds the first one.
void Functions::_on_B_Menu_pressed() {
  if (engine::Control* p = panel(m::kStartRaceOptions)) p->set_visible(false);
}

// ---- closing ---------------------------------------------------------------------------

void Functions::option_selected(bool continuing) {
  // Closes the wizard for new and continued races alike. Only a new race brings in the mode menu
  // and writes the team count to the settings.
  if (engine::Control* p = panel(m::kStartRaceOptions)) p->set_visible(false);
  if (auto* area = dynamic_cast<engine::Drawable*>(hud_object(m::kCoinsArea)))
    area->set_visible(true);
  slide_out(m::kHomeMenu);
  if (!continuing) {
    slide_in(m::kModeMenu);
    // Written before the last line of this method can replace num_teams. With num_teams at 3 and a
    // team bracket of 8, 3 goes to the settings and 8 is used for the race.
    SettingsStore::write_keys({{"num_teams", num_teams}});
  }
  show(*this, "TournamentOptions", false);
  show(*this, "MarblesOptions", false);
  show(*this, "ChooseNumTeams", false);
  show(*this, "Options", true);
  if (tournament && is_teams) num_teams = tour_bracket;
}

// Resumes the saved race in a fixed order: validate the file, close the wizard, apply the saved
// state, then take the steps that depend on it.
void Functions::_on_B_ContinueRace_pressed() {
  show(*this, "ContinueOrNew", false);
  // Read again: the file may have changed since the wizard opened. One that no longer
  // passes is set aside and the plain choice shows.
  engine::ConfigFile save;
  if (read_race_autosave(*this, save) != AutosaveRead::Accepted) {
    show(*this, "Options", true);
    return;
  }
  // The closing uses the flags held before the file is read.
  option_selected(true);
  // Applied after the closing, so option_selected can no longer overwrite num_teams from
  // tour_bracket once the saved state is in place. The tests of is_teams and tournament below
  // therefore see the flags as they stand after the restore.
  apply_race_autosave(save);
  continue_last_race = true;
  if (is_teams) {
    _on_TB_FinModeSett_button_up();
    if (engine::NodeTree* t = tree())
      t->wait(id(), 5.0,
              [this] { finish_marbles_selection(hud_object(m::kMarblesContinue), nullptr); });
    if (tournament) restore_bracket_textures();
  }
  current_menu = 5;
  // The start time is taken at the moment of continuing, in milliseconds of the tree's clock;
  // without a tree the earlier value stays.
  if (engine::NodeTree* t = tree()) race_start_time = static_cast<int64_t>(t->ticks_msec());
  MapEditor* r = game_root();
  if (r)
    if (auto* layer = dynamic_cast<engine::Drawable*>(r->objects)) layer->set_visible(true);
  // Opens the track list by sending the game root a click on the menu's rider, as if the player
  // had pressed it. If the root, the path object or its rider is absent, the step is skipped.
  auto* tracks = dynamic_cast<PathObject*>(hud_object(m::kTracksMenu));
  if (r && tracks && tracks->rider())
    r->check_update_on_event(Event::Click, tracks->rider(), nullptr);
}

}  // namespace game
