#pragma once
// The shop's cosmetics in the data folder: their pictures, the menu map's outline and colour
// items, and the trail and theme items' scenes.
#include "tools/content/build_kit.h"
#include "tools/content/output.h"

namespace game::content {

// Outline pictures, seamless background tiles, trail textures, theme icons, the title picture
// (after the other textures: they make the folders fresh).
bool write_cosmetic_textures(Output& out);
// Into the menu map, once its categories are set: outlines for sale in slot 17, colours in
// slot 14, the posts' `S_Patch`, the title's `S_Title`.
void add_shop_cosmetics(MapScene& s);
// `assets/trails/<i>/0` and `assets/themes/<i>/0`.
bool write_shop_items(Output& out);

}  // namespace game::content
