// The shop: its panel, its lists and pages, choosing an item and the coins label. Buying and
// the grid work after a purchase are shop_purchase.cpp's.
#include "menus/shop.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/node_tree.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/io/scene_codec.h"
#include "engine/os/rewarded_ads.h"
#include "engine/render/drawable.h"
#include "engine/text/font.h"
#include "engine/ui/label.h"
#include "engine/ui/option_list.h"
#include "menus/menu_lists.h"
#include "menus/settings_file.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/price_tag.h"

namespace game {

namespace m = game::menu;
using engine::Value;
using lists::set_alpha;
using lists::set_shown;

// Turns choices in two drop-down lists into rows of items on the shop card. ShopButtons holds the
// lists and receives the signals, but keeps no page state: it climbs to the Functions controller,
// which owns the pages, item lists and current selection. A category choice refills the
// subcategories, whose handler then calls show_shop_subcategory to hide everything and show one
// group. Categories 2 and 3 are paged through shop_list, while 0 and 1 show whole lists.
// set_up_shop_panel must have run before the panel can be found, and code that needs it checks for
// null.
ENGINE_REGISTER_CLASS(ShopButtons);

namespace {

// Only leading spaces go. Text made of nothing but spaces becomes empty, and trailing spaces stay.
std::string strip_blanks(const std::string& text) {
  size_t b = text.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : text.substr(b);
}

// Maps the row selected in a list back to its index in the names the list was filled from. Rows
// carry a two-space indent, so "  Abc" is stripped to "Abc" before comparing. The first equal name
// wins when there are duplicates, and a row that matches no name falls back to its own row number.
// No list or no selection gives 0, so the result is never negative.
int64_t index_by_text(const engine::OptionList* ob, const Value& names) {
  if (!ob || ob->selected() < 0) return 0;
  const std::string shown = strip_blanks(ob->item_text(ob->selected()));
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].to_string() == shown) return static_cast<int64_t>(i);
  return ob->selected();
}

// The list may mix shop items of different kinds, since each entry is resolved to its node on its
// own.
void show_items(const Value& list, bool show) {
  for (const Value& it : list.items()) set_shown(lists::node_of(it), show);
}

// An object in its teleport state is placed by new_pos, where it is bound, rather than by its
// present global position. A node that is not drawable gives the origin.
engine::Vec2 place_of(const engine::Node* n) {
  if (auto* o = dynamic_cast<const PlacedObject*>(n); o && o->teleport_state) return o->new_pos;
  auto* d = dynamic_cast<const engine::Drawable*>(n);
  return d ? d->global_position() : engine::Vec2{};
}

// The shop's items stand on its white card whatever the background, so the selection
// markers over them take the ink a light surface needs (the background's colour rule would
// leave them white on white).
void ink_shop_markers(Functions& f) {
  for (const char* marker : {m::kSelItem, m::kSelItem2})
    if (auto* d = dynamic_cast<engine::Drawable*>(f.hud2_node(marker)))
      d->set_modulate({0, 0, 0, 1});
}

}  // namespace

// ---- the panel ------------------------------------------------------------------------------

