// Seeded random runs of roster, team and track operations: after every one each button stands
// in one place, the roster holds one entry per repetition, and the selection and the legs to
// spawn stay parallel.
#include <gtest/gtest.h>

#include <random>

#include "tests/menus/menu_scene.h"

namespace {

using namespace menutest;

struct RandomLists : MenuScene {
  std::mt19937 rng{20};
  size_t draw(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; }
  Node* any_of(const Array& list) { return list.empty() ? nullptr : node(list[draw(list.size())]); }
  Array all_marble_buttons() {
    Array all;
    for (int s : {m::kSlotMarbleList, m::kSlotHiddenColors, m::kSlotHiddenCountries,
                  m::kSlotHiddenEmojis, m::kSlotCountriesForSale, m::kSlotColorsForSale})
      for (const Value& v : *slot(s))
        if (!game::lists::contains(all, node(v))) all.push_back(v);
    return all;
  }
  Array all_tracks() {
    Array all;
    for (const Value& l :
         {f->added_tracks, f->hidden_tracks, f->hidden_custom_tracks, f->locked_tracks})
      for (const Value& v : l.items()) all.push_back(v);
    return all;
  }
  // Waits run out, as the player would let them.
  void run_waits() {
    for (int i = 0; i < 40 && f->menu_wait_pending(); ++i) tree.step(15);
    tree.step(70);
  }
};

TEST_F(RandomLists, FiveHundredOperationsKeepTheListsWhole) {
  own_all_countries();
  load_tracks({0, 1, 2});
  f->current_menu = 3;
  for (int op = 0; op < 500; ++op) {
    const size_t kind = draw(14);
    SCOPED_TRACE("operation " + std::to_string(op) + " kind " + std::to_string(kind));
    switch (kind) {
      case 0:  // picks on the add-marbles screen, then done or back
      case 1: {
        f->current_menu = 4;
        const Array all = all_marble_buttons();
        for (size_t i = 0, n = 1 + draw(4); i < n; ++i) f->select_marble(any_of(all));
        if (kind == 0) {
          f->end_add_sel_marbles();
        } else {
          const Array picks = f->marbles_to_add.items();
          for (const Value& v : picks) f->select_marble(node(v));
          f->current_menu = 3;
          f->show_added_marbles();
        }
        run_waits();
        break;
      }
      case 2:  // removal of a listed marble
      case 3:
        f->current_menu = 3;
        f->select_marble(any_of(*slot(m::kSlotMarbleList)));
        if (f->is_teams)
          f->update_marble_repetitions(-1);
        else
          f->remove_marble();
        run_waits();
        break;
      case 4:  // repetitions in team mode
        f->current_menu = 3;
        if (!f->is_teams) break;
        f->select_marble(any_of(*slot(m::kSlotMarbleList)));
        f->update_marble_repetitions(static_cast<int64_t>(draw(9)) - 4);
        run_waits();
        break;
      case 5:  // another team, or team mode on or off
        f->current_menu = 3;
        if (f->is_teams && draw(3) > 0) {
          f->select_team(static_cast<int>(draw(f->teams.size())), true);
        } else {
          f->is_teams = !f->is_teams;
          f->num_teams = 2 + static_cast<int64_t>(draw(3));
          f->show_added_marbles();
        }
        run_waits();
        break;
      case 6:  // plain, repeat or remove taps on the track list
      case 7:
      case 8:
        f->current_menu = 5;
        if (draw(4) == 0) draw(2) ? f->repeat_tracks() : f->remove_tracks();
        f->select_track(any_of(f->added_tracks.items()));
        break;
      case 9: {  // the add-tracks screen
        f->current_menu = 8;
        const Array all = all_tracks();
        for (size_t i = 0, n = 1 + draw(3); i < n; ++i) f->select_track(any_of(all));
        if (draw(2)) {
          f->end_add_sel_tracks();
        } else {
          const Array picks = f->tracks_to_add.items();
          for (const Value& v : picks) f->select_track(node(v));
          f->current_menu = 5;
          f->show_added_tracks();
        }
        run_waits();
        break;
      }
      case 10:  // random tracks on or off, then the list shown
        f->random_tracks = !f->random_tracks;
        f->show_added_tracks(true, false);
        break;
      case 11:
        f->unselect_all_tracks();
        break;
      case 12:  // taps in a state where they mean nothing to the lists
        f->current_menu = 1;
        f->select_track(any_of(all_tracks()));
        f->select_marble(any_of(all_marble_buttons()));
        break;
      default:  // the roster shown again
        f->current_menu = 3;
        f->show_added_marbles(draw(2), draw(2));
        run_waits();
        break;
    }
    ASSERT_TRUE(one_place_each());
    ASSERT_TRUE(parallel());
    if (!f->menu_wait_pending() && f->marbles_to_add.size() == 0) {
      ASSERT_TRUE(roster_matches());
    }
  }
}

}  // namespace
