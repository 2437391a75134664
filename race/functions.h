#pragma once
// The game controller `Functions`: every member of the race and menu state, shared by both
// halves of the controller. The operations are implemented in one file per area under race/
// and menus/; each area file registers the run-function targets it implements.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/io/config_file.h"
#include "engine/render/canvas.h"
#include "menus/item_pages.h"
#include "runtime/controller.h"

namespace engine {
class Control;
class Label;
class OptionList;
class Texture;
class Slider;
class BaseButton;
class Timer;
class Drawable;
}  // namespace engine

namespace game {

class MapEditor;
class Options;
class Credits;
class PlacedObject;
class ObjLabel;
class TournamentBracket;
class ShopButtons;

// The time-left label of the timed modes: "MM:SS.hh". The hundredths are the fraction
// printed with two decimals without its "0."; a fraction that rounds up to a whole second
// shows 00 and never carries into the seconds.
std::string time_left_text(double seconds);
// A number as a label shows it: whole values without a decimal part ("10", "1.5").
std::string plain_number(double v);
// A translated word in lower case with every word's first letter capitalised (Latin, Greek and
// Cyrillic letters; menus/language.cpp).
std::string title_case(const std::string& text);
// The fewest marbles of an elimination race: per team in a team race (never dividing by
// fewer than two teams, at least 2), else for the whole roster.
int64_t elimination_minimum(int64_t elim_per_round, bool teams, int64_t num_teams);

// Results (race/results.cpp). "1st", "2nd", "3rd", "4th", "11th", "21st", "111st".
std::string get_result_suffix(int64_t n);
// Short number text: plain below `threshold`, else hundreds over 1000 with K, M, B, T
// ("12.3K", "1000K" where the loop stops at exactly 1000).
std::string simplify_num(int64_t num, int64_t threshold = 10000);
bool sort_pts_results(const engine::Value& a, const engine::Value& b);   // highest total first
bool sort_time_results(const engine::Value& a, const engine::Value& b);  // earliest, untimed last
// A record's time as the table shows it: "MM:SS.hh", a text time unchanged.
std::string result_time_text(const engine::Value& t);
// The rows of the results table from the race records: legs joined by mode, one row per id.
engine::Array results_order(const engine::Value& race_results, int64_t race_mode, bool dontbefirst,
                            bool dontexplode);
// How many trail samples a second a race of `marbles` takes (seconds between two).
double trail_lapse_for(size_t marbles);
// Whether an outline on a marble of this tint is drawn white (a dark marble).
bool dark_marble(engine::Color tint);
// Coins of a single race: the roster size (2 to 50) less the place (1 to 50) plus one, plus
// the legs and rounds; short races are capped (10 under 15 s, 20 under 30 s, 30 under a
// minute), longer ones earn 5 a whole minute. Classic with "don't be first" halves it; first
// place adds 5; never above 500. A result of 0 (no place) gets no first-place bonus.
int64_t single_race_reward(int64_t result, int64_t marble_count, int64_t track_count,
                           int64_t round_count, int64_t duration_ms, bool halved);
// Coins of a tournament: (legs + rounds + stage reached) times the bracket size, with the
// same first-place bonus and cap.
int64_t tournament_reward(int64_t result, int64_t track_count, int64_t round_count,
                          int64_t reached_stage, int64_t bracket);

// ---- round-based modes (race/rounds.cpp) -------------------------------------------------
// Rounds of an elimination race: the roster over the eliminations per round, rounded up, at
// most the roster less one (never below 1).
int64_t elim_final_round(int64_t roster, int64_t per_round);
// The qualifying spots of round `round`: the roster less `round` times the eliminations, at
// least 2, in the first round and every round before the final; in a later final the marbles
// still in the race (`remaining`) less one. The loader, the restart, the spots counter and the
// finish handler all read it.
int64_t elim_round_spots(int64_t roster, int64_t per_round, int64_t round, int64_t final_round,
                         int64_t remaining);
// The release time of beat the boss after a round without a kill: 5 s less while that leaves
// at least 5, else 1 s less while that leaves at least 1 (60, 55, ..., 5, 4, ..., 1, 1).
double release_time_after_round(double seconds);
// The marble id of a roster entry (its marble's saved id, else the node's name).
std::string entry_marble_id(const engine::Value& entry);
// Points of a place (1-based): `per_round` for the first, one less each, never below 0.
int64_t place_points(int64_t place, int64_t per_round);
// The round factor of points mode in round `round`: the multiplier, compounded once for every
// round after the second when it is above 1.
double points_round_factor(double multiplier, int64_t round);
// A whole number of points: halves away from zero.
int64_t round_points(double v);

class Functions : public ControllerSurface {
  ENGINE_CLASS(Functions, ControllerSurface)
 public:
  Functions();
  static void bind(engine::ClassInfo& c);

  // ---- constants --------------------------------------------------------------------------
  static constexpr int64_t current_version = 57;  // written to settings.cfg, given to editors
  static constexpr int64_t min_version = 13;      // oldest settings.cfg still read
  static constexpr const char* version_name = "3.2.8";
  static constexpr int64_t max_marbles = 100;  // most marbles in a race list
  static constexpr int64_t max_tracks = 10;    // most legs, most repetitions of one track

  // ---- resources (empty when the file is missing; each missing one logged once) ----------
  engine::ConfigFile locked_item_inst;  // price tag scene
  engine::ConfigFile boss_marble_inst;  // the boss marble's saved scene
  engine::ConfigFile l_repeat_inst;     // repeat label scene
  bool inv_outline_shader = false;      // the inverted-outline effect is available
  engine::Effect inv_outline_effect = engine::Effect::None;