void ShopButtons::bind(engine::ClassInfo& c) {
  using T = ShopButtons;
  c.prop("categories", &T::categories);
  c.prop("subcategories", &T::subcategories);
  c.prop("watch_tr", &T::watch_tr);
  c.prop("items_per_page", &T::items_per_page, &T::set_items_per_page);
  c.prop("page", &T::page, &T::set_page);
  // Signal arguments may be missing: an absent index counts as 0, while an absent flag takes the
  // fallback given at each call. That fallback is true for the page buttons, so a plain press
  // clears the selection, and false for the list toggles, which then count as closed.
  auto index = [](const engine::Args& a) { return a.empty() ? int64_t{0} : a[0].as_int(0); };
  auto flag = [](const engine::Args& a, bool fallback) {
    return a.empty() ? fallback : a[0].as_bool();
  };
  c.method<T>("_on_OB_Categories_item_selected", [index](T& t, const engine::Args& a) {
    t._on_OB_Categories_item_selected(index(a));
    return Value();
  });
  c.method<T>("_on_OB_Subcategories_item_selected", [index](T& t, const engine::Args& a) {
    t._on_OB_Subcategories_item_selected(index(a));
    return Value();
  });
  c.method<T>("_on_TB_LeftPageShop_button_up", [flag](T& t, const engine::Args& a) {
    t._on_TB_LeftPageShop_button_up(flag(a, true));
    return Value();
  });
  c.method<T>("_on_TB_RightPageShop_button_up", [flag](T& t, const engine::Args& a) {
    t._on_TB_RightPageShop_button_up(flag(a, true));
    return Value();
  });
  c.method<T>("_on_OB_Categories_toggled", [flag](T& t, const engine::Args& a) {
    t._on_OB_Categories_toggled(flag(a, false));
    return Value();
  });
  c.method<T>("_on_OB_Subcategories_toggled", [flag](T& t, const engine::Args& a) {
    t._on_OB_Subcategories_toggled(flag(a, false));
    return Value();
  });
  c.method<T>("check_rewarded_ad", [](T& t, const engine::Args&) {
    t.check_rewarded_ad();
    return Value();
  });
  c.method<T>("_on_TB_GetCoins_button_up", [](T& t, const engine::Args&) {
    t._on_TB_GetCoins_button_up();
    return Value();
  });
  // The restore builds the trail and theme items through the panel.
  c.method<T>("add_trail_items", [](T& t, const engine::Args& a) {
    // Calls with fewer than two arguments, or made while the panel has no controller above it, do
    // nothing.
    if (Functions* f = t.functions(); f && a.size() >= 2) f->add_trail_items(a[0], a[1]);
    return Value();
  });
  c.method<T>("add_bg_themes_items", [](T& t, const engine::Args& a) {
    if (Functions* f = t.functions(); f && a.size() >= 2) f->add_bg_themes_items(a[0], a[1]);
    return Value();
  });
}

// Climbs the parents to the nearest MapEditor and takes its controller. The walk starts at the
// parent, so the result is null until the panel hangs somewhere below a MapEditor, and callers
// have to allow for that.
Functions* ShopButtons::functions() const {
  for (const engine::Node* n = parent(); n; n = n->parent())
    if (auto* r = dynamic_cast<MapEditor*>(const_cast<engine::Node*>(n)))
      return dynamic_cast<Functions*>(r->functions());
  return nullptr;
}

// Reads the controller's page state for the shop. 35 is only the answer when there is no
// controller yet.
int64_t ShopButtons::items_per_page() const {
  Functions* f = functions();
  return f ? f->item_pages[static_cast<int>(PagedScreen::Shop)].items_per_page : 35;
}
// Zero and negative sizes are ignored, and without a controller the value is dropped rather than
// kept for later.
void ShopButtons::set_items_per_page(int64_t n) {
  if (Functions* f = functions(); f && n > 0) f->item_page(PagedScreen::Shop).items_per_page = n;
}
int64_t ShopButtons::page() const {
  Functions* f = functions();
  return f ? f->item_pages[static_cast<int>(PagedScreen::Shop)].page : 1;
}
// Stores the number as given, with no range check, and does not redraw the page.
void ShopButtons::set_page(int64_t p) {
  if (Functions* f = functions()) f->item_page(PagedScreen::Shop).page = p;
}

// Fills both lists from the categories and subcategories properties, so those must be set
// beforehand. The subcategories are filled for category 0 to match the row selected here.
void ShopButtons::fill_lists() {
  if (auto* ob = node_as<engine::OptionList>("Categories/OB_Categories")) {
    ob->clear();
    for (const Value& name : categories.items()) ob->add_item("  " + name.to_string());
    ob->select(0);
  }
  fill_subcategories(0);
}

// Clears the list first, so a category outside the range leaves it empty instead of showing the
// previous category's names. An empty list gets selection -1, which index_by_text reads as 0.
void ShopButtons::fill_subcategories(int64_t category) {
  auto* ob = find_child_of<engine::OptionList>(m::kSubcategories);
  if (!ob) return;
  ob->clear();
  if (category >= 0 && category < static_cast<int64_t>(subcategories.size()))
    for (const Value& name : subcategories[category].items()) ob->add_item("  " + name.to_string());
  ob->select(ob->item_count() > 0 ? 0 : -1);
}

int64_t ShopButtons::chosen_category() const {
  return index_by_text(node_as<engine::OptionList>("Categories/OB_Categories"), categories);
}

