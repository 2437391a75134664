// The track editor's root at work: its nodes, the start-up steps, the tool dispatch, the
// camera's pan and zoom, the interface styling and the tool switch.
#include "editor/track_editor.h"

#include <algorithm>
#include <cmath>

#include "editor/tools/grid.h"
#include "editor/tools/overlay.h"
#include "editor/tools/scale_gizmo.h"
#include "engine/audio/sound_player.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/input/input.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/os/http_get.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_layer.h"
#include "engine/render/sprite.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/item_list.h"
#include "engine/ui/label.h"
#include "engine/ui/option_list.h"
#include "engine/ui/scroll_bar.h"
#include "runtime/app_frame.h"
#include "runtime/editor_contract.h"
#include "runtime/game_root.h"
#include "runtime/game_services.h"
#include "runtime/map_nodes.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/scene_skeleton.h"
#include "runtime/text_format.h"

namespace game {

ENGINE_REGISTER_CLASS(TrackEditor);

namespace ec = game::editor;

namespace {
const engine::Color kWhite{1, 1, 1, 1};

// Walks the whole subtree: a node that is no Body is passed over, but its children are still
// visited, so a body nested at any depth loses its picking too.
void disable_picking(engine::Node* n) {
  if (auto* b = dynamic_cast<engine::Body*>(n)) b->set_input_pickable(false);
  for (engine::Node* k : n->children()) disable_picking(k);
}

// True for a placed object that carries a path id without being the PathObject itself. A nil path
// id, or a node of another type, gives false. The tool switch uses it to pass over such points
// when it looks for something to resize.
bool is_path_point(engine::Node* n) {
  auto* po = dynamic_cast<PlacedObject*>(n);
  return po && !po->path_id.is_nil() && !dynamic_cast<PathObject*>(n);
}
}  // namespace

// Registers members under string names. The strings are separate from the C++ identifiers, so
// renaming a member here leaves the registered name as it was unless the string is changed too.
void TrackEditor::bind(engine::ClassInfo& c) {
  using T = TrackEditor;
  c.prop("prev_mode", &T::prev_mode);
  // Declared as Any because the value starts as none and has no fixed type.
  c.prop("prev_sett_mode", &T::prev_sett_mode, engine::PropKind::Any);
  c.prop("is_scrolling", &T::is_scrolling);
  c.prop("zoom_min", &T::zoom_min);
  c.prop("zoom_max", &T::zoom_max);
  c.prop("zoom_speed", &T::zoom_speed);
  c.prop("grid", &T::grid);
  c.prop("all_objs", &T::all_objs);
  c.prop("camfol_idx", &T::camfol_idx);
  c.prop("edit_layer", &T::edit_layer);
  c.prop("num_il_btns", &T::num_il_btns);
  c.prop("map_folder_id", &T::map_folder_id);
  c.prop("map_path", &T::map_path);
  c.prop("map_name", &T::map_name);
  c.prop("is_empty_slot", &T::is_empty_slot);
  c.prop("slot_price", &T::slot_price);
  c.prop("map_confirm_action", &T::map_confirm_action);
  c.prop("autosave_idx", &T::autosave_idx);
  c.method<T>("scrolling", [](T& t, const engine::Args&) {
    t.scrolling();
    return engine::Value();
  });
  c.method<T>("stop_scrolling", [](T& t, const engine::Args&) {
    t.stop_scrolling();
    return engine::Value();
  });
  c.method<T>("autosave", [](T& t, const engine::Args& a) {
    // Called without arguments, this passes true.
    t.autosave(a.empty() || a[0].as_bool(true));
    return engine::Value();
  });
  c.method<T>("check_update_on_event", [](T& t, const engine::Args& a) {
    // A missing event number becomes -1 and fails the range test below, so the cast to Event only
    // sees values from 0 up to Event::Click. An enumerator placed after Click would be ignored
    // here until the bound is moved. At least two arguments are needed; the third, the body, may
    // be left out and is then null.
    const int64_t e = a.empty() ? -1 : a[0].as_int(-1);
    if (a.size() >= 2 && e >= 0 && e <= static_cast<int64_t>(Event::Click))
      t.check_update_on_event(
          static_cast<Event>(e), dynamic_cast<engine::Node*>(a[1].as_object()),
          a.size() > 2 ? dynamic_cast<engine::Node*>(a[2].as_object()) : nullptr);
    return engine::Value();
  });
}

// Builds the fixed nodes only. The interface, the templates and the map wait for on_ready, so the
// members that point to them are still null when the constructor ends.
TrackEditor::TrackEditor() : interpreter(*this, UpdatePolicy::track_editor()) {
  // The shared object scripts find every scene root under the same name.
  set_name(kGameScene);
  spawn_policy = SpawnPolicy::track_editor();
  // The interpreter hands its spawn requests back to the root through this callback. Capturing the
  // bare pointer works because the interpreter is a member and does not outlive the root.
  interpreter.spawner = [this](SpawnRequest& r) {
    spawn_objs_on_event(r.items, r.all_items, r.rand_order, r.fixed_pos, r.positions, r.start,
                        r.step, r.category);
  };
  // This has to run first: the lines below read the index of cam and later hang the interface
  // layer under it.
  build_scene_skeleton(*this);
  // The test marbles and the selection carrier sit between the timers and the cameras.
  const size_t at = static_cast<size_t>(cam->index());
  selected = new engine::Drawable();
  selected->set_name("Selected");
  // The index was read before either insertion. With cam at 5, Selected takes 5 and pushes cam to
  // 6, then Marbles takes 6 and cam ends at 7. Reading the index again between the two calls would
  // put Marbles in the wrong place.
  add_child_at(selected, at);
  marbles = new engine::Drawable();
  marbles->set_name("Marbles");
  add_child_at(marbles, at + 1);
  draw = add_node<EditorOverlay>(this, "Draw");
  grid_node = add_node<EditorGrid>(this, "Grid");
  static_cast<engine::Drawable*>(grid_node)->set_visible(false);  // shown while the grid is on
  scale_handlers = add_node<ScaleGizmo>(this, "Scale");
  static_cast<engine::Drawable*>(scale_handlers)->set_visible(false);
  timer_sel = add_node<engine::Timer>(this, "Timer_Sel");
  timer_sel->one_shot = true;
  timer_sel->wait_time = 0.3;
  auto* anchor = add_node<engine::StaticBody>(this, "PinAnchor");
  // With layer and mask both zero the anchor collides with nothing, so it can sit in the scene
  // without stopping a marble.
  anchor->set_collision_layer(0);
  anchor->set_collision_mask(0);
  pin_anchor = anchor;
  auto* sfx = add_node<engine::SoundPlayer>(this, "ASP_SFX1");
  sfx->set_bus("SFX");
  asp_sfx1 = sfx;
  // The same player under two names: a stream set through asp_sfx1 is also what the first entry of
  // the array plays.
  asp_sfx[0] = sfx;
  game_services = add_node<GameServices>(this, "GameServices");
  http_request = add_node<engine::HttpGet>(this, "HTTPRequest");
  // Every panel hangs off one interface layer carried by the editor camera.
  auto* layer = add_node<engine::ScreenLayer>(cam, ec::kInterfaceLayer);
  layer->set_layer(3);
  interface = layer;
  set_input_processing(true);
  set_physics_processing(true);
}

// The templates are kept as bare pointers and are not added to the tree here, so the root frees
// them by hand. Entries that were missing or never loaded are null and skipped. A template added
// to load_templates must be added to this list as well, or it leaks.
TrackEditor::~TrackEditor() {
  for (engine::Node* t :
       {templates.marble_inst, templates.counter_inst, templates.timer_inst,
        templates.magnetic_field, templates.label_inst, templates.trail_inst, templates.axle_inst,
        templates.tp_inst, templates.tptarget_inst, templates.path2d, templates.path_point,
        templates.anim_tween, templates.sel_corners})
    if (t) t->free_now();
}

engine::Camera* TrackEditor::camera() const { return dynamic_cast<engine::Camera*>(cam); }

// Paths start at the interface layer, not at the scene root, so a button is reached as its bar, a
// slash and its name. Callers must expect null and do their own cast.
engine::Node* TrackEditor::ui(const std::string& path) const {
  return interface ? interface->get_node(path) : nullptr;
}

// A panel that is missing, or is not a Drawable, counts as closed, so the checks in on_input and
// on_physics_process do not block the editor when the interface failed to load.
bool TrackEditor::panel_visible(const std::string& path) const {
  auto* d = dynamic_cast<engine::Drawable*>(ui(path));
  return d && d->visible();
}

// Without an application frame above the scene the answer is false.
bool TrackEditor::editor_open() const {
  const AppFrame* bg = AppFrame::of(tree());
  return bg && bg->editor;
}

// ---- start-up ----------------------------------------------------------------------------

void TrackEditor::load_interface() {
  // A layer that already has children is left alone, so a second call cannot add the panels twice
  // or connect the buttons twice.
  if (!interface || interface->child_count() > 0) return;
  engine::Node* ui_root = instance_data_scene(ec::kInterfaceScene);
  if (ui_root) {
    // The saved scene's top is a holder; its children are the panels.
    const std::vector<engine::Node*> panels = ui_root->children();
    // The loop runs over a copy of the child list, because each reparent takes a panel out of the
    // holder's own list. The holder is freed only after the panels have left it, otherwise they
    // would go with it.
    for (engine::Node* panel : panels) panel->reparent(interface);
    ui_root->free_now();
  }
  // Runs even when the scene did not load. Missing nodes are only reported, and the start-up goes
  // on, since later lookups test for null.
  std::vector<std::string> missing = ec::missing_editor_nodes(interface);
  if (!missing.empty()) {
    std::string line = "editor: the interface lacks " + std::to_string(missing.size()) +
                       " node(s), first " + missing.front();
    engine::log_line(line);
  }
  obj_settings = ui(ec::kSettings);
  // Texts of the scene are translation keys; the panels draw with the interface faces (the
  // root itself offers no fonts to labels of the track).
  ui_faces_ = load_interface_faces();
  // One font object is shared by all panels set below.
  engine::FontRef font =
      std::make_shared<engine::Font>(engine::Font::from_faces(ui_faces_, kInterfaceTextSize));
  for (engine::Node* panel : interface->children())
    if (auto* c = dynamic_cast<engine::Control*>(panel)) c->set_font(font);
  translate_texts(interface);
  // Buttons reach the root by their handler names.
  for (const ec::ToolButton& b : ec::kToolButtons)
    if (engine::Node* n = ui(std::string(b.bar) + "/" + b.name)) {
      // The handler runs long after this loop has ended, so it captures its own copies of the
      // strings.
      std::string mode = b.mode, name = b.name;
      auto* btn = dynamic_cast<engine::BaseButton*>(n);
      n->connect(
          "button_up",
          [this, mode, name, btn](const engine::Args&) {
            // A tap on the current tool keeps it chosen: the toggle must not show it released.
            if (edit_mode == mode && btn) btn->set_pressed_no_signal(true);
            // This call returns at once when the mode does not change, which is why the pressed
            // state had to be restored just above.
            set_editor_btn_pressed(mode, name);
          },
          0, id());
    }
  // Ties a button at an interface path to a member function. When the path finds no node, that
  // handler is simply not connected.
  auto hook = [this](const std::string& path, void (TrackEditor::*fn)()) {
    if (engine::Node* n = ui(path))
      n->connect(
          "button_up", [this, fn](const engine::Args&) { (this->*fn)(); }, 0, id());
  };
  hook(std::string(ec::kObjectOptions) + "/TB_All", &TrackEditor::_on_TB_All_button_up);
  hook(std::string(ec::kEditorOptions) + "/TB_Grid", &TrackEditor::_on_TB_Grid_button_up);
  hook(std::string(ec::kObjectOptions) + "/TB_Flip", &TrackEditor::_on_TB_Flip_button_up);
  hook(std::string(ec::kSceneOptions) + "/TB_Home", &TrackEditor::_on_TB_Home_button_up);
  hook(ec::kBackMainMenuAccept, &TrackEditor::_on_BackMainMenu_Accept);
  hook(ec::kBackMainMenuCancel, &TrackEditor::_on_BackMainMenu_Cancel);
}

void TrackEditor::translate_texts(engine::Node* n) {
  // A key is KEY followed by digits and nothing else. KEY12 passes; KEY alone is too short, and
  // KEYBOARD or KEY1a fail at the first character that is not a digit. Other texts are left as
  // written.
  auto is_key = [](const std::string& t) {
    return t.size() > 3 && t.compare(0, 3, "KEY") == 0 &&
           t.find_first_not_of("0123456789", 3) == std::string::npos;
  };
  if (auto* l = dynamic_cast<engine::Label*>(n); l && is_key(l->text()))
    l->set_text(engine::tr(l->text()));
  if (auto* b = dynamic_cast<engine::Button*>(n); b && is_key(b->text()))
    b->set_text(engine::tr(b->text()));
  for (engine::Node* k : n->children()) translate_texts(k);
}

// Fills only the slots that are still null, so a repeated call tries the missing templates again
// and never overwrites, and so leaks, one already loaded.
void TrackEditor::load_templates() {
  struct T {
    engine::Node** slot;
    const char* path;
  };
  const T list[] = {{&templates.marble_inst, "assets/testmarble"},
                    {&templates.counter_inst, "assets/Counter"},
                    {&templates.timer_inst, "assets/Timer"},
                    {&templates.magnetic_field, "assets/objects/magnetic_field"},
                    {&templates.label_inst, "assets/objects/label"},
                    {&templates.trail_inst, "assets/objects/trail"},
                    {&templates.axle_inst, "assets/objects/axle"},
                    {&templates.tp_inst, "assets/objects/teleport"},
                    {&templates.tptarget_inst, "assets/objects/tp_target"},
                    {&templates.path2d, "assets/objects/path2d"},
                    {&templates.path_point, "assets/objects/path_point"},
                    {&templates.anim_tween, "assets/objects/tween"},
                    {&templates.sel_corners, "assets/Select"}};
  // Each missing template logs its own line; what needs it then does nothing.
  for (const T& t : list)
    if (!*t.slot) *t.slot = instance_data_scene(t.path);
}

// Hands out a duplicate and keeps the template for the next call. When the template is missing,
// the base class builds the corners instead.
engine::Node* TrackEditor::make_sel_corners() {
  if (templates.sel_corners) return templates.sel_corners->duplicate();
  return SceneRoot::make_sel_corners();
}

void TrackEditor::set_itemlist_settings(engine::ItemList* list, int max_columns,
                                        engine::Vec2 icon) {
  // Callers pass the result of a cast straight in, so null is expected here.
  if (!list) return;
  list->set_max_columns(max_columns);
  list->set_fixed_icon_size(icon);
  list->icon_mode = engine::ItemList::IconMode::Top;
  list->select_mode = engine::ItemList::SelectMode::Single;
  if (engine::ScrollBar* bar = list->scroll_bar()) {
    // While the flag is set on_input returns at its first line, so dragging the scroll bar does
    // not also pan or zoom the camera. The flag stays set until the pointer leaves the bar.
    bar->connect(
        "scrolling", [this](const engine::Args&) { scrolling(); }, 0, id());
    bar->connect(
        "mouse_exited", [this](const engine::Args&) { stop_scrolling(); }, 0, id());
  }
}

void TrackEditor::style_item_lists() {
  // The palette lists take the default six columns and 153 pixel icons.
  for (const char* l : ec::kPaletteLists)
    set_itemlist_settings(
        dynamic_cast<engine::ItemList*>(ui(std::string(ec::kItemLists) + "/" + l)));
  if (auto* tex = dynamic_cast<engine::ItemList*>(ui(ec::kTextures))) {
    tex->set_max_columns(4);
    tex->set_fixed_icon_size({150, 150});
    tex->icon_mode = engine::ItemList::IconMode::Top;
    tex->select_mode = engine::ItemList::SelectMode::Single;
  }
  // The track list's scroll bar stays off the scroll guard.
  if (auto* maps = dynamic_cast<engine::ItemList*>(ui(ec::kMapsList))) {
    maps->set_max_columns(1);
    maps->set_fixed_icon_size({155, 155});
    maps->icon_mode = engine::ItemList::IconMode::Left;
    maps->select_mode = engine::ItemList::SelectMode::Single;
  }
}

void TrackEditor::make_user_folders() {
  const std::string& user = engine::Paths::user_root();
  // Without a user folder there is nowhere to write, so nothing is made.
  if (user.empty()) return;
  for (auto parts : {std::vector<std::string>{"tracks", "custom", "-1"},
                     std::vector<std::string>{"tracks", "custom", "-2"},
                     std::vector<std::string>{"objects", "custom"}}) {
    std::string path = engine::join_checked(user, parts);
    // A folder that cannot be made costs one log line; the others are still tried. On_ready later
    // loads the working copy from -1 and empties the undo folder -2.
    if (!path.empty() && !engine::make_folders(path))
      engine::log_line("editor: cannot make the folder " + path);
  }
}

void TrackEditor::add_wall_decorations() {
  // Behind everything and out of every tool's reach: not placed objects, never saved.
  for (const char* scene : {"map/obj_219", "map/obj_39"}) {
    engine::Node* n = instance_data_scene(scene);
    if (!n) continue;
    // Skips the eight characters of map/obj_, which gives Wall_219 and Wall_39. A scene path with
    // a prefix of another length would need a different offset.
    n->set_name(std::string("Wall_") + (scene + 8));
    n->set_meta("_decoration", true);
    disable_picking(n);
    // Each wall goes in at index 0, so the second pushes the first up: obj_39 ends at 0 and
    // obj_219 at 1, with the rest of the scene after them.
    add_child_at(n, 0);
    if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(true);
  }
}

// The order matters: the interface comes first because the tool button, the title, the lists and
// the options are all looked up in it, and the user folders are made before the undo folder is
// emptied and the working copy loaded.
void TrackEditor::on_ready() {
  load_interface();
  load_templates();
  // 1-2: the random source, the connectivity probe.
  rng.randomize();
  check_internet();
  // 3: the camera tool.
  edit_mode.clear();
  // The mode was emptied just before because this call does nothing when the mode is already the
  // one asked for. With cam still set, the camera button would start unpainted.
  set_editor_btn_pressed("cam", "TB_Cam");
  // 4-5: the sky and the camera's reach.
  if (engine::Renderer* r = engine::Renderer::of(tree()))
    if (engine::Color sky; color_from_hex(kClearColour, sky)) r->set_clear_color(sky);
  // The playfield is 1080 by 1920, so the right limit is 1080 + 4500 = 5580 and the bottom one
  // 1920 + 3000 = 4920.
  if (engine::Camera* c = camera()) c->set_limits(kCamLeft, kCamRight, kCamTop, kCamBottom);
  // 6-7: the settings title, the lists.
  if (auto* title = dynamic_cast<engine::Label*>(ui(ec::kSettingsTitle)))
    title->set_font(
        std::make_shared<engine::Font>(engine::Font::from_faces(ui_faces_, kSettingsTitleSize)));
  style_item_lists();
  // 8: the palette (Custom and Lasers are filled elsewhere).
  for (const char* cat : ec::kPaletteFolders) fill_itemlists(cat);
  // 9-10: folders, the fonts and sounds on offer.
  make_user_folders();
  if (auto* fonts_list = dynamic_cast<engine::OptionList*>(ui(ec::kFonts)))
    for (const engine::Value& f : label_fonts.items()) fonts_list->add_item(f.as_string());
  if (auto* sounds = dynamic_cast<engine::OptionList*>(ui(ec::kSoundEffects)))
    for (const engine::Value& s : audio_sfx.items()) sounds->add_item(s.as_string());
  // 11: no undo step survives a restart.
  const std::string snapshot =
      engine::join_checked(engine::Paths::user_root(), {"tracks", "custom", "-2"});
  // An empty path means the folder could not be worked out, and then nothing is deleted.
  if (!snapshot.empty())
    for (const std::string& f : engine::list_files(snapshot))
      engine::remove_file(engine::join_checked(snapshot, {f}));
  // 12-13: the working copy, the walls behind it.
  load_map(engine::join_checked(engine::Paths::user_root(), {"tracks", "custom", "-1"}), "start");
  add_wall_decorations();
}

// ---- per tick ----------------------------------------------------------------------------

void TrackEditor::on_physics_process(double) {
  // An open settings panel or a running capture stops every tool. The cam and zoom modes match no
  // branch below, because their work is done in on_input.
  if (panel_visible(ec::kSettings) || taking_ss_) return;
  if (edit_mode == "select")
    mode_select();
  else if (edit_mode == "rotate")
    mode_rotate();
  else if (edit_mode == "resize")
    mode_resize();
  else if (edit_mode == "move")
    mode_move();
  else if (edit_mode == "move_new_obj")
    mode_move_new_obj();
}

// ---- pointer -----------------------------------------------------------------------------

double TrackEditor::zoom_step(double z, double dx, double dy, double k, double lo, double hi) {
  // Dragging down raises the zoom and dragging right lowers it, each axis tested against the
  // bounds by itself. From zoom 1 with k 0.0035, 100 pixels down gives 1.35 and 100 pixels right
  // gives 0.65. A drag of 300 to the right makes x2 -0.05, below 0.25, so the lower bound is
  // returned.
  const double y2 = z + dy * k, x2 = z - dx * k;
  if (y2 < lo || x2 < lo) return lo;
  if (y2 <= hi && x2 <= hi) return z + (dy - dx) * k;
  return hi;
}

bool TrackEditor::drag_pans() const {
  // Outside the move tool, a drag pans unless action_exit is set.
  if (edit_mode != "move") return !action_exit;
  std::vector<engine::Node*> sel = selection();
  if (sel.empty()) return true;
  // The first selected object stands for the whole selection: while it is being dragged the camera
  // holds still, so one gesture does not move both.
  auto* b = dynamic_cast<PlacedObject*>(sel.front());
  return !(b && b->is_dragging);
}

void TrackEditor::on_input(const engine::InputEvent& e) {
  // Editing waits while a thumbnail is taken: the camera and the selection are borrowed.
  if (is_scrolling || taking_ss_) return;
  engine::Camera* c = camera();
  // Only motion with the pointer held down counts as a drag; plain hovering changes nothing.
  if (e.kind == engine::InputKind::PointerMotion && e.pressed && c) {
    const bool blocked =
        edit_mode == "move_new_obj" || panel_visible(ec::kSettings) || panel_visible(ec::kMaps);
    if (!blocked) {
      if (panel_visible(ec::kSetPosInfo))
        if (auto* l = dynamic_cast<engine::Label*>(ui(ec::kPosVector))) {
          // Rounds to the nearest whole number with halves going up: 2.5 shows as 3 and -2.5 as
          // -2.
          auto r = [](double v) { return static_cast<long long>(std::floor(v + 0.5)); };
          l->set_text("(" + std::to_string(r(c->position().x)) + ", " +
                      std::to_string(r(c->position().y)) + ")");
        }
      if (edit_mode == "zoom") {
        const double z =
            zoom_step(c->zoom().x, e.relative.x, e.relative.y, zoom_speed, zoom_min, zoom_max);
        c->set_zoom({z, z});
        // Comes after set_zoom because it reads the new zoom back from the camera.
        resize_selection_corners();
      } else if (drag_pans()) {
        // The camera moves against the pointer, so the scene seems to follow the finger. Scaling
        // by the zoom turns screen pixels into world units: at zoom 2 a drag of 10 pixels moves
        // the camera by 20.
        c->set_position(c->position() - e.relative * c->zoom().x);
      }
    }
  }
  // A marble is dropped on release, not on press, and only when nothing else has handled the event
  // and the test marble button is switched on.
  if (playing() && e.kind == engine::InputKind::PointerButton && !e.pressed && e.button == 1 &&
      !e.handled)
    if (auto* tb = dynamic_cast<engine::BaseButton*>(
            ui(std::string(ec::kEditorOptions) + "/TB_TestMarble"));
        tb && tb->pressed())
      spawn_test_marble(e.position);
}

void TrackEditor::resize_selection_corners() {
  // Highlights are left as they are during test play.
  if (playing() || !objects) return;
  engine::Camera* c = camera();
  const engine::Vec2 z = c ? c->zoom() : engine::Vec2(1, 1);
  for (engine::Node* n : objects->children()) {
    engine::Node* o = n;
    // When path_rider finds a rider for this child, the highlight is looked up under the rider
    // instead of the child itself.
    if (PlacedBase* r = path_rider(n)) o = r;
    engine::Node* sel = o->find_child("Select");
    if (!sel) continue;
    for (const char* corner : {"Corner1", "Corner2"})
      if (auto* s = dynamic_cast<engine::Sprite*>(sel->find_child(corner)))
        s->region = engine::Rect2({std::fabs(z.x * zoom_multi), std::fabs(z.y * zoom_multi)},
                                  s->region.size);
  }
}

// ---- interface ---------------------------------------------------------------------------

engine::Value TrackEditor::map_array(int w, int h) {
  // Builds w rows of h empty values, each row an array of its own: map_array(2, 3) gives two rows
  // of three. A zero or negative w gives an empty array.
  engine::Array rows;
  for (int i = 0; i < w; ++i) {
    engine::Array row;
    for (int j = 0; j < h; ++j) row.push_back(engine::Value());
    rows.push_back(engine::Value(std::move(row)));
  }
  return engine::Value(std::move(rows));
}

engine::Texture TrackEditor::user_load_icon(const std::string& path) const {
  return game::user_load_icon(path);
}

// The one place where the tool changes. The resize handles are hidden or placed first, then the
// mode is stored, then both bars are repainted to match it.
void TrackEditor::set_editor_btn_pressed(const std::string& mode, const std::string& button,
                                         engine::Color tint) {
  if (edit_mode == mode) return;
  if (edit_mode == "resize") hide_handlers();
  if (mode == "resize") {
    engine::Node* target = nullptr;
    std::vector<engine::Node*> sel = selection();
    // Searches from the newest selection back and takes the first object that is not a path point.
    // With an object and then a path point selected, the object wins; with nothing suitable the
    // target stays null.
    for (auto it = sel.rbegin(); it != sel.rend() && !target; ++it) {
      if (!is_path_point(*it)) target = *it;
    }
    update_handlers(target);
  }
  edit_mode = mode;
  // Looks at the direct children of one bar. Pressed states are set without a signal, so
  // repainting does not set off the buttons' own handlers.
  auto paint = [&](const char* bar, std::initializer_list<const char*> keep) {
    engine::Node* b = ui(bar);
    if (!b) return;
    for (engine::Node* k : b->children()) {
      auto* btn = dynamic_cast<engine::BaseButton*>(k);
      if (!btn) continue;
      if (k->name() == button) {
        btn->set_pressed_no_signal(true);
        btn->set_modulate(tint);
        continue;
      }
      // The names to keep are switches and actions, not tools. Without this test, choosing another
      // tool would release a grid button that is still on.
      if (std::find_if(keep.begin(), keep.end(), [&](const char* n) { return k->name() == n; }) !=
          keep.end())
        continue;
      btn->set_pressed_no_signal(false);
      btn->set_modulate(kWhite);
    }
  };
  // Both bars are painted on each switch, since the old tool may sit on one and the new one on the
  // other.
  paint(ec::kEditorOptions, {"TB_Grid", "TB_Test", "TB_Undo", "TB_Redo", "TB_Reset"});
  paint(ec::kObjectOptions, {});
}

void TrackEditor::_on_TB_All_button_up() {
  if (panel_visible(ec::kSettings)) return;
  unselect_all();
  // Presses alternate: the first clears the selection and selects everything, the next only clears
  // it. Clearing first means select_all starts from an empty selection.
  if (!all_objs) select_all();
  all_objs = !all_objs;
}

void TrackEditor::_on_TB_Home_button_up() {
  // Only shows the question. Nothing is left or loaded until it is accepted.
  if (auto* d = dynamic_cast<engine::Drawable*>(ui(ec::kBackMainMenu))) d->set_visible(true);
}

void TrackEditor::_on_BackMainMenu_Accept() {
  AppFrame* bg = AppFrame::of(tree());
  if (!bg) return;
  // The flag and the scene name are set before the load, so they are already in place for whatever
  // the boot scene reads from the frame.
  bg->editor = false;
  bg->scene_name = kGameScene;
  bg->load_scene(kBootScene);
}

void TrackEditor::_on_BackMainMenu_Cancel() {
  if (auto* d = dynamic_cast<engine::Drawable*>(ui(ec::kBackMainMenu))) d->set_visible(false);
}

void TrackEditor::play_sfx(const std::string& path) {
  std::string full = engine::Paths::data_file(path);
  // All effects played here share one player, so a new sound takes over its stream. An unresolved
  // path or a missing player leaves the current one untouched.
  auto* p = dynamic_cast<engine::SoundPlayer*>(asp_sfx1);
  if (full.empty() || !p) return;
  p->set_stream(full);
  p->play();
}

bool TrackEditor::user_file_exists(const std::string& relative) const {
  // The answer comes from loading the path as an icon, so a file that yields no texture counts as
  // absent, and each call costs a load.
  return !game::user_load_icon(relative).empty();
}

}  // namespace game
