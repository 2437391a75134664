// Cosmetics: outlines, trails, background colours and themes applied from the shop's choices.
#include "race/functions.h"

namespace game {

void Functions::bind_cosmetics(engine::ClassInfo&) {}

void Functions::update_shop_settings(engine::Node*, bool) {}

void Functions::update_bg_color(engine::Node*) {}

void Functions::update_bg_theme(engine::Node*) {}

void Functions::add_trail_items(const engine::Value&, const engine::Value&) {}

void Functions::add_bg_themes_items(const engine::Value&, const engine::Value&) {}

}  // namespace game
