// The marbles of the menu map, from the catalogue. A button's tap runs its click record: the
// linked marble becomes the only member of the player's-marble category, then the controller
// picks the button. The menus read the linked id as the third value of that record's Map
// entry, so the order of its attributes is fixed.
#include "tools/content/marble_buttons.h"

#include <string>

#include "engine/render/texture.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/price_tag.h"
#include "runtime/obj/trail.h"
#include "tools/content/catalogue.h"
#include "tools/content/output.h"
#include "tools/content/paint.h"

namespace game::content {

namespace m = game::menu;
using engine::Array;
using engine::Value;

namespace {

constexpr double kMarbleRadius = 65.5;  // every marble's size in a race
constexpr double kButtonRadius = 55;

// Rainbow and chrome marbles start from their own tint; the others show their picture as it is.
std::string sprite_tint(const MarbleDef& md) {
  return md.kind == MarbleKind::Rainbow || md.kind == MarbleKind::Chrome ? md.colour : "#ffffff";
}

void click_record(PlacedObject* b, const std::string& linked_id) {
  b->record.set_objs(Value::array({Array{Value("Self")}, Array{Value("Self"), Value("Map")},
                                   Array{Value("Map"), Value("Self")}}));
  b->record.set_atbs(
      Value::array({Array{Value(Array{})}, Array{Value(Array{}), Value(Array{})},
                    Array{Value::array({"edit_categories", "edit_sel_cat", "edit_cat_objs",
                                        "edit_cat_action", "edit_sel_cat2", "edit_cat_clear",
                                        "edit_cat_remove_added", "run_func", "run_sel_func"}),
                          Value(Array{})}}));
  b->record.set_values(
      Value::array({Array{Value(Array{})}, Array{Value(Array{}), Value(Array{})},
                    Array{Value::array({true, m::kCatAllMarbles, linked_id, "add", m::kCatPlayer,
                                        true, false, true, "select_marble"}),
                          Value(Array{})}}));
  b->record.set_rates(Value::array({0, 0, 100}));
}

// The price tag: a lock over the button while it is for sale.
void price_tag(PlacedObject* b, const MarbleDef& md) {
  auto* tag = new PriceTag();
  tag->set_name("S_Locked");
  engine::Texture t = engine::Texture::load("textures/locked.png");
  tag->set_texture(t);
  if (!t.empty()) tag->set_scale(engine::Vec2{56, 56} / t.size());
  tag->set_position({30, 30});
  tag->set_modulate(hex(ui::kInk));
  tag->price = md.price;
  tag->category = "Marbles";
  tag->subcategory = md.subcategory;
  tag->set_visible(md.owned == Owned::ForSale);
  b->shape_node()->add_child(tag);
}

Value item(engine::Node* n) { return Value::array({Value(static_cast<engine::Object*>(n))}); }

}  // namespace

void add_marble_templates(MapScene& s, MarbleObjects& made, engine::Vec2 spawn_at) {
  for (const MarbleDef& md : marbles()) {
    PlacedObject* mb = body(std::to_string(md.template_id), spawn_at, Shape::circle(kMarbleRadius),
                            {md.texture, sprite_tint(md)});
    mb->obj_name = md.name;
    mb->body_mode = 2;
    marble_material(mb);
    mb->trail = true;
    auto* tr = new Trail();
    tr->set_name("Trail");
    std::string c = marble_colour(md).substr(1);
    tr->colors = Value::array({c, c});
    mb->add_child(tr);
    mb->categories = Value::array({m::kCatAllMarbles});
    s.keep_for_spawning(mb);
    made.templates.push_back(mb);
  }
}

void add_marble_buttons(MapScene& s, MarbleObjects& made) {
  for (size_t i = 0; i < marbles().size(); ++i) {
    const MarbleDef& md = marbles()[i];
    PlacedObject* b = body(std::to_string(md.button_id), {-300, -300}, Shape::circle(kButtonRadius),
                           {md.texture, sprite_tint(md)});
    b->obj_name = md.name + " btn";  // how the menus tell a marble button
    hud(b);
    // Nothing collides with a button or pulls it: the pages place it by teleports.
    b->set_collision_layer(0);
    b->set_collision_mask(0);
    b->grav_dir = 0;
    b->set_z_index(-1);
    b->set_visible(false);
    click_record(b, made.templates[i]->name());
    price_tag(b, md);
    s.add(b);
    made.buttons.push_back(b);
  }
}

Array marble_slot_items(int slot, const MarbleObjects& made) {
  Array items;
  auto pick = [&](const std::vector<PlacedObject*>& from, Owned owned, const char* subcategory) {
    for (size_t i = 0; i < marbles().size(); ++i)
      if (marbles()[i].owned == owned &&
          (!subcategory || std::string(marbles()[i].subcategory) == subcategory))
        items.push_back(item(from[i]));
  };
  switch (slot) {
    case m::kSlotMarbles:
      for (PlacedObject* t : made.templates) items.push_back(item(t));
      break;
    case m::kSlotPlayer:
      pick(made.templates, Owned::Listed, nullptr);
      items.resize(std::min<size_t>(items.size(), 1));
      break;
    case m::kSlotRoster:  // one entry for every listed marble
      pick(made.templates, Owned::Listed, nullptr);
      break;
    case m::kSlotMarbleList:
      pick(made.buttons, Owned::Listed, nullptr);
      break;
    case m::kSlotHiddenColors:
      pick(made.buttons, Owned::Hidden, "Colors");
      break;
    case m::kSlotHiddenCountries:
      pick(made.buttons, Owned::Hidden, "Countries");
      break;
    case m::kSlotHiddenEmojis:
      pick(made.buttons, Owned::Hidden, "Emojis");
      break;
    case m::kSlotColorsForSale:
      pick(made.buttons, Owned::ForSale, "Colors");
      break;
    case m::kSlotCountriesForSale:
      pick(made.buttons, Owned::ForSale, "Countries");
      break;
    case m::kSlotEmojisForSale:
      pick(made.buttons, Owned::ForSale, "Emojis");
      break;
    default:
      break;
  }
  return items;
}

}  // namespace game::content
