/*
 * Turns the header's name tables into full paths and tests them against a live interface layer.
 * missing_editor_nodes walks the list that editor_node_paths builds, so a new table entry is
 * checked without further code here.
 */
#include "runtime/editor_contract.h"

#include "engine/core/node.h"

namespace game::editor {

std::vector<std::string> editor_node_paths() {
  std::vector<std::string> p = {kButtons,           kEditorOptions,
                                kObjectOptions,     kSceneOptions,
                                kCameraOptions,     kPalette,
                                kPaletteCategories, kItemLists,
                                kPaletteScroll,     kPaletteLeft,
                                kPaletteRight,      kSettingsTitle,
                                kSettingsPages,     kSettingsContainers,
                                kTextures,          kFonts,
                                kSoundEffects,      kPosTarget,
                                kPosVector,         kMapsList,
                                kMapConfirmLabel,   kBackMainMenuAccept,
                                kBackMainMenuCancel};
  // kPalette is in the list above and in kPanels, so "Objects" occurs twice; the result is a list
  // in table order, not a set.
  for (const char* panel : kPanels) p.push_back(panel);
  // The bar is already a path: "Buttons/EditorOptions" and "TB_Cam" give
  // "Buttons/EditorOptions/TB_Cam".
  for (const ToolButton& b : kToolButtons) p.push_back(std::string(b.bar) + "/" + b.name);
  for (const ActionButton& b : kActionButtons) p.push_back(std::string(b.bar) + "/" + b.name);
  for (const char* l : kPaletteLists) p.push_back(std::string(kItemLists) + "/" + l);
  for (const char* b : kCategoryButtons) p.push_back(std::string(kPaletteCategories) + "/" + b);
  return p;
}

std::vector<std::string> missing_editor_nodes(const engine::Node* interface_layer) {
  std::vector<std::string> missing;
  // Without a layer all paths come back as missing, so an empty result means that the layer exists
  // and each path resolved.
  for (const std::string& path : editor_node_paths())
    if (!interface_layer || !interface_layer->get_node(path)) missing.push_back(path);
  return missing;
}

}  // namespace game::editor