  // ---- race state -------------------------------------------------------------------------
  int64_t race_mode = 1;    // 1 classic, 2 elimination, 3 points, 4 beat the clock, 5 beat the boss
  int64_t current_leg = 0;  // round being raced, from 1; 0 in the menus
  int64_t final_round = 1;
  engine::Value selected_marble;     // the player's marble entry, null until confirmed
  engine::Value selected_marble_id;  // restored from the race autosave
  engine::Value race_results = engine::Array{};
  int64_t race_start_time = 0;  // tick time of the first round's start
  int64_t start_time = 0;       // tick time of the current round's start
  int64_t race_duration = 0;    // ms from the first round's start to the results
  bool race_ended = false;
  bool race_loading = false;
  bool continue_last_race = false;
  bool in_menu = true;
  int64_t player_result = 0;
  engine::Value podium_marbles_ids = engine::Array{};
  int64_t current_round_backup = 0;
  engine::Value teams_backup = engine::Array{};
  engine::Value del_marbles_ids_bu = engine::Array{};
  bool auto_added_tracks = false;
  double time_scale = 1.0;
  engine::ObjectId first_marble, last_marble;  // leader and last racing marble

  // ---- points mode ------------------------------------------------------------------------
  engine::Value scoreboard = engine::Array{}, scoreboard_teams = engine::Array{};
  engine::Value scoreboard_backup = engine::Array{}, scoreboard_teams_backup = engine::Array{};
  engine::Value pts_elim_marbles = engine::Array{}, pts_elim_marbles_bu = engine::Array{};

  // ---- timed modes (seconds) --------------------------------------------------------------
  double time_left = 60, rel_time_left = 60;
  double t_left_backup = 60, rel_t_left_backup = 60;
  int64_t started_timer_time = 0;
  engine::Value first_result_btb = engine::Array{}, first_result_btc = engine::Array{};
  std::string first_marble_id_btt;
  engine::Value btc_round_elim_m = engine::Array{};

  // ---- mode settings (kept in settings.cfg) -----------------------------------------------
  int64_t rounds = 10;
  int64_t elim_per_round = 1;
  bool random_tracks = false;
  int64_t num_rand_tracks = 5;
  bool repeat_course = false;
  bool pts_elim = false;
  int64_t pts_per_round = 10;
  double pts_multiplier = 1.0;
  bool dontbefirst = false;
  bool dontexplode = false;
  int64_t min_marbles = 2;  // fewest marbles the roster or a team must hold

  // ---- tournament and teams ---------------------------------------------------------------
  bool tournament = false;
  int64_t tour_bracket = 4;
  engine::Value tour_matches = engine::Array{}, tour_3rd_place = engine::Array{};
  int64_t tour_current_stage = 1, tour_current_match = 1;
  engine::Value tour_podium_ids = engine::Array{};
  int64_t tour_player_reached_stage = 1;
  int64_t num_teams = 2;
  int64_t max_marbles_team = 25;
  engine::Value teams = engine::Array{};  // team entries
  bool filling_teams_from_data = false;

  // ---- lists of the menus -----------------------------------------------------------------
  engine::Value marbles_to_add = engine::Array{}, tracks_to_add = engine::Array{};
  int64_t m_colors_to_add = 0, m_countries_to_add = 0, m_emojis_to_add = 0, m_custom_to_add = 0;
  int64_t t_standard_to_add = 0, t_custom_to_add = 0;
  engine::Value sel_tracks_ids = engine::Array{}, added_tracks = engine::Array{};
  engine::Value locked_tracks = engine::Array{}, unlocked_tracks = engine::Array{};
  engine::Value hidden_tracks = engine::Array{}, custom_tracks = engine::Array{};
  engine::Value hidden_custom_tracks = engine::Array{}, hidden_custom_marbles = engine::Array{};
  engine::Value locked_trails = engine::Array{}, unlocked_trails = engine::Array{};
  engine::Value locked_bg_themes = engine::Array{}, unlocked_bg_themes = engine::Array{};

  // ---- selections and cosmetics -----------------------------------------------------------
  engine::Value sel_marble_btn, last_sel_marble_btn, shop_sel_item, sel_outline_sprite;
  engine::Value sel_bg_color, sel_bg_theme, sel_bg_objs_color;  // null until restored
  engine::Color hud_color{1, 1, 1, 1};
  bool purchase = false;

  // ---- options, camera and player data ----------------------------------------------------
  int64_t coins = 100;
  int64_t current_menu = 1;  // menu state
  double cam_zoom = 1;
  bool show_race_btns = true;
  int64_t music_volume = 50, sfx_volume = 100;
  engine::Value songs =
      engine::Array{"casual_arcade_track1", "casual_arcade_track2", "casual_arcade_track3"};
  int64_t song_idx = 0;
  engine::ObjectId current_audiosp;
  bool daily_reward_given = false;
  int64_t daily_reward_time = 0;  // seconds
  int64_t http_req_count = 0, http_req_success = 0;

  // ---- interface texts (the language switch replaces them) --------------------------------
  std::string round_tr = "ROUND", next_round_tr = "NEXT ROUND", final_round_tr = "FINAL ROUND";
  std::string continue_tr = "CONTINUE", race_results_tr = "Race Results";
  std::string scoreboard_tr = "Scoreboard", time_tr = "Time", eliminated_tr = "Eliminated:";
  std::string points_tr = "Points", page_tr = "Page", of_tr = "of";

  // ---- layout and per-step state ----------------------------------------------------------
  engine::Vec2 first_added_m_pos{150, 600}, first_hdn_m_pos{150, 650};
  engine::Vec2 first_locked_m_pos{150, 800}, first_track_pos{104, 600};
  engine::Vec2 pixel_dif;  // screen size minus the design size
  double mchrome_val = 1;
  bool dis_mouse_fil = false;
  std::map<std::string, double> rainbow_hues;  // hue of each rainbow button

  // Words of the mode settings labels (the language switch replaces them).
  struct SettingWords {
    std::string rounds = "Rounds", elim_per_round = "Eliminations per round";
    std::string num_tracks = "Number of tracks", pts_per_round = "Points per round";
    std::string pts_multiplier = "Points multiplier", time = "Time", release_time = "Release time";
  } words;

