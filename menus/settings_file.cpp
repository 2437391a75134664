// The settings file: the writers of the player's lists, unlocks and choices, and the start-up
// restore `load_settings` that rebuilds the menus from `settings.cfg` (what it takes from the
// file is settings_reader.cpp's). Every write goes through the one store
// (runtime/settings_store.h): load the whole file, set the keys, save it whole.
#include "menus/settings_file.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/config_file.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/render/drawable.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/slider.h"
#include "menus/language.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/placed_object.h"
#include "runtime/settings_store.h"

namespace game {

namespace m = menu;
using engine::Array;
using engine::Value;

void Functions::bind_settings_file(engine::ClassInfo& c) {
  run_target(c, "load_settings", &Functions::load_settings);
}

namespace {

using namespace settings;

// ---- items and names ----------------------------------------------------------------------

// The names of a list in order; `unique` drops repeats.
Array names_of(const Value& list, bool unique = false) {
  Array out;
  std::set<std::string> seen;
  if (!list.is_array()) return out;
  for (const Value& item : list.items()) {
    std::string n = name_of(item);
    if (n.empty() || (unique && !seen.insert(n).second)) continue;
    out.push_back(Value(n));
  }
  return out;
}

Array names_of(const engine::Value::ArrayRef& list, bool unique = false) {
  return list ? names_of(Value(*list), unique) : Array{};
}

bool listed(const Array& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(),
                     [&](const Value& v) { return v.as_string() == name; });
}

// The number on a button's repeat label, 1 for a button without one.
int64_t repetitions(const engine::Node* button) {
  const engine::Node* l = button ? button->find_child("L_Repeat") : nullptr;
  if (!l) return 1;
  Value text = l->get("text");
  if (!text.is_string()) text = l->get("label_text");
  const std::string s = text.is_string() ? text.as_string() : std::string();
  char* end = nullptr;
  long n = std::strtol(s.c_str(), &end, 10);
  return end && end != s.c_str() && n > 0 ? n : 1;
}

void save_logged(const SettingsStore& store) {
  // A failed save has said why in one line already (the store or the file writer).
  store.save();
}

}  // namespace

// ---- the writers ------------------------------------------------------------------------

void Functions::save_marbles_settings() {
  MapEditor* r = game_root();
  if (!r) return;
  SettingsStore store;
  store.load();
  if (is_teams) {
    Array data;
    for (const Value& team : teams.items()) {
      if (team.size() < 3) continue;
      Array buttons, counts;
      for (const Value& item : team[2].items()) {
        engine::Node* b = node_of(item);
        if (!b) continue;
        buttons.push_back(Value(b->name()));
        counts.push_back(Value(repetitions(b)));
      }
      data.push_back(Value(Array{team[0], team[1], Value(buttons), Value(counts)}));
    }
    store.set("teams_data", Value(data));
  } else {
    store.set("added_marbles", Value(names_of(r->category_slot(m::kSlotMarbleList))));
    store.set("hidden_m_colors", Value(names_of(r->category_slot(m::kSlotHiddenColors))));
    store.set("hidden_m_countries", Value(names_of(r->category_slot(m::kSlotHiddenCountries))));
    store.set("hidden_m_emojis", Value(names_of(r->category_slot(m::kSlotHiddenEmojis))));
    store.set("hidden_m_custom", Value(names_of(hidden_custom_marbles)));
    if (engine::Node* b = node_of(sel_marble_btn)) store.set("sel_marble", Value(b->name()));
  }
  save_logged(store);
}

