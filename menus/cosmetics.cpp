// Cosmetics: outlines, trails, background colours and themes applied from the shop's choices.
#include "race/functions.h"

namespace game {

void Functions::bind_cosmetics(engine::ClassInfo&) {}

void Functions::update_bg_color(engine::Node*) {}

}  // namespace game