  engine::Random rng;  // seeded at start-up; draws of the menus (random fill, songs)

  bool is_game_controller() const override { return true; }

  // ---- nodes ------------------------------------------------------------------------------
  MapEditor* game_root() const;
  engine::Node* hud_object(const std::string& id) const;  // a child of `HUD`
  // The label of a sliding panel's rider (the panel `id` stands for), or null.
  ObjLabel* rider_label(const char* id) const;
  // Shows `text` on a placed object's label as its plain text (no value part).
  static void set_label(ObjLabel* l, const std::string& text);
  size_t slot_size(int slot) const;                // items of a category slot, 0 when there is none
  engine::Control* panel(const char* name) const;  // a panel under `HUD2`
  engine::Control* control(const char* panel, const std::string& path) const;
  engine::Timer* timer(const char* name) const;
  // A tracked counter's value (the menu map's counters) and setter; no-ops when missing.
  void set_counter(const char* id, int64_t value);

  // ---- start-up (functions.cpp) -----------------------------------------------------------
  // The saved panels under `HUD2` by name, each once, hidden; a missing one logs a line.
  void load_hud2_panels(std::initializer_list<const char*> names);
  void on_enter_tree() override;
  void on_ready() override;
  void start_up();  // after the root's start-up
  void load_resources();
  void instance_panels();
  // Names the controller needs under `HUD2` that the panels lack; empty when all are there.
  std::vector<std::string> check_panels() const;

  // ---- layout (race/layout.cpp) -----------------------------------------------------------
  void update_gui_pos();
  void add_richtextlabels();
  void prepare_for_tp(engine::Node* obj, engine::Vec2 new_pos);
  void disable_mouse_filter(bool enable = false);
  void modulate_rainbow(const std::string& node_id);
  // Sliding panels: their path run forward (in) or backward (out) from its start.
  void slide_in(const std::string& id);
  void slide_out(const std::string& id);
  bool panel_below_and_still(const std::string& id) const;  // below the screen, not moving
  bool panel_shown_or_moving(const std::string& id) const;  // on screen or moving

  // ---- per step (race/per_step.cpp) -------------------------------------------------------
  void on_physics_process(double dt) override;
  void update_time_label();
  // Nodes the per-step work touches, found once after the menu map is in play (handles, so
  // a node freed later reads as gone).
  struct StepNodes {
    bool found = false;
    engine::ObjectId rainbow[3], chrome, anchor, clock, time_label;
  } step_nodes;
  void find_step_nodes();
  double* rainbow_hue_refs[3] = {nullptr, nullptr, nullptr};  // into `rainbow_hues`
  void modulate_rainbow_node(engine::Node* button, double& hue);

  // ---- modes and mode settings (race/modes.cpp) -------------------------------------------
  void mode_clicked(int64_t mode);
  void mode_classic_clicked() { mode_clicked(1); }
  void mode_elim_clicked() { mode_clicked(2); }
  void mode_points_clicked() { mode_clicked(3); }
  void mode_beat_clock_clicked() { mode_clicked(4); }
  void mode_beat_boss_clicked() { mode_clicked(5); }
  void track_editor_clicked();
  void _on_HS_Rounds_value_changed(double v);
  void _on_HS_ElimPerRound_value_changed(double v);
  void _on_HS_NumTracks_value_changed(double v);
  void _on_HS_PointsPerRound_value_changed(double v);
  void _on_HS_PointsMultiplier_value_changed(double v);
  void _on_HS_Time_value_changed(double v);
  void _on_HS_ReleaseTime_value_changed(double v);
  void _on_TB_RandomTracks_button_up();
  void _on_TB_RepeatCourse_button_up();
  void _on_TB_PointsElim_button_up();
  void _on_TB_DontBeFirst_button_up();
  void _on_TB_Infection_button_up();
  void _on_TB_DontExplode_button_up();
  void hide_mode_settings();
  bool save_mode_settings();
  void _on_TB_FinModeSett_button_up();
  void random_fill(int64_t missing);
  // Distinct owned marble buttons not in the race list, `missing` of them or all there are.
  std::vector<engine::Node*> draw_hidden_marbles(int64_t missing);
  void connect_mode_settings();

  // ---- start-race wizard (race/wizard.cpp) ------------------------------------------------
  void open_wizard();
  void show_wizard_opening();
  std::string last_race_summary(const engine::ConfigFile* autosave) const;
  int64_t owned_marble_count() const;
  void _on_B_ContinueRace_pressed();
  void _on_B_NewRace_pressed();
  void _on_B_SingleRace_pressed();
  void _on_B_Tournament_pressed();
  void _on_B_Individual_pressed();
  void _on_B_Teams_pressed();
  void _on_HS_NumTeams_value_changed(double v);
  void _on_B_NumTeamsContinue_pressed();
  void bracket_chosen(int64_t bracket);
  void _on_B_Back_pressed();
  void _on_B_Menu_pressed();
  void open_tournament_page();
  void option_selected(bool continuing);
  void connect_wizard();

  // ---- navigation (menus/navigation.cpp) --------------------------------------------------
  void start_race_btn_clicked();
  void _on_ZoomSlider_value_changed(double v);
  double time_in_ff = 0;            // seconds of the race run at fast speed
  uint64_t back_tap_frame = 0;      // the frame of the last back step (one a frame)
  engine::ObjectId back_button_id;  // found once: the step looks at it every frame
  void connect_navigation();        // at start-up: the zoom slider, its timer, the toggles' icons
  void back_button_clicked(engine::Node* button = nullptr);
  // A panel of the four menus is sliding, a purchase runs or a saved race is being continued.
  bool back_guarded() const;
  void back_step(engine::Node* button, engine::Node* free_coins, engine::Control* get_coins,
                 engine::Control* reward_panel);
  void sync_back_button();  // every step: shown in the menus past the home menu
  // Back to the menus after a race: with `show_title` the scene reloads, else the reset in
  // place; `tour_match` keeps the tournament (a return between two matches).
  void return_to_menu(bool show_title = true, bool tour_match = false);
  void reload_game_scene();
  void drag_button_clicked();
  void toggle_labels_visibility();
  void toggle_race_btns_visibility();
  void show_zoom_slider();
  void _on_Timer_HideZoom_timeout();
  void save_cam_settings();
  void hide_shop_menu();
  void hide_add_marbles_menu();
  void hide_add_tracks_menu();