int64_t ShopButtons::chosen_subcategory() const {
  const int64_t cat = chosen_category();
  // The category is never negative, so only the upper bound needs a check. A category without
  // subcategory names gives an empty array, and the lookup then falls back to the row number.
  const Value names = cat < static_cast<int64_t>(subcategories.size()) ? subcategories[cat]
                                                                       : Value(engine::Array{});
  return index_by_text(find_child_of<engine::OptionList>(m::kSubcategories), names);
}

// The order matters: the category must be selected before chosen_category is read, and the
// subcategory list must be refilled before its handler runs, or that handler would match the new
// category against the old names. An index out of range keeps the current category but still
// refreshes the display from subcategory 0.
void ShopButtons::_on_OB_Categories_item_selected(int64_t index) {
  Functions* f = functions();
  if (f) f->hide_all_shop_items();
  auto* ob = node_as<engine::OptionList>("Categories/OB_Categories");
  if (ob && index >= 0 && index < ob->item_count()) ob->select(static_cast<int>(index));
  fill_subcategories(chosen_category());
  _on_OB_Subcategories_item_selected(0);
}

// Also serves as the refresh: show_shop calls it with the current subcategory to rebuild what is
// on display. What is shown comes from the lists' selection, not from the index directly, so an
// index out of range redraws the current choice.
void ShopButtons::_on_OB_Subcategories_item_selected(int64_t index) {
  auto* ob = find_child_of<engine::OptionList>(m::kSubcategories);
  if (ob && index >= 0 && index < ob->item_count()) ob->select(static_cast<int>(index));
  if (Functions* f = functions()) f->show_shop_subcategory(chosen_category(), chosen_subcategory());
}

void ShopButtons::_on_TB_LeftPageShop_button_up(bool unselect) {
  if (Functions* f = functions()) f->shop_page_step(false, unselect);
}

void ShopButtons::_on_TB_RightPageShop_button_up(bool unselect) {
  if (Functions* f = functions()) f->shop_page_step(true, unselect);
}

void ShopButtons::_on_OB_Categories_toggled(bool open) {
  // The open list stands over the name label, and over the selection markers, which are drawn
  // on the layer above the shop's and would cover its entries.
  Functions* f = functions();
  if (!f) return;
  // Opacity is changed instead of visibility, so closing the list need not know which of these
  // were showing: a hidden marker stays hidden at full opacity.
  for (const char* n : {m::kSelMarbleName, m::kSelItem, m::kSelItem2})
    set_alpha(f->hud2_node(n), open ? 0.0 : 1.0);
}

void ShopButtons::_on_OB_Subcategories_toggled(bool open) { _on_OB_Categories_toggled(open); }

// Shows the coins button only if some direct child of the game root is a rewarded-ads node with an
// ad loaded at this moment. The answer is not watched afterwards, so it is as fresh as the last
// call; show_shop asks again at each opening.
void ShopButtons::check_rewarded_ad() {
  engine::Node* button = find_child(m::kShopGetCoins);
  Functions* f = functions();
  MapEditor* r = f ? f->game_root() : nullptr;
  // The button leads to the free-coins panel; without it there is nothing to offer.
  bool loaded = false;
  if (r && f->panel("GetCoins"))
    for (engine::Node* n : r->children())
      if (auto* ads = dynamic_cast<engine::RewardedAds*>(n); ads && ads->is_rewarded_loaded())
        loaded = true;
  set_shown(button, loaded);
}

void ShopButtons::_on_TB_GetCoins_button_up() {
  Functions* f = functions();
  engine::Control* get_coins = f ? f->panel("GetCoins") : nullptr;
  if (!get_coins) return;
  // The panel is marked as opened for the shop's reward and given the shop's hint text before it
  // becomes visible.
  get_coins->set("shop_reward", Value(true));
  if (auto* hint = get_coins->node_as<engine::Label>("Watch/L_Watch")) hint->set_text(watch_tr);
  get_coins->set_visible(true);
}

// ---- the controller's side ------------------------------------------------------------------

