// The paged item grid and the item pages: grid places, the sorts that lay lists out on
// them, the one paging rule of the five item screens, and the add screens' subcategory lists.
#include "menus/item_pages.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/io/scene_codec.h"
#include "engine/render/drawable.h"
#include "engine/text/font.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/option_list.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"

namespace game {

namespace m = game::menu;

// ---- grid places ----------------------------------------------------------------------------

const char* paged_screen_name(PagedScreen s) {
  // With no default case, a compiler can warn when a new screen is not handled; the return below
  // covers a value outside the enum. The name is both the node that `page_node` looks for and the
  // scene file that `set_up_item_pages` loads.
  switch (s) {
    case PagedScreen::Marbles:
      return m::kMarblesPage;
    case PagedScreen::Tracks:
      return m::kTracksPage;
    case PagedScreen::Shop:
      return m::kShopPage;
    case PagedScreen::AddMarbles:
      return m::kAddMarblesPage;
    case PagedScreen::AddTracks:
      return m::kAddTracksPage;
  }
  return "";
}

// The row ends by position, not by a count: the last column has to be the first one at or beyond
// 900 plus half of `pixel_dif_x`. With a first x of 200, a step of 200, five columns and no
// difference, 800 still steps to 1000, and 1000 goes back by 4 * 200 to 200, one row down. A
// changed step, column count or first place must keep this true.
engine::Vec2 next_grid_place(const GridSpec& g, engine::Vec2 prev, double pixel_dif_x) {
  if (prev.x < 900 + pixel_dif_x / 2) return {prev.x + g.step_x, prev.y};
  return {prev.x - g.step_x * (g.columns - 1), prev.y + g.step_y};
}

// Walks from `first`, one step for each item before `i` on its page. With 20 per page, item 23
// leaves a remainder of 3 and stands where item 3 does. `per_page` must not be zero, as it
// divides.
engine::Vec2 grid_place(const GridSpec& g, engine::Vec2 first, size_t i, double pixel_dif_x) {
  // Later pages stand on the first page's places.
  const size_t on_page = i % static_cast<size_t>(g.per_page);
  engine::Vec2 at = first;
  for (size_t k = 0; k < on_page; ++k) at = next_grid_place(g, at, pixel_dif_x);
  return at;
}

// An entry is either the node itself or an array with the node in front. An empty array or a value
// that holds no node gives null, which callers have to expect.
engine::Node* item_node(const engine::Value& item) {
  // The conditional yields a temporary, and binding it to a const reference keeps it alive until
  // the function returns.
  const engine::Value& v = item.is_array() ? (item.size() > 0 ? item[0] : engine::Value()) : item;
  return dynamic_cast<engine::Node*>(v.as_object());
}

int64_t page_count(int64_t n, int64_t per_page) {
  if (n <= 0 || per_page <= 0) return 0;
  // Rounds up: with 20 per page, 20 items give 39 / 20 = 1 page and 21 items give 40 / 20 = 2.
  return (n + per_page - 1) / per_page;
}

// With the words "Page" and "of", page 2 of 5 reads "Page 2 of 5".
std::string pagination_text(const std::string& page_word, const std::string& of_word, int64_t page,
                            int64_t pages) {
  return page_word + " " + std::to_string(page) + " " + of_word + " " + std::to_string(pages);
}

namespace {

void set_shown(engine::Node* n, bool show) {
  // The cast turns down null as well as nodes that cannot be drawn, so callers pass the result of
  // a search without testing it.
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(show);
}

// A missing node counts as not shown.
bool is_shown(engine::Node* n) {
  auto* d = dynamic_cast<engine::Drawable*>(n);
  return d && d->visible();
}

void hide_items(const engine::Value& list) {
  for (const engine::Value& it : list.items()) set_shown(item_node(it), false);
}

// A page button: enabled and opaque, or disabled at half opacity.
void set_page_button(engine::Node* n, bool enabled) {
  auto* b = dynamic_cast<engine::BaseButton*>(n);
  if (!b) return;
  b->set_disabled(!enabled);
  // Only the alpha is replaced, so a tint the button carries is kept.
  engine::Color c = b->modulate();
  c.a = enabled ? 1.0 : 0.5;
  b->set_modulate(c);
}

// Places a list's items: by a pending teleport (`teleport`) or at once.
void place_items(Functions& f, const engine::Value& items, const GridSpec& g, engine::Vec2 first,
                 engine::Vec2 offset, bool teleport, bool invisible) {
  const std::vector<engine::Value>& list = items.items();
  for (size_t i = 0; i < list.size(); ++i) {
    engine::Node* n = item_node(list[i]);
    // An entry without a node still uses up its index: its place stays empty and the later items
    // do not move up.
    if (!n) continue;
    const engine::Vec2 at = grid_place(g, first, i, f.pixel_dif.x) + offset;
    if (teleport) {
      f.prepare_for_tp(n, at);
    } else if (auto* d = dynamic_cast<engine::Drawable*>(n)) {
      d->set_global_position(at);
    }
    if (invisible) set_shown(n, false);
  }
}

// An entry of a drop-down list as shown: two leading blanks.
std::string entry_text(const std::string& name) { return "  " + name; }
// Undoes `entry_text`, so a shown entry can be compared with its name. It drops all leading
// spaces, and text made only of spaces becomes empty.
std::string strip_blanks(const std::string& text) {
  size_t b = text.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : text.substr(b);
}

}  // namespace

// ---- sorts ----------------------------------------------------------------------------------

void Functions::sort_items_on_pages(const engine::Value& items, engine::Vec2 first,
                                    bool invisible) {
  place_items(*this, items, kMarbleGrid, first, {}, true, invisible);
}

void Functions::sort_tracks_on_pages(const engine::Value& items, engine::Vec2 first,
                                     bool invisible) {
  place_items(*this, items, kTrackGrid, first, {}, true, invisible);
}

// Each team's list sits at index 2, and shorter entries are skipped. All teams are laid out from
// the same first place, so their marbles would overlap if shown together; the sort therefore hides
// them.
void Functions::sort_all_teams_marbles(engine::Vec2 first) {
  for (const engine::Value& team : teams.items())
    if (team.size() > 2) sort_items_on_pages(team[2], first, true);
}

void Functions::order_all_locked_marbles() {
  MapEditor* r = game_root();
  if (!r) return;
  // The three lists share one first place and so cover each other's places; only one of them can
  // be on view at a time.
  for (int slot : {m::kSlotColorsForSale, m::kSlotCountriesForSale, m::kSlotEmojisForSale})
    if (auto items = r->category_slot(slot))
      sort_items_on_pages(engine::Value(items), first_locked_m_pos);
}

// Moves the buttons at once, without a pending teleport, and leaves their visibility alone.
void Functions::update_track_btns_pos(const engine::Value& btns, engine::Vec2 offset) {
  place_items(*this, btns, kTrackGrid, first_track_pos, offset, false, false);
}

void Functions::update_pagination_text(engine::Node* label, int64_t page, int64_t pages) {
  const std::string text = pagination_text(page_tr, of_tr, page, pages);
  // A label is set through its own method, any other node through its "text" property, and a null
  // node is skipped.
  if (auto* l = dynamic_cast<engine::Label*>(label))
    l->set_text(text);
  else if (label)
    label->set("text", text);
}

// ---- the paging rule ------------------------------------------------------------------------

engine::Node* Functions::page_node(PagedScreen s) const {
  engine::Node* holder = nullptr;
  switch (s) {
    case PagedScreen::Marbles:
    case PagedScreen::Tracks: {
      // A menu that is a path object has its page under its rider; any other node holds the page
      // itself. `set_up_item_pages` adds missing pages by the same rule, so the two must change
      // together.
      engine::Node* n = hud_object(s == PagedScreen::Marbles ? m::kMarblesMenu : m::kTracksMenu);
      auto* p = dynamic_cast<PathObject*>(n);
      holder = p ? p->rider() : n;
      break;
    }
    case PagedScreen::Shop:
      holder = hud_object(m::kShop);
      break;
    case PagedScreen::AddMarbles:
    case PagedScreen::AddTracks:
      holder = hud_object(m::kAddScreens);
      break;
  }
  // Null means that the menu or its page is absent, and the paging methods go on without it.
  return holder ? holder->find_child(paged_screen_name(s)) : nullptr;
}

// A null `which` asks for the node that holds the buttons, so the whole group can be shown or
// hidden.
engine::Node* Functions::page_buttons(PagedScreen s, const char* which) const {
  engine::Node* page = page_node(s);
  engine::Node* buttons = page ? page->find_child(m::kPageButtons) : nullptr;
  if (!which || !buttons) return buttons;
  return buttons->find_child(which);
}

void Functions::page_show_items(PagedScreen s, bool& any_shown) {
  ItemPageState& st = item_page(s);
  const engine::Value list = st.list ? st.list() : engine::Value(engine::Array{});
  // The range includes `from` but not `to`: page 2 with 20 items per page covers indexes 20 to 39.
  // Items outside it are actively hidden, which clears the page just left.
  const int64_t from = (st.page - 1) * st.items_per_page, to = st.page * st.items_per_page;
  const std::vector<engine::Value>& items = list.items();
  any_shown = false;
  for (size_t i = 0; i < items.size(); ++i) {
    const bool show = static_cast<int64_t>(i) >= from && static_cast<int64_t>(i) < to;
    set_shown(item_node(items[i]), show);
    // Counts an entry in the range only if it has a node, so a page of empty entries reports that
    // nothing is shown.
    any_shown = any_shown || (show && item_node(items[i]));
  }
}

int64_t Functions::page_list_size(PagedScreen s) const {
  const ItemPageState& st = item_pages[static_cast<int>(s)];
  // The list is asked for anew at each call, so the size follows items added or removed since the
  // last step.
  return st.list ? static_cast<int64_t>(st.list().size()) : 0;
}

void Functions::page_set_label(PagedScreen s) {
  const ItemPageState& st = item_page(s);
  update_pagination_text(page_buttons(s, m::kPageLabel), st.page,
                         page_count(page_list_size(s), st.items_per_page));
}

void Functions::page_first(PagedScreen s) {
  ItemPageState& st = item_page(s);
  if (st.before_step) st.before_step();
  // Must come before the items are shown. On the add screens it also hides the lists of the other
  // subcategories, which `page_show_items` does not touch because it sees only the current list.
  if (st.hide_all) st.hide_all();
  st.page = 1;
  bool any = false;
  page_show_items(s, any);
  const int64_t n = page_list_size(s);
  // A list that exactly fills one page, such as 20 items with 20 per page, needs no buttons.
  if (n > st.items_per_page) {
    set_shown(page_buttons(s), true);
    set_page_button(page_buttons(s, m::kPageLeft), false);
    set_page_button(page_buttons(s, m::kPageRight), true);
    page_set_label(s);
  } else {
    set_shown(page_buttons(s), false);
  }
  if (st.after_step) st.after_step();
}

void Functions::page_right(PagedScreen s) {
  ItemPageState& st = item_page(s);
  if (st.before_step) st.before_step();
  if (st.buttons_each_step) set_shown(page_buttons(s), true);
  // No upper bound is tested here: the right button is disabled on the last page, and
  // `page_refresh` relies on being able to step one past the end and back.
  st.page += 1;
  set_page_button(page_buttons(s, m::kPageLeft), true);
  page_set_label(s);
  // With 20 per page and 40 items, page 2 gives 40 >= 40 and is the last one.
  if (st.page * st.items_per_page >= page_list_size(s)) {
    set_page_button(page_buttons(s, m::kPageRight), false);
    // After the increment the page is 1 only if it stood at 0 before; a list that fits on it needs
    // no buttons.
    if (st.page == 1) set_shown(page_buttons(s), false);
  }
  bool any = false;
  page_show_items(s, any);
  if (st.after_step) st.after_step();
}

void Functions::page_left(PagedScreen s) {
  ItemPageState& st = item_page(s);
  // A shrunk list may leave the page empty: walk back until a page shows something (page 1
  // always does unless the list is empty).
  for (;;) {
    // One pass is one step back, with both hooks run each time. With 20 per page, page 4 and a
    // list shrunk to 25 items, page 3 starts at index 40 and shows nothing, so a second pass goes
    // to page 2 and shows the last five.
    if (st.before_step) st.before_step();
    if (st.buttons_each_step) set_shown(page_buttons(s), true);
    const int64_t n = page_list_size(s);
    // On page 1 the number stays, but the label and the items are still redrawn.
    if (st.page > 1) {
      st.page -= 1;
      if (st.page * st.items_per_page >= n) {
        set_page_button(page_buttons(s, m::kPageRight), false);
        if (st.page == 1) set_shown(page_buttons(s), false);
      } else {
        set_page_button(page_buttons(s, m::kPageRight), true);
      }
      if (st.page == 1) set_page_button(page_buttons(s, m::kPageLeft), false);
    }
    page_set_label(s);
    bool any = false;
    page_show_items(s, any);
    if (st.after_step) st.after_step();
    // The test for page 1 ends the loop even when the list has entries but none with a node;
    // otherwise it would repeat forever.
    if (any || n == 0 || st.page <= 1) return;
  }
}

// Stepping right and back left returns to the same page with the items, label and buttons worked
// out again from the current list. If that page has become empty, `page_left` goes further back.
// `hide_all` is not run, so an item that has already left the list keeps its visibility.
void Functions::page_refresh(PagedScreen s) {
  page_right(s);
  page_left(s);
}

// ---- the screens ----------------------------------------------------------------------------

engine::Value Functions::add_marbles_list() const {
  const engine::Node* page = page_node(PagedScreen::AddMarbles);
  auto* ob =
      page ? dynamic_cast<const engine::OptionList*>(page->find_child(m::kSubcategories)) : nullptr;
  // The choice is read from the entry's data, not its shown text, so it holds in every language.
  // Without a subcategory list the colours are used.
  const std::string data = ob ? ob->selected_metadata().to_string() : std::string("Colors");
  MapEditor* r = game_root();
  // A missing root or slot becomes an empty array, which the paging treats as a list without
  // items.
  auto slot = [r](int n) {
    auto items = r ? r->category_slot(n) : engine::Value::ArrayRef();
    return items ? engine::Value(items) : engine::Value(engine::Array{});
  };
  if (data == "Countries") return slot(m::kSlotHiddenCountries);
  if (data == "Emojis") return slot(m::kSlotHiddenEmojis);
  if (data == "Custom") return hidden_custom_marbles;
  return slot(m::kSlotHiddenColors);
}

engine::Value Functions::add_tracks_list() const {
  const engine::Node* page = page_node(PagedScreen::AddTracks);
  auto* ob =
      page ? dynamic_cast<const engine::OptionList*>(page->find_child(m::kSubcategories)) : nullptr;
  const std::string data = ob ? ob->selected_metadata().to_string() : std::string("Standard");
  // Any data other than "Custom" leads to the standard tracks.
  return data == "Custom" ? hidden_custom_tracks : hidden_tracks;
}

void Functions::hide_all_category_items() {
  hide_sel_marble_name();
  // `page_first` shows the buttons again afterwards if the list needs more than one page.
  set_shown(page_buttons(PagedScreen::AddMarbles), false);
  MapEditor* r = game_root();
  // All subcategories are hidden, not just the chosen one: by the time this runs the selection has
  // already changed, and the items still on view belong to the previous one.
  for (int slot : {m::kSlotHiddenColors, m::kSlotHiddenCountries, m::kSlotHiddenEmojis})
    if (auto items = r ? r->category_slot(slot) : engine::Value::ArrayRef())
      hide_items(engine::Value(items));
  hide_items(hidden_custom_marbles);
}

void Functions::hide_all_add_tracks_items() {
  set_shown(page_buttons(PagedScreen::AddTracks), false);
  hide_items(hidden_tracks);
  hide_items(hidden_custom_tracks);
}

// Hides the page buttons as well, unlike the `hide_all` hook of the tracks page, which hides only
// the items.
void Functions::hide_all_tracks() {
  set_shown(page_buttons(PagedScreen::Tracks), false);
  hide_items(added_tracks);
}

void Functions::hide_sel_marble_name() {
  MapEditor* r = game_root();
  if (engine::Node* n = r && r->hud2 ? r->hud2->find_child(m::kSelMarbleName) : nullptr)
    set_shown(n, false);
}

// Which entry of a subcategory list was chosen: the text names it (the language switch
// replaces the shown names), the entry data stay the English names.
int64_t Functions::subcategory_index(PagedScreen s, int64_t index) const {
  const engine::Node* page = page_node(s);
  auto* ob =
      page ? dynamic_cast<const engine::OptionList*>(page->find_child(m::kSubcategories)) : nullptr;
  // -1 stands both for a missing list and for a text that matches no name.
  if (!ob) return -1;
  const engine::Value& names =
      s == PagedScreen::AddMarbles ? add_marbles_subcats : add_tracks_subcats;
  // An entry shown as "  Emojis" is compared as "Emojis". If two names are equal, the first one
  // wins.
  const std::string chosen = strip_blanks(ob->item_text(static_cast<int>(index)));
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].as_string() == chosen) return static_cast<int64_t>(i);
  return -1;
}

