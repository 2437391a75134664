#pragma once
// The track list panel and saving a track: listing the slots with their price, choosing an
// entry, loading and deleting a slot, the confirm step that pays for a new slot, `save_track`,
// the thumbnail, and the editor's menu actions that leave the current work.
//
// Coins are charged only after the save they pay for is on disk: the price is taken and
// written to the settings file once the new slot's map.cfg is in place; a failed save
// charges nothing and leaves no new folder behind. Which branch the confirm step takes
// follows the chosen entry (the new-slot entry, first while one is offered), never the
// button's caption, so with every slot taken none is overwritten without the question.
#include <cstdint>
#include <functional>
#include <string>

#include "editor/track_slots.h"

namespace engine {
class Button;
class ItemList;
class Label;
class Node;
class TextField;
}  // namespace engine

namespace game {

class AppFrame;
class GameServices;
class SceneRoot;

inline constexpr const char* kPriceColour = "#efc660";
inline constexpr const char* kNewSlotIcon = "interface/editor/plus.png";
inline constexpr const char* kUnlockSound = "audio/sfx/unlock.wav";
inline constexpr int kThumbWidth = 150;
inline constexpr int kThumbHeight = 255;

// The nodes of the track list and its confirmation; null ones are skipped.
struct SlotsPanel {
  engine::Node* maps = nullptr;                // `Maps`
  engine::ItemList* list = nullptr;            // `IL_Maps`
  engine::Label* title = nullptr;              // `L_MapsTitle`
  engine::TextField* name = nullptr;           // `LE_MapName`
  engine::Node* save_options = nullptr;        // `SaveOptions`
  engine::Node* other_options = nullptr;       // `OtherOptions`
  engine::Button* confirm = nullptr;           // `TB_ConfirmSaveMap`
  engine::Node* palette = nullptr;             // the palette panel
  engine::Node* settings = nullptr;            // the object settings panel `Settings`
  engine::Node* map_confirm = nullptr;         // `MapConfirmAction`
  engine::Label* map_confirm_label = nullptr;  // `L_MapConfirmAction`
  engine::Node* new_map = nullptr;             // `NewMap`
  engine::Node* back_main_menu = nullptr;      // `BackMainMenu`
};

// What the confirm step and the thumbnail reach outside the panel.
struct SaveServices {
  AppFrame* frame = nullptr;                               // the coin balance, the scene switch
  GameServices* game_services = nullptr;                   // the root's; null in a bare test scene
  std::function<void(const std::string&)> play_sfx_later;  // the unlock sound, 0.1 s later
  // Takes the thumbnail of slot `id` (the editor's screenshot; none headless without it).
  std::function<void(int64_t)> take_screenshot;
  std::string platform;  // "Android" steps achievements by 1, every other by 10
};

// Opening and closing the list. The openers do nothing while the settings panel shows.
void open_maps_for_loading(EditorMapState& state, SlotsPanel& panel, int64_t coins);
void open_maps_for_saving(EditorMapState& state, SlotsPanel& panel, int64_t coins);
void close_maps(SlotsPanel& panel);

// Fills the list; in save mode the new-slot entry comes first while fewer than 1000 slots
// exist, priced by their count, and the confirm button shows the price.
void fill_maps_itemlist(EditorMapState& state, SlotsPanel& panel, int64_t coins,
                        bool save_mode = false);
// The player chose entry `index`.
void select_map_entry(EditorMapState& state, SlotsPanel& panel, int index, int64_t coins);
// Whether the chosen entry is the new-slot entry.
bool new_slot_chosen(const EditorMapState& state, const SlotsPanel& panel);

// Load and Delete of the list (nothing while no slot is chosen).
void load_chosen_slot(SceneRoot& root, EditorMapState& state, const EditorMapHooks& hooks,
                      SlotsPanel& panel);
void ask_delete_slot(EditorMapState& state, SlotsPanel& panel);

enum class ConfirmOutcome { Saved, Asked, TooFewCoins, Failed };
// The save button of the list: pays and saves into a new slot, or asks before saving over
// the chosen one.
ConfirmOutcome confirm_save_map(SceneRoot& root, EditorMapState& state, const EditorMapHooks& hooks,
                                SlotsPanel& panel, const SaveServices& services);

// Writes the track into the chosen or a new slot, then takes its thumbnail. False, with
// nothing changed on disk, when the slot could not be written.
bool save_track(SceneRoot& root, EditorMapState& state, const EditorMapHooks& hooks,
                SlotsPanel& panel, const SaveServices& services);

// `MapConfirmAction`: Accept carries out the pending action, Cancel only hides the question.
void accept_map_action(SceneRoot& root, EditorMapState& state, const EditorMapHooks& hooks,
                       SlotsPanel& panel, const SaveServices& services);
void cancel_map_action(SlotsPanel& panel);

// The thumbnail button: the slot last loaded or saved, else the working copy.
void refresh_thumbnail(const EditorMapState& state, const SaveServices& services);

// `BackMainMenu` and `NewMap`.
void show_back_main_menu(SlotsPanel& panel);
void cancel_back_main_menu(SlotsPanel& panel);
void accept_back_main_menu(AppFrame* frame);
void show_new_map(SlotsPanel& panel);
void cancel_new_map(SlotsPanel& panel);
// Empties the editor for a new track: object ids start again from 0, the camera goes home;
// every other counter and setting stays, and nothing is written.
void load_new_track(SceneRoot& root, EditorMapState& state, const EditorMapHooks& hooks,
                    SlotsPanel& panel);

// ---- the thumbnail -----------------------------------------------------------------------

// What the thumbnail hides while it waits; the root fills these.
struct ScreenshotHooks {
  // Hides (false) or shows again (true) the bars, the palette, the grid when it was on,
  // the gizmo and the path points; in play the palette and the points stay hidden.
  std::function<void(bool show, bool in_play)> show_editor_interface;
  std::function<void(bool)> set_taking_ss;  // the overlay draws nothing while set
};

// The 150 x 255 thumbnail of slot `id`: after 1 s with the editor's interface hidden and the
// camera at (540, 960), zoom 1; selection and camera come back afterwards. Editing input
// waits meanwhile (`busy`). Headless without a renderer nothing is written.
void take_screenshot(SceneRoot& root, const EditorMapHooks& hooks, const ScreenshotHooks& shot,
                     int64_t id, bool* busy);

}  // namespace game