void Functions::bind_shop(engine::ClassInfo& c) {
  using F = Functions;
  run_target(c, "shop_btn_clicked", &F::shop_btn_clicked);
  run_target(c, "shop_sc_btn_clicked", &F::shop_sc_btn_clicked);
  run_target(c, "shop_buy_item", &F::shop_buy_item);
  run_target(c, "update_coins_label", &F::update_coins_label);
  c.method<F>("shop_item_selected", [](F& f, const engine::Args& a) {
    // A missing argument, or an object that is not a node, becomes null, which shop_item_selected
    // ignores.
    f.shop_item_selected(a.empty() ? nullptr : dynamic_cast<engine::Node*>(a[0].as_object()));
    return Value();
  });
}

// Looks the panel up by name and type on every call instead of keeping a pointer. It is null until
// set_up_shop_panel has added the panel to its holder.
ShopButtons* Functions::shop_panel() const {
  engine::Node* holder = hud_object(m::kShop);
  return holder ? holder->find_child_of<ShopButtons>(ShopButtons::kName) : nullptr;
}

// Builds the panel once: a second call finds the existing one and returns. A missing scene or node
// is logged and the set-up goes on, so the shop may run with some of its controls absent.
void Functions::set_up_shop_panel() {
  engine::Node* holder = hud_object(m::kShop);
  MapEditor* r = game_root();
  if (!holder || !r || shop_panel()) return;
  auto* shop = new ShopButtons();
  shop->set_name(ShopButtons::kName);
  shop->set_mouse_filter(engine::MouseFilter::Ignore);
  // The panel's nodes come from its saved scene; the panel itself is of the shop's class.
  const std::string path = engine::Paths::data({"interface", "panels", "Shop.scn"});
  engine::Node* saved =
      path.empty() || !engine::path_exists(path) ? nullptr : engine::SceneCodec::load(path);
  if (auto* c = dynamic_cast<engine::Control*>(saved)) shop->set_rect(c->rect());
  if (saved) {
    // The child list is copied first because each remove_child changes the original during the
    // walk. The saved root is freed only after its children have moved to the new panel, otherwise
    // they would go with it.
    const std::vector<engine::Node*> kids = saved->children();
    for (engine::Node* k : kids) shop->add_child(saved->remove_child(k));
    saved->free_now();
  } else {
    engine::log_line("shop: the panel's nodes are missing (" + path + ")");
  }
  // From here on shop_panel() can find the panel, and the panel can reach its controller through
  // its parents.
  holder->add_child(shop);
  // The page buttons have a scene of their own, used only if the panel's scene did not bring them.
  // They are given the expected name so later lookups by name succeed.
  if (!shop->find_child(m::kPageButtons)) {
    const std::string pb =
        engine::Paths::data({"interface", "panels", std::string(m::kPageButtons) + ".scn"});
    if (engine::Node* b = pb.empty() ? nullptr : engine::SceneCodec::load(pb)) {
      b->set_name(m::kPageButtons);
      // Below the shop's grid of five rows, centred on the card.
      if (auto* c = dynamic_cast<engine::Control*>(b))
        c->set_position({(shop->size().x - c->size().x) / 2, 1150});
      shop->add_child(b);
    }
  }
  // Both start hidden. The coins button waits for check_rewarded_ad to find a loaded ad.
  set_shown(shop->find_child(m::kPageButtons), false);
  set_shown(shop->find_child(m::kShopGetCoins), false);
  // A font already set on the panel is kept; the game's faces are used only when there is none.
  if (!r->fonts.empty() && !shop->own_font())
    shop->set_font(std::make_shared<engine::Font>(engine::Font::from_faces(r->fonts, 48)));
  std::string lacking;
  for (const char* n : m::kShopPanelNodes)
    if (!shop->get_node(n)) lacking += std::string(" ") + n;
  if (!lacking.empty()) engine::log_line("shop: the panel lacks" + lacking);

  // The shared paging code reaches the shop through these two callbacks: one supplies the list to
  // page through, the other clears the card. They capture the controller, which also owns this
  // state.
  ItemPageState& st = item_page(PagedScreen::Shop);
  st.items_per_page = kMarbleGrid.per_page;
  st.list = [this] { return shop_list(); };
  st.hide_all = [this] { hide_all_shop_items(); };
  shop->fill_lists();

  const engine::ObjectId sid = shop->id();
  // Handlers keep the panel's id, not a pointer, and look it up when the signal arrives, so a
  // signal that outlives the panel does nothing. A null node is skipped, which is how a control
  // lacking from the scene is tolerated.
  auto on = [sid](engine::Node* n, const char* signal,
                  std::function<void(ShopButtons&, const engine::Args&)> fn) {
    if (!n) return;
    n->connect(
        signal,
        [sid, fn](const engine::Args& a) {
          if (auto* s = engine::Object::get<ShopButtons>(sid)) fn(*s, a);
        },
        0, sid);
  };
  auto index = [](const engine::Args& a) { return a.empty() ? int64_t{0} : a[0].as_int(0); };
  auto open = [](const engine::Args& a) { return !a.empty() && a[0].as_bool(); };
  engine::Node* cats = shop->get_node("Categories/OB_Categories");
  engine::Node* subs = shop->find_child(m::kSubcategories);
  on(cats, "item_selected", [index](ShopButtons& s, const engine::Args& a) {
    s._on_OB_Categories_item_selected(index(a));
  });
  on(subs, "item_selected", [index](ShopButtons& s, const engine::Args& a) {
    s._on_OB_Subcategories_item_selected(index(a));
  });
  on(cats, "popup_toggled",
     [open](ShopButtons& s, const engine::Args& a) { s._on_OB_Categories_toggled(open(a)); });
  on(subs, "popup_toggled",
     [open](ShopButtons& s, const engine::Args& a) { s._on_OB_Subcategories_toggled(open(a)); });
  on(page_buttons(PagedScreen::Shop, m::kPageLeft), "button_up",
     [](ShopButtons& s, const engine::Args&) { s._on_TB_LeftPageShop_button_up(); });
  on(page_buttons(PagedScreen::Shop, m::kPageRight), "button_up",
     [](ShopButtons& s, const engine::Args&) { s._on_TB_RightPageShop_button_up(); });
  on(shop->find_child(m::kShopGetCoins), "button_up",
     [](ShopButtons& s, const engine::Args&) { s._on_TB_GetCoins_button_up(); });
}