  // ---- paged item screens (menus/item_pages.cpp) ------------------------------------------
  ItemPageState item_pages[kPagedScreenCount];
  ItemPageState& item_page(PagedScreen s) { return item_pages[static_cast<int>(s)]; }
  // Shown names of the add screens' subcategories (the language switch replaces them).
  engine::Value add_marbles_subcats = engine::Array{"COLORS", "COUNTRIES", "EMOJIS", "CUSTOM"};
  engine::Value add_tracks_subcats = engine::Array{"STANDARD", "CUSTOM"};
  void set_up_item_pages();  // at start-up: the page nodes, their lists and buttons
  bool item_pages_set_up = false;
  engine::Node* page_node(PagedScreen s) const;  // null when the screen is missing
  // The page buttons' holder, or one of its nodes (`which`: kPageLeft, kPageRight, kPageLabel).
  engine::Node* page_buttons(PagedScreen s, const char* which = nullptr) const;
  int64_t page_list_size(PagedScreen s) const;
  void page_first(PagedScreen s);    // a subcategory choice: page 1 of the list
  void page_right(PagedScreen s);    // the right page button
  void page_left(PagedScreen s);     // the left page button
  void page_refresh(PagedScreen s);  // the current page again after the list changed
  void page_show_items(PagedScreen s, bool& any_shown);
  void page_set_label(PagedScreen s);
  void sort_items_on_pages(const engine::Value& items, engine::Vec2 first, bool invisible = false);
  void sort_tracks_on_pages(const engine::Value& items, engine::Vec2 first, bool invisible = false);
  void sort_all_teams_marbles(engine::Vec2 first);
  void order_all_locked_marbles();
  void update_track_btns_pos(const engine::Value& btns, engine::Vec2 offset = {});
  void update_pagination_text(engine::Node* label, int64_t page, int64_t pages);
  engine::Value add_marbles_list() const;  // the add-marbles screen's chosen list
  engine::Value add_tracks_list() const;
  void hide_all_category_items();    // the add-marbles screen's hide-all
  void hide_all_add_tracks_items();  // the add-tracks screen's hide-all
  void hide_all_tracks();            // the tracks page's hide-all
  void hide_sel_marble_name();
  int64_t subcategory_index(PagedScreen s, int64_t index) const;
  void add_screen_subcategory_selected(PagedScreen s, int64_t index);
  void _on_UnlockedMarbles_OB_Subcategories_item_selected(int64_t index);
  void _on_UnlockedTracks_OB_Subcategories_item_selected(int64_t index);
  void fill_add_screen_subcategories();
  // The holder 634 with the screen on its current subcategory, the done and shop buttons.
  void show_add_screen(PagedScreen s);
  void show_add_marbles_screen();
  void show_add_tracks_screen();
  // What the pages lack of their nodes ("Tracks/PageButtons/L_Page"); empty when all are there.
  std::vector<std::string> check_item_pages() const;

  // ---- race start (race/start.cpp) --------------------------------------------------------
  void start_btn_clicked();
  void resume_start_btn();
  void load_legs();
  void resume_load_tracks();
  void resume_anims_and_start_cd();
  void del_spawned_objs_and_reset_mixer();
  void play_spots_left_anim();
  // Taps on menu-map objects wait while a race loads: the tracks menu is still on screen.
  bool taps_ignored() const override { return race_loading; }
  // The one race clock, in milliseconds of game time: steps the game ran (not paused) x
  // 1000 / 60, so fast forward and pause leave times, clocks and rewards in step. The start
  // stamps, round times and the race duration all read it.
  int64_t race_clock_msec() const;
  void show_loading_label(bool show);
  // The countdown labels follow the countdown timer's time left.
  void update_countdown();
  int countdown_shown = -1;  // index of the label shown, -1 none
  bool countdown_was_running = false;
  double countdown_left = 0;    // seconds left at the last running step
  int64_t countdown_go_at = 0;  // race clock when "GO!" came up

  // ---- legs (race/legs.cpp) ---------------------------------------------------------------
  void load_classic_race();
  void get_random_tracks(int64_t num_tracks, bool check_repeat = false);
  void move_missing_parts_end_line(bool hide_elim_line = false,
                                   const std::string& finish_line_name = "finish line");
  // The leg markers' first place and step.
  engine::Vec2 leg_start() const;
  engine::Vec2 leg_step() const;
  // The race objects of the mixer (null when missing).
  PlacedObject* mixer() const;
  void arm_mixer(bool on);

