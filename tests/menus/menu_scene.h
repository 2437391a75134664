#pragma once
// The game scene of the menu tests, with shortcuts to the roster's and the track list's lists
// and the checks every roster and track operation must keep.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/io/folders.h"
#include "menus/menu_lists.h"
#include "tests/race/game_scene.h"

namespace menutest {

namespace m = game::menu;
using engine::Array;
using engine::Node;
using engine::Value;

struct MenuScene : racetest::GameScene {
  // The start-up restore finishes after its short wait.
  void SetUp() override {
    racetest::GameScene::SetUp();
    tree.step(12);
  }
  static Node* node(const Value& v) { return game::lists::node_of(v); }
  Node* at(int s, size_t i) { return node((*slot(s))[i]); }
  std::vector<Node*> nodes(const Array& list) const {
    std::vector<Node*> out;
    for (const Value& v : list) out.push_back(node(v));
    return out;
  }
  std::vector<Node*> nodes(int s) { return nodes(*slot(s)); }
  Node* player_marble() { return slot(m::kSlotPlayer)->empty() ? nullptr : at(m::kSlotPlayer, 0); }

  // Every country for sale becomes owned and hidden, as bought in the shop.
  void own_all_countries() {
    auto sale = slot(m::kSlotCountriesForSale);
    auto hidden = slot(m::kSlotHiddenCountries);
    for (const Value& v : *sale) hidden->push_back(v);
    sale->clear();
    f->sort_items_on_pages(Value(*hidden), f->first_hdn_m_pos, true);
  }
  // Runs the waits of the menus out (confirms, notes, the delayed halves of the showing).
  void settle(int frames = 240) { tree.step(frames); }

  void pick(Node* b) { f->select_marble(b); }

  // The places a button can stand in: each one of them, at most once over all.
  ::testing::AssertionResult one_place_each() {
    std::vector<std::pair<std::string, std::vector<Node*>>> places;
    if (f->is_teams) {
      for (const Value& t : f->teams.items()) places.push_back({"team", nodes(t[2].items())});
    } else {
      places.push_back({"list", nodes(m::kSlotMarbleList)});
    }
    for (int s : {m::kSlotHiddenColors, m::kSlotHiddenCountries, m::kSlotHiddenEmojis,
                  m::kSlotColorsForSale, m::kSlotCountriesForSale, m::kSlotEmojisForSale})
      places.push_back({"slot " + std::to_string(s), nodes(s)});
    places.push_back({"custom", nodes(f->hidden_custom_marbles.items())});
    std::set<Node*> seen;
    for (auto& [where, list] : places)
      for (Node* n : list) {
        if (!n) continue;
        if (!seen.insert(n).second)
          return ::testing::AssertionFailure()
                 << n->name() << " stands twice (again in " << where << ")";
      }
    return ::testing::AssertionSuccess();
  }
  // The roster holds one entry per repetition of every button of the list (all teams).
  ::testing::AssertionResult roster_matches() {
    int64_t want = 0;
    if (f->is_teams) {
      for (const Value& t : f->teams.items())
        for (const Value& v : t[2].items()) want += game::lists::marble_repetitions(node(v));
    } else {
      want = static_cast<int64_t>(slot(m::kSlotMarbleList)->size());
    }
    const int64_t have = static_cast<int64_t>(slot(m::kSlotRoster)->size());
    if (have == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "roster " << have << ", repetitions " << want;
  }
  // Selection and legs name the same tracks, entry by entry, and the labels count them.
  ::testing::AssertionResult parallel() {
    const Array& sel = f->sel_tracks_ids.items();
    const Array& legs = *slot(m::kSlotLegs);
    if (sel != legs)
      return ::testing::AssertionFailure()
             << "selection " << Value(sel).to_string() << " legs " << Value(legs).to_string();
    int64_t counted = 0;
    for (const Value& v : f->added_tracks.items())
      counted += game::lists::label_number(node(v)->find_child("L_Repeat"), 0);
    if (counted != static_cast<int64_t>(sel.size()))
      return ::testing::AssertionFailure()
             << "labels count " << counted << " for " << sel.size() << " chosen";
    return ::testing::AssertionSuccess();
  }

  Node* track(const std::string& id) {
    for (const Value& l :
         {f->added_tracks, f->hidden_tracks, f->hidden_custom_tracks, f->locked_tracks})
      for (const Value& v : l.items())
        if (node(v) && node(v)->name() == id) return node(v);
    return nullptr;
  }
  static Value ids(std::initializer_list<int> ns, const char* kind = "default_track_") {
    Array a;
    for (int n : ns) a.push_back(Value(std::string(kind) + std::to_string(n)));
    return Value(a);
  }
  // The built-in tracks `listed` in the list, the others owned outside it.
  void load_tracks(std::initializer_list<int> listed, const Value& chosen = Value(Array{})) {
    Array hidden;
    for (int n = 0; n < m::kBuiltinTrackCount; ++n)
      if (std::find(listed.begin(), listed.end(), n) == listed.end())
        hidden.push_back(Value("default_track_" + std::to_string(n)));
    f->sel_tracks_ids = chosen.deep_copy();
    f->load_tracks_pagination(ids(listed), ids(listed), Value(hidden), Value(Array{}));
    f->current_menu = 5;
  }
  int64_t count(Node* b) { return game::lists::label_number(b->find_child("L_Repeat"), 0); }
};

}  // namespace menutest
