#pragma once
// The track editor's interface contract: every node of the editor's interface that the scene
// root addresses, by its path below the interface layer. The content builder lays the
// interface out from these names and the root finds its panels through them, so the two can
// only drift apart where the start-up check (missing_editor_nodes) reports it.
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace game::editor {

// The saved interface scene of the data folder, and where the root puts it: the interface
// layer carried by the editor camera.
inline constexpr const char* kInterfaceScene = "editor/interface";
inline constexpr const char* kCameraNode = "Camera";
inline constexpr const char* kInterfaceLayer = "Interface";

// ---- button bars -------------------------------------------------------------------------
inline constexpr const char* kButtons = "Buttons";
inline constexpr const char* kEditorOptions = "Buttons/EditorOptions";
inline constexpr const char* kObjectOptions = "Buttons/ObjectOptions";
inline constexpr const char* kSceneOptions = "Buttons/SceneOptions";
inline constexpr const char* kCameraOptions = "Buttons/CameraOptions";

// Tool buttons: name, the tool it selects, its bar.
struct ToolButton {
  const char* name;
  const char* mode;
  const char* bar;
};
inline constexpr ToolButton kToolButtons[] = {
    {"TB_Cam", "cam", kEditorOptions},       {"TB_Zoom", "zoom", kEditorOptions},
    {"TB_Select", "select", kObjectOptions}, {"TB_Move", "move", kObjectOptions},
    {"TB_Rotate", "rotate", kObjectOptions}, {"TB_Resize", "resize", kObjectOptions},
};

// Action buttons: name, its bar, the icon of `interface/editor/` it shows.
struct ActionButton {
  const char* name;
  const char* bar;
  const char* icon;
};
inline constexpr ActionButton kActionButtons[] = {
    {"TB_Grid", kEditorOptions, "grid"},
    {"TB_Test", kEditorOptions, "right"},
    {"TB_TestMarble", kEditorOptions, "marble"},
    {"TB_Reset", kEditorOptions, "reset"},
    {"TB_Undo", kEditorOptions, "undo"},
    {"TB_Redo", kEditorOptions, "redo"},
    {"TB_GetCoins", kEditorOptions, "coins"},
    {"TB_All", kObjectOptions, "all"},
    {"TB_Flip", kObjectOptions, "flip"},
    {"TB_Copy", kObjectOptions, "copy"},
    {"TB_Delete", kObjectOptions, "delete"},
    {"TB_ObjSettings", kObjectOptions, "settings"},
    {"TB_Home", kSceneOptions, "home"},
    {"TB_Maps", kSceneOptions, "folder"},
    {"TB_New", kSceneOptions, "new"},
    {"TB_MapSettings", kSceneOptions, "map"},
    {"TB_EditLayer", kSceneOptions, ""},  // shows the edit layer as its text
    {"TB_Palette", kSceneOptions, "plus"},
    // The track list for saving, and the thumbnail of the slot last loaded or saved.
    {"TB_SaveMap", kSceneOptions, "save"},
    {"TB_UpdThumbnail", kSceneOptions, "thumbnail"},
    // The follow camera, shown only in test play, where undo's place is free.
    {"TB_CamFollow", kEditorOptions, "cam"},
    {"TB_CamFolLeft", kCameraOptions, "left"},
    {"TB_CamFolRight", kCameraOptions, "right"},
};

// ---- the palette -------------------------------------------------------------------------
inline constexpr const char* kPalette = "Objects";
inline constexpr const char* kPaletteCategories = "Objects/Categories";
inline constexpr const char* kItemLists = "Objects/ItemLists";
inline constexpr const char* kPaletteScroll = "Objects/Scroll";
inline constexpr const char* kPaletteLeft = "Objects/TB_Left";
inline constexpr const char* kPaletteRight = "Objects/TB_Right";
// Lists of the palette, in category order; the first six are filled from the data folder.
inline constexpr const char* kPaletteLists[] = {"Shapes",   "Spinners", "Teleports", "Gravity",
                                                "Velocity", "Size",     "Custom",    "Lasers"};
inline constexpr const char* kPaletteFolders[] = {"shapes",  "spinners", "teleports",
                                                  "gravity", "velocity", "size"};
// The category buttons (`Categories/<name>`), one per list.
inline constexpr const char* kCategoryButtons[] = {"TB_Shapes",  "TB_Spinners", "TB_Teleports",
                                                   "TB_Gravity", "TB_Velocity", "TB_Size",
                                                   "TB_Custom",  "TB_Lasers"};

// ---- panels ------------------------------------------------------------------------------
inline constexpr const char* kSettings = "Settings";
inline constexpr const char* kSettingsTitle = "Settings/L_Settings";
inline constexpr const char* kSettingsPages = "Settings/Buttons";
inline constexpr const char* kSettingsContainers = "Settings/Containers";
inline constexpr const char* kTextures = "Settings/Containers/IL_Textures";
inline constexpr const char* kFonts = "Settings/Containers/OB_Fonts";
inline constexpr const char* kSoundEffects = "Settings/Containers/OB_SoundEffects";
inline constexpr const char* kMapSettings = "MapSettings";
inline constexpr const char* kAnimation = "Animation";
inline constexpr const char* kConfirmation = "Confirmation";
inline constexpr const char* kSetPosInfo = "SetPosInfo";
inline constexpr const char* kPosTarget = "SetPosInfo/PosTarget";
inline constexpr const char* kPosVector = "SetPosInfo/L_PosVector";
inline constexpr const char* kMaps = "Maps";
inline constexpr const char* kMapsList = "Maps/IL_Maps";
inline constexpr const char* kMapConfirmAction = "MapConfirmAction";
inline constexpr const char* kMapConfirmLabel = "MapConfirmAction/L_MapConfirmAction";
inline constexpr const char* kNewMap = "NewMap";
inline constexpr const char* kBackMainMenu = "BackMainMenu";
inline constexpr const char* kBackMainMenuAccept = "BackMainMenu/TB_Accept";
inline constexpr const char* kBackMainMenuCancel = "BackMainMenu/TB_Cancel";
inline constexpr const char* kGetCoins = "GetCoins";
inline constexpr const char* kReward = "Reward";

// Panels the dump and the pointer handler look at, in this order.
inline constexpr const char* kPanels[] = {
    kPalette, kSettings,         kMapSettings, kAnimation,    kConfirmation, kSetPosInfo,
    kMaps,    kMapConfirmAction, kNewMap,      kBackMainMenu, kGetCoins,     kReward};

// ---- palette and placing, copy and delete, custom objects --------------------------------
// Saves the selection as a custom object (the scene options' last button).
inline constexpr const char* kSaveCustom = "Buttons/SceneOptions/TB_SaveCustom";

// Every path of this header below the interface layer, for the builder's and the root's checks.
std::vector<std::string> editor_node_paths();

// The paths of editor_node_paths missing below `interface_layer`.
std::vector<std::string> missing_editor_nodes(const engine::Node* interface_layer);

}  // namespace game::editor
