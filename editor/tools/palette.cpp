// The palette: its item lists and category bar, picking an entry, and the tool that carries
// the picked objects under the finger and drops them into the track.
#include <algorithm>
#include <cmath>

#include "editor/track_editor.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/input/input.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/item_list.h"
#include "runtime/editor_contract.h"
#include "runtime/map_loader.h"
#include "runtime/map_nodes.h"
#include "runtime/numbered_folders.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_base.h"

namespace game {

namespace ec = game::editor;

namespace {

// The Shapes list's folders, in the order the list shows them.
constexpr const char* kShapeIds[] = {"0", "15", "1",  "20", "23", "24", "25", "3", "2",  "4", "12",
                                     "6", "21", "26", "27", "28", "16", "13", "7", "29", "19"};

// Edit layers run from 1 to this number, each with a group named after it, "edit_layer_1" up to
// "edit_layer_10".
constexpr int kEditLayers = 10;
constexpr double kCategoryGap = 10;  // between two shown category buttons

// Null when the interface has no such node or it is of another type, so callers check the result
// before using it.
engine::ItemList* palette_list(const TrackEditor& r, const std::string& name) {
  return dynamic_cast<engine::ItemList*>(r.ui(std::string(ec::kItemLists) + "/" + name));
}

void show(engine::Node* n, bool on) {
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(on);
}

// A list name from its category word ("shapes" -> "Shapes").
std::string list_of(const std::string& category) {
  // The two tables run in parallel: the index at which the folder word is found also picks the
  // list's name.
  for (size_t i = 0; i < std::size(ec::kPaletteFolders); ++i)
    if (category == ec::kPaletteFolders[i]) return ec::kPaletteLists[i];
  return {};
}

// This looks at file names and loads nothing. A folder can pass here and still yield no object, so
// spawn_from_itemlist checks again after loading.
bool holds_objects(const std::string& folder) {
  if (folder.empty()) return false;
  for (const std::string& e : MapLoader::get_dir_files(folder))
    if (is_obj_scene_file(e)) return true;
  return false;
}

// Leaving all ten groups before joining one keeps a node from standing on two layers. The
// property, where the node has one, is set to the same number so that group and property agree.
void put_on_edit_layer(engine::Node* n, int64_t layer) {
  for (int i = 1; i <= kEditLayers; ++i) n->remove_from_group("edit_layer_" + std::to_string(i));
  n->add_to_group("edit_layer_" + std::to_string(layer));
  if (n->has_property("edit_layer")) n->set("edit_layer", layer);
}

// The value comes from the node's settings node; anything that is not a number counts as layer 0.
double layer_of(engine::Node* n) {
  engine::Value v = settings_node(n)->get("layer_idx");
  return v.is_number() ? v.as_real() : 0;
}

}  // namespace

// ---- the lists -------------------------------------------------------------------------------

void TrackEditor::fill_itemlists(const std::string& category) {
  // The first fill is the scene's start: the bar and the lists are wired up then, once.
  if (!has_meta("palette_connected")) {
    // This mark keeps later fills from connecting the handlers a second time and from adding the
    // Lasers and Custom entries again.
    set_meta("palette_connected", true);
    connect_palette();
  }
  // Entries are appended to what the list already holds, so a second fill of the same category
  // would show each of its entries twice.
  engine::ItemList* list = palette_list(*this, list_of(category));
  if (!list) return;
  std::vector<std::string> ids;
  if (category == "shapes")
    ids.assign(std::begin(kShapeIds), std::end(kShapeIds));
  else
    ids = MapLoader::get_dir_files(engine::Paths::data({"assets", "objects", category}));
  for (const std::string& id : ids) {
    const int j = list->add_item(
        "", engine::Texture::load("assets/objects/" + category + "/" + id + "/icon.png"));
    // The folder's name travels with the entry because its row says nothing about it: row 1 of
    // Shapes is folder "15". pick_entry reads it back from here.
    list->set_item_metadata(j, engine::Value(id));
  }
}

void TrackEditor::fill_lasers_list() {
  engine::ItemList* list = palette_list(*this, "Lasers");
  if (!list) return;
  // Entry i places folder i: the entries stop at the first number missing.
  const std::string root = engine::Paths::data({"assets", "objects", "lasers"});
  // An empty root ends the loop before the first folder test, which would otherwise look for "/0".
  for (int i = 0; !root.empty(); ++i) {
    const std::string id = std::to_string(i);
    // With folders 0, 1 and 3 the list gets rows 0 and 1. Stopping at the gap keeps row and folder
    // number equal, which pick_entry relies on for lasers.
    if (!engine::is_folder(root + "/" + id)) break;
    const int j =
        list->add_item("", engine::Texture::load("assets/objects/lasers/" + id + "/icon.png"));
    list->set_item_metadata(j, engine::Value(id));
  }
}

void TrackEditor::fill_custom_list() {
  engine::ItemList* list = palette_list(*this, "Custom");
  if (!list) return;
  const std::string root = engine::Paths::user({"objects", "custom"});
  if (root.empty()) return;
  // These numbers may have gaps, so the row cannot stand for the folder: folders 1 and 4 become
  // rows 0 and 1, and the number is kept as metadata.
  for (int64_t n : numbered_folders(root)) {
    const std::string id = std::to_string(n);
    const int j = list->add_item("", user_load_icon("objects/custom/" + id + "/icon.png"));
    list->set_item_metadata(j, engine::Value(id));
  }
}

// Runs once, from the first fill_itemlists. A button or list the interface lacks is skipped and
// the others still get their handlers.
void TrackEditor::connect_palette() {
  struct Cat {
    const char* button;
    void (TrackEditor::*fn)();
  };
  // Size and Lasers keep the handler names the scene gave them.
  const Cat cats[] = {{"TB_Shapes", &TrackEditor::_on_TB_Shapes_button_up},
                      {"TB_Spinners", &TrackEditor::_on_TB_Spinners_button_up},
                      {"TB_Teleports", &TrackEditor::_on_TB_Teleports_button_up},
                      {"TB_Gravity", &TrackEditor::_on_TB_Gravity_button_up},
                      {"TB_Velocity", &TrackEditor::_on_TB_Velocity_button_up},
                      {"TB_Size", &TrackEditor::_on_Size_button_up},
                      {"TB_Lasers", &TrackEditor::_on_Lasers_button_up},
                      {"TB_Custom", &TrackEditor::_on_TB_Custom_button_up}};
  auto hook = [this](const std::string& path, void (TrackEditor::*fn)()) {
    if (engine::Node* n = ui(path))
      n->connect(
          "button_up", [this, fn](const engine::Args&) { (this->*fn)(); }, 0, id());
  };
  for (const Cat& c : cats) hook(std::string(ec::kPaletteCategories) + "/" + c.button, c.fn);
  hook(ec::kPaletteLeft, &TrackEditor::_on_TB_ILLeft_button_up);
  hook(ec::kPaletteRight, &TrackEditor::_on_TB_ILRight_button_up);
  struct Pick {
    const char* list;
    void (TrackEditor::*fn)(int);
  };
  const Pick picks[] = {{"Shapes", &TrackEditor::_on_IL_Shapes_item_selected},
                        {"Spinners", &TrackEditor::_on_IL_Spinners_item_selected},
                        {"Teleports", &TrackEditor::_on_IL_Teleports_item_selected},
                        {"Gravity", &TrackEditor::_on_IL_Gravity_item_selected},
                        {"Velocity", &TrackEditor::_on_IL_Velocity_item_selected},
                        {"Size", &TrackEditor::_on_IL_Size_item_selected},
                        {"Lasers", &TrackEditor::_on_Lasers_item_selected},
                        {"Custom", &TrackEditor::_on_IL_Custom_item_selected}};
  for (const Pick& p : picks)
    if (engine::ItemList* l = palette_list(*this, p.list)) {
      // The handler is copied out because the lambda outlives the local table that p refers to.
      auto fn = p.fn;
      l->connect(
          "item_selected",
          [this, fn](const engine::Args& a) {
            if (!a.empty()) (this->*fn)(static_cast<int>(a[0].as_int(-1)));
          },
          0, id());
    }
  hook(std::string(ec::kObjectOptions) + "/TB_Copy", &TrackEditor::_on_TB_Copy_button_up);
  hook(std::string(ec::kObjectOptions) + "/TB_Delete", &TrackEditor::_on_TB_Delete_button_up);
  hook(ec::kSaveCustom, &TrackEditor::_on_TB_SaveCustom_button_up);
  // These two lists take no part in the per-category fill above: each has its own way of finding
  // folders, so they are filled here, together with the wiring.
  fill_lasers_list();
  fill_custom_list();
}

// ---- the category bar ------------------------------------------------------------------------

void TrackEditor::obj_buttons_changed(const std::string& category) {
  // The category is the list's name, such as "Shapes", and its button is that name behind "TB_".
  // Setting the state without a signal keeps this update from setting off the buttons' own
  // handlers.
  if (engine::Node* bar = ui(ec::kPaletteCategories))
    for (engine::Node* k : bar->children())
      if (auto* b = dynamic_cast<engine::BaseButton*>(k))
        b->set_pressed_no_signal(k->name() == "TB_" + category);
  if (engine::Node* lists = ui(ec::kItemLists))
    for (engine::Node* k : lists->children()) show(k, k->name() == category);
}

// Moves the pressed category one place left (dir below 0) or right, wrapping at both ends, and
// shifts the window of shown buttons when the new one lies outside it.
void TrackEditor::step_category(int dir) {
  engine::Node* bar = ui(ec::kPaletteCategories);
  if (!bar) return;
  // Disabled buttons are left out, so a step passes over them and the indices below count enabled
  // buttons alone.
  std::vector<engine::BaseButton*> list;
  for (engine::Node* k : bar->children())
    if (auto* b = dynamic_cast<engine::BaseButton*>(k); b && !b->disabled()) list.push_back(b);
  const int n = static_cast<int>(list.size());
  if (n == 0) return;
  // The window holds at least one button, even if the setting is 0 or negative.
  const int w = static_cast<int>(std::max<int64_t>(1, num_il_btns));
  // Stays -1 when nothing is pressed: a step right then lands on the first button and a step left
  // on the last.
  int k = -1;
  for (int i = 0; i < n; ++i)
    if (list[static_cast<size_t>(i)]->pressed()) {
      k = i;
      break;
    }
  auto at = [&](int i) { return list[static_cast<size_t>(i)]; };
  auto shown = [](engine::BaseButton* b) { return b->visible(); };
  int target = 0;
  if (dir < 0) {
    // With buttons 3, 4 and 5 shown out of eight and 3 pressed, a step left shows 2 and hides 5.
    if (k >= 1) {
      target = k - 1;
      if (!shown(at(target))) {
        at(target)->set_visible(true);
        if (k + 2 < n)
          at(k + 2)->set_visible(false);
        else
          for (int i = 0; i < k - w; ++i) at(i)->set_visible(false);
      }
    } else {
      // Wrapping to the end shows the last w buttons: of eight with w = 3, those are 5, 6 and 7.
      target = n - 1;
      for (int i = 0; i < n; ++i) at(i)->set_visible(i >= n - w);
    }
  } else {
    // With 2, 3 and 4 shown and 4 pressed, a step right shows 5 and hides 2.
    if (k + 1 < n) {
      target = k + 1;
      if (!shown(at(target))) {
        at(target)->set_visible(true);
        if (k - 2 >= 0) at(k - 2)->set_visible(false);
      }
    } else {
      target = 0;
      for (int i = 0; i < n; ++i) at(i)->set_visible(i < w);
    }
  }
  // The shown buttons sit side by side in the bar's order, whichever they are.
  double x = 0;
  // This walks the bar's children rather than the list above, so a visible button that is disabled
  // gets its place too. Two buttons 100 wide land at x 0 and 110; y is left alone.
  for (engine::Node* kid : bar->children())
    if (auto* b = dynamic_cast<engine::BaseButton*>(kid); b && b->visible()) {
      b->set_position({x, b->position().y});
      x += b->size().x + kCategoryGap;
    }
  // The button's name without "TB_" is the list's name, the form obj_buttons_changed expects.
  std::string name = at(target)->name();
  if (name.rfind("TB_", 0) == 0) name = name.substr(3);
  obj_buttons_changed(name);
}

// ---- picking ---------------------------------------------------------------------------------

void TrackEditor::pick_entry(const std::string& list, const std::string& category, int index) {
  engine::ItemList* l = palette_list(*this, list);
  if (!l || index < 0 || index >= l->item_count()) return;
  // Lasers stand for their folder by position; every other list keeps its folder with the entry.
  std::string entry = std::to_string(index);
  // A laser's row is already its folder number, because fill_lasers_list leaves no gaps. For the
  // others an entry without a text id is not placed.
  if (category != "lasers") {
    engine::Value meta = l->item_metadata(index);
    if (!meta.is_string()) return;
    entry = meta.as_string();
  }
  // Set before the spawn, so the picked row is remembered even when the entry turns out to hold
  // nothing.
  idx_il = index;
  spawn_from_itemlist(entry, category);
}

std::string TrackEditor::palette_folder(const std::string& entry, const std::string& category) {
  // An entry that is no folder number, or has a minus sign, gives an empty path. holds_objects
  // answers false to that, and the spawn ends there.
  if (category == "custom") {
    // What the saver writes: the canonical folder numbers of the player's custom objects.
    if (!folder_number(entry) || entry[0] == '-') return {};
    return engine::Paths::user({"objects", "custom", entry});
  }
  return engine::Paths::data({"assets", "objects", category, entry});
}

bool TrackEditor::spawn_from_itemlist(const std::string& entry, const std::string& category) {
  // Returns true once objects hang on the carrier and follow the pointer, false when there was
  // nothing to hold.
  const std::string folder = palette_folder(entry, category);
  // Nothing to place ends here: the tool, the palette and the undo step stay as they were.
  if (!holds_objects(folder)) {
    engine::log_line("editor: the palette entry " + category + "/" + entry +
                     " holds no object to place");
    return false;
  }
  // A second pick while objects are being carried must not store "move_new_obj" as the mode to
  // return to, or the drop would never leave it.
  if (edit_mode != "move_new_obj") prev_mode = edit_mode;
  edit_mode = "move_new_obj";
  is_scrolling = false;
  show(ui(ec::kPalette), false);
  hide_handlers();
  // The selection is emptied before loading because whatever it holds afterwards is taken to be
  // the new objects.
  unselect_all();
  MapLoader loader(*this, MapPolicy{.editor = true});
  loader.load_objs(folder, category);
  // A copy is taken first: the array is cleared on the next line and select_obj then selects the
  // objects one by one.
  std::vector<engine::Node*> sel = selection();
  current_sel_objs = engine::Array{};
  std::vector<engine::Node*> tops;
  for (engine::Node* s : sel) {
    // The ids read from the entry's files are cleared, on the object and on its top node, so that
    // placing one entry twice does not bring in the same id twice.
    if (engine::Value* id = saved_id_field(s)) *id = engine::Value();
    engine::Node* top = top_object(s);
    if (engine::Value* id = saved_id_field(top)) *id = engine::Value();
    put_on_edit_layer(s, edit_layer);
    if (top != s) put_on_edit_layer(top, edit_layer);
    select_obj(s);
    // Only top nodes directly under the objects node are carried; others stay where the loader put
    // them.
    if (top->parent() == objects) tops.push_back(top);
  }
  if (tops.empty()) {
    // Every file of the entry failed to load (each logged why): nothing is held.
    edit_mode = prev_mode;
    show(ui(ec::kPalette), true);
    return false;
  }
  auto* carrier = dynamic_cast<engine::Drawable*>(selected);
  if (carrier) {
    // The carrier first goes to the rounded mean of the objects, then adopts them in place, then
    // jumps to the pointer. Objects at x 100 and 301 have the mean 200.5, rounded to 201, so they
    // hang at -101 and +100. Moving the carrier to the pointer before adopting them would leave
    // them off centre.
    engine::Vec2 sum;
    for (engine::Node* t : tops)
      if (auto* d = dynamic_cast<engine::Drawable*>(t)) sum = sum + d->global_position();
    const double k = static_cast<double>(tops.size());
    carrier->set_position({std::round(sum.x / k), std::round(sum.y / k)});
    for (engine::Node* t : tops) t->reparent(carrier);
    carrier->set_position(pointer_world());
  }
  // From here mode_move_new_obj moves the carrier and a lift drops it; without this flag both are
  // ignored.
  obj_sel = true;
  return true;
}

// ---- follow and drop -------------------------------------------------------------------------

void TrackEditor::mode_move_new_obj() {
  mouse_pos = pointer_world();
  engine::Input* in = tree() ? engine::Input::find(*tree()) : nullptr;
  if (!in) return;
  auto* carrier = dynamic_cast<engine::Drawable*>(selected);
  // Snapping applies to the carrier, not to each object, so a group keeps its inner spacing. With
  // a cell of 67.5, a pointer at x 100 puts the carrier at 67.5.
  const bool lifted = in->is_action_just_released(engine::Action::Click);
  // The lift itself places too: a slow frame can bring the last move and the lift together.
  if ((lifted || in->is_action_pressed(engine::Action::Click)) && obj_sel && carrier)
    carrier->set_position(grid ? snap_to_grid(mouse_pos) : mouse_pos);
  // drop_new_objs clears obj_sel, so one lift drops once.
  if (lifted && obj_sel) drop_new_objs();
}

void TrackEditor::drop_new_objs() {
  auto* carrier = dynamic_cast<engine::Drawable*>(selected);
  // Read now because the carrier goes back to the origin further down, and its height would then
  // say nothing about the drop.
  const bool out_of_band = carrier && !in_drop_band(carrier->position().y);
  if (carrier && objects) {
    // Each object keeps its place in the world and goes back where its layer puts it.
    std::vector<engine::Node*> held = carrier->children();
    // Lower layers are inserted first, so a later insertion at a higher index does not push them
    // from their place. Objects on the same layer are handled in the order they were held.
    std::stable_sort(held.begin(), held.end(),
                     [](engine::Node* a, engine::Node* b) { return layer_of(a) < layer_of(b); });
    for (engine::Node* n : held) {
      n->reparent(objects);
      // The layer serves as a child index, held within the children present: layer 7 among four
      // children, the new one included, gives index 3, and a negative layer gives 0.
      const double l = layer_of(n);
      const size_t idx = static_cast<size_t>(
          std::clamp<double>(l, 0, static_cast<double>(objects->child_count() - 1)));
      objects->move_child(n, idx);
    }
    // The carrier is empty by now, so returning it to the origin moves no object.
    carrier->set_position({0, 0});
  }
  obj_sel = false;
  placed_obj_sel = false;
  reconnect_pinjoints(false);
  MapLoader(*this, MapPolicy{.editor = true}).move_objs_layers(true);
  // Saving comes before the undo below, which needs this drop as a step of its own to take back.
  autosave(true);
  edit_mode = prev_mode;
  // Taken back at once; redo would bring the drop back.
  if (out_of_band) undo_drop();
  if (engine::NodeTree* t = tree())
    t->wait(id(), 1.0, [this] {
      // Both conditions are tested when the second is over, not at the drop, since the mode may
      // have changed or play may have started meanwhile.
      if (edit_mode.find("settings") == std::string::npos && !playing())
        show(ui(ec::kPalette), true);
    });
}

void TrackEditor::undo_drop() {
  // Emitting the button's signal runs whatever a real press of undo runs. Without the button
  // nothing happens.
  if (engine::Node* b = ui(std::string(ec::kEditorOptions) + "/TB_Undo")) b->emit("button_up");
}

}  // namespace game
