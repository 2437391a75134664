// The shop: buying (the balance never below 0, an item never bought twice, the purchase saved
// before it is made, taps and back shut out while it runs), the grid work after a marble or a
// track was bought, the panel's lists and pages, and the coins label.
#include "menus/shop.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/io/paths.h"
#include "engine/ui/label.h"
#include "engine/ui/option_list.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/price_tag.h"
#include "runtime/object_files.h"
#include "tests/menus/menu_scene.h"

namespace {

using engine::Array;
using engine::Node;
using engine::Value;
using game::PriceTag;
namespace m = game::menu;

// Tests drive the shop through f and then compare up to three views of the result: the lists and
// flags in memory, the settings file, and what is drawn. A derived fixture may change settings,
// but only before Shop::SetUp runs, because that writes the string to disk.
struct Shop : menutest::MenuScene {
  testsupport::LogCapture log;
  // The settings the game starts from (written before the scene starts).
  std::string settings = "[Settings]\nversion = 57\ncoins = 1000\n";

  void SetUp() override {
    write_user_file("settings.cfg", settings);
    MenuScene::SetUp();
  }
  game::ShopButtons* shop() const { return f->shop_panel(); }
  // The raw text, unparsed, so a before and after comparison notices any change to the file, not
  // just one to a known key.
  std::string file_text() const {
    std::ifstream in(user_file("settings.cfg"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  Value key(const char* k) const { return read_settings().get_value("Settings", k); }
  // Saved lists hold names while the lists in memory hold nodes, hence the comparison by text.
  static bool listed(const Value& list, const std::string& name) {
    for (const Value& v : list.items())
      if (v.to_string() == name) return true;
    return false;
  }
  // Null when n is null, has no S_Locked descendant, or that descendant is no PriceTag. Passing
  // the result to shown() is fine in that case, but reading price needs an item that has a tag.
  static PriceTag* tag(Node* n) {
    return n ? dynamic_cast<PriceTag*>(n->find_descendant("S_Locked")) : nullptr;
  }
  // Null and nodes that are not Drawable count as not shown, so a false result does not prove that
  // the node exists.
  static bool shown(const Node* n) {
    auto* d = dynamic_cast<const engine::Drawable*>(n);
    return d && d->visible();
  }
  // The built-in theme of that name, for sale.
  Node* built_theme(const std::string& name) {
    // Searches the locked list alone, so a theme that was already bought gives null. Tests fetch
    // the node before they buy it.
    for (const Value& v : f->locked_bg_themes.items())
      if (node(v) && node(v)->name() == name) return node(v);
    return nullptr;
  }
  // A theme for sale, as the shop builds them.
  Node* theme(const std::string& name, int64_t price = m::kThemePrice) {
    // The start-up built the catalogue's own item of that name: this one takes its place.
    if (Node* built = root->hud->find_child(name)) {
      // Both lists hold the node itself, so its entries have to go before free_now(); otherwise a
      // list would keep a pointer to a freed object.
      for (engine::Value* list : {&f->locked_bg_themes, &f->unlocked_bg_themes}) {
        engine::Array& a = list->array_ref();
        // erase() returns the iterator after the removed entry, so the loop steps forward only
        // when it keeps one.
        for (auto it = a.begin(); it != a.end();)
          it = it->as_object() == built ? a.erase(it) : it + 1;
      }
      built->free_now();
    }
    auto* t = new game::PlacedObject();
    t->set_name(name);
    auto* pt = new PriceTag();
    pt->set_name("S_Locked");
    pt->price = price;
    pt->category = "Background";
    pt->subcategory = "Theme";
    t->add_child(pt);
    root->hud->add_child(t);
    f->locked_bg_themes.array_ref().push_back(Value(static_cast<engine::Object*>(t)));
    return t;
  }
  // The shop opened from home on a category and subcategory.
  void open_shop(int64_t category, int64_t subcategory) {
    // The menu change runs over many frames, and the category handlers are called only once it has
    // finished.
    f->shop_btn_clicked();
    settle(80);
    // Menu 6 is the shop reached from home; through the add-marbles shortcut it is 7. A failed
    // ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_EQ(f->current_menu, 6);
    // The category goes first, since the subcategory index is read within it. The categories are 0
    // accessories, 1 backgrounds, 2 marbles and 3 tracks.
    shop()->_on_OB_Categories_item_selected(category);
    shop()->_on_OB_Subcategories_item_selected(subcategory);
  }
  // shop_buy_item() takes no argument: it buys what shop_item_selected() chose just before, so the
  // two calls must stay in this order.
  void buy(Node* item) {
    f->shop_item_selected(item);
    f->shop_buy_item();
  }
  std::string price_text() {
    auto* l = f->hud_object(m::kPriceButton)->find_child_of<game::ObjLabel>("Label");
    return l ? l->label_text : "";
  }
  void back() { f->call("back_button_clicked", {Value(), Value()}); }
};

// ---- buying ---------------------------------------------------------------------------------

TEST_F(Shop, TooFewCoinsBuyNothingAndTouchNoFile) {
  open_shop(1, 1);
  // One coin below the price of 500, the closest balance that must still be refused.
  f->coins = 499;
  Node* t = built_theme("theme_2");
  ASSERT_NE(t, nullptr);
  // Taken once the shop is open, so that anything written while opening it does not count as a
  // change.
  const std::string before = file_text();
  buy(t);
  EXPECT_EQ(price_text(), "$500");
  // Frames for a late charge or save to show up; checking right after the tap alone would miss it.
  settle(60);
  EXPECT_EQ(f->coins, 499);
  EXPECT_FALSE(f->purchase);
  EXPECT_TRUE(shown(tag(t)));
  EXPECT_EQ(file_text(), before);
}

TEST_F(Shop, TheLastCoinsBuyAndTheFileHoldsBalanceAndItemAtOnce) {
  open_shop(1, 1);
  f->coins = 500;
  Node* t = built_theme("theme_2");
  ASSERT_NE(t, nullptr);
  buy(t);
  // Saved before anything else happened: no writer can find the balance without the item.
  EXPECT_EQ(f->coins, 0);
  EXPECT_EQ(key("coins"), Value(int64_t{0}));
  EXPECT_TRUE(listed(key("unlocked_bg_themes"), "theme_2"));
  // Charging and saving happen within the tap, but the flag stays set while the rest of the
  // purchase runs over the next frames.
  EXPECT_TRUE(f->purchase);
  settle(30);
  EXPECT_FALSE(f->purchase);
  EXPECT_FALSE(shown(tag(t)));
  EXPECT_FALSE(shown(f->hud_object(m::kPriceButton)));
  // Read a second time because the theme is applied, and its selection saved, after the charge.
  // That later save must keep the new balance and the new item.
  EXPECT_EQ(key("coins"), Value(int64_t{0}));
  EXPECT_TRUE(listed(key("unlocked_bg_themes"), "theme_2"));
  // Owned and applied.
  EXPECT_TRUE(game::lists::contains(f->unlocked_bg_themes.items(), t));
  EXPECT_FALSE(game::lists::contains(f->locked_bg_themes.items(), t));
  // A bought theme becomes the selected one without another tap.
  EXPECT_EQ(node(f->sel_bg_theme), t);
  EXPECT_EQ(key("sel_bg_theme"), Value("theme_2"));
  auto* l = shop()->node_as<engine::Label>("Coins/L_Coins");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->text(), "0");
}

TEST_F(Shop, RefusedTapsChangeNothing) {
  struct Case {
    const char* what;
    int64_t price;
    bool owned;
    int taps;
    int64_t coins_left;
    const char* logged;
  };
  // In the first row, tap one takes 1000 to 500 and sets the purchase flag. Tap two finds the flag
  // set, logs that and leaves 500. The other rows are refused outright and keep all 1000 coins.
  const Case cases[] = {
      {"two taps in one frame charge once", 500, false, 2, 500, "a purchase is running"},
      {"an owned item is never bought again", 500, true, 1, 1000, "is not for sale"},
      {"a negative price is never charged", -5, false, 1, 1000, "cannot charge"},
  };
  // The shop opens once and the rows share the scene, so each row sets the coins back to 1000 and
  // builds a theme of its own.
  open_shop(1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f->coins = 1000;
    // The row's text is part of the name, which keeps the themes of the three rows apart.
    Node* t = theme(std::string("theme_") + std::to_string(c.price) + c.what, c.price);
    if (c.owned) {
      // Makes the theme owned by hand: the tag is hidden and the node moves from the locked list
      // to the unlocked one.
      tag(t)->set_visible(false);
      game::lists::remove_all(f->locked_bg_themes.array_ref(), t);
      f->unlocked_bg_themes.array_ref().push_back(Value(static_cast<engine::Object*>(t)));
    }
    log.lines.clear();
    f->shop_item_selected(t);
    for (int i = 0; i < c.taps; ++i) f->shop_buy_item();
    // Checked before any frame passes, as the charge belongs to the tap, and again after settling
    // to catch a delayed second charge.
    EXPECT_EQ(f->coins, c.coins_left);
    EXPECT_TRUE(log.has(c.logged));
    settle(40);
    EXPECT_EQ(f->coins, c.coins_left);
    EXPECT_FALSE(f->purchase);
  }
}

TEST_F(Shop, APriceTheShopCannotChargeLeavesTheItemOut) {
  // A whole number from 0 up can be charged, so a price of 0 stays for sale. A negative number,
  // quoted digits and a fraction are refused.
  const std::pair<const char*, bool> cases[] = {
      {"250", true}, {"0", true}, {"-5", false}, {"\"250\"", false}, {"1.5", false}};
  for (const auto& [price, sold] : cases) {
    SCOPED_TRACE(price);
    // Fetched anew for each row: once a refused button has left the list, index 0 is the one after
    // it. The rows 250, 0 and -5 share the first button, and the last two rows get the next two.
    Node* b = at(m::kSlotCountriesForSale, 0);
    engine::ConfigFile cfg;
    ASSERT_TRUE(cfg.parse(std::string("[ISettings]\nprice = ") + price + "\n"));
    game::set_obj_settings(*root, *b, cfg, {});
    log.lines.clear();
    f->leave_out_unpriced(*slot(m::kSlotCountriesForSale));
    EXPECT_EQ(game::lists::contains(*slot(m::kSlotCountriesForSale), b), sold);
    // Exactly one line for a refused price also shows that no other button was left out along with
    // it.
    EXPECT_EQ(log.lines.size(), sold ? 0u : 1u);
  }
}

TEST_F(Shop, AFailedSaveBuysNothing) {
  open_shop(2, 1);
  Node* b = at(m::kSlotCountriesForSale, 0);
  // The list sizes are noted so that a move made by a half-finished purchase would show.
  const size_t for_sale = slot(m::kSlotCountriesForSale)->size();
  const size_t hidden = slot(m::kSlotHiddenCountries)->size();
  const std::string before = file_text();
  // As root every folder can be written; /proc takes no new files from anyone.
  engine::Paths::set_roots(TEST_DATA, "/proc");
  log.lines.clear();
  buy(b);
  // Put back right after the tap, so only the save made by the purchase itself fails.
  engine::Paths::set_roots(TEST_DATA, user.path);
  EXPECT_TRUE(log.has("could not be saved; nothing is bought"));
  EXPECT_EQ(f->coins, 1000);
  EXPECT_FALSE(f->purchase);
  // With the save refused, the grid work must not start later either.
  settle(60);
  EXPECT_EQ(slot(m::kSlotCountriesForSale)->size(), for_sale);
  EXPECT_EQ(slot(m::kSlotHiddenCountries)->size(), hidden);
  EXPECT_TRUE(shown(tag(b)));
  EXPECT_EQ(file_text(), before);
}

TEST_F(Shop, AMarbleBoughtIsSavedOwnedAndOnTheAddScreen) {
  open_shop(2, 1);
  Node* b = at(m::kSlotCountriesForSale, 0);
  const int64_t price = tag(b)->price;
  buy(b);
  EXPECT_EQ(f->coins, 1000 - price);
  // A bought marble is saved in two lists: it is owned, and it is hidden, meaning it waits on the
  // add screen and is not yet in the marble list.
  EXPECT_TRUE(listed(key("unlocked_m_countries"), b->name()));
  EXPECT_TRUE(listed(key("hidden_m_countries"), b->name()));
  EXPECT_EQ(key("coins"), Value(1000 - price));
  settle(40);
  EXPECT_TRUE(game::lists::contains(*slot(m::kSlotCountriesBought), b));
  EXPECT_TRUE(game::lists::contains(*slot(m::kSlotHiddenCountries), b));
  EXPECT_FALSE(game::lists::contains(*slot(m::kSlotCountriesForSale), b));
  EXPECT_FALSE(shown(b));
}

// ---- the reorders -----------------------------------------------------------------------------

TEST_F(Shop, TheGapClosesInOrderAndTheNextMarbleIsChosen) {
  open_shop(2, 1);
  auto sale = slot(m::kSlotCountriesForSale);
  // Removing one must leave at least four buttons, since indexes 0 to 3 are read afterwards.
  ASSERT_GT(sale->size(), 4u);
  std::vector<engine::Vec2> places;
  for (Node* n : nodes(m::kSlotCountriesForSale))
    places.push_back(dynamic_cast<engine::Drawable*>(n)->global_position());
  Node* bought = at(m::kSlotCountriesForSale, 1);
  Node* next = at(m::kSlotCountriesForSale, 2);
  // reorder_locked_marbles() is called directly, without shop_buy_item(), so the test sets the
  // flag a purchase would have set. The reorder has to clear it at its end.
  f->purchase = true;
  f->reorder_locked_marbles(bought, "Countries");
  settle(2);
  const std::vector<Node*> after = nodes(m::kSlotCountriesForSale);
  // Every later button moves up one place: the one from index 2 now stands at places[1], the one
  // from index 3 at places[2], and so on.
  for (size_t i = 1; i < 4; ++i)
    EXPECT_EQ(dynamic_cast<engine::Drawable*>(after[i])->global_position(), places[i]) << i;
  // The button before the gap must not move.
  EXPECT_EQ(dynamic_cast<engine::Drawable*>(after[0])->global_position(), places[0]);
  EXPECT_EQ(after[1], next);
  // The places are right after 2 frames, but the new selection and the end of the purchase are
  // checked only after 10 more.
  settle(10);
  EXPECT_FALSE(f->purchase);
  EXPECT_EQ(node(f->shop_sel_item), next);
  EXPECT_EQ(price_text(), "$" + std::to_string(tag(next)->price));
  EXPECT_TRUE(shown(f->hud_object(m::kPriceButton)));
  EXPECT_TRUE(shown(f->hud2_node(m::kSelItem)));
}

TEST_F(Shop, The36thOwnedCountryWaitsHiddenOnPageTwo) {
  open_shop(2, 1);
  auto sale = slot(m::kSlotCountriesForSale);
  auto hidden = slot(m::kSlotHiddenCountries);
  // Refilled with exactly 35 buttons, one full page, so the bought one is the first to need page
  // two.
  hidden->clear();
  // Taken from the back of the sale list, so the button at index 0 stays for sale and can be
  // bought below.
  for (size_t i = 0; i < 35; ++i) hidden->push_back(sale->back()), sale->pop_back();
  f->sort_items_on_pages(Value(*hidden), f->first_hdn_m_pos, true);
  settle(2);
  Node* b = at(m::kSlotCountriesForSale, 0);
  f->purchase = true;
  f->reorder_locked_marbles(b, "Countries");
  settle(2);
  ASSERT_EQ(hidden->size(), 36u);
  EXPECT_EQ(node(hidden->back()), b);
  // The 36th button has index 35, and 35 modulo 35 is 0: it gets the same spot as the first button
  // of page one. It must therefore stay hidden, or the two would overlap.
  EXPECT_EQ(dynamic_cast<engine::Drawable*>(b)->global_position(), f->first_hdn_m_pos);
  EXPECT_FALSE(shown(b));
}

TEST_F(Shop, ABackTapDuringTheReorderLeavesTheRosterAlone) {
  // From the add-marbles screen through its shortcut.
  f->add_more_marbles();
  settle(80);
  ASSERT_EQ(f->current_menu, 4);
  f->shop_sc_btn_clicked();
  ASSERT_EQ(f->current_menu, 7);
  shop()->_on_OB_Categories_item_selected(2);
  shop()->_on_OB_Subcategories_item_selected(1);
  // Copies of both lists, compared after the back tap to show that it changed neither contents nor
  // order.
  const std::vector<Node*> list = nodes(m::kSlotMarbleList), roster = nodes(m::kSlotRoster);
  Node* b = at(m::kSlotCountriesForSale, 0);
  Node* other = at(m::kSlotCountriesForSale, 3);
  buy(b);
  settle(26);  // the purchase is done and the reorder waits its 0.1 s
  // Together these two checks prove the test is inside the gap: the button has left the sale list,
  // yet the purchase has not ended.
  ASSERT_TRUE(f->purchase);
  ASSERT_FALSE(game::lists::contains(*slot(m::kSlotCountriesForSale), b));
  back();
  f->shop_item_selected(other);
  // Both taps were ignored: the shop is still open and the selection has not moved to the other
  // button.
  EXPECT_EQ(f->current_menu, 7);
  EXPECT_NE(node(f->shop_sel_item), other);
  settle(10);
  EXPECT_FALSE(f->purchase);
  EXPECT_EQ(nodes(m::kSlotMarbleList), list);
  EXPECT_EQ(nodes(m::kSlotRoster), roster);
  // The same tap works once the purchase is over, and it leads to the add-marbles screen the shop
  // was opened from, not home.
  back();
  settle(80);
  EXPECT_EQ(f->current_menu, 4);
  EXPECT_TRUE(game::lists::contains(*slot(m::kSlotHiddenCountries), b));
}

// Leaves a single track for sale, so that buying it reaches the case where no next item can be
// selected.
struct ShopOneTrack : Shop {
  void SetUp() override {
    // Every built-in track but the last is owned, in the list.
    std::string ids;
    // Joins the names with commas. With three built-in tracks it would list default_track_0 and
    // default_track_1 and leave default_track_2 for sale.
    for (int n = 0; n < m::kBuiltinTrackCount - 1; ++n)
      ids += std::string(n ? ", " : "") + "\"default_track_" + std::to_string(n) + "\"";
    settings += "unlocked_tracks = [" + ids + "]\n";
    Shop::SetUp();
  }
};

TEST_F(ShopOneTrack, TheLastTrackBoughtLeavesTracksEmptyAndNothingSelected) {
  open_shop(3, 0);
  ASSERT_EQ(f->locked_tracks.size(), 1u);
  Node* t = node(f->locked_tracks[0]);
  EXPECT_TRUE(shown(t));
  f->shop_item_selected(t);
  EXPECT_EQ(price_text(), "$500");
  // Selecting an item makes its own tag fully transparent, while the price button shows the price.
  EXPECT_EQ(tag(t)->modulate().a, 0.0);
  f->purchase = true;
  f->reorder_locked_tracks(t, "Standard");
  settle(10);
  EXPECT_EQ(f->locked_tracks.size(), 0u);
  EXPECT_TRUE(game::lists::contains(f->hidden_tracks.items(), t));
  // With no track left to slide into the gap, the selection becomes null and the price button goes
  // away.
  EXPECT_FALSE(node(f->shop_sel_item));
  EXPECT_FALSE(shown(f->hud_object(m::kPriceButton)));
  EXPECT_FALSE(f->purchase);
}

// ---- the panel ------------------------------------------------------------------------------

TEST_F(Shop, SubcategoriesShowTheirItemsAndPages) {
  ASSERT_NE(shop(), nullptr);
  for (const char* n : m::kShopPanelNodes) EXPECT_NE(shop()->get_node(n), nullptr) << n;
  open_shop(2, 1);
  auto sale = slot(m::kSlotCountriesForSale);
  // Ensures that a second page exists; the checks below read index 35, its first button.
  ASSERT_GT(sale->size(), 36u);
  EXPECT_TRUE(shown(at(m::kSlotCountriesForSale, 34)));
  EXPECT_FALSE(shown(at(m::kSlotCountriesForSale, 35)));
  EXPECT_TRUE(shown(f->page_buttons(game::PagedScreen::Shop)));
  shop()->_on_TB_RightPageShop_button_up();
  EXPECT_EQ(shop()->page(), 2);
  EXPECT_FALSE(shown(at(m::kSlotCountriesForSale, 0)));
  EXPECT_TRUE(shown(at(m::kSlotCountriesForSale, 35)));
  // The tracks page 21 a page; the accessories have no pages and mark the chosen outline.
  shop()->_on_OB_Categories_item_selected(3);
  EXPECT_EQ(shop()->items_per_page(), 21);
  // A new category starts at page 1 even though the marbles were left on page 2, and the marbles'
  // buttons are hidden.
  EXPECT_EQ(shop()->page(), 1);
  EXPECT_FALSE(shown(at(m::kSlotCountriesForSale, 35)));
  shop()->_on_OB_Categories_item_selected(0);
  EXPECT_EQ(shop()->items_per_page(), 35);
  EXPECT_TRUE(shown(f->hud_object(m::kDefaultOutline)));
  EXPECT_FALSE(shown(f->page_buttons(game::PagedScreen::Shop)));
  EXPECT_TRUE(shown(f->hud2_node(m::kSelItem)));
  // A translated list still says which entry is which.
  shop()->categories = Value(Array{"ZUBEHOER", "HINTERGRUND", "MURMELN", "STRECKEN"});
  shop()->fill_lists();
  auto* cats = shop()->node_as<engine::OptionList>("Categories/OB_Categories");
  cats->select(2);
  // The choice goes by position and not by text, so a translation must keep the four entries in
  // this order.
  EXPECT_EQ(shop()->chosen_category(), 2);
  EXPECT_EQ(cats->item_text(2), "  MURMELN");
  // An open list is drawn under the markers' layer: they fade while it is open.
  auto alpha = [&](const char* n) {
    return dynamic_cast<engine::Drawable*>(f->hud2_node(n))->modulate().a;
  };
  cats->open_popup();
  EXPECT_EQ(alpha(m::kSelItem), 0);
  EXPECT_EQ(alpha(m::kSelItem2), 0);
  cats->close_popup();
  EXPECT_EQ(alpha(m::kSelItem), 1);
  EXPECT_EQ(alpha(m::kSelItem2), 1);
}

TEST_F(Shop, TheCoinsLabelShortensFromAMillion) {
  // A million still counts in thousands, 1000000 / 1000 giving 1000K, while 12345678 is shown in
  // millions with one decimal, 12.3M. Below a million all digits stay.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"}, {999999, "999999"}, {1000000, "1000K"}, {12345678, "12.3M"}};
  for (const auto& [n, text] : cases) {
    f->coins = n;
    f->update_coins_label();
    EXPECT_EQ(shop()->node_as<engine::Label>("Coins/L_Coins")->text(), text);
    // One call updates two labels, the one in the panel and the one in the coins area, and both
    // must show the same text.
    auto* area = f->hud_object(m::kCoinsArea)->find_child_of<game::ObjLabel>("Label");
    EXPECT_EQ(area->label_text, text);
  }
}

}  // namespace