void Functions::add_screen_subcategory_selected(PagedScreen s, int64_t index) {
  engine::Node* page = page_node(s);
  auto* ob =
      page ? dynamic_cast<engine::OptionList*>(page->find_child(m::kSubcategories)) : nullptr;
  // The entry has to be selected before `page_first`, because the add screens' lists are chosen by
  // the selected entry. An index out of range keeps the current selection but still returns to
  // page 1.
  if (ob && index >= 0 && index < ob->item_count()) ob->select(static_cast<int>(index));
  page_first(s);
}

void Functions::_on_UnlockedMarbles_OB_Subcategories_item_selected(int64_t index) {
  add_screen_subcategory_selected(PagedScreen::AddMarbles, index);
}

void Functions::_on_UnlockedTracks_OB_Subcategories_item_selected(int64_t index) {
  add_screen_subcategory_selected(PagedScreen::AddTracks, index);
}

void Functions::fill_add_screen_subcategories() {
  struct Fill {
    PagedScreen screen;
    // A reference to the member list, so nothing is copied; `Fill` is used only within this call.
    const engine::Value& names;
    std::vector<const char*> data;
  };
  const Fill fills[] = {
      {PagedScreen::AddMarbles, add_marbles_subcats, {"Colors", "Countries", "Emojis", "Custom"}},
      {PagedScreen::AddTracks, add_tracks_subcats, {"Standard", "Custom"}}};
  for (const Fill& f : fills) {
    engine::Node* page = page_node(f.screen);
    auto* ob =
        page ? dynamic_cast<engine::OptionList*>(page->find_child(m::kSubcategories)) : nullptr;
    if (!ob) continue;
    // Emptied first, so filling the list again does not double its entries.
    ob->clear();
    for (size_t i = 0; i < f.data.size(); ++i) {
      // The English data decide how many entries there are. If the names run short, the English
      // word is shown instead, and surplus names are ignored.
      const std::string name = i < f.names.size() ? f.names[i].as_string() : f.data[i];
      const int at = ob->add_item(entry_text(name));
      ob->set_item_metadata(at, engine::Value(std::string(f.data[i])));
    }
    // Some entry must be selected, since the lists read their subcategory from its data.
    ob->select(0);
  }
}