  // ---- roster (menus/roster.cpp) ----------------------------------------------------------
  // The marbles of a team (0: the team chosen in the dropdown), repetitions counted.
  int64_t get_current_team_num_marbles(int64_t team_id = 0) const;
  void select_marble(engine::Node* obj = nullptr, engine::Node* body = nullptr);
  void reselect_last_marble(engine::Node* button);
  void reselect_players_marble();
  void add_more_marbles();
  void end_add_sel_marbles(bool auto_add_team = false);
  void reorder_hidden_marbles(engine::Array& list);
  // Closes the gaps the picks of `picked` leave in a hidden list (marbles and tracks alike).
  void close_pick_gaps(engine::Array& list, const engine::Value& picked);
  void remove_marble();
  void upd_add_rem_btns_visibility();
  void update_marble_repetitions(int64_t step);
  // Empties the roster; the given buttons (the marble list by default) go back hidden.
  void remove_all_added_marbles(const engine::Array* buttons = nullptr);
  void add_single_race_marbles();
  void show_added_marbles(bool show = true, bool delay = true);
  void finish_marbles_selection(engine::Node* obj = nullptr, engine::Node* body = nullptr);
  // "CONTINUE", or the entries over the limit ("101/100", "9/8" in a bracket of 8).
  std::string roster_continue_text() const;
  void update_continue_text();
  // Confirms and fills waiting on the clock: the done and back buttons ignore taps meanwhile.
  int menu_waits = 0;
  bool menu_wait_pending() const { return menu_waits > 0; }
  // Nodes and lists the roster and the track list share.
  engine::Node* hud2_node(const char* name) const;
  engine::Node* menu_page(const char* name) const;  // a page node anywhere under `HUD`
  engine::Array& marble_list() const;               // slot 11
  engine::Array& roster_list() const;               // slot 10
  engine::Array& legs_list() const;                 // slot 5
  std::string marble_subcategory(const engine::Node* button) const;
  engine::Array* hidden_marble_list(const std::string& subcategory);
  std::vector<engine::Array*> hidden_marble_lists();  // colours, countries, emojis, custom
  bool in_hidden_marble_list(const engine::Node* button);
  static std::string linked_marble_id(const engine::Node* button);
  engine::Node* marble_for_button(
      const engine::Node* button) const;  // the marble a button stands for
  void set_player_marble(const engine::Node* button);
  engine::Node* button_named(const std::string& name) const;
  void add_roster_entry(const engine::Node* button, int64_t times);
  bool take_roster_entry(const engine::Node* button);
  int64_t& pick_count(const std::string& subcategory);
  bool add_pick(engine::Node* button);  // false when the button cannot be picked
  void put_back_hidden(engine::Node* button);
  void add_pick_marker(engine::Node* button);
  void remove_pick_marker(engine::Node* button);
  engine::Node* give_repeat_label(engine::Node* button);
  void remove_repeat_label(engine::Node* button);
  void set_sel_marker(engine::Node* at, bool visible);
  void show_coins_area(bool visible);
  void set_done_button_func(const std::string& func);
  void finish_marbles_confirm();
  void lay_out_marbles(const engine::Array& list, engine::Vec2 first, bool invisible);
  int64_t counter_value(const char* id) const;

  // ---- teams (menus/teams.cpp) ------------------------------------------------------------
  int64_t sel_team_id = 0;  // the team shown, when there is no dropdown
  engine::OptionList* teams_dropdown() const;
  int64_t selected_team_id() const;
  int team_index(int64_t team_id) const;  // -1 when no team has it
  void set_selected_team_buttons(const engine::Array& list);
  void select_team(int index, bool show = true);  // as the dropdown's choice of entry `index`
  void add_team_entry(int64_t team_id, const std::string& name, engine::Array buttons,
                      bool player_suffix);
  int64_t free_team_id(int64_t wanted) const;
  int64_t restore_saved_teams();  // teams restored from `teams_data`
  void rebuild_teams();
  void add_marbles_to_teams(bool random = false);

  // ---- track list (menus/track_list.cpp) --------------------------------------------------
  void update_track_repetitions(engine::Node* button, int64_t step, bool load_selected = false);
  void select_track(engine::Node* button);
  void repeat_tracks();
  void remove_tracks();
  bool remove_mode() const;
  bool repeat_mode() const;
  void unselect_all_tracks();
  void add_more_tracks();
  void end_add_sel_tracks();
  void reorder_hidden_tracks(engine::Array& list);
  // Selection and legs lose entry `index` together; nothing happens past either's end.
  void remove_selection_at(size_t index);
  void show_track_count(engine::Node* button, int64_t count);
  void lay_out_tracks(const engine::Array& list, engine::Vec2 first, bool invisible);
  PlacedObject* make_track_button(const std::string& name, const engine::Texture& icon);
  void load_tracks_pagination(const engine::Value& added_ids, const engine::Value& unlocked_ids,
                              const engine::Value& hidden_ids, const engine::Value& custom_ids);
  void fill_tracks_page_choices();
  static std::vector<int64_t> track_folder_numbers(const std::string& folder);
  bool tracks_page_choices_connected = false;
  void _on_Tracks_OB_Categories_item_selected(int64_t index);
  void _on_Tracks_OB_Subcategories_item_selected(int64_t index);

  // ---- marbles page (menus/marbles_page.cpp) ----------------------------------------------
  // The player's own marbles from `marbles/custom/<n>`: each a marble (slot 1) and a button
  // that fills the place its saved name holds in the marble list (`list_names`) or in the
  // hidden custom list (`hidden_names`), or ends that list; places left empty are dropped.
  void create_custom_marbles(const engine::Value& hidden_names, const engine::Value& list_names);
  // The page's own nodes (`OB_Teams`, `LE_TeamName`, `Buttons/...`); null when missing.
  engine::Node* marbles_page_node(const char* path) const;
  void connect_marbles_page();  // once, after the page stands under the marbles menu
  bool marbles_page_connected = false;
  void _on_OB_Teams_item_selected(int64_t index, bool show = true);
  void _on_OB_Teams_toggled(bool pressed);  // the dropdown's list opened or closed
  void _on_LE_TeamName_text_changed(const std::string& text);
  void show_team_nodes(bool show = true);
  void _on_TB_AddMarbles_button_up();
  void _on_TB_RemoveMarble_button_up();
  void _on_TB_RepeatMarble_button_up();

  // ---- finishes and records (race/finish.cpp) ---------------------------------------------
  void update_fin_marble_label(engine::Node* obj, engine::Node* body, bool eliminated) override;
  int64_t get_marble_team_idx(engine::Node* marble) const;
  void classic_race_ended();
  void unlock_achievement(const std::string& achievement);
  // The waits a round starts are owned by this node; clearing the round frees it, so a wait
  // still pending then never writes into the next round's records.
  engine::ObjectId round_owner();
  void drop_round_waits();

