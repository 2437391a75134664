/*
 * Builds the game controller and brings it up in stages. The constructor makes the child timers
 * and the camera anchor, and bind() publishes the race and menu state by name. Entering the tree
 * below a MapEditor loads and connects the panels under its HUD2 layer. on_ready() then loads the
 * resource files and defers start_up(), which needs the root's own start-up finished. The small
 * lookups in between start from game_root() and give null or zero when a link is missing, so
 * callers test the result instead of the whole chain.
 */
#include "race/functions.h"

#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/core/timer.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/io/scene_codec.h"
#include "engine/render/drawable.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "engine/ui/control.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/track_counter.h"

namespace game {

ENGINE_REGISTER_CLASS(Functions);

namespace {

// The game scene gets this controller; the editors keep the stand-in.
const bool kRegistered = [] {
  // Setting the factory is a side effect of initialising this constant. A controller is made
  // later, by each call of the factory.
  MapEditor::set_controller_factory([]() -> ControllerSurface* { return new Functions(); });
  return true;
}();

// Publishes a fixed value as a property. The getter holds its own copy and ignores the object it
// is asked about.
template <class V>
void constant(engine::ClassInfo& c, const char* name, V value) {
  engine::PropertyInfo p;
  p.name = name;
  p.type = engine::Value(value).type();
  p.get = [value](const engine::Object&) { return engine::Value(value); };
  // Writes are accepted and dropped, so setting the property by name leaves the constant as it is.
  p.set = [](engine::Object&, const engine::Value&) {};
  p.stored = false;
  c.add_property(std::move(p));
}

}  // namespace

// The pointer type fits only void members without parameters, and default arguments do not count.
// An operation such as show_added_tracks() therefore needs a wrapper, here
// show_added_tracks_target(). Call arguments are dropped and the result is an empty value.
void run_target(engine::ClassInfo& c, const char* name, void (Functions::*fn)()) {
  c.method<Functions>(name, [fn](Functions& f, const engine::Args&) {
    (f.*fn)();
    return engine::Value();
  });
}

std::string plain_number(double v) {
  // The finite test and the size limit guard the cast: converting NaN, infinity or a value beyond
  // int64_t to an integer is undefined. Negative zero also passes and prints as "0".
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
    return std::to_string(static_cast<int64_t>(v));
  // Ten significant digits with sign, point and a three-digit exponent take at most 17 characters,
  // so the buffer cannot cut the text.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

Functions::Functions() {
  // The menu's colour effects and the pointer filter go on while the game is paused.
  set_pause_mode(engine::PauseMode::Process);
  set_physics_processing(true);
  struct T {
    const char* name;
    double wait;
    bool one_shot;
  };
  // The names are the keys that timer() looks up, so a change here must be made at its callers
  // too. The two checks repeat; the other three fire once per start.
  const T timers[] = {{"Timer_CheckFirst", 0.5, false},
                      {"Timer_CheckLast", 0.5, false},
                      {"Timer_HideZoom", 3.0, true},
                      {"Timer_BeatTheClock", 1.0, true},
                      {"Timer_CheckInternet", 5.0, true}};
  // Nothing here starts a timer. The Stop mode set below applies to all five, so hiding the zoom
  // slider and the internet check wait out a pause as well, although the controller itself keeps
  // running.
  for (const T& t : timers) {
    auto* n = new engine::Timer();
    n->set_name(t.name);
    n->wait_time = t.wait;
    n->one_shot = t.one_shot;
    // The race clocks stop with the game.
    n->set_pause_mode(engine::PauseMode::Stop);
    add_child(n);
  }
  // The follow camera's fallback: hang_follow_camera() uses the anchor when it is given no node.
  auto* anchor = new engine::Drawable();
  anchor->set_name("CamPosition");
  anchor->set_position({540, 2804});
  anchor->set_pause_mode(engine::PauseMode::Stop);
  add_child(anchor);
}

// The strings are the names under which other code reaches the state, so renaming a member is
// harmless but renaming its string breaks whoever asks for it. Members left out, such as rng and
// step_nodes, are not published by this list.
void Functions::bind(engine::ClassInfo& c) {
  using F = Functions;
  using engine::PropKind;
  // These are static members, so they have no pointer to member for prop() to take; constant()
  // publishes their values instead.
  constant(c, "current_version", current_version);
  constant(c, "min_version", min_version);
  constant(c, "version_name", std::string(version_name));
  constant(c, "max_marbles", max_marbles);
  constant(c, "max_tracks", max_tracks);
  c.prop("inv_outline_shader", &F::inv_outline_shader);

  c.prop("race_mode", &F::race_mode);
  c.prop("current_leg", &F::current_leg);
  c.prop("final_round", &F::final_round);
  c.prop("selected_marble", &F::selected_marble);
  c.prop("selected_marble_id", &F::selected_marble_id);
  c.prop("race_results", &F::race_results);
  c.prop("race_start_time", &F::race_start_time);
  c.prop("start_time", &F::start_time);
  c.prop("race_duration", &F::race_duration);
  c.prop("race_ended", &F::race_ended);
  c.prop("race_loading", &F::race_loading);
  c.prop("continue_last_race", &F::continue_last_race);
  c.prop("in_menu", &F::in_menu);
  c.prop("player_result", &F::player_result);
  c.prop("podium_marbles_ids", &F::podium_marbles_ids);
  c.prop("current_round_backup", &F::current_round_backup);
  c.prop("teams_backup", &F::teams_backup);
  c.prop("del_marbles_ids_bu", &F::del_marbles_ids_bu);
  c.prop("auto_added_tracks", &F::auto_added_tracks);
  c.prop("time_scale", &F::time_scale);
  // Handles rather than pointers, and nullable because they name no node until a marble leads or
  // trails. current_audiosp below is bound the same way.
  c.prop("first_marble", &F::first_marble, PropKind::Nullable);
  c.prop("last_marble", &F::last_marble, PropKind::Nullable);

  c.prop("scoreboard", &F::scoreboard);
  c.prop("scoreboard_teams", &F::scoreboard_teams);
  c.prop("scoreboard_backup", &F::scoreboard_backup);
  c.prop("scoreboard_teams_backup", &F::scoreboard_teams_backup);
  c.prop("pts_elim_marbles", &F::pts_elim_marbles);
  c.prop("pts_elim_marbles_bu", &F::pts_elim_marbles_bu);

  c.prop("time_left", &F::time_left);
  c.prop("rel_time_left", &F::rel_time_left);
  c.prop("t_left_backup", &F::t_left_backup);
  c.prop("rel_t_left_backup", &F::rel_t_left_backup);
  c.prop("started_timer_time", &F::started_timer_time);
  c.prop("first_result_btb", &F::first_result_btb);
  c.prop("first_result_btc", &F::first_result_btc);
  c.prop("first_marble_id_btt", &F::first_marble_id_btt);
  c.prop("btc_round_elim_m", &F::btc_round_elim_m);

  c.prop("rounds", &F::rounds);
  c.prop("elim_per_round", &F::elim_per_round);
  c.prop("random_tracks", &F::random_tracks);
  c.prop("num_rand_tracks", &F::num_rand_tracks);
  c.prop("repeat_course", &F::repeat_course);
  c.prop("pts_elim", &F::pts_elim);
  c.prop("pts_per_round", &F::pts_per_round);
  c.prop("pts_multiplier", &F::pts_multiplier);
  c.prop("dontbefirst", &F::dontbefirst);
  c.prop("dontexplode", &F::dontexplode);
  c.prop("min_marbles", &F::min_marbles);

  c.prop("tournament", &F::tournament);
  c.prop("tour_bracket", &F::tour_bracket);
  c.prop("tour_matches", &F::tour_matches);
  c.prop("tour_3rd_place", &F::tour_3rd_place);
  c.prop("tour_current_stage", &F::tour_current_stage);
  c.prop("tour_current_match", &F::tour_current_match);
  c.prop("tour_podium_ids", &F::tour_podium_ids);
  c.prop("tour_player_reached_stage", &F::tour_player_reached_stage);
  c.prop("num_teams", &F::num_teams);
  c.prop("max_marbles_team", &F::max_marbles_team);
  c.prop("teams", &F::teams);
  c.prop("filling_teams_from_data", &F::filling_teams_from_data);
  c.prop("sel_team_id", &F::sel_team_id);

  c.prop("marbles_to_add", &F::marbles_to_add);
  c.prop("tracks_to_add", &F::tracks_to_add);
  c.prop("m_colors_to_add", &F::m_colors_to_add);
  c.prop("m_countries_to_add", &F::m_countries_to_add);
  c.prop("m_emojis_to_add", &F::m_emojis_to_add);
  c.prop("m_custom_to_add", &F::m_custom_to_add);
  c.prop("t_standard_to_add", &F::t_standard_to_add);
  c.prop("t_custom_to_add", &F::t_custom_to_add);
  c.prop("sel_tracks_ids", &F::sel_tracks_ids);
  c.prop("added_tracks", &F::added_tracks);
  c.prop("locked_tracks", &F::locked_tracks);
  c.prop("unlocked_tracks", &F::unlocked_tracks);
  c.prop("hidden_tracks", &F::hidden_tracks);
  c.prop("custom_tracks", &F::custom_tracks);
  c.prop("hidden_custom_tracks", &F::hidden_custom_tracks);
  c.prop("hidden_custom_marbles", &F::hidden_custom_marbles);
  c.prop("locked_trails", &F::locked_trails);
  c.prop("unlocked_trails", &F::unlocked_trails);
  c.prop("locked_bg_themes", &F::locked_bg_themes);
  c.prop("unlocked_bg_themes", &F::unlocked_bg_themes);

  c.prop("sel_marble_btn", &F::sel_marble_btn);
  c.prop("last_sel_marble_btn", &F::last_sel_marble_btn);
  c.prop("shop_sel_item", &F::shop_sel_item);
  c.prop("sel_outline_sprite", &F::sel_outline_sprite);
  c.prop("sel_bg_color", &F::sel_bg_color);
  c.prop("sel_bg_theme", &F::sel_bg_theme);
  c.prop("sel_bg_objs_color", &F::sel_bg_objs_color);
  c.prop("hud_color", &F::hud_color);
  c.prop("purchase", &F::purchase);

  c.prop("coins", &F::coins);
  c.prop("current_menu", &F::current_menu);
  c.prop("cam_zoom", &F::cam_zoom);
  c.prop("show_race_btns", &F::show_race_btns);
  c.prop("music_volume", &F::music_volume);
  c.prop("sfx_volume", &F::sfx_volume);
  c.prop("songs", &F::songs);
  c.prop("song_idx", &F::song_idx);
  c.prop("current_audiosp", &F::current_audiosp, PropKind::Nullable);
  c.prop("daily_reward_given", &F::daily_reward_given);
  c.prop("daily_reward_time", &F::daily_reward_time);
  c.prop("http_req_count", &F::http_req_count);
  c.prop("http_req_success", &F::http_req_success);

  c.prop("round_tr", &F::round_tr);
  c.prop("next_round_tr", &F::next_round_tr);
  c.prop("final_round_tr", &F::final_round_tr);
  c.prop("continue_tr", &F::continue_tr);
  c.prop("race_results_tr", &F::race_results_tr);
  c.prop("scoreboard_tr", &F::scoreboard_tr);
  c.prop("time_tr", &F::time_tr);
  c.prop("eliminated_tr", &F::eliminated_tr);
  c.prop("points_tr", &F::points_tr);
  c.prop("page_tr", &F::page_tr);
  c.prop("of_tr", &F::of_tr);

  c.prop("first_added_m_pos", &F::first_added_m_pos);
  c.prop("first_hdn_m_pos", &F::first_hdn_m_pos);
  c.prop("first_locked_m_pos", &F::first_locked_m_pos);
  c.prop("first_track_pos", &F::first_track_pos);
  c.prop("pixel_dif", &F::pixel_dif);
  c.prop("mchrome_val", &F::mchrome_val);
  c.prop("dis_mouse_fil", &F::dis_mouse_fil);

  // The areas add their names to the same class table, so a name has to be unique across all of
  // them and the list above.
  bind_layout(c);
  bind_modes(c);
  bind_wizard(c);
  bind_navigation(c);
  bind_roster(c);
  bind_tracks(c);
  bind_settings_file(c);
  bind_start(c);
  bind_finish(c);
  bind_rounds(c);
  bind_camera(c);
  bind_reward(c);

  bind_autosave(c);

  bind_tournament(c);

  bind_shop(c);

  bind_cosmetics(c);

  bind_options(c);

  bind_rewards(c);
  bind_language(c);
}

// ---- nodes -----------------------------------------------------------------------------

void Functions::load_hud2_panels(std::initializer_list<const char*> names) {
  MapEditor* r = game_root();
  // Without a root or its HUD2 layer there is nowhere to put a panel, so the call does nothing and
  // logs nothing.
  if (!r || !r->hud2) return;
  for (const char* name : names) {
    // A panel already present is left as it stands, neither reloaded nor hidden again, which makes
    // repeated calls harmless.
    if (r->hud2->find_child(name)) continue;
    std::string path = engine::Paths::data({"interface", "panels", std::string(name) + ".scn"});
    // An empty path, an absent file and a failed load all end as null, so one log line covers the
    // three and the loop goes on with the next panel.
    engine::Node* n =
        path.empty() || !engine::path_exists(path) ? nullptr : engine::SceneCodec::load(path);
    if (!n) {
      engine::log_line(std::string("controller: the panel ") + name + " is missing (" + path + ")");
      continue;
    }
    // The requested name replaces whatever the saved scene calls its top node, because the test
    // above and panel() both search by it.
    n->set_name(name);
    // Hidden before it joins the tree, so it cannot show for a moment. A top node that is not a
    // Drawable is added without this step.
    if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(false);
    r->hud2->add_child(n);
  }
}

// Null when the controller has no parent or stands under something other than a MapEditor; the
// helpers below all pass that on as "nothing found".
MapEditor* Functions::game_root() const { return dynamic_cast<MapEditor*>(parent()); }

engine::Node* Functions::hud_object(const std::string& id) const {
  MapEditor* r = game_root();
  return r && r->hud ? r->hud->find_child(id) : nullptr;
}

// Takes two steps: hud_object() finds the sliding panel and stand_in() leads from it to the rider.
// The rider's child must be called "Label" and be an ObjLabel, else the result is null.
ObjLabel* Functions::rider_label(const char* id) const {
  engine::Node* holder = stand_in(hud_object(id));
  return holder ? holder->find_child_of<ObjLabel>("Label") : nullptr;
}

// Updates the stored text and the displayed text together and empties the value part, so no old
// value stays beside the new text. Null is accepted, so the result of rider_label() can be passed
// straight in.
void Functions::set_label(ObjLabel* l, const std::string& text) {
  if (!l) return;
  l->label_text = text;
  l->label_value.clear();
  l->set_text(text);
}

// A missing root, a missing slot and an empty slot all read as 0; callers cannot tell them apart
// here.
size_t Functions::slot_size(int slot) const {
  MapEditor* r = game_root();
  auto s = r ? r->category_slot(slot) : engine::Value::ArrayRef();
  return s ? s->size() : 0;
}

engine::Control* Functions::panel(const char* name) const {
  MapEditor* r = game_root();
  return r && r->hud2 ? r->hud2->find_child_of<engine::Control>(name) : nullptr;
}

// Null means that the panel is missing, or that the path leads to no Control inside it.
// check_panels() relies on this to test its nodes.
engine::Control* Functions::control(const char* panel_name, const std::string& path) const {
  engine::Control* p = panel(panel_name);
  return p ? p->node_as<engine::Control>(path) : nullptr;
}

// Finds one of the timers the constructor added as children; an unknown name gives null.
engine::Timer* Functions::timer(const char* name) const {
  return find_child_of<engine::Timer>(name);
}

void Functions::set_counter(const char* id, int64_t value) {
  MapEditor* r = game_root();
  auto* c = r && r->counters ? r->counters->find_child_of<TrackCounter>(id) : nullptr;
  if (!c) return;
  // The value has to be stored before value_updated() is called, since the notification concerns
  // the new value.
  c->value = value;
  c->value_updated();
}

// ---- start-up --------------------------------------------------------------------------

void Functions::on_enter_tree() {
  // The panels stand under `HUD2` before the root's start-up lays the screen out.
  if (!panels_made_ && game_root()) {
    // Set only once a root is found, so entering the tree elsewhere first does not use up the one
    // chance. After that, leaving and re-entering the tree builds nothing again.
    panels_made_ = true;
    instance_panels();
  }
}

void Functions::on_ready() {
  // Works from files alone, so it need not wait for the root as start_up() does.
  load_resources();
  // The root finishes its own start-up (menu map, layout, settings, tables) in this same
  // pass; ours follows it.
  if (engine::NodeTree* t = tree()) t->call_deferred([this] { start_up(); }, id());
}

void Functions::load_resources() {
  auto scene = [](engine::ConfigFile& into, std::initializer_list<std::string_view> parts,
                  const char* what) {
    // The path is empty when the data folder offers none, so it is tested before the file is
    // touched. A failure is logged and start-up continues.
    std::string path = engine::Paths::data(parts);
    if (path.empty() || !engine::path_exists(path) || !into.load(path))
      engine::log_line(std::string("controller: ") + what + " is missing (" + path + ")");
  };
  scene(locked_item_inst, {"assets", "locked_item.scn"}, "the price tag scene");
  scene(boss_marble_inst, {"map", "obj_1561.scn"}, "the boss marble's scene");
  scene(l_repeat_inst, {"assets", "L_Repeat.scn"}, "the repeat label scene");
  auto texture = [](engine::Texture& into, const char* file) {
    // Textures are named relative to the data folder.
    const std::string rel = std::string("textures/") + file;
    const std::string full = engine::Paths::data_file(rel);
    if (full.empty() || !engine::path_exists(full)) {
      engine::log_line("controller: " + rel + " is missing");
      // The texture keeps its empty default, and later textures are still tried.
      return;
    }
    into = engine::Texture::load(rel);
  };
  texture(inf_tex, "infected.png");
  texture(inf_small_tex, "infected_small.png");
  // The call reports whether the effect exists and fills in inv_outline_effect, which starts as
  // None. The flag is the part published as a property.
  inv_outline_shader = engine::effect_from_name("inverted_outline", inv_outline_effect);
  if (!inv_outline_shader) engine::log_line("controller: the inverted outline effect is missing");
}

// The order matters: translations come before load_round_texts(), which reads them, and the panels
// stand before the connect calls, which look for their nodes.
void Functions::instance_panels() {
  MapEditor* r = game_root();
  if (!r || !r->hud2) return;
  // The texts the controller writes need the built-in translations; the language switch
  // later picks the locale among them.
  engine::Translations& texts = engine::Translations::global();
  // The translations are global to the program, so a controller made after a scene reload finds
  // them loaded and skips the folder.
  if (!texts.has_locale("en")) {
    const std::string folder = engine::Paths::data({"translations"});
    if (folder.empty() || texts.load_folder(folder) <= 0)
      engine::log_line("controller: no translations in " + folder + "; texts show their keys");
  }
  load_hud2_panels(
      {menu::kStartRaceOptions, menu::kModeSettings, menu::kRewardPanel, menu::kPodium});
  make_bracket_panel();
  instance_options_panels();
  load_round_texts();
  connect_mode_settings();
  connect_wizard();
  connect_check_timers();
  connect_clock();
  connect_reward_panel();
  connect_podium();
  // A missing panel has said so already; what a present one lacks is said here.
  std::vector<std::string> missing;
  // A missing panel is listed by its bare name and a missing node as "panel/node", so the slash
  // picks out the nodes.
  for (const std::string& name : check_panels())
    if (name.find('/') != std::string::npos) missing.push_back(name);
  if (!missing.empty()) {
    std::string line = "controller: the panels lack";
    for (const std::string& m : missing) line += " " + m + ";";
    // Each entry was added with a closing semicolon, so " A/B; C/D;" becomes " A/B; C/D". The list
    // is not empty here, so there is always one to drop.
    line.pop_back();
    engine::log_line(line);
  }
}

// Only reports and changes nothing. A missing panel gives a single entry instead of one for each
// node it should hold.
std::vector<std::string> Functions::check_panels() const {
  std::vector<std::string> missing;
  // Goes through control(), so a node of the right name that is not a Control counts as missing
  // too.
  auto need = [&](const char* p, const std::string& path) {
    if (!control(p, path)) missing.push_back(std::string(p) + "/" + path);
  };
  if (!panel(menu::kStartRaceOptions)) {
    missing.push_back(menu::kStartRaceOptions);
  } else {
    for (const char* n : menu::kWizardNodes) need(menu::kStartRaceOptions, n);
  }
  if (!panel(menu::kModeSettings)) {
    missing.push_back(menu::kModeSettings);
  } else {
    for (const char* n : menu::kModeSettingsNodes) need(menu::kModeSettings, n);
    // Each setting needs three nodes: the row, and its control and label directly inside that row.
    for (const menu::SettingRow& row : menu::kSettingRows) {
      std::string base = std::string("Settings/") + row.row;
      need(menu::kModeSettings, base);
      need(menu::kModeSettings, base + "/" + row.control);
      need(menu::kModeSettings, base + "/" + row.label);
    }
  }
  if (!panel(menu::kRewardPanel)) {
    missing.push_back(menu::kRewardPanel);
  } else {
    // Uses get_node(), so reward nodes may be of any type, unlike those tested by need().
    for (const char* n : menu::kRewardNodes)
      if (!panel(menu::kRewardPanel)->get_node(n))
        missing.push_back(std::string(menu::kRewardPanel) + "/" + n);
  }
  MapEditor* r = game_root();
  // Looked up as a plain node and not through panel(), so the podium does not have to be a
  // Control.
  engine::Node* podium = r && r->hud2 ? r->hud2->find_child(menu::kPodium) : nullptr;
  if (!podium) {
    missing.push_back(menu::kPodium);
  } else {
    for (const char* n : menu::kPodiumPlaces)
      if (!podium->find_child(n)) missing.push_back(std::string(menu::kPodium) + "/" + n);
    if (!podium->find_child(menu::kPodiumArea))
      missing.push_back(std::string(menu::kPodium) + "/" + menu::kPodiumArea);
  }
  // The tournament bracket: its columns with their boxes, and its two buttons.
  if (engine::Control* bracket = panel(menu::kTournamentBracket)) {
    for (size_t c = 0; c < std::size(menu::kBracketColumns); ++c) {
      const std::string col = std::string(menu::kBracketPath) + "/" + menu::kBracketColumns[c];
      engine::Node* n = bracket->get_node(col);
      // kBracketBoxes runs parallel to kBracketColumns. The count must match exactly: a column
      // with too many boxes is reported just like one with too few or one that is absent.
      if (!n || n->child_count() != static_cast<size_t>(menu::kBracketBoxes[c]))
        missing.push_back(std::string(menu::kTournamentBracket) + "/" + col);
    }
    for (const char* b : {menu::kBracketRandomize, menu::kBracketContinue})
      if (!bracket->get_node(b)) missing.push_back(std::string(menu::kTournamentBracket) + "/" + b);
  }
  return missing;
}

void Functions::start_up() {
  // The flag makes this a one-time step even if on_ready() queues it again; a second run would
  // reshuffle the songs and start the music over.
  if (started_) return;
  started_ = true;
  // Stores handles to nodes of the menu map, which is why it waits for the deferred call and does
  // not run in on_ready().
  find_step_nodes();
  connect_marbles_page();
  // May be null: the fonts and the objects layer are then skipped, while the internet check and
  // the music still run.
  MapEditor* r = game_root();
  // The panels' texts draw with the interface faces the root has loaded by now.
  if (r && !r->fonts.empty())
    for (const char* name : {menu::kStartRaceOptions, menu::kModeSettings, menu::kRewardPanel})
      if (engine::Control* p = panel(name); p && !p->own_font())
        p->set_font(std::make_shared<engine::Font>(engine::Font::from_faces(r->fonts, 56)));
  check_internet();
  if (r)
    if (auto* layer = dynamic_cast<engine::Drawable*>(r->objects)) layer->set_visible(false);
  // Seed, shuffle, play, in that order: the shuffle draws from the seeded generator, and the first
  // song comes from the shuffled list.
  rng.randomize();
  // Shuffles the list in place, so the published songs property shows the playing order too.
  rng.shuffle(songs.array_ref());
  // A fade-in of 0 replaces the default of 1 for the opening song; the fade-out keeps its default.
  play_next_song(0);
}

}  // namespace game
