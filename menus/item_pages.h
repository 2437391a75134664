#pragma once
// The paged item grid shared by the five screens that list item buttons (the marbles page,
// the tracks page, the shop, the add-marbles and the add-tracks screens): where each item of
// a list stands, and the one paging rule that shows a page of it. Every button of a list
// exists all the time and keeps its grid place; a page step only switches visibility.
//
// A screen pages through the list its `list` hook gives (read afresh at every step, so a
// list that grew or shrank is paged as it is now). How to use it from a screen's operations:
//   item_page(PagedScreen::Tracks).list = [this] { return added_tracks; };
//   page_first(PagedScreen::Tracks);      // a subcategory choice
//   page_refresh(PagedScreen::Tracks);    // after adds, removals and purchases
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/value.h"

namespace engine {
class Node;
}

namespace game {

enum class PagedScreen : int { Marbles = 0, Tracks, Shop, AddMarbles, AddTracks };
inline constexpr int kPagedScreenCount = 5;

// The node name of each screen (a child of its holder, see menu_contract.h).
const char* paged_screen_name(PagedScreen s);

// One grid: how many places a page has, and the steps between places.
struct GridSpec {
  int64_t per_page;
  double step_x;  // to the next column
  double step_y;  // to the next row
  int columns;
};
inline constexpr GridSpec kMarbleGrid{35, 130, 130, 7};
inline constexpr GridSpec kTrackGrid{21, 145, 230, 7};

// The place of the item after one at `prev` on a page: one column right while the previous
// place's x is below 900 plus half the screen's horizontal pixel difference, else the start of
// the next row.
engine::Vec2 next_grid_place(const GridSpec& g, engine::Vec2 prev, double pixel_dif_x);
// The place of item `i` of a list whose first page starts at `first`; every later page
// repeats the places of the first.
engine::Vec2 grid_place(const GridSpec& g, engine::Vec2 first, size_t i, double pixel_dif_x);

// The node an item of a list stands for: the first object of a category item, or the object.
engine::Node* item_node(const engine::Value& item);
// The pages a list of `n` items fills at `per_page` a page (0 for an empty list).
int64_t page_count(int64_t n, int64_t per_page);
// "Page 2 of 3" with the given words.
std::string pagination_text(const std::string& page_word, const std::string& of_word, int64_t page,
                            int64_t pages);

// What the paging rule keeps of one screen.
struct ItemPageState {
  int64_t page = 1;
  int64_t items_per_page = 35;
  // The list the screen pages through now (items or category items).
  std::function<engine::Value()> list;
  // Hides every item of all the screen's lists (the first page hides them all).
  std::function<void()> hide_all;
  // Runs at the start of every step (the add-marbles screen hides the name label).
  std::function<void()> before_step;
  // Runs after every step (the marbles page shows its selection marker with the selection).
  std::function<void()> after_step;
  // The marbles page and the tracks page show their page buttons at the start of every step;
  // the others only on a first page.
  bool buttons_each_step = false;
};

}  // namespace game
