#pragma once
// The marbles of the menu map, from the catalogue: a race template per marble (category
// slot 1) and a marble button per marble on the screen layer, with the lists they start in.
#include <vector>

#include "engine/core/value.h"
#include "tools/content/build_kit.h"

namespace game::content {

struct MarbleObjects {
  std::vector<PlacedObject*> templates;  // parallel to marbles()
  std::vector<PlacedObject*> buttons;
};

// The templates, kept for spawning at `spawn_at`.
void add_marble_templates(MapScene& s, MarbleObjects& made, engine::Vec2 spawn_at);
// The buttons, hidden off screen until a page places them.
void add_marble_buttons(MapScene& s, MarbleObjects& made);
// The items the marbles give category slot `slot` at the first start: every template (1), the
// player's marble (2), the roster (10), the marble list (11), the owned hidden lists (12, 24,
// 28) and the marbles for sale (15, 22, 26); other slots get none.
engine::Array marble_slot_items(int slot, const MarbleObjects& made);

}  // namespace game::content
