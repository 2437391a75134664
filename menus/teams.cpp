// Teams of a team race: the entries and the team dropdown, restoring the saved teams,
// creating the missing ones, the draw that gives each empty team a marble, and the queries
// on a team's marbles.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/text/translation.h"
#include "engine/ui/option_list.h"
#include "menus/menu_lists.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/settings_store.h"

namespace game {

namespace m = game::menu;
using lists::item_of;
using lists::node_of;

namespace {

// A null node or one that is not a drawable is passed over, so callers need no check of their own.
void show(engine::Node* n, bool visible) {
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(visible);
}

}  // namespace

// ---- entries and the dropdown -------------------------------------------------------------------

engine::OptionList* Functions::teams_dropdown() const {
  engine::Node* page = page_node(PagedScreen::Marbles);
  return page ? dynamic_cast<engine::OptionList*>(page->find_child(m::kTeamsDropdown)) : nullptr;
}

// The dropdown's choice wins, read from the id that add_team_entry stored on the row.
// `sel_team_id` answers when the page has no dropdown or no row is chosen.
int64_t Functions::selected_team_id() const {
  if (engine::OptionList* dd = teams_dropdown(); dd && dd->selected() >= 0)
    return dd->selected_metadata().as_int(0);
  return sel_team_id;
}

// An id says nothing about the position: saved teams may keep their ids and teams can be dropped.
// Gives -1 when no team has the id.
int Functions::team_index(int64_t team_id) const {
  for (size_t i = 0; i < teams.size(); ++i)
    if (teams[i].size() > 0 && teams[i][0].as_int(-1) == team_id) return static_cast<int>(i);
  return -1;
}

// Counts repetitions, not buttons: two buttons with 3 and 2 repetitions give 5. An id of 0 or less
// means the selected team; an unknown team gives 0.
int64_t Functions::get_current_team_num_marbles(int64_t team_id) const {
  const int at = team_index(team_id > 0 ? team_id : selected_team_id());
  if (at < 0 || teams[static_cast<size_t>(at)].size() < 3) return 0;
  int64_t n = 0;
  for (const engine::Value& item : teams[static_cast<size_t>(at)][2].items())
    n += lists::marble_repetitions(node_of(item));
  return n;
}

// Replaces element 2 of the selected team's record, its buttons, with a copy of `list`. Without a
// matching team nothing changes.
void Functions::set_selected_team_buttons(const engine::Array& list) {
  const int at = team_index(selected_team_id());
  if (at < 0) return;
  engine::Value& team = teams.array_ref()[static_cast<size_t>(at)];
  if (team.size() > 2) team.array_ref()[2] = engine::Value(engine::Array(list));
}

// Makes one team current: its buttons become the marble list and its first marble the player's.
// `index` is a dropdown row if there is such a row, else a position in `teams`; either way it is
// turned into an id first, and the team is then found by that id.
void Functions::select_team(int index, bool show_it) {
  engine::OptionList* dd = teams_dropdown();
  int64_t team_id = 0;
  if (dd && index >= 0 && index < dd->item_count()) {
    dd->select(index);
    team_id = dd->item_metadata(index).as_int(0);
  } else if (index >= 0 && static_cast<size_t>(index) < teams.size()) {
    team_id = teams[static_cast<size_t>(index)][0].as_int(0);
  }
  const int at = team_index(team_id);
  if (at < 0) return;
  sel_team_id = team_id;
  engine::Array& list = marble_list();
  // The outgoing buttons must be hidden before the list is overwritten below; afterwards they
  // could no longer be reached through it and would stay on the screen.
  for (const engine::Value& v : list) show(node_of(v), false);
  const engine::Value& team = teams[static_cast<size_t>(at)];
  if (engine::Node* page = page_node(PagedScreen::Marbles))
    if (engine::Node* field = page->find_child(m::kTeamName))
      field->set("text", engine::Value(team[1].to_string()));
  list = team.size() > 2 ? team[2].items() : engine::Array{};
  if (show_it) show_added_marbles(true, false);
  upd_add_rem_btns_visibility();
  // An empty team leaves the player marble and the selected button as they were.
  if (!list.empty()) {
    engine::Node* first = node_of(list[0]);
    set_player_marble(first);
    sel_marble_btn = engine::Value(static_cast<const engine::Object*>(first));
    last_sel_marble_btn = sel_marble_btn;
  }
}

void Functions::add_team_entry(int64_t team_id, const std::string& name, engine::Array buttons,
                               bool player_suffix) {
  // The record is read by position elsewhere: 0 is the id, 1 the name, 2 the buttons. A change of
  // this order has to be made at every reader too.
  teams.array_ref().push_back(engine::Value::array(
      {team_id, name, engine::Value(std::move(buttons)), engine::Value(engine::Array{}), 0, 0}));
  if (engine::OptionList* dd = teams_dropdown()) {
    std::string text = "  " + name;
    if (player_suffix) text += " (" + engine::tr("KEY518") + ")";
    const int at = dd->add_item(text);
    // The id on the row ties it to its team, so a row can be found and removed without relying on
    // equal positions.
    dd->set_item_metadata(at, engine::Value(team_id));
  }
}

// Keeps `wanted` when it is positive and unused, else takes the lowest free id: with 1, 2 and 4 in
// use, a wanted 2 becomes 3.
int64_t Functions::free_team_id(int64_t wanted) const {
  if (wanted > 0 && team_index(wanted) < 0) return wanted;
  int64_t id = 1;
  while (team_index(id) >= 0) ++id;
  return id;
}

// ---- rebuilding the teams ----------------------------------------------------------------------

int64_t Functions::restore_saved_teams() {
  // A saved record holds the id, the name, the button names and their repetitions; the last two
  // are matched by position. The result is the number of teams added.
  SettingsStore store;
  store.load();
  const engine::Value saved = store.get("teams_data");
  if (!saved.is_array() || saved.size() == 0) return 0;
  filling_teams_from_data = true;
  std::vector<std::string> missing;
  int64_t restored = 0;
  for (const engine::Value& rec : saved.items()) {
    // Skipped records do not count, so a later usable one can still fill the place.
    if (restored >= num_teams) break;
    if (!rec.is_array() || rec.size() < 4 || !rec[2].is_array()) continue;
    // The buttons that still exist and can join, with their repetitions kept in the team's room.
    std::vector<std::pair<engine::Node*, int64_t>> members;
    int64_t total = 0;
    for (size_t i = 0; i < rec[2].size(); ++i) {
      engine::Node* b = button_named(rec[2][i].to_string());
      if (!b) {
        missing.push_back(rec[2][i].to_string());
        continue;
      }
      if (!in_hidden_marble_list(b) || lists::contains(marbles_to_add.items(), b)) continue;
      int64_t reps = std::clamp<int64_t>(rec[3][i].as_int(1), 1, max_marbles_team);
      // With a limit of 10, saved repetitions of 6 and 7 become 6 and 4; the next marble would get
      // 0, which ends the team.
      reps = std::min(reps, max_marbles_team - total);
      if (reps <= 0) break;
      members.push_back({b, reps});
      total += reps;
    }
    if (members.empty()) continue;
    // In this mode a team below the minimum is filled up through its first marble, within the room
    // the others leave. With limits 5 to 10 and repetitions 1 and 2, the first gets min(10 - 2, 1
    // + 2) = 3, which makes 5 in all.
    if (race_mode == 2 && total < min_marbles)
      members[0].second = std::min(max_marbles_team - (total - members[0].second),
                                   members[0].second + (min_marbles - total));
    engine::Array buttons;
    for (auto& [b, reps] : members) {
      if (!add_pick(b)) continue;
      set_player_marble(b);
      if (reps > 1) {
        engine::Node* label = give_repeat_label(b);
        lists::set_label_string(label, std::to_string(reps));
        show(label, true);
        // The label shows the full number, but the roster and the counter grow here by one less: 3
        // repetitions add 2.
        add_roster_entry(b, reps - 1);
        set_counter(m::kMarbleCounter, counter_value(m::kMarbleCounter) + reps - 1);
      }
      buttons.push_back(item_of(b));
    }
    const std::string name = lists::first_chars(rec[1].to_string(), m::kTeamNameMaxChars);
    // Going through free_team_id keeps ids unique even when two saved records carry the same one.
    add_team_entry(free_team_id(rec[0].as_int(0)), name, std::move(buttons), false);
    ++restored;
  }
  if (!missing.empty()) {
    std::string line = "teams: saved marbles without a button skipped:";
    for (const std::string& s : missing) line += " " + s;
    engine::log_line(line);
  }
  return restored;
}

void Functions::rebuild_teams() {
  if (engine::OptionList* dd = teams_dropdown()) dd->clear();
  engine::Array buttons;
  // The buttons are gathered before `teams` is cleared, since the team records hold them; before
  // any team exists they come from the marble list.
  if (teams.size() == 0)
    buttons = marble_list();
  else
    for (const engine::Value& team : teams.items())
      if (team.size() > 2)
        for (const engine::Value& it : team[2].items()) buttons.push_back(it);
  remove_all_added_marbles(&buttons);
  teams.array_ref().clear();
  sel_team_id = 0;
  const int64_t restored = restore_saved_teams();
  if (restored > 0) add_marbles_to_teams(false);
  if (static_cast<int64_t>(teams.size()) < num_teams) {
    // The letter follows the position: with two teams restored and four wanted, C and D are
    // created. After Z the letters start again at A. The player suffix can only go to position 0,
    // so it appears when nothing was restored.
    for (int64_t i = static_cast<int64_t>(teams.size()); i < num_teams; ++i) {
      const std::string name =
          engine::tr("KEY517") + " " + std::string(1, static_cast<char>('A' + i % 26));
      add_team_entry(free_team_id(i + 1), name, engine::Array{}, i == 0);
    }
    add_marbles_to_teams(true);
  }
  // Written after the fills, because the draw may have lowered `num_teams`.
  SettingsStore::write_keys({{"num_teams", num_teams}});
}

// ---- the team fill ------------------------------------------------------------------------------

void Functions::add_marbles_to_teams(bool random) {
  if (random) {
    // Every owned marble outside the teams may be drawn, each once.
    engine::Array candidates;
    for (engine::Array* l : hidden_marble_lists())
      for (const engine::Value& it : *l)
        if (engine::Node* b = node_of(it); b && !lists::contains(marbles_to_add.items(), b))
          candidates.push_back(it);
    rng.shuffle(candidates);
    // Shared by all teams, so a candidate that was drawn or refused is not tried again for a later
    // team.
    size_t next = 0;
    std::vector<int64_t> dropped;
    for (engine::Value& team : teams.array_ref()) {
      if (team.size() < 3 || team[2].size() > 0) continue;
      engine::Node* b = nullptr;
      while (next < candidates.size() && !b) {
        engine::Node* c = node_of(candidates[next++]);
        if (add_pick(c)) b = c;
      }
      if (!b) {
        // Only noted here: erasing from `teams` inside the loop over it would invalidate the
        // iteration.
        dropped.push_back(team[0].as_int(0));
        continue;
      }
      set_player_marble(b);
      team.array_ref()[2].array_ref().push_back(item_of(b));
    }
    if (!dropped.empty()) {
      // Fewer owned marbles than teams: the teams left without one are not raced.
      engine::OptionList* dd = teams_dropdown();
      for (int64_t tid : dropped) {
        // The position is looked up anew for each id, as every erase shifts the teams behind it.
        if (int at = team_index(tid); at >= 0)
          teams.array_ref().erase(teams.array_ref().begin() + at);
        if (dd)
          for (int i = dd->item_count() - 1; i >= 0; --i)
            if (dd->item_metadata(i).as_int(0) == tid) dd->remove_item(i);
      }
      engine::log_line("teams: " + std::to_string(dropped.size()) +
                       " teams dropped, no marble left to draw for them; " +
                       std::to_string(teams.size()) + " teams remain");
      // With no team left, the wanted number is kept, both here and in the settings.
      if (teams.size() > 0) {
        num_teams = static_cast<int64_t>(teams.size());
        SettingsStore::write_keys({{"num_teams", num_teams}});
      }
    }
  }
  show_coins_area(false);
  engine::NodeTree* t = tree();
  if (!t) return;
  // Raised only once a tree is known to exist, because the delayed step is what lowers it again.
  ++menu_waits;
  t->wait(id(), 1.0, [this, random] {
    --menu_waits;
    end_add_sel_marbles(true);
    if (random) {
      engine::OptionList* dd = teams_dropdown();
      const int entries = dd ? dd->item_count() : static_cast<int>(teams.size());
      // Runs from the last team to the first, so that the first one ends up selected. Selecting is
      // needed for the filling too: it makes the team's buttons the marble list that is read next.
      for (int i = entries - 1; i >= 0; --i) {
        select_team(i, true);
        engine::Array& list = marble_list();
        if (list.empty() || get_current_team_num_marbles() >= min_marbles) continue;
        engine::Node* first = node_of(list[0]);
        if (!first || first->find_child("L_Repeat")) continue;
        set_player_marble(first);
        sel_marble_btn = engine::Value(static_cast<const engine::Object*>(first));
        // A drawn team starts with a single marble, so a minimum of 5 asks for 4 more of it.
        update_marble_repetitions(min_marbles - 1);
      }
    } else {
      select_team(0, true);
    }
    if (engine::NodeTree* t2 = tree())
      t2->wait(id(), 2.0, [this] {
        // Tested when the two seconds are over, not when the wait begins.
        if (!continue_last_race) show_coins_area(true);
      });
  });
}

}  // namespace game
