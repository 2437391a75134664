// The marbles page on the marbles menu: the player's own marbles turned into marbles and
// buttons at start-up, the team dropdown with its name field, and the add, remove and repeat
// buttons. The roster logic behind the buttons lives in roster.cpp and teams.cpp; the grid and
// the paging in item_pages.cpp.
#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/io/scene_codec.h"
#include "engine/render/sprite.h"
#include "engine/ui/option_list.h"
#include "engine/ui/text_field.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/map_loader.h"
#include "runtime/map_nodes.h"
#include "runtime/menu_contract.h"
#include "runtime/numbered_folders.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/settings_store.h"

namespace game {

namespace m = game::menu;
using engine::Array;
using engine::Value;

namespace {

engine::Node* node_in(const Value& item) {
  const Value& v = item.is_array() && item.size() > 0 ? item[0] : item;
  return dynamic_cast<engine::Node*>(v.as_object());
}
Value item_of(engine::Node* n) { return Value::array({Value(static_cast<engine::Object*>(n))}); }

void show(engine::Node* n, bool visible) {
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(visible);
}
void set_alpha(engine::Node* n, double a) {
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) {
    engine::Color c = d->modulate();
    c.a = a;
    d->set_modulate(c);
  }
}

// The first `max` characters of a UTF-8 text (never a broken character).
std::string first_chars(const std::string& s, size_t max) {
  size_t chars = 0, i = 0;
  for (; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && chars++ == max) break;
  return s.substr(0, i);
}

std::vector<std::string> texts(const Value& list) {
  std::vector<std::string> out;
  for (const Value& v : list.items())
    if (v.is_string()) out.push_back(v.as_string());
  return out;
}

// "custom_marble_<n>" as the game writes it: the only names a restore keeps a place for.
bool own_marble_name(const std::string& name) {
  const std::string prefix = "custom_marble_";
  if (name.rfind(prefix, 0) != 0) return false;
  std::optional<int64_t> n = folder_number(std::string_view(name).substr(prefix.size()));
  return n && *n >= 0;
}

// Indexes of the places a restore left empty, in order.
std::vector<size_t> empty_places(const Array& list) {
  std::vector<size_t> out;
  for (size_t i = 0; i < list.size(); ++i)
    if (!node_in(list[i])) out.push_back(i);
  return out;
}

// Drops empty places, scanning from the end.
void drop_empty(Array& list) {
  for (size_t i = list.size(); i-- > 0;)
    if (!node_in(list[i])) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace

// ---- the player's own marbles ----------------------------------------------------------------

// The restore leaves one empty place in the marble list for every saved name that named no
// button yet, and one in the hidden custom list for every saved hidden custom name not listed;
// it hands over without the names, so they are read back from the same keys here.
void Functions::create_custom_marbles() {
  SettingsStore store;
  store.load();
  create_custom_marbles(store.get("hidden_m_custom", Value(Array{})),
                        store.get("added_marbles", Value(Array{})));
}

void Functions::create_custom_marbles(const Value& hidden_names, const Value& list_names) {
  MapEditor* r = game_root();
  if (!r || !r->hud) return;
  const std::string folder = engine::Paths::user({"marbles", "custom"});
  if (folder.empty() || !engine::make_folders(folder)) {
    engine::log_line("marbles page: no folder for the player's marbles (" + folder + ")");
    return;
  }
  if (!hidden_custom_marbles.is_array()) hidden_custom_marbles = Value(Array{});
  auto list = r->category_slot(m::kSlotMarbleList);
  auto all = r->category_slot(m::kSlotMarbles);
  if (!list || !all) return;
  Array& hidden = hidden_custom_marbles.array_ref();

  // The names that own the empty places, place by place: a saved own marble's name in the
  // marble list, a saved own marble's name in the hidden list that the marble list lacks.
  const std::vector<std::string> listed = texts(list_names), hidden_saved = texts(hidden_names);
  std::vector<std::string> list_owners, hidden_owners;
  for (const std::string& n : listed)
    if (own_marble_name(n)) list_owners.push_back(n);
  const std::vector<size_t> list_places = empty_places(*list), hidden_places = empty_places(hidden);
  // The restore keeps a hidden place for every stored own marble (one the marble list also
  // names loses its place afterwards), or only for those the marble list lacks.
  size_t every = 0;
  for (const std::string& n : hidden_saved) every += own_marble_name(n) ? 1 : 0;
  for (const std::string& n : hidden_saved)
    if (own_marble_name(n) && (hidden_places.size() == every ||
                               std::find(listed.begin(), listed.end(), n) == listed.end()))
      hidden_owners.push_back(n);
  std::vector<bool> list_taken(list_owners.size()), hidden_taken(hidden_owners.size());
  // The place `name` owns among `owners`, or -1.
  auto place_of = [](const std::vector<std::string>& owners, std::vector<bool>& taken,
                     const std::vector<size_t>& places, const std::string& name) -> long {
    for (size_t k = 0; k < owners.size() && k < places.size(); ++k)
      if (!taken[k] && owners[k] == name) {
        taken[k] = true;
        return static_cast<long>(places[k]);
      }
    return -1;
  };

  // The marble editor's working copies (-1, -2) and its boss and zombie designs make none.
  const std::string btn_scene =
      engine::Paths::data({"assets", std::string("marble_btn") + kSceneExt});
  for (int64_t n : numbered_folders(folder, {.expected = {"boss", "zombie"}})) {
    const std::string id = "custom_marble_" + std::to_string(n);
    if (r->hud->find_child(id)) continue;  // made already
    MapLoader loader(*r, MapPolicy{});
    std::vector<engine::Node*> made = loader.load_objs(folder, "custom", {id}, false);
    auto* marble = made.empty() ? nullptr : dynamic_cast<PlacedObject*>(made.front());
    engine::Node* btn_node = engine::SceneCodec::load(btn_scene);
    auto* button = dynamic_cast<PlacedObject*>(btn_node);
    if (!marble || !button) {
      engine::log_line("marbles page: the marble " + id + " cannot be made; skipped");
      if (marble) marble->free_now();
      if (btn_node) btn_node->free_now();
      continue;
    }
    // The marble: a template kept out of the scene, spawned into races by its id.
    marble->set_name(id);
    marble->saved_id = id;
    marble->save_on_del = true;
    marble->in_tree = false;
    r->save_del_objs.array_ref().push_back(Value(static_cast<engine::Object*>(marble)));
    all->push_back(item_of(marble));

    // The button: the same name and picture, its tap makes that marble the player's.
    button->set_name(id);
    button->saved_id = id;
    button->obj_name = marble->obj_name;
    if (auto* face = dynamic_cast<engine::Sprite*>(button->sprite())) {
      engine::Texture icon =
          user_load_icon("marbles/custom/" + std::to_string(n) + "/" + "icon.png");
      face->set_texture(icon);
      if (!icon.empty()) face->set_scale(engine::Vec2{110, 110} / icon.size());
    }
    Value vals = button->record.values().deep_copy();
    if (vals.size() > 2 && vals[2].size() > 0 && vals[2][0].size() > 2) {
      vals.array_ref()[2].array_ref()[0].array_ref()[2] = Value(id);
      button->record.set_values(vals);
    }
    button->in_hud = true;
    r->hud->add_child(button);
    button->remove_from_group("spawned_on_test");

    const Value entry = item_of(button);
    if (long at = place_of(list_owners, list_taken, list_places, id); at >= 0)
      (*list)[static_cast<size_t>(at)] = entry;
    else if (long h = place_of(hidden_owners, hidden_taken, hidden_places, id); h >= 0)
      hidden[static_cast<size_t>(h)] = entry;
    else
      hidden.push_back(entry);
  }
  // Places whose folder is gone leave no gap.
  drop_empty(*list);
  drop_empty(hidden);
  sort_items_on_pages(Value(*list), first_added_m_pos, true);
  sort_items_on_pages(hidden_custom_marbles, first_hdn_m_pos, true);
}

// ---- the page's nodes ---------------------------------------------------------------------------

engine::Node* Functions::marbles_page_node(const char* path) const {
  engine::Node* page = page_node(PagedScreen::Marbles);
  return page && path ? page->get_node(path) : page;
}

void Functions::connect_marbles_page() {
  if (marbles_page_connected) return;
  engine::Node* page = marbles_page_node(nullptr);
  if (!page) return;
  marbles_page_connected = true;
  std::string missing;
  for (const char* path : m::kMarblesPageNodes)
    if (!page->get_node(path)) missing += std::string(" ") + path;
  if (!missing.empty()) engine::log_line("marbles page: it lacks" + missing);
  if (engine::Node* dd = page->get_node(m::kTeamsDropdown)) {
    dd->connect(
        "item_selected",
        [this](const engine::Args& a) {
          _on_OB_Teams_item_selected(a.empty() ? 0 : a[0].as_int(0));
        },
        0, id());
    dd->connect(
        "popup_toggled",
        [this](const engine::Args& a) { _on_OB_Teams_toggled(!a.empty() && a[0].as_bool()); }, 0,
        id());
  }
  if (engine::Node* field = page->get_node(m::kTeamName))
    field->connect(
        "text_changed",
        [this](const engine::Args& a) {
          _on_LE_TeamName_text_changed(a.empty() ? std::string() : a[0].as_string());
        },
        0, id());
  const std::pair<const char*, void (Functions::*)()> buttons[] = {
      {m::kAddMarblesButton, &Functions::_on_TB_AddMarbles_button_up},
      {m::kRemoveMarbleButton, &Functions::_on_TB_RemoveMarble_button_up},
      {m::kRepeatMarbleButton, &Functions::_on_TB_RepeatMarble_button_up}};
  for (const auto& [path, fn] : buttons)
    if (engine::Node* b = page->get_node(path)) {
      auto f = fn;
      b->connect(
          "button_up", [this, f](const engine::Args&) { (this->*f)(); }, 0, id());
    }
}

// ---- team dropdown and name ---------------------------------------------------------------------

void Functions::_on_OB_Teams_item_selected(int64_t index, bool show_it) {
  select_team(static_cast<int>(index), show_it);
}

// While the list is open it lies over the name label, the selection marker, the continue
// button and the page buttons: they fade out (keeping their visibility) and the add, remove
// and repeat buttons go; closing brings them all back.
void Functions::_on_OB_Teams_toggled(bool pressed) {
  MapEditor* r = game_root();
  const double a = pressed ? 0.0 : 1.0;
  if (r && r->hud2) {
    set_alpha(r->hud2->find_child(m::kSelMarbleName), a);
    set_alpha(r->hud2->find_child(m::kSelItem), a);
  }
  set_alpha(hud_object(m::kMarblesContinue), a);
  set_alpha(page_buttons(PagedScreen::Marbles), a);
  if (pressed) {
    show(marbles_page_node(m::kMarblesButtons), false);
  } else {
    show(marbles_page_node(m::kMarblesButtons), true);
    // Each button as the roster allows it (add below the limit, repeat in team mode).
    upd_add_rem_btns_visibility();
  }
}

void Functions::_on_LE_TeamName_text_changed(const std::string& text) {
  const std::string name = first_chars(text, m::kTeamNameMaxChars);
  auto* dd = dynamic_cast<engine::OptionList*>(marbles_page_node(m::kTeamsDropdown));
  if (!dd || dd->selected() < 0) return;
  const int64_t team_id = dd->selected_metadata().as_int(0);
  for (Value& team : teams.array_ref())
    if (team.size() > 1 && team[0].as_int(-1) == team_id) team.array_ref()[1] = Value(name);
  // The entry of the player's team loses its " (You)" suffix with the old name.
  dd->set_item_text(dd->selected(), "  " + name);
}

void Functions::show_team_nodes(bool show_it) {
  show(marbles_page_node(m::kTeamsDropdown), show_it);
  show(marbles_page_node(m::kTeamName), show_it);
  // In team mode the team controls stand where the menu's own picture and title stand.
  engine::Node* menu = hud_object(m::kMarblesMenu);
  if (auto* p = dynamic_cast<PathObject*>(menu)) menu = p->rider();
  if (auto* o = dynamic_cast<PlacedObject*>(menu)) {
    show(o->sprite(), !show_it);
    show(o->find_child("Label"), !show_it);
  }
}

// ---- add, remove, repeat ------------------------------------------------------------------------

void Functions::_on_TB_AddMarbles_button_up() { add_more_marbles(); }

void Functions::_on_TB_RemoveMarble_button_up() {
  if (is_teams)
    update_marble_repetitions(-1);
  else
    remove_marble();
}

void Functions::_on_TB_RepeatMarble_button_up() { update_marble_repetitions(1); }

}  // namespace game