bool Functions::save_shop_settings(const engine::Node* bought, int64_t balance) {
  MapEditor* r = game_root();
  if (!r) return false;
  SettingsStore store;
  store.load();
  store.set("coins", Value(bought && balance >= 0 ? balance : coins));
  // A purchase is saved before it is made: the bought item's lists as they will be.
  const std::vector<std::string> gains =
      bought ? shop_owned_keys(bought) : std::vector<std::string>{};
  auto with_bought = [&](const char* key, Array names) {
    if (std::find(gains.begin(), gains.end(), key) != gains.end() && !listed(names, bought->name()))
      names.push_back(Value(bought->name()));
    return names;
  };
  const std::pair<const char*, int> owned[] = {{"unlocked_m_colors", m::kSlotColorsBought},
                                               {"unlocked_m_countries", m::kSlotCountriesBought},
                                               {"unlocked_m_emojis", m::kSlotEmojisBought},
                                               {"unlocked_outlines", m::kSlotOutlinesOwned},
                                               {"unlocked_bg_color", m::kSlotBgColorsOwned}};
  for (const auto& [key, slot] : owned)
    store.set(key, Value(with_bought(key, names_of(r->category_slot(slot), true))));
  store.set("unlocked_trails",
            Value(with_bought("unlocked_trails", names_of(unlocked_trails, true))));
  store.set("unlocked_bg_themes",
            Value(with_bought("unlocked_bg_themes", names_of(unlocked_bg_themes, true))));
  store.set("unlocked_tracks", Value(names_of(unlocked_tracks, true)));
  store.set("hidden_tracks", Value(with_bought("hidden_tracks", names_of(hidden_tracks, true))));
  // The hidden marble lists are merged: what is stored stays in its order and the current
  // hidden buttons follow. A name now in the marble list is dropped, so no button stands in
  // the marble list and a hidden list at once.
  const Array in_list = names_of(r->category_slot(m::kSlotMarbleList));
  const std::pair<const char*, Array> hidden[] = {
      {"hidden_m_colors",
       with_bought("hidden_m_colors", names_of(r->category_slot(m::kSlotHiddenColors)))},
      {"hidden_m_countries",
       with_bought("hidden_m_countries", names_of(r->category_slot(m::kSlotHiddenCountries)))},
      {"hidden_m_emojis",
       with_bought("hidden_m_emojis", names_of(r->category_slot(m::kSlotHiddenEmojis)))},
      {"hidden_m_custom", names_of(hidden_custom_marbles)}};
  for (const auto& [key, current] : hidden) {
    Array merged;
    Value stored = store.get(key);
    Array both = names_of(stored);
    both.insert(both.end(), current.begin(), current.end());
    for (const Value& n : both)
      if (!listed(merged, n.as_string()) && !listed(in_list, n.as_string())) merged.push_back(n);
    store.set(key, Value(merged));
  }
  const std::pair<const char*, Value> chosen[] = {
      {"sel_outline",
       Value(static_cast<engine::Object*>(engine::Object::get<engine::Node>(sel_outline)))},
      {"sel_trail",
       Value(static_cast<engine::Object*>(engine::Object::get<engine::Node>(sel_trail)))},
      {"sel_bg_color", sel_bg_color},
      {"sel_bg_objs_color", sel_bg_objs_color},
      {"sel_bg_theme", sel_bg_theme}};
  for (const auto& [key, item] : chosen)
    if (std::string n = name_of(item); !n.empty()) store.set(key, Value(n));
  return store.save();
}

void Functions::save_tracks_settings(bool remove_del_tracks) {
  if (current_menu != 5 && !remove_del_tracks) return;
  SettingsStore store;
  store.load();
  store.set("added_tracks", Value(names_of(added_tracks)));
  store.set("unlocked_tracks", Value(names_of(unlocked_tracks)));
  store.set("hidden_tracks", Value(names_of(hidden_tracks)));
  store.set("custom_tracks", Value(names_of(custom_tracks)));
  store.set("hidden_custom_tracks", Value(names_of(hidden_custom_tracks)));
  store.set("sel_tracks_ids", sel_tracks_ids);
  save_logged(store);
}

// ---- the restore's steps ---------------------------------------------------------------------

