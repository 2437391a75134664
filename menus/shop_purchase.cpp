// Buying in the shop, and the grid work after a marble or a track was bought.
//
// A purchase is saved before it is made: the settings file gets the lowered balance with the
// item already in its owned lists, in one atomic save, and only then are the coins taken. A
// failed save buys nothing, and no writer can ever store the balance without the item.
// `purchase` shuts out item taps, the buy button and the back button from the accepted tap
// until the last step of the purchase (for a marble or a track the reorder's, 0.1 s after the
// rest), and the delayed steps only touch the shop while it is still in front.
#include <vector>

#include "engine/audio/sound_player.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/paths.h"
#include "engine/render/drawable.h"
#include "engine/render/sprite.h"
#include "engine/ui/option_list.h"
#include "menus/menu_lists.h"
#include "menus/shop.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/game_services.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/price_tag.h"

namespace game {

namespace m = game::menu;
using engine::Value;
using lists::set_alpha;
using lists::set_shown;

namespace {

PriceTag* tag_of(const engine::Node* item) {
  return item ? dynamic_cast<PriceTag*>(item->find_descendant(m::kPriceTag)) : nullptr;
}

engine::Vec2 place_of(const engine::Node* n) {
  if (auto* o = dynamic_cast<const PlacedObject*>(n); o && o->teleport_state) return o->new_pos;
  auto* d = dynamic_cast<const engine::Drawable*>(n);
  return d ? d->global_position() : engine::Vec2{};
}

// The lists a marble subcategory moves between: for sale, owned and not in the marble list.
struct MarbleSlots {
  int sale, hidden;
};
bool marble_slots(const std::string& subcategory, MarbleSlots& out) {
  if (subcategory == "Colors")
    out = {m::kSlotColorsForSale, m::kSlotHiddenColors};
  else if (subcategory == "Countries")
    out = {m::kSlotCountriesForSale, m::kSlotHiddenCountries};
  else if (subcategory == "Emojis")
    out = {m::kSlotEmojisForSale, m::kSlotHiddenEmojis};
  else
    return false;
  return true;
}

}  // namespace

bool Functions::shop_price(const engine::Node* item, int64_t& price) const {
  const PriceTag* tag = tag_of(item);
  if (!tag) {
    engine::log_line("shop: " + (item ? item->name() : std::string("nothing")) +
                     " has no price tag");
    return false;
  }
  if (tag->price < 0) {
    engine::log_line("shop: " + item->name() + " costs " + std::to_string(tag->price) +
                     " coins, which the shop cannot charge");
    return false;
  }
  price = tag->price;
  return true;
}

bool Functions::shop_for_sale(const engine::Node* item) const {
  MapEditor* r = game_root();
  if (!item || !r) return false;
  for (int slot : {m::kSlotOutlinesLocked, m::kSlotBgColorsLocked, m::kSlotColorsForSale,
                   m::kSlotCountriesForSale, m::kSlotEmojisForSale})
    if (auto items = r->category_slot(slot); items && lists::contains(*items, item)) return true;
  for (const Value* list : {&locked_trails, &locked_bg_themes, &locked_tracks})
    if (list->is_array() && lists::contains(list->items(), item)) return true;
  return false;
}

std::vector<std::string> Functions::shop_owned_keys(const engine::Node* item) const {
  const PriceTag* tag = tag_of(item);
  if (!tag) return {};
  const std::string& c = tag->category;
  const std::string& s = tag->subcategory;
  if (c == "Accessories") {
    if (s == "Outline") return {"unlocked_outlines"};
    if (s == "Trail") return {"unlocked_trails"};
  } else if (c == "Background") {
    if (s == "Color") return {"unlocked_bg_color"};
    if (s == "Theme") return {"unlocked_bg_themes"};
  } else if (c == "Marbles") {
    // A bought marble is owned and waits on the add-marbles screen.
    if (s == "Colors") return {"unlocked_m_colors", "hidden_m_colors"};
    if (s == "Countries") return {"unlocked_m_countries", "hidden_m_countries"};
    if (s == "Emojis") return {"unlocked_m_emojis", "hidden_m_emojis"};
  } else if (c == "Tracks") {
    return {"hidden_tracks"};  // owned, on the add-tracks screen
  }
  return {};
}

void Functions::leave_out_unpriced(engine::Array& list) {
  for (size_t i = 0; i < list.size();) {
    engine::Node* n = lists::node_of(list[i]);
    const PriceTag* tag = tag_of(n);
    if (tag && tag->price < 0) {
      engine::log_line("shop: " + n->name() + " costs " + std::to_string(tag->price) +
                       " coins, which the shop cannot charge; it is left out");
      set_shown(n, false);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
}

void Functions::shop_buy_item() {
  if (purchase) {
    engine::log_line("shop: a purchase is running; the tap on the price button is ignored");
    return;
  }
  engine::Node* item = lists::node_of(shop_sel_item);
  PriceTag* tag = tag_of(item);
  // Owned items keep their tag, hidden: only a visible tag is for sale.
  if (!item || !tag || !tag->visible() || !shop_for_sale(item)) {
    engine::log_line("shop: " + (item ? item->name() : std::string("no item")) +
                     " is not for sale; nothing is bought");
    return;
  }
  int64_t price = 0;
  if (!shop_price(item, price)) return;
  if (coins < price) return;  // too few coins: nothing changes
  const int64_t balance = coins - price;
  if (!save_shop_settings(item, balance)) {
    engine::log_line("shop: the purchase of " + item->name() +
                     " could not be saved; nothing is bought");
    return;
  }
  purchase = true;
  coins = balance;
  set_alpha(tag, 1.0);
  MapEditor* r = game_root();
  auto* sound = r ? dynamic_cast<engine::SoundPlayer*>(r->asp_sfx[0]) : nullptr;
  if (sound) sound->set_stream(engine::Paths::data_file("audio/sfx/unlock.wav"));
  const engine::ObjectId item_id = item->id(), tag_id = tag->id();
  const engine::ObjectId sound_id = sound ? sound->id() : engine::ObjectId();
  // The rest of the purchase: the item is owned from here on, in the file and in the lists.
  auto finish = [this, item_id, tag_id] {
    engine::Node* it = engine::Object::get<engine::Node>(item_id);
    set_shown(engine::Object::get<engine::Node>(tag_id), false);
    set_shown(hud_object(m::kPriceButton), false);
    update_coins_label();
    unlock_achievement("a_shopping");
    if (GameServices* gs = game_services_of(game_root()))
      gs->increment_achievement(gs->a_shopping_m, 1);
    const PriceTag* t = tag_of(it);
    const bool reorders = t && (t->category == "Marbles" || t->category == "Tracks");
    if (it) update_shop_settings(it, true);
    // The choices it brought are saved too; the item stays listed however it was applied.
    if (!save_shop_settings(it, coins))
      engine::log_line("shop: the choice after the purchase could not be saved");
    // A marble or a track ends its purchase in the reorder's last step; one that no reorder
    // took out of its for-sale list ends here.
    if (!reorders || !it || shop_for_sale(it)) purchase = false;
  };
  engine::NodeTree* t = tree();
  if (!t) {
    finish();
    return;
  }
  t->wait(id(), 0.1, [this, sound_id, tag_id, finish] {
    if (auto* p = engine::Object::get<engine::SoundPlayer>(sound_id)) p->play();
    tree()->wait(id(), 0.15, [this, tag_id, finish] {
      if (auto* s = engine::Object::get<engine::Sprite>(tag_id))
        s->set_texture(engine::Texture::load("textures/unlocked.png"));
      tree()->wait(id(), 0.15, finish);
    });
  });
}

// ---- the reorders -----------------------------------------------------------------------------

namespace {

// The next for-sale item after one at `k` was taken out of `sale`: the one now at its index,
// or the one before when it was the last; null when the list is empty.
engine::Node* next_for_sale(const engine::Array& sale, int64_t k) {
  if (sale.empty()) return nullptr;
  const size_t at =
      k >= 0 && static_cast<size_t>(k) < sale.size() ? static_cast<size_t>(k) : sale.size() - 1;
  return lists::node_of(sale[at]);
}

}  // namespace

// Both reorders: the bought button joins the owned list's grid, the for-sale grid closes its
// gap, and 0.1 s later the next item for sale is selected and the shop's page refreshed.
struct ShopReorder {
  engine::Array& sale;
  engine::Array& owned;
  const GridSpec& grid;
  engine::Vec2 first_owned;
  bool on_add_screen;  // the add screen shows this subcategory
  std::function<void(engine::Node*)> select;
};

static void run_reorder(Functions& f, engine::Node* button, ShopReorder r,
                        std::function<void()> after_removal) {
  // 1. The button is owned.
  if (!lists::contains(r.owned, button)) r.owned.push_back(lists::item_of(button));
  // 2. Every later for-sale button takes its predecessor's place.
  const int64_t k = lists::index_of(r.sale, button);
  if (k >= 0) {
    std::vector<engine::Vec2> places;
    for (const Value& v : r.sale) places.push_back(place_of(lists::node_of(v)));
    for (size_t i = static_cast<size_t>(k) + 1; i < r.sale.size(); ++i)
      if (engine::Node* n = lists::node_of(r.sale[i])) f.prepare_for_tp(n, places[i - 1]);
  }
  // 3. Its place on the owned grid: after the previous button, or on a later page the place
  // of the button a page before it (and hidden there).
  const int64_t h = lists::index_of(r.owned, button);
  engine::Vec2 at = r.first_owned;
  bool later_page = false;
  if (h >= r.grid.per_page) {
    at = place_of(lists::node_of(r.owned[static_cast<size_t>(h - r.grid.per_page)]));
    later_page = true;
  } else if (h > 0) {
    at = next_grid_place(r.grid, place_of(lists::node_of(r.owned[static_cast<size_t>(h - 1)])),
                         f.pixel_dif.x);
  }
  f.prepare_for_tp(button, at);
  // 4. Shown on the add screen only on its own subcategory's first page.
  if (later_page || !r.on_add_screen) set_shown(button, false);
  // 5. It leaves the for-sale list.
  if (k >= 0) r.sale.erase(r.sale.begin() + k);
  if (after_removal) after_removal();
  // 6. The next item for sale shows its price on the price button, not on its tag.
  engine::Node* next = next_for_sale(r.sale, k);
  set_alpha(next ? next->find_descendant(m::kPriceTag) : nullptr, 0.0);
  const engine::ObjectId next_id = next ? next->id() : engine::ObjectId();
  auto last_steps = [&f, next_id, select = r.select] {
    f.purchase = false;
    if (!f.shop_open()) return;  // the shop was left: nothing of it may show
    if (auto* n = engine::Object::get<engine::Node>(next_id)) {
      select(n);
    } else {
      f.shop_sel_item = Value();
      set_shown(f.hud_object(m::kPriceButton), false);
    }
    // 7. The page again, the selection kept.
    f.shop_page_step(true, false);
    f.shop_page_step(false, false);
  };
  if (engine::NodeTree* t = f.tree())
    t->wait(f.id(), 0.1, last_steps);
  else
    last_steps();
}

void Functions::reorder_locked_marbles(engine::Node* button, const std::string& subcategory) {
  MapEditor* r = game_root();
  MarbleSlots slots{};
  if (!r || !button || !marble_slots(subcategory, slots)) {
    purchase = false;
    return;
  }
  auto sale = r->category_slot(slots.sale);
  auto owned = r->category_slot(slots.hidden);
  if (!sale || !owned) {
    purchase = false;
    return;
  }
  const engine::Node* page = page_node(PagedScreen::AddMarbles);
  auto* ob =
      page ? dynamic_cast<const engine::OptionList*>(page->find_child(m::kSubcategories)) : nullptr;
  const std::string shown = ob ? ob->selected_metadata().to_string() : std::string("Colors");
  run_reorder(*this, button,
              {*sale, *owned, kMarbleGrid, first_hdn_m_pos, shown == subcategory,
               [this](engine::Node* n) { select_marble(n); }},
              [this] { upd_add_rem_btns_visibility(); });
}

void Functions::reorder_locked_tracks(engine::Node* button, const std::string& subcategory) {
  if (!button || !locked_tracks.is_array() || !hidden_tracks.is_array()) {
    purchase = false;
    return;
  }
  const engine::Node* page = page_node(PagedScreen::AddTracks);
  auto* ob =
      page ? dynamic_cast<const engine::OptionList*>(page->find_child(m::kSubcategories)) : nullptr;
  const std::string shown = ob ? ob->selected_metadata().to_string() : std::string("Standard");
  run_reorder(*this, button,
              {locked_tracks.array_ref(), hidden_tracks.array_ref(), kTrackGrid, first_track_pos,
               shown == subcategory, [this](engine::Node* n) { select_track(n); }},
              nullptr);
}

}  // namespace game
