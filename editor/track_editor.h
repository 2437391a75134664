#pragma once
// The track editor scene's root `MapEditor` (scene `TrackEditor`): builds the scene's nodes,
// puts the saved interface under the editor camera, holds the state the editor's tools share,
// runs the start-up steps, dispatches the current tool on each physics tick, pans and zooms the
// editor camera by pointer drag, and keeps the selection and its highlight.
#include <string>
#include <vector>

#include "engine/core/timer.h"
#include "engine/render/texture.h"
#include "runtime/scene_root.h"
#include "runtime/update_interpreter.h"

namespace engine {
class Camera;
class ItemList;
class Control;
}  // namespace engine

namespace game {

class TrackEditor : public SceneRoot {
  ENGINE_CLASS(TrackEditor, SceneRoot)
 public:
  TrackEditor();
  static void bind(engine::ClassInfo& c);

  // The playfield widened by 4500 on each side and 3000 above and below.
  static constexpr double kCamLeft = -4500, kCamRight = 5580, kCamTop = -3000, kCamBottom = 4920;
  static constexpr int kMaxTracks = 1000;
  static constexpr const char* kClearColour = "70d1fe";
  static constexpr int kSettingsTitleSize = 45;
  static constexpr int kInterfaceTextSize = 48;

  // ---- tools and camera ----
  std::string prev_mode = "cam";
  engine::Value prev_sett_mode;  // none
  bool is_scrolling = false;
  double zoom_min = 0.25, zoom_max = 5.25, zoom_speed = 0.0035;
  bool grid = false;
  // ---- selection and tap candidates ----
  engine::Value last_sel_objs = engine::Array{};
  engine::Value clicked_obj;  // none
  bool all_objs = false;
  // ---- palette pick and rotation ----
  bool obj_sel = false;
  engine::Value sel_obj;  // none
  int64_t idx_il = 0;
  bool is_midpt = false;
  engine::Value old_dg, new_dg;  // none between drags
  // ---- test play ----
  engine::Vec2 prev_cam_pos;
  engine::Vec2 prev_cam_zoom{1, 1};
  int64_t camfol_idx = 0;
  // ---- map settings ----
  int64_t edit_layer = 1;
  int64_t num_il_btns = 3;
  engine::Value label_fonts = engine::Array{engine::Value("Montserrat-ExtraBold")};
  engine::Value audio_sfx =
      engine::Array{engine::Value("321.wav"), engine::Value("go.wav"), engine::Value("pop.wav")};
  // ---- animation editor ----
  bool anim_preview = true;
  bool add_to_path = false;
  engine::Vec2 ini_scale{1, 1}, fin_scale{1, 1};
  // ---- pick modes ----
  std::string add_obj_update, set_pos_update, set_spawn_pos, set_cam_limit;
  bool set_label_pos = false, set_marbles_start = false, add_category_obj = false;
  int64_t id_setpos = 1;
  int64_t event_idx = 0;
  engine::Value counters_backup = engine::Array{}, timers_backup = engine::Array{},
                categories_backup = engine::Array{};
  // ---- settings panel ----
  bool is_obj = false, is_axle = false, is_tp = false, is_laser = false, is_label = false,
       is_trail = false;
  // ---- track slots ----
  std::string map_folder_id = "-1";
  std::string map_path;
  std::string map_name;
  bool is_empty_slot = false;
  int64_t slot_price = 0;
  std::string map_confirm_action;
  int64_t autosave_idx = -1;
  bool taking_ss_ = false;

  // Nodes of the scene beyond the skeleton.
  engine::Node* draw = nullptr;            // overlay `Draw`
  engine::Node* grid_node = nullptr;       // `Grid`
  engine::Node* scale_handlers = nullptr;  // gizmo `Scale`
  engine::Timer* timer_sel = nullptr;      // `Timer_Sel`
  engine::Node* asp_sfx1 = nullptr;        // `ASP_SFX1`
  engine::Node* game_services = nullptr;   // `GameServices`
  engine::Node* http_request = nullptr;    // the connectivity probe's client
  engine::Node* interface = nullptr;       // the interface layer under the camera
  engine::Node* obj_settings = nullptr;    // the object settings panel `Settings`

  // Templates of the data folder, loaded once at start (null: missing, its feature idles).
  struct Templates {
    engine::Node* marble_inst = nullptr;
    engine::Node* counter_inst = nullptr;
    engine::Node* timer_inst = nullptr;
    engine::Node* magnetic_field = nullptr;
    engine::Node* label_inst = nullptr;
    engine::Node* trail_inst = nullptr;
    engine::Node* axle_inst = nullptr;
    engine::Node* tp_inst = nullptr;
    engine::Node* tptarget_inst = nullptr;
    engine::Node* path2d = nullptr;
    engine::Node* path_point = nullptr;
    engine::Node* anim_tween = nullptr;
    engine::Node* sel_corners = nullptr;
  } templates;
  ~TrackEditor() override;