void Functions::show_add_screen(PagedScreen s) {
  set_shown(hud_object(m::kAddScreens), true);
  // Both pages hang under the same holder, so showing one has to hide the other.
  set_shown(page_node(PagedScreen::AddMarbles), s == PagedScreen::AddMarbles);
  set_shown(page_node(PagedScreen::AddTracks), s == PagedScreen::AddTracks);
  engine::Node* page = page_node(s);
  auto* ob =
      page ? dynamic_cast<engine::OptionList*>(page->find_child(m::kSubcategories)) : nullptr;
  // Choosing the current entry again takes the same path as a tap on it, so the screen opens on
  // page 1 with its last subcategory.
  add_screen_subcategory_selected(s, ob ? ob->selected() : 0);
  set_shown(hud_object(m::kAddDone), true);
  set_shown(hud_object(m::kShopShortcut), true);
}

void Functions::show_add_marbles_screen() { show_add_screen(PagedScreen::AddMarbles); }
void Functions::show_add_tracks_screen() { show_add_screen(PagedScreen::AddTracks); }

std::vector<std::string> Functions::check_item_pages() const {
  std::vector<std::string> missing;
  for (PagedScreen s : {PagedScreen::Marbles, PagedScreen::Tracks, PagedScreen::AddMarbles,
                        PagedScreen::AddTracks}) {
    const std::string name = paged_screen_name(s);
    engine::Node* page = page_node(s);
    // A missing page is reported by its name alone; its children would only repeat the same lack.
    if (!page) {
      missing.push_back(name);
      continue;
    }
    for (const char* n : m::kPageNodes)
      if (!page->get_node(n)) missing.push_back(name + "/" + n);
    // Of the pages checked here, only the marbles page may go without a subcategory list.
    if (s != PagedScreen::Marbles && !page->find_child(m::kSubcategories))
      missing.push_back(name + "/" + m::kSubcategories);
  }
  MapEditor* r = game_root();
  // Without `HUD2` every navigation node is reported as missing.
  for (const char* n : m::kNavNodes)
    if (!r || !r->hud2 || !r->hud2->find_child(n)) missing.push_back(n);
  return missing;
}

