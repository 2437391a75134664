// The track editor root's side of the slots, the autosave, test play and the online probe:
// the root's members and interface nodes handed to the operations of track_slots, autosave,
// saving, test_play and online, and the buttons of the interface connected to them.
#include <memory>

#include "editor/autosave.h"
#include "editor/events/saving.h"
#include "editor/online.h"
#include "editor/test_play.h"
#include "editor/track_editor.h"
#include "editor/track_slots.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/paths.h"
#include "engine/os/http_get.h"
#include "engine/os/rewarded_ads.h"
#include "engine/os/system.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/item_list.h"
#include "engine/ui/label.h"
#include "engine/ui/text_field.h"
#include "runtime/app_frame.h"
#include "runtime/editor_contract.h"
#include "runtime/editor_rewards.h"
#include "runtime/game_services.h"
#include "runtime/numbered_folders.h"
#include "runtime/scene_skeleton.h"

namespace game {

namespace ec = editor;

namespace {

// The thumbnail slot travels as metadata on the root node, written by store and read back by
// state_of.
constexpr const char* kThumbnailMeta = "thumbnail_slot";

std::string bar(const char* b, const char* name) { return std::string(b) + "/" + name; }

// The root's members as the operations take them, and back.
EditorMapState state_of(TrackEditor& r) {
  EditorMapState s;
  // On the root an empty string means that no entry is chosen; the state uses an unset optional,
  // and store turns it back into an empty string.
  if (r.map_folder_id.empty())
    s.map_folder_id.reset();
  else
    s.map_folder_id = r.map_folder_id;
  s.is_empty_slot = r.is_empty_slot;
  s.slot_price = r.slot_price;
  s.map_confirm_action = r.map_confirm_action;
  s.map_path = r.map_path;
  s.autosave_idx = r.autosave_idx;
  // Falls back to -1 until a slot has been loaded or saved.
  s.thumbnail_slot = r.get_meta(kThumbnailMeta, engine::Value(kWorkingCopy)).as_int(kWorkingCopy);
  s.edit_layer = r.edit_layer;
  // Without an app frame the default version of EditorMapState stays.
  if (const AppFrame* f = AppFrame::of(r.tree())) s.version = f->current_version;
  // The name comes from what is typed in the field, not from the root's map_name, which store then
  // overwrites with it. If the field is missing, the name is empty.
  if (auto* name = dynamic_cast<engine::TextField*>(r.ui(bar(ec::kMaps, "SaveOptions/LE_MapName"))))
    s.map_name = name->text();
  return s;
}

// The reverse of state_of, with two exceptions: the version is not kept, since it is read from the
// app frame each time, and the text field is not updated, only the root's map_name.
void store(TrackEditor& r, const EditorMapState& s) {
  r.map_folder_id = s.map_folder_id.value_or("");
  r.is_empty_slot = s.is_empty_slot;
  r.slot_price = s.slot_price;
  r.map_confirm_action = s.map_confirm_action;
  r.map_path = s.map_path;
  r.autosave_idx = s.autosave_idx;
  r.set_meta(kThumbnailMeta, engine::Value(s.thumbnail_slot));
  r.edit_layer = s.edit_layer;
  r.map_name = s.map_name;
}

// The callbacks hold the root by reference, so the hooks must not outlive it. path_nodes is left
// null, which makes empty_map clear the root's own list.
EditorMapHooks hooks_of(TrackEditor& r) {
  EditorMapHooks h;
  h.select_obj = [&r](engine::Node* n) { r.select_obj(n); };
  h.unselect_all = [&r] { r.unselect_all(); };
  h.show_edit_layer = [&r](int64_t layer) {
    if (auto* l = dynamic_cast<engine::Label*>(r.ui(bar(ec::kSceneOptions, "TB_EditLayer/Label"))))
      l->set_text(std::to_string(layer));
  };
  h.hide_gizmo = [&r] { r.hide_handlers(); };
  h.undo_button = r.ui(bar(ec::kEditorOptions, "TB_Undo"));
  h.redo_button = r.ui(bar(ec::kEditorOptions, "TB_Redo"));
  return h;
}

// Looks the nodes up anew for each action instead of caching them. A path that is missing or names
// a node of another type gives a null member.
SlotsPanel panel_of(TrackEditor& r) {
  SlotsPanel p;
  p.maps = r.ui(ec::kMaps);
  p.list = dynamic_cast<engine::ItemList*>(r.ui(ec::kMapsList));
  p.title = dynamic_cast<engine::Label*>(r.ui(bar(ec::kMaps, "L_Title")));
  p.name = dynamic_cast<engine::TextField*>(r.ui(bar(ec::kMaps, "SaveOptions/LE_MapName")));
  p.save_options = r.ui(bar(ec::kMaps, "SaveOptions"));
  p.other_options = r.ui(bar(ec::kMaps, "OtherOptions"));
  p.confirm = dynamic_cast<engine::Button*>(r.ui(bar(ec::kMaps, "SaveOptions/TB_ConfirmSaveMap")));
  p.palette = r.ui(ec::kPalette);
  p.settings = r.ui(ec::kSettings);
  p.map_confirm = r.ui(ec::kMapConfirmAction);
  p.map_confirm_label = dynamic_cast<engine::Label*>(r.ui(ec::kMapConfirmLabel));
  p.new_map = r.ui(ec::kNewMap);
  p.back_main_menu = r.ui(ec::kBackMainMenu);
  return p;
}

// Without an app frame the player counts as having no coins.
int64_t coins_of(TrackEditor& r) {
  const AppFrame* f = AppFrame::of(r.tree());
  return f ? f->coins : 0;
}

ScreenshotHooks shot_hooks_of(TrackEditor& r) {
  ScreenshotHooks h;
  h.set_taking_ss = [&r](bool on) { r.taking_ss_ = on; };
  h.show_editor_interface = [&r](bool show, bool in_play) {
    auto vis = [&r](const char* path, bool on) {
      if (auto* d = dynamic_cast<engine::Drawable*>(r.ui(path))) d->set_visible(on);
    };
    // Three cases: hiding turns off both the buttons and the palette, showing outside play brings
    // both back, and showing during play brings back the buttons but leaves the palette as it is.
    vis(ec::kButtons, show);
    if (!show || !in_play) vis(ec::kPalette, show);
    if (!show) {
      // Hiding and showing are separate calls, so the grid's state is stored on the root in
      // between.
      r.set_meta("grid_was_on", engine::Value(r.grid));
      r.hide_handlers();
    }
    // The grid returns only outside play and only if it was on when the interface was hidden. With
    // no stored value it stays off.
    if (auto* g = dynamic_cast<engine::Drawable*>(r.grid_node))
      g->set_visible(show ? (!in_play && r.get_meta("grid_was_on", false).as_bool()) : false);
    // Path points stay hidden in play.
    if (r.objects && (!show || !in_play))
      for (engine::Node* n : r.objects->children())
        if (n->has_property("path_id") && !n->get("path_id").is_nil())
          if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(show);
  };
  return h;
}

SaveServices services_of(TrackEditor& r) {
  SaveServices s;
  s.frame = AppFrame::of(r.tree());
  s.game_services = dynamic_cast<GameServices*>(r.game_services);
  s.platform = engine::System::platform_name();
  // The path is captured by value because the sound plays 0.1 seconds later, after this call has
  // returned.
  s.play_sfx_later = [&r](const std::string& path) {
    if (engine::NodeTree* t = r.tree()) t->wait(r.id(), 0.1, [&r, path] { r.play_sfx(path); });
  };
  // Editing input waits while `taking_ss` is set (the whole second of the wait).
  s.take_screenshot = [&r](int64_t id) {
    // The hooks are built when the screenshot is taken, not when the services are put together.
    take_screenshot(r, hooks_of(r), shot_hooks_of(r), id, nullptr);
  };
  return s;
}

// TB_Test and TB_TestMarble are cast to button types and become null if their nodes are of another
// type; the rest are passed on as plain nodes.
TestPlayView test_view_of(TrackEditor& r) {
  TestPlayView v;
  v.test = dynamic_cast<engine::ImageButton*>(r.ui(bar(ec::kEditorOptions, "TB_Test")));
  v.reset = r.ui(bar(ec::kEditorOptions, "TB_Reset"));
  v.test_marble = dynamic_cast<engine::BaseButton*>(r.ui(bar(ec::kEditorOptions, "TB_TestMarble")));
  v.cam_follow = r.ui(bar(ec::kEditorOptions, "TB_CamFollow"));
  v.cam_fol_left = r.ui(bar(ec::kCameraOptions, "TB_CamFolLeft"));
  v.cam_fol_right = r.ui(bar(ec::kCameraOptions, "TB_CamFolRight"));
  v.palette = r.ui(ec::kPalette);
  v.scene_options = r.ui(ec::kSceneOptions);
  v.object_options = r.ui(ec::kObjectOptions);
  v.grid_button = r.ui(bar(ec::kEditorOptions, "TB_Grid"));
  v.undo_button = r.ui(bar(ec::kEditorOptions, "TB_Undo"));
  v.redo_button = r.ui(bar(ec::kEditorOptions, "TB_Redo"));
  v.get_coins = r.ui(ec::kGetCoins);
  v.reward = r.ui(ec::kReward);
  return v;
}

// The test-play members of the root while an operation runs.
struct TestPlayScope {
  TrackEditor& r;
  TestPlayState tp;
  // Camera values are copied in, while is_scrolling is handed over as a pointer, so a change to it
  // reaches the root at once and needs no copy back.
  explicit TestPlayScope(TrackEditor& root) : r(root) {
    tp.prev_cam_pos = r.prev_cam_pos;
    tp.prev_cam_zoom = r.prev_cam_zoom;
    tp.camfol_idx = r.camfol_idx;
    tp.is_scrolling = &r.is_scrolling;
  }
  // Writes the camera values back however the scope is left. A value set directly on the root
  // while the scope lives is overwritten here.
  ~TestPlayScope() {
    r.prev_cam_pos = tp.prev_cam_pos;
    r.prev_cam_zoom = tp.prev_cam_zoom;
    r.camfol_idx = tp.camfol_idx;
  }
};

// Runs `fn` with the root's map state, then keeps what it changed.
template <class Fn>
void with_state(TrackEditor& r, Fn&& fn) {
  // `fn` works on a copy, and store then writes every mirrored member back. So `fn` has to change
  // `s`, not the root: a direct write to, say, edit_layer is lost, and so are the changes of a
  // with_state nested inside `fn`, because the outer store runs last.
  EditorMapState s = state_of(r);
  EditorMapHooks h = hooks_of(r);
  fn(s, h);
  store(r, s);
}

// Built per use. The probe is null when http_request is not an HttpGet node.
OnlineServices online_of(TrackEditor& r) {
  OnlineServices o;
  o.probe = dynamic_cast<engine::HttpGet*>(r.http_request);
  o.ads = editor_ads(&r);  // the process's ad plug-in, through the scene's window
  o.address = platform_text("Probe", "address", kDefaultProbeAddress);
  return o;
}

// The interface's buttons of the slots, the undo step, test play and the get-coins toggle.
void connect_buttons(TrackEditor& r) {
  // Connects to the release of a button. A path with no node is passed over, so an interface
  // lacking some buttons still gets the others. `fn` is copied into the handler because the
  // parameter is gone by the time of a click.
  auto hook = [&r](const std::string& path, std::function<void()> fn) {
    if (engine::Node* n = r.ui(path))
      n->connect(
          "button_up", [fn](const engine::Args&) { fn(); }, 0, r.id());
  };
  // The handlers run long after this function has returned, so they copy this pointer. The inner
  // lambdas may capture by reference, because with_state calls them before it returns.
  TrackEditor* root = &r;
  hook(bar(ec::kSceneOptions, "TB_Maps"), [root] {
    with_state(*root, [&](EditorMapState& s, EditorMapHooks&) {
      SlotsPanel p = panel_of(*root);
      open_maps_for_loading(s, p, coins_of(*root));
    });
  });
  hook(bar(ec::kSceneOptions, "TB_SaveMap"), [root] {
    with_state(*root, [&](EditorMapState& s, EditorMapHooks&) {
      SlotsPanel p = panel_of(*root);
      open_maps_for_saving(s, p, coins_of(*root));
    });
  });
  // Both cancel buttons only close the panel, so neither needs the map state.
  for (const char* cancel : {"SaveOptions/TB_CancelSave", "OtherOptions/TB_CancelLoad"})
    hook(bar(ec::kMaps, cancel), [root] {
      SlotsPanel p = panel_of(*root);
      close_maps(p);
    });
  if (auto* list = dynamic_cast<engine::ItemList*>(r.ui(ec::kMapsList)))
    list->connect(
        "item_selected",
        [root](const engine::Args& a) {
          // A signal without arguments, or with one that is not a whole number, is passed on as
          // -1.
          int index = a.empty() ? -1 : static_cast<int>(a[0].as_int(-1));
          with_state(*root, [&](EditorMapState& s, EditorMapHooks&) {
            SlotsPanel p = panel_of(*root);
            select_map_entry(s, p, index, coins_of(*root));
          });
        },
        0, r.id());
  hook(bar(ec::kMaps, "OtherOptions/TB_LoadMap"), [root] {
    with_state(*root, [&](EditorMapState& s, EditorMapHooks& h) {
      SlotsPanel p = panel_of(*root);
      load_chosen_slot(*root, s, h, p);
    });
  });
  hook(bar(ec::kMaps, "OtherOptions/TB_DeleteMap"), [root] {
    with_state(*root, [&](EditorMapState& s, EditorMapHooks&) {
      SlotsPanel p = panel_of(*root);
      ask_delete_slot(s, p);
    });
  });
  hook(bar(ec::kMaps, "SaveOptions/TB_ConfirmSaveMap"), [root] {
    with_state(*root, [&](EditorMapState& s, EditorMapHooks& h) {
      SlotsPanel p = panel_of(*root);
      // The services are made at the click, so the app frame and game services are those current
      // at that moment.
      confirm_save_map(*root, s, h, p, services_of(*root));
    });
  });
  hook(bar(ec::kMapConfirmAction, "TB_Accept"), [root] {
    with_state(*root, [&](EditorMapState& s, EditorMapHooks& h) {
      SlotsPanel p = panel_of(*root);
      accept_map_action(*root, s, h, p, services_of(*root));
    });
  });
  hook(bar(ec::kMapConfirmAction, "TB_Cancel"), [root] {
    SlotsPanel p = panel_of(*root);
    cancel_map_action(p);
  });
  // Works on a temporary copy of the state that is not stored back, so this action cannot change
  // the root's map members through it.
  hook(bar(ec::kSceneOptions, "TB_UpdThumbnail"),
       [root] { refresh_thumbnail(state_of(*root), services_of(*root)); });
  // Only opens the question; the new track is loaded by the accept button of that panel, below.
  hook(bar(ec::kSceneOptions, "TB_New"), [root] {
    SlotsPanel p = panel_of(*root);
    show_new_map(p);
  });
  hook(bar(ec::kNewMap, "TB_Accept"), [root] {
    with_state(*root, [&](EditorMapState& s, EditorMapHooks& h) {
      SlotsPanel p = panel_of(*root);
      load_new_track(*root, s, h, p);
    });
  });
  hook(bar(ec::kNewMap, "TB_Cancel"), [root] {
    SlotsPanel p = panel_of(*root);
    cancel_new_map(p);
  });
  // Undo and redo go through with_state, so a change they make to autosave_idx, which tells the
  // newest state from the snapshot, is kept for the next click.
  hook(bar(ec::kEditorOptions, "TB_Undo"), [root] {
    with_state(*root, [&](EditorMapState& s, EditorMapHooks& h) { undo(*root, s, h); });
  });
  hook(bar(ec::kEditorOptions, "TB_Redo"), [root] {
    with_state(*root, [&](EditorMapState& s, EditorMapHooks& h) { redo(*root, s, h); });
  });
  hook(bar(ec::kEditorOptions, "TB_Test"), [root] {
    with_state(*root, [&](EditorMapState& s, EditorMapHooks& h) {
      // Declared inside the callback, so the camera values are back on the root before with_state
      // stores the map state. The two cover different members and do not overwrite each other.
      TestPlayScope scope(*root);
      TestPlayHooks th;
      // These hooks let the test-play code call the root's own methods without being handed the
      // whole interface.
      th.choose_cam_tool = [root] { root->_on_TB_Cam_button_up(); };
      th.hide_gizmo = [root] { root->hide_handlers(); };
      th.set_obj_for_test = [root](engine::Node* n) { root->set_obj_for_test(n); };
      test_button_up(*root, s, h, test_view_of(*root), scope.tp, th);
    });
  });
  hook(bar(ec::kEditorOptions, "TB_Reset"), [root] {
    with_state(*root, [&](EditorMapState& s, EditorMapHooks& h) {
      TestPlayScope scope(*root);
      reset_button_up(*root, s, h, test_view_of(*root), scope.tp);
    });
  });
  hook(bar(ec::kEditorOptions, "TB_TestMarble"),
       [root] { test_marble_button_up(test_view_of(*root)); });
  hook(bar(ec::kEditorOptions, "TB_CamFollow"), [root] {
    // Following a marble concerns the camera values alone, so the scope is used without
    // with_state.
    TestPlayScope scope(*root);
    cam_follow_button_up(*root, test_view_of(*root), scope.tp);
  });
  hook(bar(ec::kCameraOptions, "TB_CamFolLeft"), [root] {
    TestPlayScope scope(*root);
    // The last argument is the direction: -1 for the left button, 1 for the right one. The scope's
    // destructor keeps a changed camfol_idx, so the next click goes on from there.
    cam_fol_step(*root, test_view_of(*root), scope.tp, -1);
  });
  hook(bar(ec::kCameraOptions, "TB_CamFolRight"), [root] {
    TestPlayScope scope(*root);
    cam_fol_step(*root, test_view_of(*root), scope.tp, 1);
  });
  hook(bar(ec::kEditorOptions, "TB_GetCoins"), [root] {
    get_coins_button_up(
        dynamic_cast<engine::BaseButton*>(root->ui(bar(ec::kEditorOptions, "TB_GetCoins"))),
        root->ui(ec::kGetCoins));
  });
  if (auto* probe = dynamic_cast<engine::HttpGet*>(r.http_request))
    probe->connect(
        "request_completed",
        [root](const engine::Args& a) {
          // The answer comes after check_internet has returned and its services are gone, so they
          // are built again here.
          OnlineServices o = online_of(*root);
          // Missing arguments become -1 for the first value and 0 for the second.
          on_probe_completed(o, a.size() > 0 ? int(a[0].as_int(-1)) : -1,
                             a.size() > 1 ? int(a[1].as_int(0)) : 0);
        },
        0, r.id());
}

}  // namespace

// `mode` selects the load: "start" and "slot" ignore `folder`, and any other text reloads the
// working copy or the undo snapshot named by it.
void TrackEditor::load_map(const std::string& folder, const std::string& mode) {
  if (mode == "start") {
    // The start-up load is the first of these calls: the buttons are connected here, once.
    if (!has_meta("slots_connected")) {
      // The flag stays on the root, so a second "start" does not connect the buttons again; a
      // doubled connection would run each action twice per click.
      set_meta("slots_connected", true);
      connect_buttons(*this);
    }
  }
  with_state(*this, [&](EditorMapState& s, EditorMapHooks& h) {
    if (mode == "start") {
      // The `game::` prefix is needed: inside this class a plain load_map would find the member
      // function instead.
      game::load_map(*this, s, h, LoadMode::StartUp);
    } else if (mode == "slot") {
      game::load_map(*this, s, h, LoadMode::Slot);
    } else {
      // Takes the last part of the path: "tracks/custom/-2" gives "-2". Without a slash, npos + 1
      // wraps to 0 and the whole text is used.
      const std::string name = folder.substr(folder.find_last_of('/') + 1);
      std::optional<int64_t> idx = folder_number(name);
      // Text that is not a number falls back to the working copy. A number other than -1 or -2,
      // such as 7, is passed on and refused by game::load_map.
      game::load_map(*this, s, h, LoadMode::Reload, idx.value_or(kWorkingCopy));
    }
  });
}

// The state is read from the root before the save and stored after it, so what the save changes in
// it, such as autosave_idx, carries over to the next action.
void TrackEditor::autosave(bool save_undo) {
  with_state(*this,
             [&](EditorMapState& s, EditorMapHooks& h) { game::autosave(*this, s, h, save_undo); });
}

void TrackEditor::check_internet() {
  // This object lasts only for the call; the result arrives through the "request_completed"
  // handler set up in connect_buttons.
  OnlineServices o = online_of(*this);
  game::check_internet(o);
}

// Needs only the root and the position, so no map state is gathered or stored.
void TrackEditor::spawn_test_marble(engine::Vec2 at) { game::spawn_test_marble(*this, at); }

}  // namespace game