  UpdateInterpreter interpreter;

  engine::Camera* camera() const;
  // A node of the interface by its contract path (null when missing).
  engine::Node* ui(const std::string& path) const;
  bool panel_visible(const std::string& path) const;

  // ---- start-up ----
  void on_ready() override;
  void load_interface();  // the saved interface under the camera (missing nodes: one line)
  void load_templates();
  void style_item_lists();
  void make_user_folders();
  void add_wall_decorations();

  // ---- per tick and per input ----
  void on_physics_process(double dt) override;
  void on_input(const engine::InputEvent& e) override;
  // The zoom after a drag of (dx, dy) screen pixels from zoom `z` with the given bounds.
  static double zoom_step(double z, double dx, double dy, double k, double lo, double hi);
  // Whether a drag moves the camera in the current state (zooming aside).
  bool drag_pans() const;
  void resize_selection_corners();

  // ---- interface ----
  void set_itemlist_settings(engine::ItemList* list, int max_columns = 6,
                             engine::Vec2 icon = {153, 153});
  void scrolling() { is_scrolling = true; }
  void stop_scrolling() { is_scrolling = false; }
  static engine::Value map_array(int w, int h);
  engine::Texture user_load_icon(const std::string& path) const;
  void set_editor_btn_pressed(const std::string& mode, const std::string& button,
                              engine::Color tint = {1, 0.84, 0, 1});
  void _on_TB_Cam_button_up() { set_editor_btn_pressed("cam", "TB_Cam"); }
  void _on_TB_Select_button_up() { set_editor_btn_pressed("select", "TB_Select"); }
  void _on_TB_Move_button_up() { set_editor_btn_pressed("move", "TB_Move"); }
  void _on_TB_Rotate_button_up() { set_editor_btn_pressed("rotate", "TB_Rotate"); }
  void _on_TB_Resize_button_up() { set_editor_btn_pressed("resize", "TB_Resize"); }
  void _on_TB_Zoom_button_up() { set_editor_btn_pressed("zoom", "TB_Zoom"); }
  void _on_TB_All_button_up();
  // Home: the question; its Accept returns to the game through the splash.
  void _on_TB_Home_button_up();
  void _on_BackMainMenu_Accept();
  void _on_BackMainMenu_Cancel();

  // ---- the tools (their bodies come with the editing tools) ----
  void mode_select();
  void mode_move();
  void mode_rotate();
  void mode_resize();
  void mode_move_new_obj();
  void update_handlers(engine::Node* target);
  void hide_handlers();
  void fill_itemlists(const std::string& category);
  void check_internet();
  void load_map(const std::string& folder, const std::string& mode);
  void autosave(bool save_undo);
  void spawn_test_marble(engine::Vec2 at);
  void load_anim_settings(engine::Node* winner);

  // ---- palette and placing, copy and delete, custom objects (editor/tools/palette*, ...) ----
  // The palette's buttons and lists are connected once, on the first fill at start-up; the
  // Lasers list takes one entry per numbered folder 0, 1, ... and the Custom list one per
  // saved custom object, ascending.
  void connect_palette();
  void fill_lasers_list();
  void fill_custom_list();
  void obj_buttons_changed(const std::string& category);
  void _on_TB_Shapes_button_up() { obj_buttons_changed("Shapes"); }
  void _on_TB_Spinners_button_up() { obj_buttons_changed("Spinners"); }
  void _on_TB_Teleports_button_up() { obj_buttons_changed("Teleports"); }
  void _on_TB_Gravity_button_up() { obj_buttons_changed("Gravity"); }
  void _on_TB_Velocity_button_up() { obj_buttons_changed("Velocity"); }
  void _on_Size_button_up() { obj_buttons_changed("Size"); }
  void _on_Lasers_button_up() { obj_buttons_changed("Lasers"); }
  void _on_TB_Custom_button_up() { obj_buttons_changed("Custom"); }
  // The next or previous enabled category, the window of shown buttons following it.
  void _on_TB_ILRight_button_up() { step_category(1); }
  void _on_TB_ILLeft_button_up() { step_category(-1); }
  void step_category(int dir);
  void _on_IL_Shapes_item_selected(int index) { pick_entry("Shapes", "shapes", index); }
  void _on_IL_Spinners_item_selected(int index) { pick_entry("Spinners", "spinners", index); }
  void _on_IL_Teleports_item_selected(int index) { pick_entry("Teleports", "teleports", index); }
  void _on_IL_Gravity_item_selected(int index) { pick_entry("Gravity", "gravity", index); }
  void _on_IL_Velocity_item_selected(int index) { pick_entry("Velocity", "velocity", index); }
  void _on_IL_Size_item_selected(int index) { pick_entry("Size", "size", index); }
  void _on_Lasers_item_selected(int index) { pick_entry("Lasers", "lasers", index); }
  void _on_IL_Custom_item_selected(int index) { pick_entry("Custom", "custom", index); }
  void pick_entry(const std::string& list, const std::string& category, int index);
  // Loads the entry's folder under `Selected` at the pointer; false (one log line, nothing
  // changed) when the folder is missing or holds no object.
  bool spawn_from_itemlist(const std::string& entry, const std::string& category);
  // The folder a palette entry places.
  static std::string palette_folder(const std::string& entry, const std::string& category);
  // The drop band: `Selected` at y from -630 to 2550 keeps what it dropped.
  static bool in_drop_band(double y) { return y >= -630 && y <= 2550; }
  void drop_new_objs();
  void undo_drop();  // the undo button's step

