/*
 * Runs the track list panel from listing to saving, and takes the slot thumbnails. Filling the
 * list or choosing an entry records the slot id and price in `EditorMapState`, and the load,
 * delete and save steps act on that record and on the list's selection. Questions share one
 * dialog: the asking step stores an action name, which `accept_map_action` reads to decide what to
 * carry out. A successful save ends by requesting a thumbnail, which is captured later, so
 * `take_screenshot` has to put the editor's state back from a callback.
 */
#include "editor/events/saving.h"

#include "editor/autosave.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/image.h"
#include "engine/io/paths.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/renderer.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/item_list.h"
#include "engine/ui/label.h"
#include "engine/ui/text_field.h"
#include "runtime/app_frame.h"
#include "runtime/game_root.h"
#include "runtime/game_services.h"
#include "runtime/map_nodes.h"
#include "runtime/numbered_folders.h"
#include "runtime/scene_root.h"
#include "runtime/settings_store.h"

namespace game {

namespace {

constexpr const char* kBlanks = "   ";
// The same colour as `kPriceColour`, split into channels: 0xef is 239, so red is 239 / 255, about
// 0.94.
const engine::Color kPrice{0xef / 255.0, 0xc6 / 255.0, 0x60 / 255.0, 1};
const engine::Color kDefault{1, 1, 1, 1};

void show(engine::Node* n, bool on) {
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(on);
}
// A missing or undrawable node counts as hidden, so a panel without `settings` never blocks the
// openers.
bool shown(engine::Node* n) {
  auto* d = dynamic_cast<engine::Drawable*>(n);
  return d && d->visible();
}

// The confirm button as a price ("$ N", gold, enabled by the coins) or as the plain save.
void show_price(SlotsPanel& panel, int64_t price, int64_t coins) {
  if (!panel.confirm) return;
  panel.confirm->set_self_modulate(kPrice);
  panel.confirm->set_text("$ " + std::to_string(price));
  // Exactly enough coins will do: at a price of 50 the button is enabled with 50 coins and
  // disabled with 49.
  panel.confirm->set_disabled(coins < price);
}
void show_plain_save(SlotsPanel& panel) {
  if (!panel.confirm) return;
  panel.confirm->set_self_modulate(kDefault);
  panel.confirm->set_text(engine::tr("KEY61"));
  panel.confirm->set_disabled(false);
}

// Gives the first selected row, or -1 without a list or a selection; -1 can never match the
// new-slot row, which is 0.
int chosen_index(const SlotsPanel& panel) {
  if (!panel.list) return -1;
  std::vector<int> sel = panel.list->selected_items();
  return sel.empty() ? -1 : sel.front();
}

std::string name_field_text(const SlotsPanel& panel) {
  return panel.name ? panel.name->text() : std::string();
}

}  // namespace

void open_maps_for_loading(EditorMapState& state, SlotsPanel& panel, int64_t coins) {
  if (shown(panel.settings)) return;
  fill_maps_itemlist(state, panel, coins, false);
  if (panel.title) panel.title->set_text(engine::tr("KEY535"));
  show(panel.maps, true);
  show(panel.other_options, true);
  show(panel.save_options, false);
  show(panel.name, false);
  show(panel.palette, false);
}

void open_maps_for_saving(EditorMapState& state, SlotsPanel& panel, int64_t coins) {
  if (shown(panel.settings)) return;
  fill_maps_itemlist(state, panel, coins, true);
  if (panel.title) panel.title->set_text(engine::tr("KEY536"));
  // Filling the list selects a row without touching the name field, so a name left from an earlier
  // visit is cleared here.
  if (panel.name) panel.name->set_text("");
  show(panel.maps, true);
  show(panel.save_options, true);
  show(panel.name, true);
  show(panel.other_options, false);
  show(panel.palette, false);
}

// Puts back the palette that both openers hide; the chosen slot in the state is left as it was.
void close_maps(SlotsPanel& panel) {
  show(panel.maps, false);
  show(panel.save_options, false);
  show(panel.other_options, false);
  show(panel.name, false);
  show(panel.palette, true);
}

void fill_maps_itemlist(EditorMapState& state, SlotsPanel& panel, int64_t coins, bool save_mode) {
  if (panel.list) panel.list->clear();
  SlotListing slots = list_slots();
  if (save_mode) {
    if (panel.confirm) {
      panel.confirm->set_self_modulate(kPrice);
      panel.confirm->set_disabled(false);
    }
    if (slots.counted < kMaxTracks) {
      // The price is stored because `confirm_save_map` charges this stored value, which keeps the
      // charge equal to the price on the button.
      state.slot_price = slot_price(slots.counted);
      show_price(panel, state.slot_price, coins);
      if (panel.list) {
        int i = panel.list->add_item(kBlanks + engine::tr("KEY539"),
                                     engine::Texture::load(kNewSlotIcon));
        panel.list->set_item_metadata(i, engine::Value(std::string("0")));
      }
      state.is_empty_slot = true;
    } else {
      state.is_empty_slot = false;
      if (panel.confirm) panel.confirm->set_text(engine::tr("KEY61"));
    }
  }
  if (panel.list) {
    for (const SlotEntry& e : slots.entries) {
      const std::string id = std::to_string(e.id);
      int i = panel.list->add_item(kBlanks + e.name,
                                   user_load_icon("tracks/custom/" + id + "/icon.png"));
      // The row carries its slot id since row and id differ: with the new-slot entry at row 0, the
      // first existing slot sits at row 1 whatever its number.
      panel.list->set_item_metadata(i, engine::Value(id));
    }
    if (panel.list->item_count() > 0) {
      // The first row is preselected and its id recorded together, so the state matches the list
      // before the player clicks anything. An empty list clears the id, which the load and delete
      // steps take as nothing chosen.
      panel.list->select(0);
      state.map_folder_id = panel.list->item_metadata(0).as_string();
    } else {
      state.map_folder_id.reset();
    }
  } else {
    state.map_folder_id.reset();
  }
}

// Both tests are needed: row 0 is the new-slot entry only while one is offered, otherwise it is an
// existing slot that a save would overwrite.
bool new_slot_chosen(const EditorMapState& state, const SlotsPanel& panel) {
  return state.is_empty_slot && chosen_index(panel) == 0;
}

void select_map_entry(EditorMapState& state, SlotsPanel& panel, int index, int64_t coins) {
  if (!panel.list || index < 0 || index >= panel.list->item_count()) return;
  // Selecting comes first because `new_slot_chosen` below reads the selection back from the list.
  panel.list->select(index);
  state.map_folder_id = panel.list->item_metadata(index).as_string();
  if (new_slot_chosen(state, panel)) {
    if (panel.name) panel.name->set_text("");
    show_price(panel, state.slot_price, coins);
    return;
  }
  std::optional<std::string> name;
  // An id that fails the check, or a slot without a name, leaves the name field empty.
  if (std::optional<int64_t> id = checked_slot_id(*state.map_folder_id)) name = slot_map_name(*id);
  if (panel.name) panel.name->set_text(name.value_or(""));
  show_plain_save(panel);
}

void load_chosen_slot(SceneRoot& root, EditorMapState& state, const EditorMapHooks& hooks,
                      SlotsPanel& panel) {
  // Checked before `empty_map`, so an unusable choice leaves the current scene standing.
  if (!state.map_folder_id || !checked_slot_id(*state.map_folder_id)) return;
  empty_map(root, hooks);
  load_map(root, state, hooks, LoadMode::Slot);
  show(panel.maps, false);
  show(panel.palette, true);
}

void ask_delete_slot(EditorMapState& state, SlotsPanel& panel) {
  if (!state.map_folder_id) return;
  // `accept_map_action` compares this exact text; a changed spelling here would make Accept only
  // close the dialog.
  state.map_confirm_action = "delete";
  if (panel.map_confirm_label) panel.map_confirm_label->set_text(engine::tr("KEY543"));
  show(panel.map_confirm, true);
}

ConfirmOutcome confirm_save_map(SceneRoot& root, EditorMapState& state, const EditorMapHooks& hooks,
                                SlotsPanel& panel, const SaveServices& services) {
  // Saving over an existing slot costs nothing: this branch only asks, and the accepted save goes
  // through `save_track` without touching the coins.
  if (!new_slot_chosen(state, panel)) {
    state.map_confirm_action = "save";
    show(panel.map_confirm, true);
    if (panel.map_confirm_label) panel.map_confirm_label->set_text(engine::tr("KEY542"));
    return ConfirmOutcome::Asked;
  }
  // Without a frame the balance counts as 0, so any price above 0 is refused.
  int64_t coins = services.frame ? services.frame->coins : 0;
  if (coins < state.slot_price) return ConfirmOutcome::TooFewCoins;
  // With 120 coins and a price of 50, a failed save leaves 120 and a successful one 70.
  if (!save_track(root, state, hooks, panel, services)) return ConfirmOutcome::Failed;
  // Paid only now that the slot is on disk.
  coins -= state.slot_price;
  if (services.frame) services.frame->coins = coins;
  // A failed settings write is only logged: the slot exists by now, the reduced balance stays in
  // the frame and the outcome is still `Saved`.
  if (!SettingsStore::write_keys({{"coins", engine::Value(coins)}}))
    engine::log_line("editor: the new balance could not be written to the settings file");
  if (services.play_sfx_later) services.play_sfx_later(kUnlockSound);
  if (services.game_services) {
    GameServices& gs = *services.game_services;
    gs.unlock_achievement(gs.a_architect);
    gs.increment_achievement(gs.a_trackeditor_m, services.platform == "Android" ? 1 : 10);
  }
  return ConfirmOutcome::Saved;
}

bool save_track(SceneRoot& root, EditorMapState& state, const EditorMapHooks& hooks,
                SlotsPanel& panel, const SaveServices& services) {
  // Hidden before anything can fail, so the list closes on a failed save too; the selection is
  // still readable from the hidden list.
  show(panel.maps, false);
  int64_t id = 0;
  if (new_slot_chosen(state, panel)) {
    id = next_slot_id();
  } else {
    // With no id recorded the first entry is taken, which also puts that slot's name into the name
    // field read below. An empty list leaves the id unset and the save stops at the next check.
    if (!state.map_folder_id) select_map_entry(state, panel, 0, 0);
    std::optional<int64_t> chosen =
        state.map_folder_id ? checked_slot_id(*state.map_folder_id) : std::nullopt;
    if (!chosen) {
      engine::log_line("editor: no slot to save into; nothing was written");
      return false;
    }
    id = *chosen;
  }
  // Set before the write because `save_options` gets nothing but the state to work from.
  state.map_name = name_field_text(panel);
  bool ok = write_slot(root, id, save_options(state));
  // An empty name was saved as the default; the field says so.
  if (panel.name) panel.name->set_text(state.map_name);
  // Returning here keeps the previous slot id and thumbnail target, and no thumbnail is requested
  // for a slot that was not written.
  if (!ok) return false;
  state.map_folder_id = std::to_string(id);
  state.thumbnail_slot = id;
  (void)hooks;
  if (services.take_screenshot) services.take_screenshot(id);
  return true;
}

void accept_map_action(SceneRoot& root, EditorMapState& state, const EditorMapHooks& hooks,
                       SlotsPanel& panel, const SaveServices& services) {
  if (state.map_confirm_action == "delete") {
    if (state.map_folder_id)
      if (std::optional<int64_t> id = checked_slot_id(*state.map_folder_id)) {
        delete_slot(*id);
        // Otherwise the thumbnail button would keep pointing at the slot just deleted.
        if (state.thumbnail_slot == *id) state.thumbnail_slot = kWorkingCopy;
      }
    // Refilled even when no valid id was found, so the list and the recorded choice are fresh
    // after any accepted delete.
    fill_maps_itemlist(state, panel, services.frame ? services.frame->coins : 0, false);
  } else if (state.map_confirm_action == "save") {
    save_track(root, state, hooks, panel, services);
  }
  show(panel.map_confirm, false);
}

void cancel_map_action(SlotsPanel& panel) { show(panel.map_confirm, false); }

void refresh_thumbnail(const EditorMapState& state, const SaveServices& services) {
  // Only ids from 0 up are checked as slots; the working copy's -1 passes straight through.
  int64_t id = state.thumbnail_slot;
  // A slot deleted since it was chosen: back to the working copy.
  if (id >= 0 && !checked_slot_id(std::to_string(id))) id = kWorkingCopy;
  if (services.take_screenshot) services.take_screenshot(id);
}

void show_back_main_menu(SlotsPanel& panel) { show(panel.back_main_menu, true); }
void cancel_back_main_menu(SlotsPanel& panel) { show(panel.back_main_menu, false); }

void accept_back_main_menu(AppFrame* frame) {
  if (!frame) return;
  // The flag and the target scene are set before `load_scene`, so the boot scene finds them in
  // place.
  frame->editor = false;
  frame->scene_name = kGameScene;
  frame->load_scene(kBootScene);
}

void show_new_map(SlotsPanel& panel) {
  if (shown(panel.settings)) return;
  show(panel.new_map, true);
}
void cancel_new_map(SlotsPanel& panel) { show(panel.new_map, false); }

void load_new_track(SceneRoot& root, EditorMapState& /*state*/, const EditorMapHooks& hooks,
                    SlotsPanel& panel) {
  show(panel.new_map, false);
  empty_map(root, hooks);
  root.obj_id_count = 0;
  if (auto* cam = dynamic_cast<engine::Camera*>(root.cam)) {
    cam->set_position({540, 960});
    cam->set_zoom({1, 1});
  }
}

// ---- the thumbnail -----------------------------------------------------------------------

void take_screenshot(SceneRoot& root, const EditorMapHooks& hooks, const ScreenshotHooks& shot,
                     int64_t id, bool* busy) {
  // Read once and reused by `finish`, so the interface is shown again under the same mode it was
  // hidden in, even if play starts or stops during the wait.
  const bool in_play = root.playing();
  // Ids instead of pointers, because a selected node may be gone when the wait ends; its lookup
  // then gives null and it is skipped. They are collected before the selection is cleared.
  std::vector<engine::ObjectId> kept;
  if (!in_play) {
    for (engine::Node* n : nodes_in(root.current_sel_objs)) kept.push_back(n->id());
    if (hooks.unselect_all) hooks.unselect_all();
    root.current_sel_objs = engine::Array{};
  }
  if (shot.set_taking_ss) shot.set_taking_ss(true);
  if (shot.show_editor_interface) shot.show_editor_interface(false, in_play);
  auto* cam = dynamic_cast<engine::Camera*>(root.cam);
  engine::Vec2 cam_pos, cam_zoom{1, 1};
  if (cam) {
    cam_pos = cam->position();
    cam_zoom = cam->zoom();
    cam->set_position({540, 960});
    cam->set_zoom({1, 1});
  }
  if (busy) *busy = true;
  engine::NodeTree* tree = root.tree();
  // Runs up to a second after this function returned, so the hooks and saved values are captured
  // by copy. `root` is held by reference and `busy` as a plain pointer, and both must still exist
  // when it runs.
  auto finish = [&root, hooks, shot, id, busy, kept, in_play, cam_pos, cam_zoom] {
    // Without a renderer only the capture is skipped; a failed write is just logged. Either way
    // the steps below restore the editor.
    if (engine::Renderer* r = engine::Renderer::of(root.tree())) {
      engine::Image img = r->capture_image(kThumbWidth, kThumbHeight);
      const std::string path = slot_folder(id) + "/icon.png";
      if (img.empty() || !img.save_png(path))
        engine::log_line("editor: the thumbnail of slot " + std::to_string(id) +
                         " could not be written");
    }
    if (shot.set_taking_ss) shot.set_taking_ss(false);
    if (shot.show_editor_interface) shot.show_editor_interface(true, in_play);
    if (!in_play)
      for (const engine::ObjectId& k : kept)
        if (auto* n = engine::Object::get<engine::Node>(k)) {
          // The hook is preferred so that the editor does its own selecting; without one the node
          // goes straight into the selection array.
          if (hooks.select_obj)
            hooks.select_obj(n);
          else
            root.current_sel_objs.array_ref().push_back(engine::Value(n));
        }
    if (auto* c = dynamic_cast<engine::Camera*>(root.cam)) {
      c->set_position(cam_pos);
      c->set_zoom(cam_zoom);
    }
    // Cleared last, so editing input resumes only once selection and camera are back.
    if (busy) *busy = false;
  };
  // A root outside a tree has nothing to wait on, so `finish` runs at once and `busy` is already
  // false on return.
  if (tree)
    tree->wait(root.id(), 1.0, finish);
  else
    finish();
}

}  // namespace game