namespace {

void hide(engine::Node* n) {
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(false);
}

// A method of another area's node, called by name when that node offers it.
void call_if_there(engine::Node* n, const char* method, const engine::Args& args = {}) {
  if (n && n->has_method(method)) n->call(method, args);
}

// Step 5: the owned shop items of the five slot pairs.
void restore_owned_items(Functions& f, MapEditor& r, const Restored& rs) {
  const std::pair<const char*, std::pair<int, int>> pairs[] = {
      {"unlocked_outlines", {m::kSlotOutlinesOwned, m::kSlotOutlinesLocked}},
      {"unlocked_bg_color", {m::kSlotBgColorsOwned, m::kSlotBgColorsLocked}},
      {"unlocked_m_colors", {m::kSlotColorsBought, m::kSlotColorsForSale}},
      {"unlocked_m_countries", {m::kSlotCountriesBought, m::kSlotCountriesForSale}},
      {"unlocked_m_emojis", {m::kSlotEmojisBought, m::kSlotEmojisForSale}}};
  for (const auto& [key, slots] : pairs) {
    auto owned = r.category_slot(slots.first), sale = r.category_slot(slots.second);
    if (!owned) continue;
    for (const Value& id : rs.list(key)) {
      engine::Node* n = pair_item(r, slots.first, slots.second, id.as_string());
      if (!n) continue;
      if (!holds(owned, n)) owned->push_back(item_of(n));
      if (sale)
        sale->erase(std::remove_if(sale->begin(), sale->end(),
                                   [n](const Value& item) { return node_of(item) == n; }),
                    sale->end());
    }
    f.unlock_shop_items(Value(*owned));
  }
}

// Steps 8 to 11: the marble list, the hidden lists, the player's own marbles and the roster.
void restore_marbles(Functions& f, MapEditor& r, const MarbleButtons& buttons, const Restored& rs) {
  auto list = r.category_slot(m::kSlotMarbleList);
  if (!list) return;
  engine::Node* first = list->empty() ? nullptr : node_of((*list)[0]);
  f.sel_marble_btn = first ? Value(static_cast<engine::Object*>(first)) : Value();
  const Array& added = rs.list("added_marbles");
  bool rebuilt = false;
  if (!added.empty()) {
    Array fresh;
    for (const Value& id : added) {
      engine::Node* b = buttons.find(id.as_string());
      if (!b) {
        fresh.push_back(Value());  // one of the player's own, made in step 10
        continue;
      }
      if (std::none_of(fresh.begin(), fresh.end(),
                       [b](const Value& item) { return node_of(item) == b; }))
        fresh.push_back(item_of(b));
    }
    *list = std::move(fresh);
    rebuilt = true;
  }
  // One list per button: a button of the marble list stands in no hidden list.
  for (int slot : {m::kSlotHiddenColors, m::kSlotHiddenCountries, m::kSlotHiddenEmojis})
    if (auto h = r.category_slot(slot))
      h->erase(std::remove_if(h->begin(), h->end(),
                              [&](const Value& item) { return holds(list, node_of(item)); }),
               h->end());
  // One place per stored id, so the marbles page finds each by its stored index.
  f.hidden_custom_marbles = Value(Array(rs.list("hidden_m_custom").size()));
  const std::pair<const char*, int> hidden[] = {{"hidden_m_colors", m::kSlotHiddenColors},
                                                {"hidden_m_countries", m::kSlotHiddenCountries},
                                                {"hidden_m_emojis", m::kSlotHiddenEmojis}};
  for (const auto& [key, slot] : hidden) {
    auto into = r.category_slot(slot);
    if (!into) continue;
    for (const Value& id : rs.list(key)) {
      engine::Node* b = buttons.find(id.as_string());
      if (b && !holds(into, b) && !holds(list, b)) into->push_back(item_of(b));
    }
    f.sort_items_on_pages(Value(*into), f.first_hdn_m_pos);
  }
  f.create_custom_marbles();
  // Places no folder filled are dropped.
  list->erase(
      std::remove_if(list->begin(), list->end(), [](const Value& item) { return !node_of(item); }),
      list->end());
  // Empty places go, and so does a marble of the player's that the marble list holds.
  if (f.hidden_custom_marbles.is_array()) {
    engine::Array& h = f.hidden_custom_marbles.array_ref();
    h.erase(std::remove_if(
                h.begin(), h.end(),
                [&](const Value& item) { return !node_of(item) || holds(list, node_of(item)); }),
            h.end());
  }
  if (!rebuilt) return;
  auto roster = r.category_slot(m::kSlotRoster);
  if (!roster) return;
  roster->clear();
  for (const Value& button : *list)
    if (engine::Node* n = f.marble_for_button(node_of(button)); n && !holds(roster, n))
      roster->push_back(item_of(n));
}

// Step 13: the add screens and the shop start closed, the add-marbles screen on its first page.
void close_screens(Functions& f) {
  for (const char* id : {m::kAddScreens, m::kAddDone, m::kShopShortcut}) hide(f.hud_object(id));
  f.item_page(PagedScreen::AddMarbles).page = 0;
  f.page_right(PagedScreen::AddMarbles);
  f.order_all_locked_marbles();
  f.hide_shop_menu();
  f.hide_add_marbles_menu();
}

// Step 15: the player's marble.
void restore_players_marble(Functions& f, MapEditor& r, const MarbleButtons& buttons,
                            const Restored& rs) {
  f.current_menu = 3;
  auto list = r.category_slot(m::kSlotMarbleList);
  engine::Node* first = list && !list->empty() ? node_of((*list)[0]) : nullptr;
  const std::string stored = rs.id("sel_marble", "");
  if (stored.empty()) {
    if (first) f.select_marble(first);
    return;
  }
  engine::Node* b = buttons.find(stored);
  if (!b && list)
    for (const Value& item : *list)
      if (engine::Node* n = node_of(item); n && n->name() == stored) b = n;
  if (!b) b = first;
  if (!b || !holds(list, b)) return;
  f.select_marble(b);
  auto player = r.category_slot(m::kSlotPlayer);
  engine::Node* marble = f.marble_for_button(b);
  if (!player || !marble) return;
  if (player->empty())
    player->push_back(item_of(marble));
  else
    (*player)[0] = item_of(marble);
}

// Step 18: the mode settings panel shows the restored values through its own handlers.
void restore_mode_panel(Functions& f) {
  struct S {
    const char* path;
    double value;
    void (Functions::*handler)(double);
  };
  const S sliders[] = {
      {"ModeSettings/Settings/ElimPerRound/HS_ElimPerRound", static_cast<double>(f.elim_per_round),
       &Functions::_on_HS_ElimPerRound_value_changed},
      {"ModeSettings/Settings/NumTracks/HS_NumTracks", static_cast<double>(f.num_rand_tracks),
       &Functions::_on_HS_NumTracks_value_changed},
      {"ModeSettings/Settings/Rounds/HS_Rounds", static_cast<double>(f.rounds),
       &Functions::_on_HS_Rounds_value_changed},
      {"ModeSettings/Settings/PointsPerRound/HS_PointsPerRound",
       static_cast<double>(f.pts_per_round), &Functions::_on_HS_PointsPerRound_value_changed},
      {"ModeSettings/Settings/PointsMultiplier/HS_PointsMultiplier", f.pts_multiplier,
       &Functions::_on_HS_PointsMultiplier_value_changed},
      {"ModeSettings/Settings/Time/HS_Time", f.time_left, &Functions::_on_HS_Time_value_changed},
      {"ModeSettings/Settings/ReleaseTime/HS_ReleaseTime", f.rel_time_left,
       &Functions::_on_HS_ReleaseTime_value_changed}};
  for (const S& s : sliders) {
    if (engine::Slider* sl = slider_of(f, s.path)) sl->set_value_no_signal(s.value);
    (f.*s.handler)(s.value);
  }
  const std::pair<const char*, bool> toggles[] = {
      {"RandomTracks", f.random_tracks}, {"RepeatCourse", f.repeat_course},
      {"PointsElim", f.pts_elim},        {"DontBeFirst", f.dontbefirst},
      {"DontExplode", f.dontexplode},    {"Infection", f.infection}};
  for (const auto& [row, on] : toggles)
    if (on)
      if (auto* b = dynamic_cast<engine::BaseButton*>(
              f.control(m::kModeSettings, std::string("Settings/") + row + "/TB_" + row)))
        b->set_pressed_no_signal(true);
}

// Step 19: the options panel shows the restored options through its own handlers.
void restore_options_panel(Functions& f) {
  engine::Control* options = f.panel("Options");
  if (!options) return;
  const std::pair<const char*, double> sliders[] = {
      {"HS_TrailLength", static_cast<double>(f.trail_length)},
      {"HS_TrailWidth", static_cast<double>(f.trail_width)},
      {"HS_MusicVol", static_cast<double>(f.music_volume) / 100},
      {"HS_SFXVol", static_cast<double>(f.sfx_volume) / 100}};
  for (const auto& [name, v] : sliders) {
    if (auto* s = dynamic_cast<engine::Slider*>(find_named(options, name)))
      s->set_value_no_signal(v);
    call_if_there(options, (std::string("_on_") + name + "_value_changed").c_str(), {Value(v)});
  }
  if (f.dis_marbles_col)
    if (auto* b = dynamic_cast<engine::BaseButton*>(find_named(options, "TB_DisableMarblesCol")))
      b->set_pressed_no_signal(true);
}

// Step 20: a language other than English is applied; a locale the file did not name is kept.
void restore_language(Functions& f, bool language_stored) {
  report_missing_bindings(f);
  const std::string active = engine::Translations::global().locale();
  // The locale the game starts in is stored when the file named none, English too.
  if (!language_stored && !active.empty()) SettingsStore::write_keys({{"language", Value(active)}});
  if (active.empty() || active == "en") return;
  engine::ConfigFile langs;
  const std::string path = engine::Paths::data({"translations", "languages.cfg"});
  if (!path.empty() && engine::path_exists(path) && langs.load(path)) {
    Value locales = langs.get_value("Languages", "locales");
    if (locales.is_array())
      for (size_t i = 0; i < locales.size(); ++i)
        if (locales[i].type() == engine::Type::String && locales[i].as_string() == active) {
          call_if_there(f.panel("Options"), "_on_IL_Language_item_selected",
                        {Value(static_cast<int64_t>(i))});
          break;
        }
  }
}

// Step 21: the version stamp. An outdated file loses its section, but keys other writers saved
// while the restore ran are written back.
void stamp_version(bool outdated) {
  SettingsStore::Notes notes = SettingsStore::take_notes();
  SettingsStore store;
  store.load();
  if (outdated) {
    store.clear();
    for (const auto& [key, value] : notes) store.set(key, value);
  }
  store.set("version", Value(Functions::current_version));
  save_logged(store);
}

}  // namespace

