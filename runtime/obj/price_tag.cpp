/*
 * Makes the tag's price and shop placement reachable by name for the settings code.
 */
#include "runtime/obj/price_tag.h"

namespace game {

ENGINE_REGISTER_CLASS(PriceTag);

void PriceTag::bind(engine::ClassInfo& c) {
  using P = PriceTag;
  c.prop("price", &P::price);
  c.prop("category", &P::category);
  c.prop("subcategory", &P::subcategory);
}

}  // namespace game
