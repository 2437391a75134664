// The options panel and its place on the controller: the panel's handlers, the buses they
// set, the settings keys Save writes, and the run-function targets of the options, credits
// and achievements buttons.
#include "menus/options.h"

#include <cmath>

#include "engine/audio/mixer.h"
#include "engine/audio/sound_player.h"
#include "engine/core/log.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/io/scene_codec.h"
#include "engine/os/rewarded_ads.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/item_list.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/slider.h"
#include "menus/credits.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/game_services.h"
#include "runtime/menu_contract.h"
#include "runtime/settings_store.h"

namespace game {

ENGINE_REGISTER_CLASS(Options);

namespace m = menu;

// Turns a linear level into decibels: 1 gives 0 dB, 0.5 about -6 and 0.1 gives -20. Levels above 1
// are cut to 1, so a bus is not boosted past 0 dB.
void set_bus_fraction(const char* bus, double v) {
  engine::Mixer& mx = engine::mixer();
  // Written as a negation so that NaN is caught along with 0 and negative values. The logarithm of
  // 0 is minus infinity, so these cases mute the bus instead.
  if (!(v > 0)) {
    mx.set_bus_mute(bus, true);
    return;
  }
  // Lifts the mute that an earlier 0 left behind; without this the bus would stay silent at any
  // level.
  mx.set_bus_mute(bus, false);
  mx.set_bus_volume_db(bus, 20.0 * std::log10(std::min(v, 1.0)));
}

// ---- the panel ---------------------------------------------------------------------------------

void Options::bind(engine::ClassInfo& c) {
  c.prop("trail_length_tr", &Options::trail_length_tr);
  c.prop("trail_width_tr", &Options::trail_width_tr);
  c.prop("music_vol_tr", &Options::music_vol_tr);
  c.prop("sfx_vol_tr", &Options::sfx_vol_tr);
  using Handler = void (Options::*)(double);
  // The names are what `connect_controls` builds from the row names, so a handler or row that is
  // renamed must change in both places.
  const std::pair<const char*, Handler> sliders[] = {
      {"_on_HS_TrailLength_value_changed", &Options::_on_HS_TrailLength_value_changed},
      {"_on_HS_TrailWidth_value_changed", &Options::_on_HS_TrailWidth_value_changed},
      {"_on_HS_MusicVol_value_changed", &Options::_on_HS_MusicVol_value_changed},
      {"_on_HS_SFXVol_value_changed", &Options::_on_HS_SFXVol_value_changed}};
  for (const auto& slider : sliders) {
    const Handler fn = slider.second;  // a structured binding cannot be captured (clang 14)
    // A call without an argument counts as the value 0, which for the two volume handlers means a
    // muted bus.
    c.method<Options>(slider.first, [fn](Options& o, const engine::Args& a) {
      (o.*fn)(a.empty() ? 0 : a[0].as_real());
      return engine::Value();
    });
  }
  using Tap = void (Options::*)();
  const std::pair<const char*, Tap> taps[] = {
      {"_on_TB_DisableMarblesCol_button_up", &Options::_on_TB_DisableMarblesCol_button_up},
      {"_on_OB_Language_button_up", &Options::_on_OB_Language_button_up},
      {"_on_TB_UpdateGDPR_button_up", &Options::_on_TB_UpdateGDPR_button_up},
      {"_on_TB_SaveOptions_button_up", &Options::_on_TB_SaveOptions_button_up},
      {"_on_TB_ResetOptions_button_up", &Options::_on_TB_ResetOptions_button_up}};
  for (const auto& tap : taps) {
    const Tap fn = tap.second;
    c.method<Options>(tap.first, [fn](Options& o, const engine::Args&) {
      (o.*fn)();
      return engine::Value();
    });
  }
  c.method<Options>("_on_IL_Language_item_selected", [](Options& o, const engine::Args& a) {
    // A missing or unusable index arrives as -1, which no list entry has.
    o._on_IL_Language_item_selected(a.empty() ? -1 : a[0].as_int(-1));
    return engine::Value();
  });
}

// Climbs from the parent to the nearest `MapEditor`. Null when the panel stands outside such a
// scene, so callers have to test it.
MapEditor* Options::scene_root() const {
  for (engine::Node* n = parent(); n; n = n->parent())
    if (auto* r = dynamic_cast<MapEditor*>(n)) return r;
  return nullptr;
}

// Null without a scene or a controller. The slider handlers then still update the labels and buses
// but store nothing.
Functions* Options::controller() const {
  MapEditor* r = scene_root();
  return r ? dynamic_cast<Functions*>(r->functions()) : nullptr;
}

// Paths are relative to the container of the option rows, so a changed nesting above the rows is a
// matter of `kOptionsRows` alone.
engine::Node* Options::row_node(const std::string& path) const {
  return get_node(std::string(m::kOptionsRows) + "/" + path);
}

// Relies on the naming of the scene: row `MusicVol` holds its slider at `MusicVol/HS_MusicVol`.
// Null when the node is missing or is not a slider.
engine::Slider* Options::slider(const char* row) const {
  return dynamic_cast<engine::Slider*>(row_node(std::string(row) + "/HS_" + row));
}

void Options::set_row_label(const char* path, const std::string& text) {
  if (auto* l = dynamic_cast<engine::Label*>(row_node(path))) l->set_text(text);
}

void Options::on_ready() {
  connect_controls();
  fill_language_list();
  // The consent button's text is ours, not one of the switch's keys.
  if (auto* b = dynamic_cast<engine::Button*>(row_node("UpdateGDPR/TB_UpdateGDPR")))
    b->set_text(engine::tr("KEY840"));
}

void Options::connect_controls() {
  // A second run would connect the signals again and each handler would answer twice.
  if (connected_) return;
  connected_ = true;
  const engine::ObjectId me = id();
  for (const char* row : {"TrailLength", "TrailWidth", "MusicVol", "SFXVol"})
    if (engine::Slider* s = slider(row))
      s->connect("value_changed", me, std::string("_on_HS_") + row + "_value_changed");
  const std::pair<const char*, const char*> buttons[] = {
      {"DisableMarblesCol/TB_DisableMarblesCol", "_on_TB_DisableMarblesCol_button_up"},
      {"Language/OB_Language", "_on_OB_Language_button_up"},
      {"UpdateGDPR/TB_UpdateGDPR", "_on_TB_UpdateGDPR_button_up"}};
  for (const auto& [path, method] : buttons)
    if (engine::Node* b = row_node(path)) b->connect("button_up", me, method);
  // These two buttons sit under `Confirmation`, outside the rows, hence `get_node` instead of
  // `row_node`.
  for (const char* name : {"TB_SaveOptions", "TB_ResetOptions"})
    if (engine::Node* b = get_node(std::string("Confirmation/") + name))
      b->connect("button_up", me, std::string("_on_") + name + "_button_up");
  // The scroll bar stays wide enough to be caught with a thumb.
  if (auto* bar = dynamic_cast<engine::Control*>(
          get_node(std::string(m::kOptionsScroll) + "/" + "VScrollBar")))
    if (bar->size().x < m::kOptionsScrollBarWidth)
      bar->set_size({m::kOptionsScrollBarWidth, bar->size().y});
}

// Takes effect at once by storing the rounded length in the controller; the settings file is not
// touched before Save. At 0 the row for the width disappears and any other value brings it back.
void Options::_on_HS_TrailLength_value_changed(double value) {
  // No trail has no width to set.
  if (auto* row = dynamic_cast<engine::Drawable*>(row_node("TrailWidth")))
    row->set_visible(value != 0);
  if (Functions* f = controller()) f->trail_length = std::llround(value);
  set_row_label("TrailLength/L_TrailLength", trail_length_tr + ": " + plain_number(value));
}

void Options::_on_HS_TrailWidth_value_changed(double value) {
  if (Functions* f = controller()) f->trail_width = std::llround(value);
  set_row_label("TrailWidth/L_TrailWidth", trail_width_tr + ": " + plain_number(value));
}

void Options::_on_TB_DisableMarblesCol_button_up() {
  auto* b = dynamic_cast<engine::BaseButton*>(row_node("DisableMarblesCol/TB_DisableMarblesCol"));
  // The switch has already flipped when `button_up` arrives, so its state is copied, not inverted.
  // Both the controller and the button must be there.
  if (Functions* f = controller(); f && b) f->dis_marbles_col = b->pressed();
}

void Options::_on_HS_MusicVol_value_changed(double value) {
  set_bus_fraction("Music", value);
  // The slider runs on fractions while the controller keeps whole percent. Rounding matters: 0.29
  // * 100 comes out just under 29 in floating point, and cutting it off would store 28.
  const int64_t percent = std::llround(value * 100);
  set_row_label("MusicVol/L_MusicVol", music_vol_tr + ": " + std::to_string(percent) + "%");
  if (Functions* f = controller()) f->music_volume = percent;
}

void Options::_on_HS_SFXVol_value_changed(double value) {
  // The bus is set before the sample below starts, so the sample is not played at the old level.
  set_bus_fraction("SFX", value);
  const int64_t percent = std::llround(value * 100);
  set_row_label("SFXVol/L_SFXVol", sfx_vol_tr + ": " + std::to_string(percent) + "%");
  if (Functions* f = controller()) f->sfx_volume = percent;
  // A sample of the new level, only while the player moves the slider: the restore sets it
  // with the panel closed.
  if (!is_visible_in_tree()) return;
  MapEditor* r = scene_root();
  // Borrows the first effects player, replacing the stream it held. With no scene or no such
  // player the level still changes, just without a sample.
  if (auto* p = r ? dynamic_cast<engine::SoundPlayer*>(r->asp_sfx[0]) : nullptr) {
    p->set_stream(m::kVolumeSample);
    p->play();
  }
}

void Options::_on_OB_Language_button_up() {
  // The list takes the button's place: one is shown as the other is hidden.
  if (auto* list = dynamic_cast<engine::Drawable*>(get_node("IL_Language")))
    list->set_visible(true);
  if (auto* b = dynamic_cast<engine::Drawable*>(row_node("Language/OB_Language")))
    b->set_visible(false);
}

void Options::_on_TB_UpdateGDPR_button_up() {
  // The ad service's stored consent is dropped and the form asked for again.
  MapEditor* r = scene_root();
  engine::Node* ads = r ? r->find_child("AdMob") : nullptr;
  if (!ads) return;
  // With the known ad class the two calls are direct. Any other node under that name is called by
  // method name, and a method it lacks is skipped.
  if (auto* a = dynamic_cast<engine::RewardedAds*>(ads)) {
    a->reset_consent();
    a->request_consent();
    return;
  }
  for (const char* method : {"reset_consent", "request_consent"})
    if (ads->has_method(method)) ads->call(method);
}

void Options::_on_TB_SaveOptions_button_up() {
  // The panel closes first, so it goes away even when there is no controller to save from.
  set_visible(false);
  Functions* f = controller();
  if (!f) return;
  // The values come from the controller, where the handlers have kept them current, not from the
  // widgets. The language is read from the active translation. Save therefore makes lasting what
  // already applies.
  SettingsStore::write_keys({{"language", engine::Value(engine::Translations::global().locale())},
                             {"trail_length", engine::Value(f->trail_length)},
                             {"trail_width", engine::Value(f->trail_width)},
                             {"dis_marbles_col", engine::Value(f->dis_marbles_col)},
                             {"music_volume", engine::Value(f->music_volume)},
                             {"sfx_volume", engine::Value(f->sfx_volume)}});
}

void Options::_on_TB_ResetOptions_button_up() {
  // The sliders' own signals run the handlers where a value changes; nothing is saved.
  const std::pair<const char*, double> defaults[] = {{"TrailLength", kTrailLength},
                                                     {"TrailWidth", kTrailWidth},
                                                     {"MusicVol", kMusic},
                                                     {"SFXVol", kSfx}};
  // A slider that is moved updates its label, its bus and the controller through its handler. One
  // already at its default sends no signal and needs none. The language is not reset.
  for (const auto& [row, v] : defaults)
    if (engine::Slider* s = slider(row)) s->set_value(v);
  if (auto* b =
          dynamic_cast<engine::BaseButton*>(row_node("DisableMarblesCol/TB_DisableMarblesCol")))
    b->set_pressed_no_signal(false);
  // The switch was set back without a signal, so no handler runs and the member has to be cleared
  // by hand.
  if (Functions* f = controller()) f->dis_marbles_col = false;
}

// ---- the controller's side -------------------------------------------------------------------

void Functions::bind_options(engine::ClassInfo& c) {
  run_target(c, "show_options_menu", &Functions::show_options_menu);
  run_target(c, "show_credits", &Functions::show_credits);
  run_target(c, "show_achievements", &Functions::show_achievements);
  // This name is the one `play_next_song` connects the music tween to. A missing object arrives as
  // null, which the handler turns away.
  c.method<Functions>("_on_TweenMusic_tween_completed", [](Functions& f, const engine::Args& a) {
    f._on_TweenMusic_tween_completed(a.empty() ? nullptr : a[0].as_object(),
                                     a.size() > 1 ? a[1].as_string() : std::string());
    return engine::Value();
  });
}

// Loads both panels into `HUD2` and checks them for the parts they need. Missing parts are logged
// and do not stop the start-up.
void Functions::instance_options_panels() {
  MapEditor* r = game_root();
  if (!r || !r->hud2) return;
  load_hud2_panels({m::kOptionsPanel, m::kCreditsPanel});
  // The findings for both panels are gathered in one list, so they make a single log line.
  std::vector<std::string> missing = check_options_panel(options_panel());
  for (const std::string& s : check_credits_panel(credits_panel())) missing.push_back(s);
  if (!missing.empty()) {
    std::string line = "controller: the options and credits panels lack";
    for (const std::string& s : missing) line += " " + s + ";";
    // Each entry ends with a semicolon, so the last one is cut off: " a; b;" becomes " a; b".
    line.pop_back();
    engine::log_line(line);
  }
}

// Null until the panel has been loaded, or when the root or `HUD2` is missing, so callers test the
// result.
Options* Functions::options_panel() const {
  MapEditor* r = game_root();
  return r && r->hud2 ? r->hud2->find_child_of<Options>(m::kOptionsPanel) : nullptr;
}

Credits* Functions::credits_panel() const {
  MapEditor* r = game_root();
  return r && r->hud2 ? r->hud2->find_child_of<Credits>(m::kCreditsPanel) : nullptr;
}

namespace {

// The panels open above every other node of `HUD2`.
void bring_up(MapEditor* r, engine::Control* p) {
  if (!r || !p) return;
  give_panel_font(r, p);
  // The last child is drawn on top of its siblings. The index belongs to `HUD2`, so a panel with
  // another parent is left where it is.
  if (p->parent() == r->hud2) r->hud2->move_child(p, r->hud2->child_count() - 1);
}

}  // namespace

void give_panel_font(MapEditor* r, engine::Control* p) {
  // A font the panel already has is kept, so reopening does not build a new one. Without loaded
  // faces the panel keeps what it inherits.
  if (r && p && !p->own_font() && !r->fonts.empty())
    p->set_font(std::make_shared<engine::Font>(engine::Font::from_faces(r->fonts, 50)));
}

void Functions::show_options_menu() {
  Options* o = options_panel();
  if (!o) return;
  // Raised and given its font before it is shown, so it does not appear beneath other nodes first.
  bring_up(game_root(), o);
  o->set_visible(true);
}

void Functions::show_credits() {
  Credits* c = credits_panel();
  if (!c) return;
  bring_up(game_root(), c);
  c->set_visible(true);
}

void Functions::show_achievements() {
  // Without game services the tap does nothing.
  if (GameServices* gs = game_services_of(game_root())) gs->show_achievements();
}

}  // namespace game