// Gives the full list behind the current paged view. Category 3 is the locked tracks; category 2
// picks the marbles by subcategory, so subcategory 2 gives the emojis, and one outside 0 to 2
// falls back to the colours. The other categories give an empty list because show_shop_subcategory
// shows their items itself.
engine::Value Functions::shop_list() const {
  const ShopButtons* shop = shop_panel();
  MapEditor* r = game_root();
  if (!shop || !r) return Value(engine::Array{});
  const int64_t cat = shop->chosen_category();
  if (cat == 3) return locked_tracks;
  if (cat != 2) return Value(engine::Array{});
  const int slots[] = {m::kSlotColorsForSale, m::kSlotCountriesForSale, m::kSlotEmojisForSale};
  const int64_t sub = shop->chosen_subcategory();
  auto items = r->category_slot(slots[sub >= 0 && sub < 3 ? sub : 0]);
  return items ? Value(items) : Value(engine::Array{});
}

// Hides the items of all categories, not just the current one, so a caller need not know what was
// on display. A new item list has to be added here too, or its items would stay on the card when
// the player switches category.
void Functions::hide_all_shop_items() {
  hide_sel_marble_name();
  set_shown(page_buttons(PagedScreen::Shop), false);
  if (MapEditor* r = game_root())
    for (int slot : {m::kSlotColorsForSale, m::kSlotOutlinesLocked, m::kSlotOutlinesOwned,
                     m::kSlotBgColorsOwned, m::kSlotBgColorsLocked, m::kSlotCountriesForSale,
                     m::kSlotEmojisForSale})
      if (auto items = r->category_slot(slot)) show_items(Value(items), false);
  for (const Value* list :
       {&locked_tracks, &locked_trails, &unlocked_trails, &locked_bg_themes, &unlocked_bg_themes})
    show_items(*list, false);
  set_shown(hud_object(m::kPriceButton), false);
}

