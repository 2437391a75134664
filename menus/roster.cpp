// The roster and the teams of the next race.
#include <cstdlib>

#include "engine/core/node.h"
#include "race/functions.h"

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
void Functions::finish_marbles_selection(engine::Node*, engine::Node*) {}

}  // namespace game
