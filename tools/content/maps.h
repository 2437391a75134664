#pragma once
// The map folders and templates of the data folder.
#include "tools/content/output.h"

namespace engine {
class Node;
}
namespace game {
class PlacedObject;
class TrackCounter;
}  // namespace game

namespace game::content {

bool write_menu_map(Output& out);
bool write_tracks(Output& out);
bool write_templates(Output& out);
bool write_panels(Output& out);
bool write_item_pages(Output& out);      // after the panels: the same folder
bool write_options_panels(Output& out);  // the options and credits panels, the same folder
// The marbles page's nodes and the roster's button templates (after the templates).
bool write_marbles_page(Output& out);
// The track editor's interface, icons and selection corners (after the textures).
bool write_editor_scene(Output& out);
// The palette entries and the custom-object button of the editor's interface `interface`.
bool write_editor_palette(Output& out, engine::Node* interface);

// The shop (shop_panel.cpp): its panel's nodes, and the price tags of the first owned items.
bool write_shop_panel(Output& out);
void dress_shop_defaults(PlacedObject* outline, PlacedObject* bg_color,
                         PlacedObject* obstacles_color);

// Round-based modes (round_modes.cpp).
void elimination_line_record(PlacedObject* line);
void link_spots_counter(TrackCounter* spots, engine::Node* panel_rider);

}  // namespace game::content