// Puts one group of items on the card and moves the markers to what is in use. Unpriced items are
// taken out before paging begins, so they leave no gaps on a page.
void Functions::show_shop_subcategory(int64_t category, int64_t subcategory) {
  MapEditor* r = game_root();
  if (!r) return;
  auto slot = [r](int n) {
    auto items = r->category_slot(n);
    return items ? Value(items) : Value(engine::Array{});
  };
  // Items the shop could not charge for never show.
  for (int n : {m::kSlotOutlinesLocked, m::kSlotBgColorsLocked, m::kSlotColorsForSale,
                m::kSlotCountriesForSale, m::kSlotEmojisForSale})
    if (auto items = r->category_slot(n)) leave_out_unpriced(*items);
  for (Value* list : {&locked_trails, &locked_bg_themes, &locked_tracks})
    if (list->is_array()) leave_out_unpriced(list->array_ref());

  ItemPageState& st = item_page(PagedScreen::Shop);
  // The page size must be set before page_first, since tracks and marbles use different grids.
  st.items_per_page = category == 3 ? kTrackGrid.per_page : kMarbleGrid.per_page;
  page_first(PagedScreen::Shop);  // hides every shop item, then the list's first page
  engine::Node* marker = hud2_node(m::kSelItem);
  engine::Node* marker2 = hud2_node(m::kSelItem2);
  // The second marker is needed by the background colours alone, so it is hidden here and shown
  // again only in that branch.
  set_shown(marker2, false);
  ink_shop_markers(*this);
  // A null node hides the marker, so a group with nothing selected does not keep the marker of the
  // previous group.
  auto mark = [&](engine::Node* at) { set_sel_marker(at, at != nullptr); };
  // The outline and trail selections are kept as object ids. If the object is gone the lookup
  // gives null, and the marker is hidden.
  const auto node = [](engine::ObjectId id) { return engine::Object::get<engine::Node>(id); };
  if (category == 0 && subcategory == 0) {
    show_items(slot(m::kSlotOutlinesLocked), true);
    show_items(slot(m::kSlotOutlinesOwned), true);
    mark(node(sel_outline));
  } else if (category == 0) {
    show_items(locked_trails, true);
    show_items(unlocked_trails, true);
    mark(node(sel_trail));
  } else if (category == 1 && subcategory == 0) {
    show_items(slot(m::kSlotBgColorsOwned), true);
    show_items(slot(m::kSlotBgColorsLocked), true);
    mark(lists::node_of(sel_bg_color));
    // Background colours have two selections at once: the first marker stands on the background's
    // colour, the second on the colour of its objects.
    if (engine::Node* objs = lists::node_of(sel_bg_objs_color)) {
      if (auto* d = dynamic_cast<engine::Drawable*>(marker2))
        d->set_global_position(place_of(objs));
      set_shown(marker2, true);
    }
  } else if (category == 1) {
    show_items(locked_bg_themes, true);
    show_items(unlocked_bg_themes, true);
    mark(lists::node_of(sel_bg_theme));
  } else {
    // Marbles and tracks were already put up by page_first. Nothing is selected on a fresh page,
    // so the marker goes.
    set_shown(marker, false);
  }
}

void Functions::shop_page_step(bool right, bool unselect) {
  const ShopButtons* shop = shop_panel();
  const int64_t cat = shop ? shop->chosen_category() : -1;
  if (cat != 2 && cat != 3) return;  // only the marbles and the tracks have pages
  auto unselect_all = [this] {
    set_shown(hud_object(m::kPriceButton), false);
    set_shown(hud2_node(m::kSelItem), false);
    hide_sel_marble_name();
  };
  // The selection is cleared before the page changes, because the price button, marker and name
  // belong to an item that may no longer be on the page.
  if (unselect) unselect_all();
  if (right) {
    page_right(PagedScreen::Shop);
  } else {
    page_left(PagedScreen::Shop);
    // With an empty list there is no item left to be selected, so the selection display is cleared
    // even if the caller asked to keep it.
    if (shop_list().size() == 0) unselect_all();
  }
}

// The balance is refreshed before the panel check, so the coins area is right even without a
// panel. The panel keeps its last category and subcategory, and running the handler again rebuilds
// their items.
void Functions::show_shop() {
  ShopButtons* shop = shop_panel();
  set_shown(hud_object(m::kShop), true);
  update_coins_label();
  if (!shop) return;
  shop->set_visible(true);
  shop->_on_OB_Subcategories_item_selected(shop->chosen_subcategory());
  shop->check_rewarded_ad();
}

