// The shop: its panel, buying, and the reorders after a purchase.
#include "engine/core/node.h"
#include "engine/render/drawable.h"
#include "menus/settings_file.h"
#include "race/functions.h"

namespace game {

void Functions::bind_shop(engine::ClassInfo&) {}

void Functions::unlock_shop_items(const engine::Value& items) {
  // An owned item shows no price tag.
  for (const engine::Value& it : items.items())
    if (engine::Node* n = settings::node_of(it))
      if (auto* tag = dynamic_cast<engine::Drawable*>(n->find_descendant("S_Locked")))
        tag->set_visible(false);
}

void Functions::shop_item_selected(engine::Node*) {}

}  // namespace game