  // ---- results table (race/results.cpp) --------------------------------------------------
  void show_race_results(engine::Node* table, int64_t finished, int64_t marble_count,
                         int64_t marbles_left);
  engine::Node* results_table() const;  // the rich-text child of 660
  bool bracket_showing() const;         // the tournament bracket panel is visible

  // ---- restart (race/restart.cpp) ---------------------------------------------------------
  void restart_race();

  // ---- marble preparation (race/prepare.cpp) ----------------------------------------------
  void disable_marbles_col();
  void set_outline_texture(engine::Node* marble, bool is_btn = false);
  void set_outline_shader(engine::Node* marble);
  void disable_obj_collision(engine::Node* obj = nullptr, engine::Node* body = nullptr);
  void play_marble_fin_snd();
  void show_round_number();

  // ---- camera and speed (race/camera.cpp) ------------------------------------------------
  void change_cam_mode();
  void _on_Timer_CheckFirst_timeout();
  void _on_Timer_CheckLast_timeout();
  void fast_forward();
  // The first node of every item of the racing slot that is still alive.
  std::vector<PlacedObject*> racing_marbles() const;
  bool is_racing(engine::ObjectId marble) const;
  // The follow camera hangs on `on` (the anchor when null) at its origin.
  void hang_follow_camera(engine::Node* on);
  // The picture of a race-screen button (`S_Icon` of its collision node).
  void set_button_icon(const char* button_id, const std::string& texture);
  void connect_check_timers();

  // ---- beat the clock and beat the boss (race/timed_modes.cpp) ----------------------------
  // The round's clock. This, not the time-left label, says whether it ran out: the label
  // only shows it. Idle: not run this round, or stopped with time left (an early end).
  enum class Clock { Idle, Running, RanOut };
  Clock clock_state = Clock::Idle;
  // The first finisher of a plain beat-the-clock round: [colour, name or team name,
  // `started_timer_time`, marble id or team index], the winner's record when it is alone.
  engine::Value first_result_btt = engine::Array{};
  void connect_clock();
  // The race start's part: the time-left panel in, grey and full; in beat the boss and don't
  // explode the clock runs from here.
  void show_round_clock();
  void start_clock(double seconds);  // from now (`started_timer_time` is the round time)
  void stop_clock();                 // with its looping sound; the state goes idle
  void clock_ran_out();              // the timer's timeout
  void end_clock_early();            // no marble races while time is left
  double clock_seconds_left() const;
  // Records of a finish in modes 4 and 5; the work to do 0.25 s later (empty when none).
  struct FinishCall;
  std::function<void()> record_timed_finish(const FinishCall& call);
  void explode_marble(PlacedObject* marble);
  void _on_TweenExplode_tween_completed(engine::Object* obj, const std::string& key);
  void end_beat_the_boss() override;
  void check_end_beat_the_boss_teams() override;
  // A decided race: a terminator's touch kills nobody any more.
  bool kills_stopped() const override { return race_ended; }
  // The elimination list of panel 413 from round elimination entries [name, RRGGBB].
  void write_round_elim_list(const engine::Value& entries);
  // The restart of a round of modes 4 and 5 (its clock, panels and leg lists), and the ids
  // it puts back besides the racing and finished marbles.
  void restart_timed_round();
  void add_timed_restart_ids(engine::Array& ids);
  // Helpers of the two modes.
  void explode_last_marble();                               // an expiry of don't explode
  void grant_round(const std::vector<PlacedObject*>& out);  // one more round; `out` listed
  void slide_out_time_left_later();                         // 0.5 s on, owned by the round
  void unlock_if_player_won(const engine::Value& winner_id, const std::string& achievement);
  // The team end of don't explode (`boss` false) and beat the boss: true when one team is
  // left and the race ended.
  bool one_team_left(int64_t time, const engine::Value& first_result, bool boss);

  // ---- end of a single race (race/reward.cpp, race/podium.cpp) -----------------------------
  static constexpr int64_t max_reward = 500;
  int64_t reward = 0;       // coins of the current payment
  double reward_shown = 0;  // the figure counted up on the panel
  // The reward button closes the panel (after an ad reward) instead of reloading the scene;
  // its text is `menu_tr` or `close_tr` and never decides.
  bool reward_btn_closes = false;
  std::string you_finished_tr = "You finished", menu_tr = "MENU", close_tr = "CLOSE";
  std::string ad_completed_tr = "Ad video completed!";
  void show_reward_panel(engine::Node* obj = nullptr, engine::Node* body = nullptr,
                         bool tour_ended = false);
  void get_reward(int64_t result, int64_t marble_count, int64_t track_count, int64_t round_count,
                  bool tour = false);
  void update_coins(double from = 0);
  void _on_TB_Menu_button_up();
  // Legs of the race for the reward: the track ids of slot 5 (not the closing lines).
  int64_t reward_track_count() const;
  bool results_table_shown() const;
  void connect_reward_panel();
  // Podium (race/podium.cpp).
  void place_podium_marbles();
  // A usable marble of that id from the race layer, else a fresh one; null when neither.
  PlacedObject* podium_marble(const std::string& marble_id);
  void enable_podium_collision(bool disable = false);
  void _on_podium_marble_entered(engine::Node* body);
  void connect_podium();
  std::vector<engine::ObjectId> podium_shown;  // marbles standing on the podium
  void refresh_coins_label();                  // the shop's coin label