  void _on_TB_Copy_button_up();
  void _on_TB_Delete_button_up();
  // The objects a copy must bring along, as scene file names in order.
  std::vector<std::string> copy_files(const std::vector<engine::Node*>& sel) const;

  void _on_TB_SaveCustom_button_up();
  // The next custom object's folder number: one more than the highest, 0 for none.
  static int64_t next_custom_folder();
  bool capturing_custom = false;
  engine::Vec2 custom_cam_pos, custom_cam_zoom{1, 1};  // the camera before the capture

  // ---- selection, move, rotate, flip, path handles (editor/tools/selection*, ...) ----
  // Tap reports: the select tool gathers candidates until the release; the other tools pick
  // their winner once every body under the press has reported (see resolve_tap).
  void report_tap(engine::Node* obj, const engine::InputEvent& e) override;
  void resolve_tap();
  // The pointer in world coordinates (through the editor camera).
  engine::Vec2 pointer_world() const;
  bool is_selected(engine::Node* n) const;
  void remove_from_selection(engine::Node* n);  // the list only, the highlight stays
  // Sets `var` on each selected object (or on its child `child`) that has it.
  void set_objs_var_value(const std::string& var, const engine::Value& value,
                          const std::string& child = "");
  // The drag of one object (its pointer handler while dragged).
  void drag_input(engine::Node* obj, const engine::InputEvent& e) override;
  void start_drag(engine::Node* obj);
  void end_drag(engine::Node* obj);  // as its release does: the root's `action_exit` follows
  bool drags_on_ = false;            // some object may still be dragging
  void calculate_rotation(engine::Node* node);
  void _on_TB_Flip_button_up();
  void reconnect_pinjoints(bool on_test = false) override;
  // Puts the carrier's objects back under `Objects` by `layer_idx` and re-sorts them.
  void return_from_carrier();
  // Path handles: a point writes its place into its curve; a handle mirrors its twin and
  // writes the point's in and out vectors.
  void update_path(engine::Node* point);
  void update_tangents(engine::Node* handle);
  std::vector<engine::ObjectId> tap_contenders_;  // other tools: reporters that may win
  bool tap_resolve_queued_ = false;
  struct AxleDrag {
    engine::ObjectId id;
    engine::Vec2 prev;
    bool clicked = false;
  };
  std::vector<AxleDrag> axle_drags_;  // axles carry no drag members of their own

  // ---- grid, overlay, scale gizmo (editor/tools/grid*, overlay*, scale_gizmo*) ----
  void _on_TB_Grid_button_up();
  // Grid snapping at the root's `cell_size` (the rules are in editor/tools/grid.h): the
  // nearest multiple, halfway going up; and the multiple at or below, per axis.
  double snap_to_grid(double v) const;
  engine::Vec2 snap_to_grid(engine::Vec2 v) const;
  engine::Vec2 align_to_grid(engine::Vec2 p) const;
  // The pointer's world position for a position in the view (through the current camera).
  engine::Vec2 view_to_world(engine::Vec2 view_pos) const;

  // ---- the scene root contract ----
  bool taking_ss() const override { return taking_ss_; }
  bool shows_selection() const override { return true; }
  bool editor_open() const override;
  void check_update_on_event(Event event, engine::Node* owner, engine::Node* body) override {
    if (playing()) interpreter.check_update_on_event(event, owner, body);
  }
  engine::Node* make_sel_corners() override;
  void play_sfx(const std::string& path) override;
  bool user_file_exists(const std::string& relative) const override;

 private:
  void translate_texts(engine::Node* n);
  std::vector<engine::FontFaceRef> ui_faces_;  // the interface's, not offered to the track
};

}  // namespace game
