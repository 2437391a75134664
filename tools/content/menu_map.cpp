// The menu map: the home, mode, marbles and tracks menus as sliding panels on the screen
// layer, the race screen's buttons and labels, and the race area with the mixer, the leg
// markers, the closing lines and the marble templates. Every id, slot, counter, timer and
// run-function name the controller relies on comes from runtime/menu_contract.h.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/pin_joint.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_tween.h"
#include "runtime/obj/trail.h"
#include "tools/content/build_kit.h"
#include "tools/content/catalogue.h"
#include "tools/content/cosmetics.h"
#include "tools/content/maps.h"
#include "tools/content/marble_buttons.h"
#include "tools/content/paint.h"

namespace game::content {

namespace m = game::menu;
using engine::Array;
using engine::Value;

namespace {

const char* kButton = "interface/buttons/rounded.png";
const char* kRound = "interface/buttons/round.png";
const char* kSquare = "interface/buttons/square.png";
const char* kPanelTex = "interface/buttons/panel.png";
const char* kBar = "interface/buttons/bar.png";
const char* kSky = "#70d1fe";  // the default background colour
const char* kBarTex = "textures/objects/rounded.png";
constexpr double kW = 1080;
constexpr engine::Vec2 kSpawnAt{544, 2804};  // where the marbles of a race are spawned

struct IdGen {
  int next;
  std::string operator()() { return std::to_string(next++); }
};

// Off-screen places the panels wait at.
// Far enough that what stands above a panel (the home menu's title) waits off screen too.
constexpr double kBelow = 3000, kAbove = -500, kRight = 1800;
constexpr double kSlide = 0.6;

// Screen pieces neither collide with each other nor with marbles, and nothing pulls them:
// a pin alone holds them where they belong.
template <class T>
T* still(T* o) {
  o->set_collision_layer(0);
  o->set_collision_mask(0);
  o->grav_dir = 0;
  return o;
}

// A sliding panel: its rider runs along the path, and the items on it are pinned to the rider,
// so they move with it whichever way it slides.
class Panel {
 public:
  Panel(MapScene& s, PlacedObject* rider, Vec2 from, Vec2 to, double duration = kSlide)
      : s_(s), rider_(rider), from_(from) {
    hud(still(rider));
    s_.add(slide_path(rider->name(), rider, from, to, duration));
  }
  PlacedObject* rider() const { return rider_; }
  // An item `offset` from the panel's centre, under its own id.
  PlacedObject* add(PlacedObject* item, Vec2 offset) {
    hud(still(item));
    // A resting body is not woken by the joint when its panel starts to slide.
    item->set_can_sleep(false);
    item->set_position(from_ + offset);
    pin(item, rider_->name());
    s_.add(item);
    // As a load leaves the joint, so a reload writes the same files.
    auto* j = static_cast<engine::PinJoint*>(item->find_child(rider_->name()));
    j->set_node_a(j->path_to(item));
    j->set_node_b(j->path_to(rider_));
    return item;
  }

