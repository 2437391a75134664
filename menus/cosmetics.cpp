// Cosmetics: outlines, trails, background colours and themes applied from the shop's choices,
// and the trail and theme items built from their folders at start-up.
#include <string>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/paths.h"
#include "engine/io/scene_codec.h"
#include "engine/render/polyline.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "menus/item_pages.h"
#include "menus/parallax.h"
#include "menus/settings_file.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/map_nodes.h"
#include "runtime/menu_contract.h"
#include "runtime/numbered_folders.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/price_tag.h"

namespace game {

namespace m = game::menu;
using engine::Array;
using engine::Node;
using engine::Value;

namespace {

constexpr double kBrightHud = 0.86;  // above this mean the interface turns black

// Finds the tag by the name make_shop_item gives it. Null means the item has no tag, which callers
// must expect.
PriceTag* tag_of(Node* item) {
  return item ? dynamic_cast<PriceTag*>(item->find_descendant("S_Locked")) : nullptr;
}

Value handle(Node* n) { return Value(static_cast<engine::Object*>(n)); }

// Compares through node_of, so plain handles and one-element category items both match.
bool has_node(const Array& list, const Node* n) {
  for (const Value& v : list)
    if (settings::node_of(v) == n) return true;
  return false;
}

void drop_node(Array& list, const Node* n) {
  // erase returns the next position, so the loop goes on after a removal and also drops
  // duplicates.
  for (auto it = list.begin(); it != list.end();)
    it = settings::node_of(*it) == n ? list.erase(it) : it + 1;
}

// Moves `n` from the for-sale list to the owned one (appended once), keeping each list's kind
// of entry: slots hold one-element category items, the trail and theme lists plain handles.
void take_over(Array& owned, Array* sale, Node* n, bool category_items) {
  if (!has_node(owned, n)) owned.push_back(category_items ? Value::array({handle(n)}) : handle(n));
  // sale is null when the caller has no for-sale list to clear.
  if (sale) drop_node(*sale, n);
}

// White, the neutral tint, stands for a null item, one that is no PlacedObject, or one without a
// sprite.
engine::Color picture_colour(Node* item) {
  auto* o = dynamic_cast<PlacedObject*>(item);
  engine::Drawable* pic = o ? o->sprite() : nullptr;
  return pic ? pic->modulate() : engine::Color{1, 1, 1, 1};
}

void tint(Node* n, engine::Color c) {
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_modulate(c);
}

// An object with teleport_state set is located by new_pos instead of its current position. A node
// that has no position gives the origin.
engine::Vec2 place_of(const Node* n) {
  if (auto* o = dynamic_cast<const PlacedObject*>(n); o && o->teleport_state) return o->new_pos;
  auto* d = dynamic_cast<const engine::Drawable*>(n);
  return d ? d->global_position() : engine::Vec2{};
}

// With no marker or no target nothing moves, so the marker keeps its last place.
void move_marker(Node* marker, const Node* to) {
  if (auto* d = dynamic_cast<engine::Drawable*>(marker); d && to)
    d->set_global_position(place_of(to));
}

// Which cosmetic an item is: its tag says, and an item without one (the defaults the menu map
// owns from the start) is known by the list that holds it.
struct Kind {
  std::string category, subcategory;
};

}  // namespace

// Script calls may leave arguments out: a missing item makes the update methods return at once,
// and a missing purchase flag means the item is only selected.
void Functions::bind_cosmetics(engine::ClassInfo& c) {
  using F = Functions;
  c.method<F>("update_shop_settings", [](F& f, const engine::Args& a) {
    f.update_shop_settings(settings::node_of(a.size() > 0 ? a[0] : Value()),
                           a.size() > 1 && a[1].as_bool());
    return Value();
  });
  c.method<F>("update_bg_color", [](F& f, const engine::Args& a) {
    f.update_bg_color(settings::node_of(a.size() > 0 ? a[0] : Value()));
    return Value();
  });
  c.method<F>("update_bg_theme", [](F& f, const engine::Args& a) {
    f.update_bg_theme(settings::node_of(a.size() > 0 ? a[0] : Value()));
    return Value();
  });
  c.method<F>("add_trail_items", [](F& f, const engine::Args& a) {
    f.add_trail_items(a.size() > 0 ? a[0] : Value(), a.size() > 1 ? a[1] : Value());
    return Value();
  });
  c.method<F>("add_bg_themes_items", [](F& f, const engine::Args& a) {
    f.add_bg_themes_items(a.size() > 0 ? a[0] : Value(), a.size() > 1 ? a[1] : Value());
    return Value();
  });
}

// ---- applying an item -----------------------------------------------------------------------

void Functions::update_shop_settings(Node* item, bool is_purchase) {
  MapEditor* r = game_root();
  if (!item || !r) return;
  Kind k;
  // The tag is asked first. Owned items built by add_shop_items keep theirs, only hidden, so it
  // still names the category after a purchase.
  if (PriceTag* tag = tag_of(item)) {
    k = {tag->category, tag->subcategory};
  } else if (settings::holds(r->category_slot(m::kSlotOutlinesOwned), item) ||
             settings::holds(r->category_slot(m::kSlotOutlinesLocked), item)) {
    k = {"Accessories", "Outline"};
  } else if (settings::holds(r->category_slot(m::kSlotBgColorsOwned), item) ||
             settings::holds(r->category_slot(m::kSlotBgColorsLocked), item)) {
    k = {"Background", "Color"};
  } else if (has_node(unlocked_trails.items(), item) || has_node(locked_trails.items(), item)) {
    k = {"Accessories", "Trail"};
  } else if (has_node(unlocked_bg_themes.items(), item) ||
             has_node(locked_bg_themes.items(), item)) {
    k = {"Background", "Theme"};
  } else {
    // An item with no tag and in none of the lists changes nothing.
    return;
  }

  // Either slot may be missing. Without an owned slot the item also stays on sale, so it cannot
  // drop out of both lists.
  auto slots = [&](int owned, int sale) {
    auto o = r->category_slot(owned), s = r->category_slot(sale);
    if (o) take_over(*o, s ? &*s : nullptr, item, true);
  };
  if (k.category == "Accessories" && k.subcategory == "Outline") {
    if (is_purchase) slots(m::kSlotOutlinesOwned, m::kSlotOutlinesLocked);
    apply_outline(item);
  } else if (k.category == "Accessories" && k.subcategory == "Trail") {
    if (is_purchase)
      take_over(unlocked_trails.array_ref(), &locked_trails.array_ref(), item, false);
    // Marble trails read the chosen line when they are set up for a race.
    sel_trail = item->id();
  } else if (k.category == "Background" && k.subcategory == "Color") {
    if (is_purchase) slots(m::kSlotBgColorsOwned, m::kSlotBgColorsLocked);
    // The obstacles keep their colour unless it is the one the background takes now: then
    // they swap to the background's old one.
    if (settings::node_of(sel_bg_objs_color) == item) {
      // For example, with a red background and blue obstacles, picking blue gives a blue
      // background and red obstacles. The second marker follows the swap.
      sel_bg_objs_color = sel_bg_color;
      move_marker(hud2_node(m::kSelItem2), settings::node_of(sel_bg_objs_color));
    }
    move_marker(hud2_node(m::kSelItem), item);
    // Must come after the swap: it overwrites sel_bg_color, which the swap reads, and paints the
    // obstacles from sel_bg_objs_color.
    update_bg_color(item);
  } else if (k.category == "Background" && k.subcategory == "Theme") {
    if (is_purchase)
      take_over(unlocked_bg_themes.array_ref(), &locked_bg_themes.array_ref(), item, false);
    update_bg_theme(item);
  } else if (k.category == "Marbles" && is_purchase) {
    // A subcategory other than Countries or Emojis falls to the bought colours.
    const int owned = k.subcategory == "Countries" ? m::kSlotCountriesBought
                      : k.subcategory == "Emojis"  ? m::kSlotEmojisBought
                                                   : m::kSlotColorsBought;
    if (auto o = r->category_slot(owned)) take_over(*o, nullptr, item, true);
    // A bought marble wears the outline the others wear.
    auto* outline = engine::Object::get<Node>(sel_outline);
    // The chosen outline may be one without a picture, and then the new marble gets none.
    if (outline && outline->find_descendant("S_Item")) set_outline_texture(item, true);
    reorder_locked_marbles(item, k.subcategory);
    if (auto* d = dynamic_cast<engine::Drawable*>(item)) d->set_visible(false);
  } else if (k.category == "Tracks" && is_purchase) {
    reorder_locked_tracks(item, k.subcategory);
    if (auto* d = dynamic_cast<engine::Drawable*>(item)) d->set_visible(false);
    tint(item->find_descendant("S_Outline"), {0, 0, 0, 1});
  }
}

// Makes a fresh template picture, records the item as chosen, then puts the outline on the marbles
// in the lists below, hidden ones included, so that a marble shown later already wears it.
void Functions::apply_outline(Node* item) {
  MapEditor* r = game_root();
  if (!r || !item) return;
  // The picture racing marbles copy: the item's own at full size, or none.
  if (auto* old = dynamic_cast<Node*>(sel_outline_sprite.as_object()); old && !old->parent())
    old->free_now();
  // Cleared before the copy is made, so an item without an S_Item picture leaves no handle to the
  // freed one. A copy that has a parent is not freed above, because the tree owns it.
  sel_outline_sprite = Value();
  if (auto* pic = dynamic_cast<engine::Drawable*>(item->find_descendant("S_Item")))
    if (auto* copy = dynamic_cast<engine::Drawable*>(pic->duplicate())) {
      // The item's picture may be scaled to fit the shop, and duplicate would carry that over.
      copy->set_scale({1, 1});
      sel_outline_sprite = handle(copy);
    }
  sel_outline = item->id();
  // Custom marbles are kept outside the category slots and get their own loop below.
  for (int s :
       {m::kSlotMarbleList, m::kSlotHiddenColors, m::kSlotHiddenCountries, m::kSlotHiddenEmojis})
    if (auto list = r->category_slot(s))
      for (const Value& v : *list) set_outline_texture(settings::node_of(v), true);
  for (const Value& v : hidden_custom_marbles.items())
    set_outline_texture(settings::node_of(v), true);
}

// Paints all that depends on the background: the clear colour, the decorations' patches, the
// obstacles, the interface and the title. The item is stored first, so the choice holds even where
// a renderer or an object is absent.
void Functions::update_bg_color(Node* item) {
  MapEditor* r = game_root();
  if (!item || !r) return;
  sel_bg_color = handle(item);
  const engine::Color c = picture_colour(item);
  if (engine::Renderer* out = engine::Renderer::of(tree())) out->set_clear_color(c);
  for (const char* id : {m::kDecorationA, m::kDecorationB})
    if (Node* o = r->find_object(id)) tint(o->find_descendant("S_Patch"), c);
  // The obstacles: their own colour item, which only the swap above changes.
  obstacles_color = picture_colour(settings::node_of(sel_bg_objs_color));
  // Without an obstacle item picture_colour would answer white; black is the default wanted here.
  if (!settings::node_of(sel_bg_objs_color)) obstacles_color = {0, 0, 0, 1};
  // The two decorations take both colours: their patch got the background's above, their sprite
  // gets the obstacles' here.
  for (const char* id : {m::kMixer, m::kDecorationA, m::kDecorationB, m::kEndPartB})
    if (auto* o = dynamic_cast<PlacedObject*>(r->find_object(id)))
      tint(o->sprite(), obstacles_color);
  // Markers and page buttons stay readable on a light background.
  const double brightness = (c.r + c.g + c.b) / 3;
  // A background of (0.9, 0.9, 0.9) has mean 0.9 and turns the interface black; yellow (1, 1, 0)
  // has mean 0.67 and leaves it white.
  const engine::Color ui =
      brightness > kBrightHud ? engine::Color{0, 0, 0, 1} : engine::Color{1, 1, 1, 1};
  // Markers and buttons are repainted only when the colour flips, so hud_color must match what
  // they show.
  if (ui != hud_color) {
    hud_color = ui;
    tint(hud2_node(m::kSelItem), ui);
    tint(hud2_node(m::kSelItem2), ui);
    for (int s = 0; s < kPagedScreenCount; ++s)
      for (const char* which : {m::kPageLeft, m::kPageRight})
        tint(page_buttons(static_cast<PagedScreen>(s), which), ui);
  }
  // The title would vanish on pure black; it is drawn inverted there.
  if (Node* title = hud_object(m::kTitle))
    if (auto* pic = dynamic_cast<engine::Drawable*>(title->find_descendant("S_Title")))
      pic->set_effect(c.r == 0 && c.g == 0 && c.b == 0 ? engine::Effect::Invert
                                                       : engine::Effect::None);
}

// Looks the node up on each call and adds one to the root when none is found. Null only when there
// is no game root.
ParallaxScrolling* Functions::parallax() {
  MapEditor* r = game_root();
  if (!r) return nullptr;
  auto* p = r->find_child_of<ParallaxScrolling>("ParallaxScrolling");
  if (!p) {
    p = new ParallaxScrolling();
    r->add_child(p);
  }
  // Drawn first, so the race layer and the menus cover it.
  if (p->index() != 0) r->move_child(p, 0);
  return p;
}

// A null item returns before parallax() is called, so no background node is created for it.
void Functions::update_bg_theme(Node* item) {
  ParallaxScrolling* p = item ? parallax() : nullptr;
  if (!p) return;
  sel_bg_theme = handle(item);
  // An earlier theme_0 may have hidden the node, so it is shown and its tint reset before the new
  // theme is looked at.
  p->set_visible(true);
  p->reset_tint();
  const std::string name = item->name();
  // Index 0 and 1 of each array belong to the same layer: texture, speed and scale must be kept in
  // the same order.
  struct Theme {
    const char* name;
    const char* textures[2];
    engine::Vec2 speed[2];
    double scale[2];
  };
  static const Theme kThemes[] = {
      {"theme_1",
       {"textures/background/clouds.png", "textures/background/clouds2.png"},
       {{30, 0}, {10, 0}},
       {0.4, 0.5}},
      {"theme_2",
       {"textures/background/stars.png", "textures/background/stars2.png"},
       {{-3, 3}, {-1, 1}},
       {0.9, 0.95}},
  };
  // This theme means no picture. It returns after sel_bg_theme is set, so the choice is still
  // remembered.
  if (name == "theme_0") {
    p->set_visible(false);
    return;
  }
  for (const Theme& t : kThemes) {
    if (name != t.name) continue;
    for (int i = 0; i < 2; ++i) {
      p->set_layer_texture(i, t.textures[i]);
      if (ParallaxLayer* l = p->layer(i)) l->motion_scale = {t.scale[i], t.scale[i]};
    }
    p->motion_speed = t.speed[0];
    p->motion_speed2 = t.speed[1];
    p->motion = true;
    // Called directly, without a tween having finished; of the two themes in the table only this
    // one gets the call.
    if (name == "theme_2") p->_on_Tween_tween_completed();
  }
}

// ---- trail and theme items ------------------------------------------------------------------

namespace {

// Functions below tell the kinds apart by address, as in &kind == &kTrails, so pass the two
// constants themselves and not copies.
struct ItemKind {
  const char* folder;  // under assets/
  const char* prefix;  // node names: prefix + folder number
  const char* subcategory;
  const char* category;
};
constexpr ItemKind kTrails{"trails", "trail_", "Trail", "Accessories"};
constexpr ItemKind kThemes{"themes", "theme_", "Theme", "Background"};
constexpr int64_t kThemePrice = 500;
constexpr double kThemeTagScale = 0.8;

// The trail item's line: its first child after the collision node.
engine::Polyline* line_of(PlacedObject& item) {
  // Only the first child that is not the collision node counts. If it is no Polyline the result is
  // null, and later children are not tried.
  for (Node* k : item.children())
    if (k != item.shape_node()) return dynamic_cast<engine::Polyline*>(k);
  return nullptr;
}

// Loads item n, checks it, sets its events and hangs a price tag on it. For trails, n = 3 reads
// from assets/trails/3 and names the node trail_3. The caller owns the result until it is added to
// the tree; null means the item was logged, freed and is to be skipped.
PlacedObject* make_shop_item(const Functions& f, const ItemKind& kind, int64_t n) {
  const std::string id = kind.prefix + std::to_string(n);
  const std::string file =
      engine::Paths::data({"assets", kind.folder, std::to_string(n), std::string("0") + kSceneExt});
  Node* made = file.empty() ? nullptr : engine::SceneCodec::load(file);
  auto* item = dynamic_cast<PlacedObject*>(made);
  // The collision node is required because the price tag becomes its child at the end.
  if (!item || !item->shape_node()) {
    engine::log_line("shop: " + std::string(kind.folder) + " item " + std::to_string(n) +
                     " cannot be read (" + file + "); skipped");
    // Frees made, not item: a scene whose root has another type leaves item null while the node
    // still exists.
    if (made) made->free_now();
    return nullptr;
  }
  int64_t price = kThemePrice;
  if (&kind == &kTrails) {
    // The line's name is the price; a name that is no whole number of coins would let the
    // balance go wrong, so such a trail is not sold at all.
    engine::Polyline* line = line_of(*item);
    // A line named 250 sells for 250 coins; a missing line or a negative number is refused.
    std::optional<int64_t> p = line ? folder_number(line->name()) : std::nullopt;
    if (!p || *p < 0) {
      engine::log_line("shop: trail item " + std::to_string(n) + " has no price (its line is " +
                       (line ? "named \"" + line->name() + "\"" : std::string("missing")) +
                       "); skipped");
      item->free_now();
      return nullptr;
    }
    // Read before the rename below, which overwrites the name the price is stored in.
    price = *p;
    // Marble trails find the chosen trail's line under this name.
    line->set_name("Trail");
  }
  item->set_name(id);
  // A tap on the item runs the shop's selection; ticks and collisions do nothing.
  item->record.set_event(Event::Tick, Array{Value("Self")}, Array{Value(Array{})},
                         Array{Value(Array{})}, 0);
  item->record.set_event(Event::Collision, Array{Value("Self"), Value("Map")},
                         Array{Value(Array{}), Value(Array{})},
                         Array{Value(Array{}), Value(Array{})}, 0);
  // The three arrays run in parallel: Self gets no action, while Map gets run_func set to true and
  // run_sel_func set to shop_item_selected.
  item->record.set_event(Event::Click, Array{Value("Self"), Value("Map")},
                         Array{Value(Array{}), Value::array({"run_func", "run_sel_func"})},
                         Array{Value(Array{}), Value::array({true, "shop_item_selected"})}, 100);
  // The tag comes from a packed scene. If that is empty or unpacks to another type, a plain
  // PriceTag takes its place, so each item sold has a tag.
  Node* tag_node = f.locked_item_inst.sections().empty()
                       ? nullptr
                       : engine::SceneCodec::unpack(f.locked_item_inst);
  auto* tag = dynamic_cast<PriceTag*>(tag_node);
  if (!tag) {
    if (tag_node) tag_node->free_now();
    tag = new PriceTag();
  }
  // tag_of searches for this exact name.
  tag->set_name("S_Locked");
  tag->set_position({45, 45});  // in the item's corner, clear of its picture
  tag->price = price;
  // update_shop_settings compares these two strings to choose what to do with the item.
  tag->category = kind.category;
  tag->subcategory = kind.subcategory;
  // Multiplies the scale the packed tag came with, so 0.5 would become 0.4.
  if (&kind == &kThemes) tag->set_scale(tag->scale() * kThemeTagScale);
  if (auto* l = tag->find_child_of<ObjLabel>("Label"))
    Functions::set_label(l, std::to_string(price));
  item->shape_node()->add_child(tag);
  return item;
}

// Builds the items of one kind, sorts them into unlocked and locked as plain handles, and puts
// them in the interface. owned and selected hold node names such as trail_3, not folder numbers.
void add_shop_items(Functions& f, const ItemKind& kind, const Value& owned, const Value& selected,
                    Value& unlocked, Value& locked) {
  MapEditor* r = f.game_root();
  // Checked before anything is loaded, since without the interface layer the items would have no
  // parent to own them.
  if (!r || !r->hud) return;
  const std::string folder = engine::Paths::data({"assets", kind.folder});
  std::vector<PlacedObject*> made;
  for (int64_t n : numbered_folders(folder)) {
    PlacedObject* item = make_shop_item(f, kind, n);
    if (!item) continue;
    bool is_owned = false;
    for (const Value& v : owned.items()) is_owned = is_owned || v.as_string() == item->name();
    if (is_owned) {
      unlocked.array_ref().push_back(handle(item));
      if (PriceTag* tag = tag_of(item)) tag->set_visible(false);
    } else {
      locked.array_ref().push_back(handle(item));
    }
    item->in_hud = true;
    item->set_gravity_scale(0);
    r->hud->add_child(item);
    item->remove_from_group("spawned_on_test");
    made.push_back(item);
    // A saved trail choice needs only its id recorded, while a theme is applied at once. No list
    // changes for either.
    if (item->name() == selected.as_string()) {
      if (&kind == &kTrails)
        f.sel_trail = item->id();
      else
        f.update_bg_theme(item);
    }
  }
  // Uses made rather than the lists, so only this call's items shift. A pixel_dif of (100, 0)
  // sends an item at (200, 300) to (250, 300).
  if (f.pixel_dif.x > 0 || f.pixel_dif.y > 0)
    for (PlacedObject* item : made) f.prepare_for_tp(item, item->position() + f.pixel_dif * 0.5);
}

}  // namespace

// Call once at start-up: the lists are appended to, not rebuilt, so a second call would add the
// items again.
void Functions::add_trail_items(const Value& owned, const Value& selected) {
  add_shop_items(*this, kTrails, owned, selected, unlocked_trails, locked_trails);
}

// Follows the same rule of one call, and may also create the parallax node when the selected theme
// is among the items.
void Functions::add_bg_themes_items(const Value& owned, const Value& selected) {
  add_shop_items(*this, kThemes, owned, selected, unlocked_bg_themes, locked_bg_themes);
}

}  // namespace game