void Functions::set_up_item_pages() {
  // The pages the content built; a page its holder lacks comes from its saved scene.
  MapEditor* r = game_root();
  // Only the menu map has the pages; a track played on its own has none.
  if (item_pages_set_up || !r || !r->hud || !r->map_folder.empty()) return;
  // Set only once the conditions hold, so a call that comes too early can be repeated later, while
  // a second full run, which would connect the buttons again, is kept out.
  item_pages_set_up = true;
  // Play shows every object of the map; what the menus show only at its moment is hidden
  // again as an object, so it takes no tap before then.
  for (const char* id :
       {m::kAddScreens, m::kAddDone, m::kShopShortcut, m::kShop, m::kPriceButton,
        m::kDefaultOutline, m::kDefaultBgColor, m::kDefaultObstacleColor, m::kRainbow1,
        m::kRainbow2, m::kRainbow3, m::kChromeMarble, m::kBackButton})
    set_shown(hud_object(id), false);
  struct Holder {
    PagedScreen screen;
    engine::Node* node;
  };
  auto rider_of = [this](const char* id) -> engine::Node* {
    engine::Node* n = hud_object(id);
    auto* p = dynamic_cast<PathObject*>(n);
    return p ? p->rider() : n;
  };
  // The two add pages share one holder. The shop is not in this list; `set_up_shop_panel` is
  // called for it further down.
  const Holder holders[] = {{PagedScreen::Marbles, rider_of(m::kMarblesMenu)},
                            {PagedScreen::Tracks, rider_of(m::kTracksMenu)},
                            {PagedScreen::AddMarbles, hud_object(m::kAddScreens)},
                            {PagedScreen::AddTracks, hud_object(m::kAddScreens)}};
  for (const Holder& h : holders) {
    if (!h.node) continue;
    const std::string name = paged_screen_name(h.screen);
    engine::Node* page = h.node->find_child(name);
    if (!page) {
      const std::string path = engine::Paths::data({"interface", "panels", name + ".scn"});
      // An absent file leaves the page null, which the steps below handle.
      page = path.empty() || !engine::path_exists(path) ? nullptr : engine::SceneCodec::load(path);
      if (!page && h.screen == PagedScreen::Marbles) {
        // Without its own nodes a bare marbles page still pages.
        engine::log_line("controller: the page " + name + " is missing (" + path + ")");
        auto* c = new engine::Control();
        // A sheet 1000 wide and 1500 high, centred on its parent's origin: x runs from -500 to 500
        // and y from -750 to 750.
        c->set_rect({{-500, -750}, {1000, 1500}});
        c->set_mouse_filter(engine::MouseFilter::Ignore);
        page = c;
      }
      if (!page) {
        engine::log_line("controller: the page " + name + " is missing (" + path + ")");
        continue;
      }
      // `page_node` searches by this name, so it is set whatever the root of the saved scene is
      // called.
      page->set_name(name);
      h.node->add_child(page);
    }
    // Checked for pages the content built as well as for loaded ones, since either may lack the
    // buttons.
    if (!page->find_child(m::kPageButtons)) {
      const std::string path =
          engine::Paths::data({"interface", "panels", std::string(m::kPageButtons) + ".scn"});
      if (engine::Node* b = path.empty() ? nullptr : engine::SceneCodec::load(path)) {
        b->set_name(m::kPageButtons);
        page->add_child(b);
      }
    }
    // The buttons stay hidden until a paging step shows them.
    set_shown(page->find_child(m::kPageButtons), false);
  }
  // The navigation's nodes under `HUD2`.
  if (r->hud2)
    for (const char* name : m::kNavNodes) {
      // A node that is already there is left as it is, including its visibility.
      if (r->hud2->find_child(name)) continue;
      const std::string path =
          engine::Paths::data({"interface", "panels", std::string(name) + ".scn"});
      engine::Node* n = path.empty() ? nullptr : engine::SceneCodec::load(path);
      if (!n) {
        engine::log_line(std::string("controller: ") + name + " is missing (" + path + ")");
        continue;
      }
      n->set_name(name);
      // Hidden before it is attached, so it does not appear until something shows it.
      set_shown(n, false);
      r->hud2->add_child(n);
    }
  // The chosen marble's name stands loose under `HUD2`, with no control above it to lend a font.
  if (auto* name = r->hud2 ? r->hud2->find_child_of<engine::Control>(m::kSelMarbleName) : nullptr;
      name && !name->own_font() && r->fonts.size() > 0)
    name->set_font(std::make_shared<engine::Font>(engine::Font::from_faces(r->fonts, 48)));
  // The pages are looked up again because some may have been added just above. A page that has its
  // own font keeps it.
  if (r->fonts.size() > 0)
    for (const Holder& h : holders)
      if (auto* c = dynamic_cast<engine::Control*>(page_node(h.screen)); c && !c->own_font())
        c->set_font(std::make_shared<engine::Font>(engine::Font::from_faces(r->fonts, 48)));

  ItemPageState& marbles = item_page(PagedScreen::Marbles);
  marbles.items_per_page = kMarbleGrid.per_page;
  // These two pages show their button group again at every step; the add screens leave that to
  // `page_first`.
  marbles.buttons_each_step = true;
  // The hooks are kept as functions, not as stored lists, so each step works on the list as it is
  // then. They capture `this` and must not outlive it.
  marbles.list = [this] {
    MapEditor* root = game_root();
    auto items = root ? root->category_slot(m::kSlotMarbleList) : engine::Value::ArrayRef();
    return items ? engine::Value(items) : engine::Value(engine::Array{});
  };
  marbles.hide_all = [this] { hide_items(item_page(PagedScreen::Marbles).list()); };
  // Has to run after the items are shown or hidden: the marker appears only if the selected
  // marble's button is on the page now in view.
  marbles.after_step = [this] {
    MapEditor* root = game_root();
    engine::Node* marker = root && root->hud2 ? root->hud2->find_child(m::kSelItem) : nullptr;
    set_shown(marker, is_shown(item_node(sel_marble_btn)));
  };
  ItemPageState& tracks = item_page(PagedScreen::Tracks);
  tracks.items_per_page = kTrackGrid.per_page;
  tracks.buttons_each_step = true;
  tracks.list = [this] { return added_tracks; };
  tracks.hide_all = [this] { hide_items(added_tracks); };
  ItemPageState& add_m = item_page(PagedScreen::AddMarbles);
  add_m.items_per_page = kMarbleGrid.per_page;
  add_m.list = [this] { return add_marbles_list(); };
  add_m.hide_all = [this] { hide_all_category_items(); };
  // The name belongs to a marble of the page being left, so it goes before each step.
  add_m.before_step = [this] { hide_sel_marble_name(); };
  ItemPageState& add_t = item_page(PagedScreen::AddTracks);
  add_t.items_per_page = kTrackGrid.per_page;
  add_t.list = [this] { return add_tracks_list(); };
  add_t.hide_all = [this] { hide_all_add_tracks_items(); };
  item_page(PagedScreen::Shop).items_per_page = kMarbleGrid.per_page;
  set_up_shop_panel();

  // Done before the "item_selected" connections below are made, so selecting the first entry here
  // cannot reach them and page a screen.
  fill_add_screen_subcategories();
  connect_navigation();
  // Missing nodes are only reported; the pages that exist are still connected below.
  if (std::vector<std::string> missing = check_item_pages(); !missing.empty()) {
    std::string line = "controller: the item pages lack";
    for (const std::string& n : missing) line += " " + n + ";";
    // Drops the last semicolon, so the line ends with a name: " A; B;" becomes " A; B".
    line.pop_back();
    engine::log_line(line);
  }
  // The page buttons and the subcategory lists of the four pages.
  for (const Holder& h : holders) {
    // Copied so that the handlers capture the screen by value; they live on after the `holders`
    // array is gone.
    const PagedScreen s = h.screen;
    if (engine::Node* b = page_buttons(s, m::kPageRight))
      b->connect(
          "button_up", [this, s](const engine::Args&) { page_right(s); }, 0, id());
    if (engine::Node* b = page_buttons(s, m::kPageLeft))
      b->connect(
          "button_up", [this, s](const engine::Args&) { page_left(s); }, 0, id());
  }
  // While the add-marbles screen's list is open the name label and the pending picks'
  // frames step aside, so the list reads clearly; they come back when it closes.
  if (engine::Node* page = page_node(PagedScreen::AddMarbles))
    if (engine::Node* ob = page->find_child(m::kSubcategories))
      ob->connect(
          "popup_toggled",
          [this](const engine::Args& a) {
            // A signal without an argument counts as the list being closed.
            const bool open = !a.empty() && a[0].as_bool();
            MapEditor* root = game_root();
            if (auto* name = root && root->hud2
                                 ? root->hud2->find_child_of<engine::Drawable>(m::kSelMarbleName)
                                 : nullptr) {
              // The name steps aside by its alpha, not its visibility, so closing the list cannot
              // bring up a label that was hidden for another reason.
              engine::Color c = name->modulate();
              c.a = open ? 0.0 : 1.0;
              name->set_modulate(c);
            }
            for (const engine::Value& pick : marbles_to_add.items())
              if (engine::Node* b = item_node(pick)) {
                auto* po = dynamic_cast<PlacedObject*>(b);
                // The frame is either found under the item itself or, for a placed object, under
                // its shape node. With neither, the null is skipped by `set_shown`.
                engine::Node* outline = b->find_child("S_Outline");
                if (!outline && po && po->shape_node())
                  outline = po->shape_node()->find_child("S_Outline");
                set_shown(outline, !open);
              }
          },
          0, id());
  for (PagedScreen s : {PagedScreen::AddMarbles, PagedScreen::AddTracks}) {
    engine::Node* page = page_node(s);
    auto* ob =
        page ? dynamic_cast<engine::OptionList*>(page->find_child(m::kSubcategories)) : nullptr;
    if (!ob) continue;
    ob->connect(
        "item_selected",
        [this, s](const engine::Args& a) {
          // A signal without an index selects the first entry.
          add_screen_subcategory_selected(s, a.empty() ? 0 : a[0].as_int(0));
        },
        0, id());
  }
}

}  // namespace game
