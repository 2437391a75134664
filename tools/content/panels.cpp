// The controller's panels as saved scenes of the data folder: the start-race wizard, the mode
// settings, the reward panel and the podium. The controller instances them under `HUD2` and
// connects their controls; the node names come from runtime/menu_contract.h.
#include <string>

#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/io/scene_codec.h"
#include "engine/physics/area.h"
#include "engine/physics/shapes.h"
#include "engine/render/polygon.h"
#include "engine/ui/boxes.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/slider.h"
#include "runtime/menu_contract.h"
#include "tools/content/control_kit.h"
#include "tools/content/maps.h"

namespace game::content {

namespace m = game::menu;
using engine::Rect2;
using engine::Vec2;

namespace {

// The file takes its name from the top node, so each builder must name its node before it gets
// here. The node is freed by Output::scene, so a panel can be saved once only.
bool save_panel(Output& out, engine::Node* top) {
  return out.scene(std::string(m::kPanelFolder) + "/" + top->name() + ".scn", top, "the panel");
}

const engine::Color kText{1, 1, 1, 1};
const engine::Color kBack{0.14, 0.2, 0.29, 0.96};

// An opaque card behind the panel's controls, so the menu beneath does not show through.
void card(engine::Node* panel, engine::Vec2 size) {
  // The builders call this before adding their other controls, which makes the card the panel's
  // first child.
  auto* c = new engine::ColorBox();
  c->set_name("Background");
  c->color = kBack;
  c->set_rect({{0, 0}, size});
  panel->add_child(c);
}

// A plain container that groups controls so they can be shown or hidden together. Pages of one
// panel share the same rectangle and overlap, so at most one of them should be visible at a time.
engine::Control* page(engine::Node* parent, const std::string& name, Vec2 size, bool visible) {
  auto* c = add<engine::Control>(parent, name, {{0, 0}, size});
  c->set_mouse_filter(engine::MouseFilter::Pass);
  c->set_visible(visible);
  return c;
}

engine::Button* button(engine::Node* parent, const std::string& name, const std::string& text,
                       Rect2 rect) {
  auto* b = add<engine::Button>(parent, name, rect);
  b->set_text(text);
  return b;
}

engine::Label* label(engine::Node* parent, const std::string& name, const std::string& text,
                     Rect2 rect, engine::TextAlign align = engine::TextAlign::Center) {
  auto* l = add<engine::Label>(parent, name, rect);
  l->set_text(text);
  l->set_align(align);
  l->set_font_color(kText);
  return l;
}

// The range and step go in before the value, and the value is set without a signal.
engine::Slider* slider(engine::Node* parent, const std::string& name, Rect2 rect, double lo,
                       double hi, double step, double value) {
  auto* s = add<engine::Slider>(parent, name, rect);
  s->set_min(lo);
  s->set_max(hi);
  s->set_step(step);
  s->set_value_no_signal(value);
  return s;
}

// Five pages lie on top of each other at the full panel size, and only "Options" starts visible.
// The panel itself starts hidden, so showing it without touching the pages opens on the choice
// between a single race and a tournament.
engine::Node* start_race_options() {
  constexpr Vec2 kSize{900, 820};
  auto* p = new engine::Panel();
  p->set_name(m::kStartRaceOptions);
  p->set_rect({{90, 550}, kSize});
  p->set_visible(false);
  card(p, kSize);

  engine::Control* con = page(p, "ContinueOrNew", kSize, false);
  label(con, "L_LastRaceInfo", "", {{50, 60}, {800, 320}});
  button(con, "B_ContinueRace", "CONTINUE RACE", {{150, 400}, {600, 130}});
  button(con, "B_NewRace", "NEW RACE", {{150, 560}, {600, 130}});

  engine::Control* opt = page(p, "Options", kSize, true);
  button(opt, "B_SingleRace", "SINGLE RACE", {{150, 200}, {600, 150}});
  button(opt, "B_Tournament", "TOURNAMENT", {{150, 420}, {600, 150}});

  engine::Control* mar = page(p, "MarblesOptions", kSize, false);
  button(mar, "B_Individual", "INDIVIDUAL", {{150, 200}, {600, 150}});
  button(mar, "B_Teams", "TEAMS", {{150, 420}, {600, 150}});

  engine::Control* num = page(p, "ChooseNumTeams", kSize, false);
  // The row has its own origin, so its children are placed relative to {100, 140}: the slider at y
  // 140 in the row sits at y 280 in the panel.
  engine::Control* row = page(num, "NumTeams", {700, 260}, true);
  row->set_position({100, 140});
  // The caption is plain text that repeats the slider's starting value of 2; change the two
  // together.
  label(row, "L_NumTeams", "Teams: 2", {{0, 0}, {700, 100}});
  // At least two teams; the maximum follows the marbles the player owns.
  slider(row, "HS_NumTeams", {{0, 140}, {700, 80}}, 2, 16, 1, 2);
  button(num, "B_NumTeamsContinue", "CONTINUE", {{150, 480}, {600, 140}});

  engine::Control* tour = page(p, "TournamentOptions", kSize, false);
  label(tour, "L_MarblesTeams", "Marbles:", {{50, 60}, {800, 100}});
  button(tour, "B_4", "4", {{100, 200}, {300, 140}});
  button(tour, "B_8", "8", {{500, 200}, {300, 140}});
  // The two larger sizes sit in a node of their own, so they can be hidden as a pair while 4 and 8
  // stay.
  engine::Control* row2 = page(tour, "Row2", {900, 140}, true);
  row2->set_position({0, 400});
  button(row2, "B_16", "16", {{100, 0}, {300, 140}});
  button(row2, "B_32", "32", {{500, 0}, {300, 140}});

  // Back and Menu hang on the panel and not on a page, so they stay whichever page is shown. They
  // start at y 700, so page controls must end above that; the lowest, "B_NewRace", ends at 560 +
  // 130 = 690.
  button(p, "B_Back", "BACK", {{40, 700}, {260, 100}});
  button(p, "B_Menu", "MENU", {{600, 700}, {260, 100}});
  return p;
}

// Three tables are joined by row name: `order` gives the sequence, m::kSettingRows the node names,
// and `sliders` or `toggles` the kind of control with its text. A new setting needs an entry in
// all three places.
engine::Node* mode_settings() {
  constexpr double kW = 960;
  auto* p = new engine::Panel();
  p->set_name(m::kModeSettings);
  p->set_rect({{60, 260}, {kW, 1440}});
  p->set_visible(false);
  card(p, {kW, 1440});
  label(p, m::kModeSettingsTitle, "MODE SETTINGS", {{0, 20}, {kW, 110}});
  // The list covers y 150 to 1230, which leaves 30 before the confirmation strip at 1260. The
  // thirteen rows together need 7 * 150 + 6 * 110 + 12 * 10 = 1830, so the list has room for only
  // part of them at a time.
  auto* list = add<engine::BoxContainer>(p, m::kModeSettingsList, {{40, 150}, {kW - 80, 1080}});
  list->vertical = true;
  list->separation = 10;
  list->set_mouse_filter(engine::MouseFilter::Pass);
  struct S {
    const char* row;
    // Starting caption, which repeats `value` in words, so a changed default needs a changed text
    // too.
    const char* text;
    double lo, hi, step, value;
  };
  // Ranges of the seven sliders, with the defaults of the controller.
  const S sliders[] = {{"Rounds", "Rounds: 10", 1, 20, 1, 10},
                       {"ElimPerRound", "Eliminations per round: 1", 1, 10, 1, 1},
                       {"NumTracks", "Number of tracks: 5", 1, 10, 1, 5},
                       {"PointsPerRound", "Points per round: 10 - 1", 1, 20, 1, 10},
                       {"PointsMultiplier", "Points multiplier: 1", 1, 3, 0.25, 1},
                       {"Time", "Time: 60 s", 10, 300, 5, 60},
                       {"ReleaseTime", "Release time: 60 s", 5, 120, 5, 60}};
  struct T {
    const char* row;
    const char* text;
  };
  const T toggles[] = {{"RandomTracks", "Random tracks"},    {"RepeatCourse", "Repeat course"},
                       {"PointsElim", "Points elimination"}, {"DontBeFirst", "Don't be first"},
                       {"Infection", "Infection"},           {"DontExplode", "Don't explode"}};
  const double w = kW - 80;
  // Shown top to bottom: the mode's own rows first, the track rows last.
  const char* const order[] = {"Rounds",      "ElimPerRound", "PointsPerRound", "PointsMultiplier",
                               "PointsElim",  "DontBeFirst",  "Time",           "ReleaseTime",
                               "Infection",   "DontExplode",  "RandomTracks",   "NumTracks",
                               "RepeatCourse"};
  for (const char* name : order) {
    const m::SettingRow* found = nullptr;
    // The search runs to the end without a break, so the last entry wins if a name occurs twice.
    for (const m::SettingRow& s : m::kSettingRows)
      if (std::string(s.row) == name) found = &s;
    // A name the contract does not list gets no row and no message, so a misspelt entry in `order`
    // simply goes missing from the panel.
    if (!found) continue;
    const m::SettingRow& r = *found;
    auto* row = add<engine::Control>(list, r.row, {{0, 0}, {w, 150}});
    row->set_mouse_filter(engine::MouseFilter::Pass);
    // Rows are saved hidden, so the panel shows no settings until the ones that apply are switched
    // on.
    row->set_visible(false);
    for (const S& s : sliders)
      if (std::string(s.row) == r.row) {
        // The caption takes the upper 70 of the row's 150 and the slider the band from 80 to 140.
        label(row, r.label, s.text, {{0, 0}, {w, 70}}, engine::TextAlign::Left);
        slider(row, r.control, {{0, 80}, {w, 60}}, s.lo, s.hi, s.step, s.value);
      }
    for (const T& t : toggles)
      if (std::string(t.row) == r.row) {
        // A toggle has its caption and button side by side, so the row shrinks from 150 to 110.
        // With w = 880 the caption ends at 680 and the button runs from 710 to 860.
        row->set_size({w, 110});
        label(row, r.label, t.text, {{0, 0}, {w - 200, 110}}, engine::TextAlign::Left);
        engine::Button* b = button(row, r.control, "", {{w - 170, 10}, {150, 90}});
        // Makes the button hold its pressed state, which is what carries the on or off setting.
        b->set_toggle_mode(true);
      }
  }
  auto* conf = add<engine::Control>(p, "Confirmation", {{0, 1260}, {kW, 150}});
  conf->set_mouse_filter(engine::MouseFilter::Pass);
  button(conf, "TB_FinModeSett", "OK", {{280, 10}, {400, 130}});
  return p;
}

engine::Node* reward_panel() {
  // At x 67.5 a width of 945 is centred on a screen 1080 wide: (1080 - 945) / 2 = 67.5.
  constexpr Vec2 kSize{945, 760};
  auto* p = new engine::Panel();
  p->set_name(m::kRewardPanel);
  // Placed by the controller when it shows; this is where it waits.
  p->set_rect({{67.5, 600}, kSize});
  p->set_visible(false);
  card(p, kSize);
  label(p, "L_RewardTitle", "RACE FINISHED", {{40, 40}, {865, 120}});
  // This page and "NoInternet" below fill the same area under the shared title. This one starts
  // visible and the other hidden, so switching between them means changing both flags.
  engine::Control* box = page(p, "Reward", kSize, true);
  label(box, "L_Finished", "You finished 1st!", {{40, 200}, {865, 110}});
  engine::Control* coins = page(box, "Coins", {865, 160}, true);
  coins->set_position({40, 330});
  // The coin ends at x 360 and the amount starts at 380, aligned left, so a longer number grows
  // away from the coin.
  auto* coin = add<engine::ImageBox>(coins, "TR_Coin", {{220, 10}, {140, 140}});
  coin->texture = engine::Texture::load("textures/coin.png");
  coin->fit = engine::ImageFit::KeepAspectCentered;
  label(coins, "L_Reward", "+0", {{380, 0}, {400, 160}}, engine::TextAlign::Left);
  engine::Control* offline = page(p, "NoInternet", kSize, false);
  label(offline, "L_NoInternet", "", {{40, 200}, {865, 110}});
  label(offline, "L_Message", "", {{40, 330}, {865, 160}})->set_autowrap(true);
  auto* tween = new engine::Tween();
  tween->set_name("Tween");
  // The tween has to be a child of the panel to be saved with it and freed with it.
  p->add_child(tween);
  // Outside both pages, so the MENU button remains when the reward page gives way to the offline
  // one.
  auto* conf = add<engine::Control>(p, "Confirmation", {{0, 560}, {kSize.x, 170}});
  conf->set_mouse_filter(engine::MouseFilter::Pass);
  button(conf, "TB_Menu", "MENU", {{272, 10}, {400, 150}});
  return p;
}

// The podium's steps: where each place's top is, its width, and its colour.
struct Step {
  const char* name;
  // Middle of the step's upper edge. The body is placed here, and its drawn and solid parts hang
  // below it.
  Vec2 top;
  double width;
  engine::Color colour;
};

// Each step is a static body with a drawn polygon and a matching collision shape, and one area
// holds a detection band above every step. The walls have no drawn part.
engine::Node* podium() {
  // Steps, walls and area use this single bit as both layer and mask, which keeps podium contacts
  // apart from bodies on other bits.
  const uint32_t bit = 1u << m::kPodiumBit;
  auto* p = new engine::Drawable();
  p->set_name(m::kPodium);
  p->set_visible(false);
  // The steps stand just above the reward panel (its top at y 960), so neither hides the other.
  constexpr double kBottom = 950;
  // With a width of 300 the steps span x 390 to 690, 80 to 380 and 700 to 1000, so first place
  // stands in the middle with gaps of 10.
  const Step steps[] = {{m::kPodiumPlaces[0], {540, 700}, 300, {0.98, 0.78, 0.18, 1}},
                        {m::kPodiumPlaces[1], {230, 790}, 300, {0.75, 0.78, 0.82, 1}},
                        {m::kPodiumPlaces[2], {850, 860}, 300, {0.8, 0.5, 0.25, 1}}};
  auto* area = new engine::Area();
  area->set_name(m::kPodiumArea);
  area->set_collision_layer(bit);
  area->set_collision_mask(bit);
  for (const Step& st : steps) {
    auto* b = new engine::StaticBody();
    b->set_name(st.name);
    b->set_position(st.top);
    b->set_collision_layer(bit);
    b->set_collision_mask(bit);
    b->set_bounce(0.3);
    // The steps differ in height but end on the same line: 950 - 700 = 250 for the first, then 160
    // and 90.
    const double h = kBottom - st.top.y;
    auto* look = new engine::Polygon();
    look->set_name("Look");
    look->points = {{-st.width / 2, 0}, {st.width / 2, 0}, {st.width / 2, h}, {-st.width / 2, h}};
    look->color = st.colour;
    b->add_child(look);
    auto* shape = new engine::RectangleShape();
    shape->set_name("Shape");
    // Extents are half sizes, so the shape is moved down by h / 2 to cover the polygon. For the
    // first step, extents {150, 125} centred at y 125 cover 0 to 250.
    shape->set_extents({st.width / 2, h / 2});
    shape->set_position({0, h / 2});
    b->add_child(shape);
    p->add_child(b);
    // A marble resting on the step lies in this band, and is thrown up again.
    auto* band = new engine::RectangleShape();
    band->set_name(std::string(st.name) + "Band");
    band->set_extents({st.width / 2, 20});
    // Bands belong to the area, which stays at the podium's origin, so the step's position is
    // added here. The band is 40 high and ends at the step's top: y 660 to 700 for first place.
    band->set_position(st.top + Vec2{0, -20});
    area->add_child(band);
  }
  // Walls just outside the screen's sides keep a marble thrown off an outer step in view.
  for (const auto& [name, x] : {std::pair{"LeftWall", -10.0}, std::pair{"RightWall", 1090.0}}) {
    auto* wall = new engine::StaticBody();
    wall->set_name(name);
    // With a half width of 10 the walls cover x -20 to 0 and 1080 to 1100. The half height is the
    // full 950, so they reach from y -475 to 1425, well above the highest step.
    wall->set_position({x, kBottom / 2});
    wall->set_collision_layer(bit);
    wall->set_collision_mask(bit);
    auto* shape = new engine::RectangleShape();
    shape->set_name("Shape");
    shape->set_extents({10, kBottom});
    // Off until the podium shows, as the steps are: nothing of it takes part in a race.
    shape->set_disabled(true);
    wall->add_child(shape);
    p->add_child(wall);
  }
  p->add_child(area);
  return p;
}

}  // namespace

// Empties the panel folder before writing. write_shop_panel and write_reward_panels save into the
// same folder without clearing it, so they have to run after this or their scenes are lost.
bool write_panels(Output& out) {
  if (!out.fresh_folder(m::kPanelFolder)) {
    out.fail();
    return false;
  }
  bool ok = save_panel(out, start_race_options());
  // The save stands left of && so that it runs even after an earlier failure. With `ok` first, one
  // failed panel would skip the rest and leave their trees unfreed.
  ok = save_panel(out, mode_settings()) && ok;
  ok = save_panel(out, reward_panel()) && ok;
  return save_panel(out, podium()) && ok;
}

}  // namespace game::content
