// The shop's content: the nodes of its panel `Shop` (a saved scene beside the other pages; the
// controller puts them under 1036 in the shop's own class), and the price tags of the items
// every new player owns, which say what each item is.
#include <string>

#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/option_list.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/price_tag.h"
#include "tools/content/build_kit.h"
#include "tools/content/catalogue.h"
#include "tools/content/control_kit.h"
#include "tools/content/maps.h"
#include "tools/content/paint.h"

namespace game::content {

namespace m = game::menu;
using engine::Vec2;

namespace {

// A hidden tag: these items are owned from the first start.
void owned_tag(PlacedObject* b, const char* category, const char* subcategory) {
  if (!b || !b->shape_node()) return;
  auto* tag = new PriceTag();
  tag->set_name(m::kPriceTag);
  engine::Texture t = engine::Texture::load("textures/locked.png");
  tag->set_texture(t);
  if (!t.empty()) tag->set_scale(Vec2{56, 56} / t.size());
  tag->set_position({45, 45});
  tag->set_modulate(hex(ui::kInk));
  tag->price = 100;
  tag->category = category;
  tag->subcategory = subcategory;
  tag->set_visible(false);
  b->shape_node()->add_child(tag);
}

}  // namespace

void dress_shop_defaults(PlacedObject* outline, PlacedObject* bg_color,
                         PlacedObject* obstacles_color) {
  owned_tag(outline, "Accessories", "Outline");
  owned_tag(bg_color, "Background", "Color");
  owned_tag(obstacles_color, "Background", "Color");
}

bool write_shop_panel(Output& out) {
  const engine::Color ink = hex(ui::kInk);
  // It covers the shop's card (1000 x 1500 about 1036's centre): the lists under the title,
  // the balance at the top right, the page buttons below the grid of five rows from y 800.
  auto* p = new engine::Control();
  p->set_name(m::kShopPage);
  p->set_rect({{-500, -750}, {1000, 1500}});
  p->set_mouse_filter(engine::MouseFilter::Ignore);
  auto* cats = add<engine::Control>(p, "Categories", {{40, 170}, {440, 100}});
  cats->set_mouse_filter(engine::MouseFilter::Ignore);
  add<engine::OptionList>(cats, m::kCategories, {{0, 0}, {440, 100}});
  add<engine::OptionList>(p, m::kSubcategories, {{520, 170}, {440, 100}});
  auto* coins = add<engine::Control>(p, "Coins", {{680, 30}, {280, 90}});
  coins->set_mouse_filter(engine::MouseFilter::Ignore);
  auto* coin = new engine::Sprite();
  coin->set_name("S_Coin");
  engine::Texture ct = engine::Texture::load("textures/coin.png");
  coin->set_texture(ct);
  if (!ct.empty()) coin->set_scale(Vec2{70, 70} / ct.size());
  coin->set_position({35, 45});
  coins->add_child(coin);
  auto* l = add<engine::Label>(coins, "L_Coins", {{80, 0}, {200, 90}});
  l->set_font_color(ink);
  l->set_text("100");
  auto* get = add<engine::ImageButton>(p, m::kShopGetCoins, {{40, 20}, {110, 110}});
  get->set_expand(true);
  get->set_texture_normal(engine::Texture::load("interface/icons/ad.png"));
  get->stretch = engine::ImageButton::Stretch::KeepAspectCentered;
  get->set_modulate(ink);
  get->set_visible(false);  // until a rewarded ad is loaded
  return out.scene(std::string(m::kPanelFolder) + "/" + m::kShopPage + ".scn", p, "the shop");
}

}  // namespace game::content
