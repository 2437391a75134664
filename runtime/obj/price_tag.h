#pragma once
// The price tag `S_Locked` of a shop item: the lock picture under the item's collision node,
// and what the item costs and which shop list it belongs to.
#include <string>

#include "engine/render/sprite.h"

namespace game {

class PriceTag : public engine::Sprite {
  ENGINE_CLASS(PriceTag, engine::Sprite)
 public:
  static void bind(engine::ClassInfo& c);

  int64_t price = 100;                 // coins
  std::string category = "Marbles";    // the shop's list
  std::string subcategory = "Colors";  // the page of that list
};

}  // namespace game