  // ---- round-based modes (race/rounds.cpp, race/elimination.cpp, race/points.cpp) -------
  // What the finish handler knows of one call, handed to the records of a mode.
  struct FinishCall {
    PlacedObject* marble = nullptr;
    bool eliminated = false;
    int64_t num_marbles = 0, num_marbles_left = 0, place = 0, time = 0, team_idx = 0;
    std::string name;
    engine::Color colour{1, 1, 1, 1};
    engine::Value id;
  };
  // The texts of the round modes in the active language.
  void load_round_texts();
  // Steps every round loader opens with: false when the race is over (the reward shows);
  // else the backups and the round number.
  bool open_round();
  // The round change of rounds 2 and later (leftovers, clearing, marbles, camera, countdown).
  void round_change();
  // The legs of the round with the mode's closing items, spawned below the mixer.
  void spawn_round_legs(bool finish_line, bool elim_line);
  engine::Array spawn_remaining_marbles();
  // The spots of the current round (see elim_round_spots) and the counter that shows them.
  int64_t round_spots() const;
  void set_spots_counter();
  int64_t roster_size() const;
  // The label of the next-round button (always one of the `_tr` texts).
  void set_next_round_label(const std::string& text);
  std::string next_round_label() const;
  // The leg list of round `round` (1-based), made when missing.
  engine::Array& leg_list(int64_t round);
  // Elimination (race/elimination.cpp).
  void update_elim_label();
  int64_t get_num_teams_left() const;
  // The elimination list of panel 413 from the eliminated marbles: names in code-point
  // order, a name's repeats in the colour of its first.
  void write_elimination_list(const std::vector<PlacedObject*>& out);
  // Records of an elimination finish; true when the handler waits for the last marble.
  bool record_elimination_finish(const FinishCall& c);
  // After that wait: the last racing marble (or its team) with no time.
  void record_last_elimination_marble();
  // Points (race/points.cpp): the records of a finish, the trigger and the scoring.
  void record_points_finish(const FinishCall& c);
  bool points_round_due(int64_t place, int64_t num_marbles_left) const;
  void score_points_round(int64_t num_marbles, int64_t num_marbles_left);
  // The marble ids the round change leaves out of a points round.
  bool points_eliminated(const std::string& marble_id) const;
  // The timed modes' items of every round load, after the round change and before the legs.
  void close_timed_round_load();
  void timed_round_loaded();

  // ---- filled by their own areas ----------------------------------------------------------
  void load_race_autosave();                                     // race/autosave.cpp
  void restore_bracket_textures();                               // race/tournament.cpp
  void check_internet();                                         // menus/rewards.cpp
  void play_next_song(double fade_in = 1, double fade_out = 5);  // menus/music.cpp
  void end_btc_dontexplode_round();                              // race/timed_modes.cpp
  void _on_Timer_BeatTheClock_timeout();                         // race/timed_modes.cpp
  void end_btb_round();                                          // race/timed_modes.cpp
  void show_added_tracks(bool show = true, bool delay = true);   // menus/tracks.cpp
  void show_added_tracks_target() { show_added_tracks(); }
  void load_settings();           // menus/settings_file.cpp
  void save_marbles_settings();   // menus/settings_file.cpp
  void autosave_race_progress();  // race/autosave.cpp
  void load_elimination_round();  // round-based modes
  void load_points_round();
  void load_beat_the_clock_round();
  void load_beat_the_boss_round();
  void update_bracket(const engine::Value& winner, int64_t stage, bool third_place_ended = false);
  void make_bracket_panel();  // race/tournament.cpp
  TournamentBracket* bracket_panel() const;
  bool is_3rd_place_match() const;
  // A copy of the current match's list for the roster (the match itself stays in order).
  engine::Value current_match_copy();

  // ---- settings file (menus/settings_file.cpp) --------------------------------------------
  // Writers of settings.cfg: each loads the file, sets its own keys and saves it whole.
  // With `bought`, its lists are written as they will be once it is owned, and `balance` as
  // the coins; false when the file was not saved.
  bool save_shop_settings(const engine::Node* bought = nullptr, int64_t balance = -1);
  void save_tracks_settings(bool remove_del_tracks = false);
  // Operations of other areas that the restore runs (filled by their areas).
  void unlock_shop_items(const engine::Value& items);  // the shop
  void update_bg_color(engine::Node* item);            // the shop
  void shop_item_selected(engine::Node* item);         // the shop
  void create_custom_marbles();                        // the marbles page

  // ---- race autosave and continuing (race/autosave*.cpp) ---------------------------------
  static void bind_autosave(engine::ClassInfo& c);
  // Sets the controller from a file that passed the autosave's checks (race/autosave.h),
  // all keys at once, then rebuilds the tournament's lists and tints the next-round button.
  void apply_race_autosave(const engine::ConfigFile& file);

  // ---- tournament, the reward's ad and close (race/tournament*.cpp, race/reward.cpp) -------
  static void bind_tournament(engine::ClassInfo& c);
  // The marble id of the player's marble (`selected_marble`), empty when none.
  std::string player_marble_id() const;
  // A marble of the catalogue (slot 1) by its id, or null.
  PlacedObject* marble_by_id(const std::string& marble_id) const;
  // The team index of a roster entry (-1 when no team lists its marble).
  int64_t entry_team(const engine::Value& entry) const;
  // A team's leader, the marble of its first spawn id; its entries in `roster`.
  PlacedObject* team_leader(const engine::Value& team) const;
  engine::Array team_entries(const engine::Value& team, const engine::Array& roster) const;
  // The distinct team indexes of a match's entries in the order met (flat or per team).
  std::vector<int64_t> match_teams(const engine::Value& match) const;
  // The current match (the match for third place while it is next), null when none.
  engine::Value current_match() const;
  // The id that moves on from the match just raced: the race's winner, or, when the podium
  // is empty or names no side of the match, the match's first side (logged).
  engine::Value match_winner_id();
  // The end of a tournament match: the race screen goes and the bracket takes the result.
  void hand_match_to_bracket();
  // After the return between two matches: the track list of the next match.
  void open_next_match();
  // The names of the first two distinct teams of the roster, in roster order.
  engine::Value get_tour_match_team_names() const;
  // The reward panel for the coins of a rewarded video (`reward` set by the caller).
  void get_ad_reward(bool double_reward = false);
  // The reward button's mode: closing the panel after an ad, or the menu (scene reload).
  void set_reward_button_closes(bool closes);