 private:
  MapScene& s_;
  PlacedObject* rider_;
  Vec2 from_;
};

PlacedObject* button(const std::string& id, const std::string& text, const std::string& colour,
                     const std::string& func, double w = 640, double h = 150, int size = 64) {
  PlacedObject* b = body(id, {}, Shape::rect(w, h), {kButton, colour});
  label(b, text, size, "#ffffff", {0, -h * 0.04});
  if (!func.empty()) on_click(b, func);
  return b;
}

PlacedObject* round_button(const std::string& id, const std::string& icon_file,
                           const std::string& colour, const std::string& func, double d = 150) {
  PlacedObject* b = body(id, {}, Shape::circle(d / 2), {kRound, colour});
  icon(b, icon_file, d * 0.5, "#ffffff", {0, -d * 0.04});
  if (!func.empty()) on_click(b, func);
  return b;
}

// A round button with a caption under it.
PlacedObject* captioned(const std::string& id, const std::string& icon_file,
                        const std::string& caption, const std::string& colour,
                        const std::string& func, double d = 150) {
  PlacedObject* b = round_button(id, icon_file, colour, func, d);
  label(b, caption, 40, ui::kInk, {0, d / 2 + 36});
  return b;
}

// A body that only carries a text.
PlacedObject* text_holder(const std::string& id, const std::string& text, int size,
                          const std::string& colour, bool outline = true) {
  PlacedObject* b = body(id, {}, Shape::rect(std::max<double>(120, size * 4), size * 1.2), {});
  label(b, text, size, colour, {}, outline);
  return b;
}

// Item buttons (marbles, tracks) are drawn one level below the other items (z -1); the cards
// they are laid out on lie one level further down, so the buttons show on them.
constexpr int kCardZ = -2;

PlacedObject* panel_back(const std::string& id, double w, double h) {
  PlacedObject* b = body(id, {}, Shape::rect(w, h), {kPanelTex, "#ffffff"});
  b->set_z_index(kCardZ);
  return b;
}

// Shown by the controller when their moment comes: until then their pictures and texts are
// hidden (the bodies stay in play so their records and places are kept).
PlacedObject* hidden(PlacedObject* o) {
  hide_look(o);
  return o;
}

// Hidden as an object, not only its look: a hidden object takes no tap, so what the menus
// show only at their moment cannot be tapped before it.
PlacedObject* unseen(PlacedObject* o) {
  o->set_visible(false);
  return o;
}

// A plain HUD object at a fixed place.
PlacedObject* fixed(MapScene& s, PlacedObject* o, Vec2 pos) {
  hud(still(o));
  o->set_position(pos);
  s.add(o);
  return o;
}

void home_menu(MapScene& s, IdGen& id) {
  // A white card low on the screen, the title on the sky above it.
  PlacedObject* card = panel_back(m::kHomeMenu, 920, 1040);
  card->anim_astart = true;  // the home menu slides in when the game starts
  Panel p(s, card, {540, kBelow}, {540, 1250});
  PlacedObject* name = text_holder(m::kTitle, "MARBLE", 150, "#ffffff");
  name->find_child("Label")->set("outline_size", 12);
  name->find_child("Label")->set("outline_color", engine::Value(hex(ui::kInk)));
  p.add(name, {0, -900});
  PlacedObject* sub = text_holder(id(), "RACE", 150, ui::kYellow);
  sub->find_child("Label")->set("outline_size", 12);
  sub->find_child("Label")->set("outline_color", engine::Value(hex(ui::kInk)));
  p.add(sub, {0, -740});
  p.add(button(m::kPlayButton, "PLAY", ui::kPlay, "start_race_btn_clicked", 760, 210, 96),
        {0, -320});
  p.add(button(m::kTrackEditorButton, "TRACK EDITOR", ui::kBlue, "track_editor_clicked", 760, 150),
        {0, -110});
  p.add(button(m::kShopButton, "SHOP", ui::kOrange, "shop_btn_clicked", 760, 150), {0, 70});
  p.add(captioned(m::kOptionsButton, "interface/icons/gear.png", "OPTIONS", ui::kPurple,
                  "show_options_menu", 140),
        {-260, 280});
  p.add(captioned(id(), "interface/icons/trophy.png", "AWARDS", ui::kYellow, "show_achievements",
                  140),
        {0, 280});
  p.add(captioned(m::kCreditsButton, "interface/icons/info.png", "CREDITS", ui::kTeal,
                  "show_credits", 140),
        {260, 280});
}

void mode_menu(MapScene& s, IdGen& /*id*/) {
  // The panel's own label is its title, which the language switch sets.
  PlacedObject* back = panel_back(m::kModeMenu, 920, 1300);
  label(back, "GAME MODE", 96, ui::kInk, {0, -540});
  Panel p(s, back, {540, kBelow}, {540, 1080});
  struct M {
    const char* id;
    const char* text;
    const char* colour;
    const char* func;
  };
  const M modes[] = {
      {m::kClassicButton, "CLASSIC", ui::kBlue, "mode_classic_clicked"},
      {m::kElimButton, "ELIMINATION", ui::kRed, "mode_elim_clicked"},
      {m::kPointsButton, "POINTS", ui::kPlay, "mode_points_clicked"},
      {m::kBeatClockButton, "BEAT THE CLOCK", ui::kOrange, "mode_beat_clock_clicked"},
      {m::kBeatBossButton, "BEAT THE BOSS", ui::kTeal, "mode_beat_boss_clicked"}};
  double y = -370;
  for (const M& md : modes) {
    p.add(button(md.id, md.text, md.colour, md.func, 720, 150), {0, y});
    y += 175;
  }
}

void marbles_menu(MapScene& s, IdGen& id) {
  PlacedObject* back = panel_back(m::kMarblesMenu, 1000, 1500);
  label(back, "MARBLES", 96, ui::kInk, {0, -640});
  Panel p(s, back, {540, kBelow}, {540, 1000});
  // Add, remove and repeat are the marbles page's own buttons.
  (void)id;
  p.add(
      button(m::kMarblesContinue, "CONTINUE", ui::kPlay, "finish_marbles_selection", 360, 130, 56),
      {270, 620});
}

void tracks_menu(MapScene& s, IdGen& id) {
  PlacedObject* back = panel_back(m::kTracksMenu, 1000, 1500);
  label(back, "TRACKS", 96, ui::kInk, {0, -640});
  Panel p(s, back, {540, kBelow}, {540, 1000});
  p.add(round_button(id(), "interface/icons/plus.png", ui::kPlay, "add_more_tracks", 110),
        {-260, 620});
  p.add(round_button(m::kRemoveTracks, "interface/icons/trash.png", ui::kRed, "remove_tracks", 110),
        {-125, 620});
  p.add(
      round_button(m::kRepeatTracks, "interface/icons/repeat.png", ui::kBlue, "repeat_tracks", 110),
      {10, 620});
  p.add(button(m::kStartButton, "START", ui::kPlay, "start_btn_clicked", 300, 130, 60), {300, 620});
  // The tracks menu's own click event is fired when a saved race is continued: it slides
  // the menu in and shows the track list. It is fired by the controller, never tapped.
  Value objs = back->record.objs(), atbs = back->record.atbs(), vals = back->record.values();
  set_event(objs, atbs, vals, 2, Array{Value("Self"), Value("Map")},
            Array{Value::array({"anim", "anim_tween"}), Value::array({"run_func", "run_sel_func"})},
            Array{Value::array({true, "reset"}), Value::array({true, "show_added_tracks"})});
  back->record.set_objs(objs);
  back->record.set_atbs(atbs);
  back->record.set_values(vals);
  back->record.set_rates(Value::array({0, 0, 100}));
  back->set("input_pickable", false);
}

// A sliding object without items of its own.
PlacedObject* slider(MapScene& s, PlacedObject* o, Vec2 from, Vec2 to) {
  Panel p(s, o, from, to);
  return o;
}

void race_screen(MapScene& s, IdGen& /*id*/) {
  // The race buttons along the top, sliding down from above.
  PlacedObject* bar = body(m::kRaceButtons, {}, Shape::rect(1040, 140), {kBar, "#24324acc"});
  Panel p(s, bar, {540, kAbove}, {540, 110});
  struct B {
    std::string id;
    const char* icon;
    const char* colour;
    const char* func;
  };
  const B bar_buttons[] = {
      {m::kCamButton, "textures/camfol-marble.png", ui::kBlue, "change_cam_mode"},
      {m::kFastForward, "textures/fast-forward1.png", ui::kOrange, "fast_forward"},
      {m::kZoomButton, "interface/icons/zoom.png", ui::kTeal, "show_zoom_slider"},
      {m::kDragToggle, "interface/icons/drag.png", ui::kPurple, "drag_button_clicked"},
      {m::kNamesToggle, "interface/icons/names.png", ui::kPink, "toggle_labels_visibility"},
      {m::kRaceBtnsToggle, "interface/icons/eye.png", ui::kGrey, "toggle_race_btns_visibility"},
      {m::kRestartButton, "interface/icons/restart.png", ui::kPlay, "restart_race"},
      {m::kHomeButton, "interface/icons/home.png", ui::kRed, "return_to_menu"},
  };
  double x = -427;
  for (const B& b : bar_buttons) {
    PlacedObject* rb = round_button(b.id, b.icon, b.colour, b.func, 104);
    // The two toggles keep their state in their icon's opacity (`Sprite2`), off at first.
    if (b.id == m::kDragToggle || b.id == m::kNamesToggle)
      if (auto* icon = dynamic_cast<engine::Drawable*>(rb->shape_node()->find_child("S_Icon"))) {
        icon->set_name("Sprite2");
        engine::Color c = icon->modulate();
        c.a = 0.698039;
        icon->set_modulate(c);
      }
    if (b.id == m::kRestartButton) {
      // A restart counts down again.
      Value objs = rb->record.objs(), atbs = rb->record.atbs(), vals = rb->record.values();
      set_event(
          objs, atbs, vals, 2,
          Array{Value("Self"), Value("Map"), Value(std::string("timer_") + m::kCountdownTimer)},
          Array{Value(Array{}), Value::array({"run_func", "run_sel_func"}),
                Value::array({"timer_state", "timer_new_state"})},
          Array{Value(Array{}), Value::array({true, b.func}), Value::array({true, "reset"})});
      rb->record.set_objs(objs);
      rb->record.set_atbs(atbs);
      rb->record.set_values(vals);
    }
    p.add(rb, {x, 0});
    x += 122;
  }

  // Next round and classic continue rise from below. The next-round text sits on the middle
  // of its button: the two-line forms some languages give it need the whole height.
  PlacedObject* next = button(m::kNextRound, "NEXT ROUND", ui::kPlay, "load_legs", 700, 170);
  auto* next_label = static_cast<engine::Drawable*>(next->find_child("Label"));
  next_label->set_position(next_label->position() + Vec2{0, 170 * 0.04});
  slider(s, next, {540, kBelow}, {540, 1700});
  slider(s, button(m::kClassicContinue, "CONTINUE", ui::kPlay, "show_reward_panel", 700, 170),
         {540, kBelow}, {540, 1700});

  // Panels of the round-based modes.
  PlacedObject* elim = body(m::kElimPanel, {}, Shape::rect(700, 1100), {kPanelTex, "#24324acc"});
  label(elim, "Eliminated:", 60, "#ffffff", {-300, -500}, true, 0);
  slider(s, elim, {kRight, 1000}, {540, 1000});
  PlacedObject* spots = body(m::kSpotsLeft, {}, Shape::rect(600, 110), {kBar, ui::kRed});
  label(spots, "SPOTS LEFT:", 56, "#ffffff");
  slider(s, spots, {540, kAbove}, {540, 260});
  PlacedObject* time = body(m::kTimeLeft, {}, Shape::rect(460, 110), {kBar, ui::kInk});
  label(time, "00:00.00", 64, "#ffffff");
  slider(s, time, {540, kAbove}, {540, 260});
  // Three panels that enter from the right.
  for (const char* pid : {m::kRightPanel1, m::kRightPanel2, m::kRightPanel3})
    slider(s, body(pid, {}, Shape::rect(300, 110), {kBar, ui::kInk}), {kRight, 400}, {900, 400});

  // Countdown labels, shown one after another by the countdown.
  const char* cd[] = {m::kCountdown3, m::kCountdown2, m::kCountdown1, m::kCountdownGo};
  const char* cd_text[] = {"3", "2", "1", "GO!"};
  for (int i = 0; i < 4; ++i)
    fixed(s, hidden(text_holder(cd[i], cd_text[i], 260, i == 3 ? ui::kPlay : "#ffffff")),
          {540, 860});

  // Results: the place label; the results table is added at start-up, 225 px left of the
  // holder, so the holder stands left of centre for the table's 1000 px to fit the screen and
  // the place label is set back over the centre.
  PlacedObject* results = body(m::kResults, {}, Shape::rect(1000, 1200), {});
  label(results, "", 90, "#ffffff", {275, -560}, true);
  fixed(s, hidden(results), {265, 1000});
  fixed(s, hidden(text_holder(m::kNoteHolder, "Added!", 60, ui::kPlay)), {540, 1500});

  // The race-start object: its click event is fired just before the first leg loads. It
  // spawns every marble of the roster, in random order, into the mixer and the racing slot.
  PlacedObject* start = body(m::kRaceStart, {}, Shape::rect(10, 10), {});
  Value objs = start->record.objs(), atbs = start->record.atbs(), vals = start->record.values();
  set_event(
      objs, atbs, vals, 2, Array{Value("Self"), Value("Map")},
      Array{Value(Array{}),
            Value::array({"spawn_objs", "from_category", "category_to_spawn", "spawn_all_items",
                          "spawn_rand_order", "spawn_fixed_pos", "spawn_pos_start",
                          "spawn_pos_offset", "add_spawned_to_cat", "add_spawned_sel_cat"})},
      Array{Value(Array{}), Value::array({true, true, m::kCatRoster, true, true, true,
                                          Value(kSpawnAt), Value(kSpawnAt), true, m::kCatRacing})});
  start->record.set_objs(objs);
  start->record.set_atbs(atbs);
  start->record.set_values(vals);
  start->record.set_rates(Value::array({0, 0, 100}));
  fixed(s, start, {-200, -200});
}

void shop_and_add_screens(MapScene& s, IdGen& id) {
  PlacedObject* coins = body(m::kCoinsArea, {}, Shape::rect(300, 100), {kBar, "#24324acc"});
  icon(coins, "textures/coin.png", 76, "#ffffff", {-100, 0});
  label(coins, "100", 60, "#ffffff", {30, 0});
  fixed(s, coins, {880, 80});
  PlacedObject* add = body(m::kAddScreens, {}, Shape::rect(1000, 1500), {kPanelTex, "#ffffff"});
  add->set_z_index(kCardZ);
  fixed(s, unseen(add), {540, 1000});
  fixed(s, unseen(button(m::kAddDone, "DONE", ui::kPlay, "end_add_sel_marbles", 300, 130)),
        {800, 1650});
  fixed(s,
        unseen(round_button(m::kShopShortcut, "interface/icons/cart.png", ui::kOrange,
                            "shop_sc_btn_clicked", 120)),
        {200, 1650});
  PlacedObject* shop = body(m::kShop, {}, Shape::rect(1000, 1500), {kPanelTex, "#ffffff"});
  shop->set_z_index(kCardZ);
  label(shop, "SHOP", 96, ui::kInk, {0, -640});
  fixed(s, unseen(shop), {540, 1000});
  fixed(s, unseen(button(m::kPriceButton, "BUY", ui::kOrange, "shop_buy_item", 300, 130)),
        {540, 1650});
  // The default outline, background and obstacle colour items of the shop.
  PlacedObject* outline = body(m::kDefaultOutline, {}, Shape::rect(150, 150), {kSquare, "#ffffff"});
  on_click(outline, "shop_item_selected");
  PlacedObject* bgc = body(m::kDefaultBgColor, {}, Shape::rect(150, 150), {kSquare, kSky});
  on_click(bgc, "shop_item_selected");
  PlacedObject* obc =
      body(m::kDefaultObstacleColor, {}, Shape::rect(150, 150), {kSquare, ui::kInk});
  on_click(obc, "shop_item_selected");
  dress_shop_defaults(outline, bgc, obc);
  fixed(s, unseen(outline), {150, 600});
  fixed(s, unseen(bgc), {320, 600});
  fixed(s, unseen(obc), {490, 600});
  (void)id;
  // The one back button, drawn above every panel and screen; the controller shows it while
  // the menus are in front past the home menu.
  fixed(s,
        unseen(round_button(m::kBackButton, "interface/icons/back.png", ui::kGrey,
                            "back_button_clicked", 120)),
        {100, 90});
}

// ---- race area ---------------------------------------------------------------------------

PlacedObject* wall(const std::string& id, Vec2 pos, double w, double h, double rot = 0) {
  PlacedObject* b = body(id, pos, Shape::rect(w, h), {kBarTex, ui::kInk});
  b->set_rotation(rot);
  return b;
}

// Where the race happens, below the screen the menus use: the mixer's drum holds the marbles
// before the start around the point they spawn at; the legs stack below it.
constexpr Vec2 kMixerAt{540, 2790};
constexpr double kMarbleRadius = 65.5;  // every marble's size in a race
constexpr double kLegHeight = 2400;
// The first leg's top lies just below the drum: a leg's reference point is (540, 960) of it.
constexpr Vec2 kFirstLeg{540, 3400 + 960};

// The drum: a ring with paddles inside, one outline with a slit too narrow for a marble.
std::vector<Vec2> drum_outline() {
  constexpr double kPi = 3.14159265358979323846;
  const double outer = 515, inner = 475, paddle = 95, slit = 0.005;
  const int n = 72;
  std::vector<Vec2> pts;
  for (int i = 0; i <= n; ++i) {
    double a = slit + (2 * kPi - 2 * slit) * i / n;
    pts.push_back(
        {std::round(outer * std::cos(a) * 100) / 100, std::round(outer * std::sin(a) * 100) / 100});
  }
  for (int i = n; i >= 0; --i) {
    double a = slit + (2 * kPi - 2 * slit) * i / n;
    // Six paddles, each three steps wide.
    int k = (i + 1) % 12;
    double r = k < 3 && i > 0 && i < n ? inner - paddle : inner;
    pts.push_back(
        {std::round(r * std::cos(a) * 100) / 100, std::round(r * std::sin(a) * 100) / 100});
  }
  return pts;
}

void race_area(MapScene& s, IdGen& id, MarbleObjects& marbles) {
  PlacedObject* mixer = body(m::kMixer, kMixerAt, Shape::poly(drum_outline()), {"", ui::kInk});
  auto* rot = new TweenRot();
  rot->set_name("TweenRot");
  rot->ini_val = 0.0;
  rot->fin_val = 360.0;
  rot->duration = 4;
  rot->ease_type = 0;
  mixer->add_child(rot);
  mixer->anim_rot = true;
  mixer->anim_astart = true;
  s.add(mixer);
  // Posts beside the drum, recoloured with the obstacles.
  s.add(wall(m::kDecorationA, {-60, kMixerAt.y}, 40, 1200));
  s.add(wall(m::kDecorationB, {kW + 60, kMixerAt.y}, 40, 1200));
  // Leg markers: the first leg lands at 4, each further one a step of (5 - 4) lower.
  s.add(body(m::kLegMarkerFirst, kFirstLeg, Shape::rect(10, 10), {}));
  s.add(body(m::kLegMarkerStep, kFirstLeg + Vec2{0, kLegHeight}, Shape::rect(10, 10), {}));
  // End-of-course parts, moved to the finish line. 605 guides the marbles onto the line: two
  // walls from above it down past the floor, joined below the floor so they are one body;
  // nothing stops a marble on the line. 1759, 1700 below the line, is the floor the
  // finished marbles come to rest on; bit 11 keeps it under them after they leave the race.
  {
    const double top = -1400, bottom = 1800, t = 40, half = kW / 2;
    std::vector<Vec2> guide = {{-half - t, top},   {-half, top},       {-half, bottom - t},
                               {half, bottom - t}, {half, top},        {half + t, top},
                               {half + t, bottom}, {-half - t, bottom}};
    s.add(body(m::kEndPartA, {540, kFirstLeg.y + kLegHeight + 200}, Shape::poly(guide),
               {"", ui::kInk}));
  }
  PlacedObject* floor = wall(m::kEndPartB, {540, kFirstLeg.y + kLegHeight + 1900}, kW, 40);
  floor->set_collision_layer_bit(11, true);
  floor->set_collision_mask_bit(11, true);
  s.add(floor);
  // The camera path: its rider carries the follow camera during a round.
  PlacedObject* cam = body(id(), {}, Shape::rect(10, 10), {});
  PathObject* cp =
      slide_path(m::kCameraPath, cam, kMixerAt, kFirstLeg + Vec2{0, kLegHeight * 10}, 30);
  cam->set_name(m::kCameraPath);
  s.add(cp);

  // Marble templates (category slot 1), kept for spawning at the mixer.
  add_marble_templates(s, marbles, kSpawnAt);
  // The boss marble.
  PlacedObject* boss = body(m::kBossMarble, kSpawnAt, Shape::circle(kMarbleRadius * 1.5),
                            {"textures/marbles/boss.png", "#ffffff"});
  boss->obj_name = "Boss";
  boss->body_mode = 2;
  marble_material(boss);
  boss->terminator = true;
  boss->immortal = true;
  s.keep_for_spawning(boss);
}

Value item(engine::Node* n) { return Value::array({Value(static_cast<engine::Object*>(n))}); }

}  // namespace

bool write_menu_map(Output& out) {
  MapScene s;
  IdGen id{3000};
  MarbleObjects marbles;
  race_area(s, id, marbles);
  home_menu(s, id);
  mode_menu(s, id);
  marbles_menu(s, id);
  tracks_menu(s, id);
  race_screen(s, id);
  shop_and_add_screens(s, id);

  // Marble buttons, one per template, waiting off screen until a page places them.
  add_marble_buttons(s, marbles);

  // The finish line and the elimination line, spawned at the end of the course.
  PlacedObject* fin =
      body(id(), {540, 960}, Shape::rect(1080, 40), {"textures/lines_pattern.png", "#ffffff"});
  fin->obj_name = "finish line";
  fin->body_mode = 3;
  on_collision(fin, "update_fin_marble_label");
  s.keep_for_spawning(fin);
  // Below the line a second sensor counts the marble out of the race (racing to finished,
  // one marble less on counter 0). It lies far enough below that no marble reaches both in
  // one step, so the finish handler still sees it racing. Narrower, so the line is the
  // pair's reference when they spawn.
  PlacedObject* fin_count = body(id(), {540, 960 + 250}, Shape::rect(1000, 40), {});
  fin_count->obj_name = "finish count";
  fin_count->body_mode = 3;
  {
    Value o = fin_count->record.objs(), a = fin_count->record.atbs(),
          v = fin_count->record.values();
    set_event(
        o, a, v, 1,
        Array{Value("Self"), Value("Map"), Value(std::string("counter_") + m::kMarbleCounter)},
        Array{Value(Array{}),
              Value::array({"edit_categories", "edit_sel_cat", "edit_sel_cat2", "edit_cat_objs",
                            "edit_cat_action", "edit_cat_clear"}),
              Value::array({"counter_val", "counter_new_val", "counter_val_mode"})},
        Array{Value(Array{}),
              Value::array({true, m::kCatRacing, m::kCatFinished, 3, "move", false}),
              Value::array({true, -1, 0})});
    fin_count->record.set_objs(o);
    fin_count->record.set_atbs(a);
    fin_count->record.set_values(v);
    fin_count->record.set_rates(Value::array({0, 100, 0}));
  }
  s.keep_for_spawning(fin_count);
  PlacedObject* elim =
      body(id(), {540, 960}, Shape::rect(1080, 40), {"textures/lines_pattern.png", ui::kRed});
  elim->obj_name = "finish line elim";
  elim->body_mode = 3;
  elimination_line_record(elim);
  s.keep_for_spawning(elim);

  s.counter(m::kMarbleCounter, "Marbles", 0)->on_value = 0;
  on_event(s.root().counters->find_child(m::kMarbleCounter), "classic_race_ended");
  s.counter(m::kSpotsLeftCounter, "Spots left", 0)->on_value = 0;
  link_spots_counter(s.root().counters->find_child_of<TrackCounter>(m::kSpotsLeftCounter),
                     stand_in(s.root().objects->find_child(m::kSpotsLeft)));
  on_event(s.root().counters->find_child(m::kSpotsLeftCounter), "update_elim_label");
  on_event(s.timer(m::kCountdownTimer, "Countdown", 3), "play_spots_left_anim");

  // Category slots 0 to 28; slots 1, 2 and 7 carry the ids records name.
  Array cats;
  for (int slot = 0; slot < m::kSlotCount; ++slot) {
    // Ids 0 and 2 to 29, with 9 at the racing slot 7 and 8 at slot 8.
    int cid = slot == 0                ? 0
              : slot <= 6              ? slot + 1
              : slot == m::kSlotRacing ? m::kCatRacing
              : slot == 8              ? 8
                                       : slot + 1;
    Array items = marble_slot_items(slot, marbles);
    switch (slot) {
      case m::kSlotFinishLine:
        items.push_back(Value::array({Value(static_cast<engine::Object*>(fin)),
                                      Value(static_cast<engine::Object*>(fin_count))}));
        break;
      case m::kSlotElimLine:
        items.push_back(item(elim));
        break;
      case m::kSlotOutlinesOwned:
        items.push_back(item(s.root().objects->find_child(m::kDefaultOutline)));
        break;
      case m::kSlotBgColorsOwned:
        items.push_back(item(s.root().objects->find_child(m::kDefaultBgColor)));
        items.push_back(item(s.root().objects->find_child(m::kDefaultObstacleColor)));
        break;
      default:
        break;
    }
    cats.push_back(Value::array(
        {Value::array({cid, "Slot " + std::to_string(slot)}), Value(std::move(items))}));
  }
  s.set_categories(Value(std::move(cats)));
  add_shop_cosmetics(s);
  s.root().ctgry_id_count = m::kSlotCount + 1;
  s.root().start_pos = kSpawnAt;
  return s.write(out.path(m::kMenuMapFolder), "map", "Menu");
}

}  // namespace game::content