// ---- the restore ----------------------------------------------------------------------------

TrackLists restored_track_lists(Array owned_in, Array owned_out, Array stored_list,
                                int64_t builtin_count) {
  TrackLists t;
  if (owned_in.empty() && owned_out.empty())
    for (int64_t n = 0; n < builtin_count; ++n)
      owned_in.push_back(Value("default_track_" + std::to_string(n)));
  t.list = std::move(stored_list);
  if (t.list.empty()) {
    if (owned_in.empty()) std::swap(owned_in, owned_out);
    t.list = owned_in;
  }
  t.owned_in = std::move(owned_in);
  t.owned_out = std::move(owned_out);
  return t;
}

void Functions::load_settings() {
  MapEditor* r = game_root();
  if (!r) return;
  SettingsStore::open_notes(SettingsStore().path());
  SettingsStore::OwnWrites own;
  // 1. The cosmetics start from their defaults; the shop shows its first subcategory.
  Restored rs;
  const MarbleButtons buttons = marble_buttons(*r);
  engine::Node* shop = hud_object(m::kShop);
  set_up_shop_panel();
  call_if_there(shop ? shop->find_child("Shop") : nullptr, "_on_OB_Subcategories_item_selected",
                {Value(int64_t{0})});
  // 2. The keys.
  bool language_stored = false;
  const bool outdated = !read_settings(*this, *r, buttons, rs, language_stored);
  if (outdated) rs = Restored{};
  // 3. The coins.
  update_coins_label();
  // 4. The tracks: the page fills one place of `added_tracks` per listed id (step 12).
  TrackLists tracks = restored_track_lists(rs.list("unlocked_tracks"), rs.list("hidden_tracks"),
                                           rs.list("added_tracks"), m::kBuiltinTrackCount);
  added_tracks = Value(Array(tracks.list.size()));
  // 5. The owned shop items.
  restore_owned_items(*this, *r, rs);
  // 6. Trails and themes: the shop builds their items into the owned and locked lists and
  // applies the stored choices.
  Array trails = rs.list("unlocked_trails"), themes = rs.list("unlocked_bg_themes");
  if (trails.empty()) trails.push_back(Value("trail_0"));
  if (themes.empty()) themes = Array{Value("theme_0"), Value("theme_1")};
  engine::Node* shop_panel = shop ? shop->find_child("Shop") : nullptr;
  call_if_there(shop_panel, "add_trail_items",
                {Value(trails), Value(rs.id("sel_trail", "trail_0"))});
  call_if_there(shop_panel, "add_bg_themes_items",
                {Value(themes), Value(rs.id("sel_bg_theme", "theme_1"))});
  // 7. Colours and the outline.
  auto item = [&](const char* key, const char* fallback, int owned, int sale) {
    return pair_item(*r, owned, sale, rs.id(key, fallback));
  };
  engine::Node* objs_color = item("sel_bg_objs_color", m::kDefaultObstacleColor,
                                  m::kSlotBgColorsOwned, m::kSlotBgColorsLocked);
  sel_bg_objs_color = objs_color ? Value(static_cast<engine::Object*>(objs_color)) : Value();
  engine::Node* bg_color =
      item("sel_bg_color", m::kDefaultBgColor, m::kSlotBgColorsOwned, m::kSlotBgColorsLocked);
  sel_bg_color = bg_color ? Value(static_cast<engine::Object*>(bg_color)) : Value();
  if (bg_color && !rs.id("sel_bg_color", "").empty()) update_bg_color(bg_color);
  const std::string outline_id = rs.id("sel_outline", m::kDefaultOutline);
  engine::Node* outline = pair_item(*r, m::kSlotOutlinesOwned, m::kSlotOutlinesLocked, outline_id);
  sel_outline = outline ? outline->id() : engine::ObjectId();
  // 8 to 11. The marble list, the hidden lists, the player's own marbles, the roster.
  restore_marbles(*this, *r, buttons, rs);
  // 12. The tracks page builds its buttons and saves the track keys.
  load_tracks_pagination(Value(tracks.list), Value(tracks.owned_in), Value(tracks.owned_out),
                         Value(rs.list("custom_tracks")));
  // 13. The add screens and the shop start closed.
  close_screens(*this);
  // 14. A bought outline is applied to every marble button.
  if (outline && outline_id != m::kDefaultOutline) shop_item_selected(outline);
  // 15. The player's marble.
  restore_players_marble(*this, *r, buttons, rs);
  // 16. The marble keys are saved; the home menu is in front.
  save_marbles_settings();
  last_sel_marble_btn = sel_marble_btn;
  current_menu = 1;
  hide(panel("L_SelMarbleName"));
  // 17. After a moment the selection marker goes; the rest follows it.
  auto rest = [this, outdated, language_stored] {
    SettingsStore::OwnWrites own_after;
    hide(hud2_node(m::kSelItem));              // a sprite, not a panel
    restore_mode_panel(*this);                 // 18
    restore_options_panel(*this);              // 19
    restore_language(*this, language_stored);  // 20
    stamp_version(outdated);                   // 21
  };
  if (engine::NodeTree* t = tree())
    t->wait(id(), 0.1, rest);
  else
    rest();
}

}  // namespace game