  // ---- shop (menus/shop*.cpp) -------------------------------------------------------------
  static void bind_shop(engine::ClassInfo& c);
  ShopButtons* shop_panel() const;  // `Shop` under 1036; null when missing
  void set_up_shop_panel();         // once, with the other item pages
  bool shop_open() const { return current_menu == 6 || current_menu == 7 || current_menu == 9; }
  void shop_btn_clicked();     // from the home menu
  void shop_sc_btn_clicked();  // the add screens' shortcut
  void show_shop();            // the shop on its chosen subcategory, and the ad check
  void shop_buy_item();        // the price button
  void update_coins_label();   // the shop's and the coins area's labels
  void hide_all_shop_items();
  // A subcategory of the shop's table (category 0 accessories ... 3 tracks) on its first page.
  void show_shop_subcategory(int64_t category, int64_t subcategory);
  void shop_page_step(bool right, bool unselect = true);
  engine::Value shop_list() const;  // the list the shop pages through now (empty: none)
  // The price of an item for sale: false (one log line) when its tag holds none the shop can
  // charge, a whole number of at least 0.
  bool shop_price(const engine::Node* item, int64_t& price) const;
  bool shop_for_sale(const engine::Node* item) const;  // in its for-sale list
  // Keys of settings.cfg whose lists gain `item` once it is bought.
  std::vector<std::string> shop_owned_keys(const engine::Node* item) const;
  // The grid work after a marble or a track was bought (its tag's subcategory).
  void reorder_locked_marbles(engine::Node* button, const std::string& subcategory);
  void reorder_locked_tracks(engine::Node* button, const std::string& subcategory);
  // Items the shop cannot charge for leave their for-sale lists, one log line each.
  void leave_out_unpriced(engine::Array& list);

  // ---- cosmetics and the background (menus/cosmetics*.cpp, menus/parallax*.cpp) -----------
  static void bind_cosmetics(engine::ClassInfo& c);
  // Applies an owned item; with `is_purchase` a just-bought item first joins the owned lists.
  void update_shop_settings(engine::Node* item, bool is_purchase = false);
  void update_bg_theme(engine::Node* item);  // shows, hides and dresses the parallax background
  // Build the trail and theme items once at start-up from the owned ids and the selected id.
  void add_trail_items(const engine::Value& owned, const engine::Value& selected);
  void add_bg_themes_items(const engine::Value& owned, const engine::Value& selected);
  void apply_outline(engine::Node* item);  // every marble button takes the outline item's look
  // The background node under the game root, made on first use and kept drawn first.
  class ParallaxScrolling* parallax();

  // ---- options, music, credits and game services (menus/options*, music*, credits*) --------
  static void bind_options(engine::ClassInfo& c);
  // The options and credits panels under `HUD2` (at the controller's entry, before the
  // restore runs their handlers); null when missing.
  void instance_options_panels();
  Options* options_panel() const;
  Credits* credits_panel() const;
  void show_options_menu();
  void show_credits();
  void show_achievements();
  // Music (menus/music.cpp): the fade of one player between -80 dB and 0 dB (`curve` and
  // `easing` are transition and ease codes); the one running on that player is replaced.
  void music_fade_in_out(engine::Node* player, double duration, int curve, int easing,
                         bool fade_out = false);
  void _on_TweenMusic_tween_completed(engine::Object* obj, const std::string& key);
  bool music_connected = false;

  // ---- rewarded ads, the probe, the daily reward and free coins (menus/rewards*) ------------
  static void bind_rewards(engine::ClassInfo& c);
  // The probe's request node and timer, the scene's ad handler and the panels (once a load).
  void set_up_rewards();
  void _on_InternetProbe_request_completed(int result, int status);
  void _on_Timer_CheckInternet_timeout();
  void load_ads();            // asks for an ad when none is loaded, then the button check
  void check_rewarded_ad();   // `TB_GetCoins` while an ad is loaded and the coins area shows
  void check_daily_reward();  // once a load of the scene
  void give_reward();         // the daily reward: +50, saved with its time
  void _on_TB_GetCoins_button_up();
  // `DailyReward`'s buttons and its bonus; `GetCoins`' watch button and its pay.
  void daily_watch_ad();
  void daily_close();
  void daily_reward_earned(const std::string& currency, int64_t amount);
  void get_coins_watch_ad();
  void get_coins_earned(const std::string& currency, int64_t amount);
  bool daily_bonus_due = false;  // the next reward with the daily panel open pays its bonus
  bool rewards_set_up = false;

  // ---- languages (menus/language*) ----------------------------------------------------------
  static void bind_language(engine::ClassInfo& c);

  // Area registrations of run-function targets and handlers.
  static void bind_layout(engine::ClassInfo& c);
  static void bind_modes(engine::ClassInfo& c);
  static void bind_wizard(engine::ClassInfo& c);
  static void bind_navigation(engine::ClassInfo& c);
  static void bind_roster(engine::ClassInfo& c);
  static void bind_tracks(engine::ClassInfo& c);
  static void bind_settings_file(engine::ClassInfo& c);
  static void bind_start(engine::ClassInfo& c);
  static void bind_finish(engine::ClassInfo& c);
  static void bind_camera(engine::ClassInfo& c);
  static void bind_reward(engine::ClassInfo& c);
  static void bind_rounds(engine::ClassInfo& c);  // race/rounds.cpp

 private:
  bool panels_made_ = false;
  bool started_ = false;
  bool richtext_made_ = false;
};

// Registers a run-function target: the triggering object and the colliding body are
// optional and ignored by targets that do not need them.
void run_target(engine::ClassInfo& c, const char* name, void (Functions::*fn)());

}  // namespace game
