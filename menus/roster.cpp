// The roster and the teams of the next race.
#include <cstdlib>

#include "engine/core/node.h"
#include "race/functions.h"
#include "race/tournament.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/placed_object.h"

namespace game {

namespace {

// A team's button item is a one-element list holding the button (or the button itself).
engine::Node* button_of(const engine::Value& item) {
  const engine::Value& v = item.is_array() && item.size() > 0 ? item[0] : item;
  return dynamic_cast<engine::Node*>(v.as_object());
}

// The number on a button's repeat label, 1 for a button without one.
int64_t repetitions(const engine::Node* button) {
  const engine::Node* l = button ? button->find_child("L_Repeat") : nullptr;
  if (!l) return 1;
  engine::Value text = l->get("text");
  if (!text.is_string()) text = l->get("label_text");
  const std::string& s = text.as_string();
  char* end = nullptr;
  long n = std::strtol(s.c_str(), &end, 10);
  return end && end != s.c_str() && n > 0 ? n : 1;
}

// The marble a button stands for: the objects its click moves into the player's slot.
std::string linked_id(const engine::Node* button) {
  auto* b = dynamic_cast<const PlacedObject*>(button);
  if (!b) return {};
  const size_t click = static_cast<size_t>(Event::Click);
  const engine::Value& atbs = b->record.atbs()[click];
  const engine::Value& vals = b->record.values()[click];
  for (size_t t = 0; t < atbs.size(); ++t)
    for (size_t k = 0; k < atbs[t].size(); ++k)
      if (atbs[t][k].as_string() == "edit_cat_objs") return vals[t][k].as_string();
  return {};
}

}  // namespace

void Functions::bind_roster(engine::ClassInfo& c) {
  run_target(c, "end_add_sel_marbles", &Functions::end_add_sel_marbles);
  c.method<Functions>("finish_marbles_selection", [](Functions& f, const engine::Args& a) {
    f.finish_marbles_selection(
        a.empty() ? nullptr : dynamic_cast<engine::Node*>(a[0].as_object()),
        a.size() > 1 ? dynamic_cast<engine::Node*>(a[1].as_object()) : nullptr);
    return engine::Value();
  });
  c.method<Functions>("get_current_team_num_marbles", [](Functions& f, const engine::Args& a) {
    return engine::Value(f.get_current_team_num_marbles(a.empty() ? 0 : a[0].as_int(0)));
  });
}

int64_t Functions::get_current_team_num_marbles(int64_t team_id) const {
  for (const engine::Value& team : teams.items()) {
    if (team.size() < 3 || team[0].as_int(-1) != team_id) continue;
    int64_t n = 0;
    for (const engine::Value& item : team[2].items()) n += repetitions(button_of(item));
    return n;
  }
  return 0;
}

// Filled by the roster's own work.
void Functions::end_add_sel_marbles() {}
void Functions::show_added_marbles(bool, bool) {}
void Functions::upd_add_rem_btns_visibility() {}

void Functions::finish_marbles_selection(engine::Node* obj, engine::Node*) {
  if (is_teams)
    for (engine::Value& team : teams.array_ref()) {
      if (team.size() < 5) continue;
      engine::Array ids;
      int64_t count = 0;
      for (const engine::Value& item : team[2].items()) {
        engine::Node* b = button_of(item);
        ids.push_back(linked_id(b));
        count += repetitions(b);
      }
      engine::Array& fields = team.array_ref();
      fields[3] = engine::Value(std::move(ids));
      fields[4] = count;
    }
  engine::Node* button = obj ? obj : hud_object(menu::kMarblesContinue);
  auto* label = button ? button->find_child_of<ObjLabel>("Label") : nullptr;
  if (!label || label->label_text != continue_tr) return;
  TournamentBracket* bracket = bracket_panel();
  if (tournament && !continue_last_race) {
    if (bracket) bracket->set_visible(true);
  } else if (bracket) {
    bracket->_on_B_Continue_button_up();
  }
}

}  // namespace game