// Works only from menu 1 with no menu wait pending. current_menu becomes 6 at once, not when the
// shop appears, so a second click during the slide fails the first test.
void Functions::shop_btn_clicked() {
  if (current_menu != 1 || menu_wait_pending()) return;
  current_menu = 6;
  set_shown(hud_object(m::kCoinsArea), true);
  slide_out(m::kHomeMenu);
  engine::NodeTree* t = tree();
  // The shop follows once the home menu is away, unless the player went back meanwhile.
  auto open = [this] {
    if (current_menu == 6) show_shop();
  };
  // Without a tree there is nothing to time the wait, so the shop opens immediately.
  if (t)
    t->wait(id(), 1.0, open);
  else
    open();
}

// Opens the shop from the adding menus, with no wait. Coming from menu 4, the marbles, sets 7; any
// other menu is taken as the tracks and sets 9, so current_menu tells the two ways in apart.
void Functions::shop_sc_btn_clicked() {
  if (current_menu == 4) {
    current_menu = 7;
    hide_sel_marble_name();
    hide_add_marbles_menu();
  } else {
    current_menu = 9;
    hide_add_tracks_menu();
  }
  show_shop();
}

// Highlights an item, then either offers it at its price or, if it is owned, puts it to use in the
// settings. Clicks are ignored while a purchase is in progress, so the selected item cannot change
// under it.
void Functions::shop_item_selected(engine::Node* item) {
  if (!item || purchase) return;
  engine::Node* before = lists::node_of(shop_sel_item);
  // Tracks are told from other items by their L_Repeat child. They are highlighted by turning
  // their own frame white, and so do not use the shared marker.
  const bool track = item->find_child("L_Repeat") != nullptr;
  if (track) {
    if (auto* frame = dynamic_cast<engine::Drawable*>(item->find_child("S_Outline")))
      frame->set_modulate({1, 1, 1, 1});
  } else {
    ink_shop_markers(*this);
    set_sel_marker(item, true);
  }
  auto* tag = dynamic_cast<PriceTag*>(item->find_descendant("S_Locked"));
  engine::Node* price_button = hud_object(m::kPriceButton);
  // A visible tag means the item is still for sale. The tag is made transparent below and not
  // hidden, so this test still holds when the same item is clicked again; hiding it would make the
  // item count as owned.
  if (tag && tag->visible()) {
    set_alpha(tag, 0.0);  // its price shows on the price button instead
    set_shown(price_button, true);
    set_label(price_button ? price_button->find_child_of<ObjLabel>("Label") : nullptr,
              "$" + std::to_string(tag->price));
  } else {
    set_shown(price_button, false);
    update_shop_settings(item);
  }
  // Undoes the previous highlight: its tag becomes opaque again and a track's frame turns black.
  // Choosing the same item twice must skip this, or it would undo the highlight just made.
  if (before && before != item) {
    set_alpha(before->find_descendant("S_Locked"), 1.0);
    if (before->find_child("L_Repeat"))
      if (auto* frame = dynamic_cast<engine::Drawable*>(before->find_child("S_Outline")))
        frame->set_modulate({0, 0, 0, 1});
  }
  shop_sel_item = Value(static_cast<engine::Object*>(item));
}

void Functions::update_coins_label() {
  // Balances up to 999999 are written in full; from 1000000 on simplify_num shortens them.
  const std::string text = coins < 1000000 ? std::to_string(coins) : simplify_num(coins, 1000000);
  if (ShopButtons* shop = shop_panel())
    if (auto* l = shop->node_as<engine::Label>("Coins/L_Coins")) l->set_text(text);
  // The coins area shows the same balance, so the home menu never shows an old one.
  engine::Node* area = hud_object(m::kCoinsArea);
  if (auto* l = area ? area->find_child_of<ObjLabel>("Label") : nullptr) set_label(l, text);
}

// Hides the tags outright, unlike the transparency used while selecting, so shop_item_selected
// afterwards treats these items as owned. Entries without a node or a tag are passed over.
void Functions::unlock_shop_items(const engine::Value& items) {
  // An owned item shows no price tag.
  for (const engine::Value& it : items.items())
    if (engine::Node* n = settings::node_of(it))
      if (auto* tag = dynamic_cast<engine::Drawable*>(n->find_descendant("S_Locked")))
        tag->set_visible(false);
}

}  // namespace game
