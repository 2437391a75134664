// The settings file: the writers of the player's lists, unlocks and choices, and the start-up
// restore `load_settings` that rebuilds the menus from `settings.cfg`. Every write goes through
// the one store (runtime/settings_store.h): load the whole file, set the keys, save it whole.
//
// The file comes from disk and may be old, hand-edited or written against other content, so
// the restore trusts nothing in it: only a fixed list of keys reaches controller members, each
// with its type and range, and a stored id is taken only when it names an object of its kind.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <set>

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

// ---- items and names ----------------------------------------------------------------------

// A list entry is a one-element list holding a node, or the node itself.
engine::Node* node_of(const Value& item) {
  const Value& v = item.is_array() && item.size() > 0 ? item[0] : item;
  return v.type() == engine::Type::Object ? dynamic_cast<engine::Node*>(v.as_object()) : nullptr;
}

// The name a list entry is stored under: its node's name, or a text entry as it stands. Empty
// for an empty place or a freed node.
std::string name_of(const Value& item) {
  if (item.type() == engine::Type::String) return item.as_string();
  engine::Node* n = node_of(item);
  return n ? n->name() : std::string();
}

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

Value item_of(engine::Node* n) { return Value(Array{Value(static_cast<engine::Object*>(n))}); }

bool holds(const engine::Value::ArrayRef& list, const engine::Node* n) {
  return list && std::any_of(list->begin(), list->end(),
                             [n](const Value& item) { return node_of(item) == n; });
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

// The marble a marble button stands for: the objects its tap moves into the player's slot.
std::string button_marble_id(const engine::Node* button) {
  auto* b = dynamic_cast<const PlacedObject*>(button);
  if (!b) return {};
  const size_t click = static_cast<size_t>(Event::Click);
  const Value& atbs = b->record.atbs()[click];
  const Value& vals = b->record.values()[click];
  for (size_t t = 0; t < atbs.size() && t < vals.size(); ++t)
    for (size_t k = 0; k < atbs[t].size() && k < vals[t].size(); ++k)
      if (atbs[t][k].as_string() == "edit_cat_objs") return name_of(vals[t][k]);
  return {};
}

// `prefix` followed by a plain decimal number (no sign, at most nine digits).
bool numbered(const std::string& id, const std::string& prefix, int64_t* n = nullptr) {
  if (id.size() <= prefix.size() || id.size() > prefix.size() + 9 || id.rfind(prefix, 0) != 0)
    return false;
  for (size_t i = prefix.size(); i < id.size(); ++i)
    if (id[i] < '0' || id[i] > '9') return false;
  if (n) *n = std::atoll(id.c_str() + prefix.size());
  return true;
}

// A stored value as a log line shows it: texts in quotes, so "7" and 7 tell apart.
std::string shown(const Value& v) {
  return v.type() == engine::Type::String ? "\"" + v.as_string() + "\"" : v.to_string();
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

void Functions::save_shop_settings() {
  MapEditor* r = game_root();
  if (!r) return;
  SettingsStore store;
  store.load();
  store.set("coins", Value(coins));
  const std::pair<const char*, int> owned[] = {{"unlocked_m_colors", m::kSlotColorsBought},
                                               {"unlocked_m_countries", m::kSlotCountriesBought},
                                               {"unlocked_m_emojis", m::kSlotEmojisBought},
                                               {"unlocked_outlines", m::kSlotOutlinesOwned},
                                               {"unlocked_bg_color", m::kSlotBgColorsOwned}};
  for (const auto& [key, slot] : owned)
    store.set(key, Value(names_of(r->category_slot(slot), true)));
  store.set("unlocked_trails", Value(names_of(unlocked_trails, true)));
  store.set("unlocked_bg_themes", Value(names_of(unlocked_bg_themes, true)));
  store.set("unlocked_tracks", Value(names_of(unlocked_tracks, true)));
  store.set("hidden_tracks", Value(names_of(hidden_tracks, true)));
  // The hidden marble lists are merged: what is stored stays in its order and the current
  // hidden buttons follow. A name now in the marble list is dropped, so no button stands in
  // the marble list and a hidden list at once.
  const Array in_list = names_of(r->category_slot(m::kSlotMarbleList));
  const std::pair<const char*, Array> hidden[] = {
      {"hidden_m_colors", names_of(r->category_slot(m::kSlotHiddenColors))},
      {"hidden_m_countries", names_of(r->category_slot(m::kSlotHiddenCountries))},
      {"hidden_m_emojis", names_of(r->category_slot(m::kSlotHiddenEmojis))},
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
  save_logged(store);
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

// ---- the restore: what the file may say ----------------------------------------------------

namespace {

// The keys that reach controller members, each with its type and range. A slider that edits
// the member lends its own range (scene data); the figures here stand in when it is missing.
struct MemberKey {
  enum Kind { Int, Real, Bool, Flag } kind;  // Flag: the integer 0 or 1 into a boolean
  const char* key;
  int64_t Functions::*i = nullptr;
  double Functions::*d = nullptr;
  bool Functions::*b = nullptr;
  double lo = 0, hi = 0;
  const char* slider = nullptr;  // "Panel/path" of the slider that edits it
};

constexpr double kNoTop = 9.0e18;  // below the largest whole number a double holds in int64

MemberKey ikey(const char* k, int64_t Functions::*p, double lo, double hi,
               const char* slider = nullptr) {
  return {MemberKey::Int, k, p, nullptr, nullptr, lo, hi, slider};
}
MemberKey rkey(const char* k, double Functions::*p, double lo, double hi,
               const char* slider = nullptr) {
  return {MemberKey::Real, k, nullptr, p, nullptr, lo, hi, slider};
}
MemberKey bkey(const char* k, bool Functions::*p) {
  return {MemberKey::Bool, k, nullptr, nullptr, p, 0, 1, nullptr};
}

const std::vector<MemberKey>& member_keys() {
  using F = Functions;
  static const std::vector<MemberKey> keys = {
      ikey("coins", &F::coins, 0, 1e12),
      ikey("num_teams", &F::num_teams, 2, 16),
      ikey("daily_reward_time", &F::daily_reward_time, 0, kNoTop),
      ikey("cam_mode", &F::cam_mode, 1, 4),
      rkey("cam_zoom", &F::cam_zoom, 0.5, 2, "ZoomSlider"),
      bkey("show_marbles_names", &F::show_marbles_names),
      bkey("show_race_btns", &F::show_race_btns),
      ikey("rounds", &F::rounds, 1, kNoTop, "ModeSettings/Settings/Rounds/HS_Rounds"),
      ikey("pts_per_round", &F::pts_per_round, 1, kNoTop,
           "ModeSettings/Settings/PointsPerRound/HS_PointsPerRound"),
      rkey("pts_multiplier", &F::pts_multiplier, 0, kNoTop,
           "ModeSettings/Settings/PointsMultiplier/HS_PointsMultiplier"),
      ikey("elim_per_round", &F::elim_per_round, 1, kNoTop,
           "ModeSettings/Settings/ElimPerRound/HS_ElimPerRound"),
      bkey("pts_elim", &F::pts_elim),
      bkey("random_tracks", &F::random_tracks),
      ikey("num_rand_tracks", &F::num_rand_tracks, 1, kNoTop,
           "ModeSettings/Settings/NumTracks/HS_NumTracks"),
      bkey("repeat_course", &F::repeat_course),
      bkey("dontbefirst", &F::dontbefirst),
      bkey("dontexplode", &F::dontexplode),
      // Whole seconds, kept in real members.
      {MemberKey::Int, "time_left", nullptr, &F::time_left, nullptr, 1, kNoTop,
       "ModeSettings/Settings/Time/HS_Time"},
      {MemberKey::Int, "rel_time_left", nullptr, &F::rel_time_left, nullptr, 1, kNoTop,
       "ModeSettings/Settings/ReleaseTime/HS_ReleaseTime"},
      {MemberKey::Flag, "infection", nullptr, nullptr, &F::infection, 0, 1, nullptr},
      ikey("trail_length", &F::trail_length, 0, 100000, "Options/HS_TrailLength"),
      ikey("trail_width", &F::trail_width, 0, 100000, "Options/HS_TrailWidth"),
      bkey("dis_marbles_col", &F::dis_marbles_col),
      ikey("music_volume", &F::music_volume, 0, 100),
      ikey("sfx_volume", &F::sfx_volume, 0, 100),
  };
  return keys;
}

// Keys the file holds that no member takes, by design (the marbles menu reads `teams_data`
// itself; the age screen's answer has no reader).
bool known_unused(const std::string& key) {
  return key == "version" || key == "teams_data" || key == "age";
}

engine::Node* find_named(engine::Node* under, const std::string& name, int depth = 0) {
  if (!under || depth > 8) return nullptr;
  for (engine::Node* c : under->children()) {
    if (c->name() == name) return c;
    if (engine::Node* f = find_named(c, name, depth + 1)) return f;
  }
  return nullptr;
}

// A control under `HUD2` by "Panel/path"; the last part is also looked for anywhere under
// the panel, so a row moved inside it is still found.
engine::Control* hud2_control(const Functions& f, const std::string& path) {
  size_t slash = path.find('/');
  engine::Control* p = f.panel(path.substr(0, slash).c_str());
  if (!p || slash == std::string::npos) return p;
  if (auto* c = p->node_as<engine::Control>(path.substr(slash + 1))) return c;
  return dynamic_cast<engine::Control*>(find_named(p, path.substr(path.rfind('/') + 1)));
}

engine::Slider* slider_of(const Functions& f, const char* path) {
  return path ? dynamic_cast<engine::Slider*>(hud2_control(f, path)) : nullptr;
}

// One member-named key: the type is checked (a whole real is a fine integer, an integer a
// fine real), the value clamped into its range. False when the key was refused.
bool take_member(Functions& f, const MemberKey& k, const Value& v) {
  double lo = k.lo, hi = k.hi;
  if (engine::Slider* s = slider_of(f, k.slider)) lo = s->min_value(), hi = s->max_value();
  const bool is_int = v.type() == engine::Type::Int, is_real = v.type() == engine::Type::Real;
  double x = 0;
  bool typed = false;
  switch (k.kind) {
    case MemberKey::Bool:
      if (v.type() == engine::Type::Bool) {
        f.*k.b = v.as_bool();
        return true;
      }
      break;
    case MemberKey::Flag:
      if (v.type() == engine::Type::Bool) {
        f.*k.b = v.as_bool();
        return true;
      }
      typed = is_int;
      if (typed) x = static_cast<double>(v.as_int());
      break;
    case MemberKey::Int:
      if (is_int) {
        typed = true;
        x = static_cast<double>(v.as_int());
      } else if (is_real && std::isfinite(v.as_real()) && v.as_real() == std::floor(v.as_real())) {
        typed = true;
        x = v.as_real();
      }
      break;
    case MemberKey::Real:
      typed = is_int || (is_real && std::isfinite(v.as_real()));
      if (typed) x = v.as_real();
      break;
  }
  if (!typed) {
    engine::log_line("settings: " + std::string(k.key) + " = " + shown(v) +
                     " has the wrong type; the default is kept");
    return false;
  }
  if (x < lo || x > hi) {
    double c = std::clamp(x, lo, hi);
    engine::log_line("settings: " + std::string(k.key) + " = " + shown(v) + " is out of range; " +
                     plain_number(c) + " is used");
    x = c;
  }
  if (k.kind == MemberKey::Flag)
    f.*k.b = x != 0;
  else if (k.i)
    f.*k.i = static_cast<int64_t>(x);
  else
    f.*k.d = x;
  return true;
}

// What stored ids must name, per key.
enum class Kind {
  ColorButton,    // a colour marble button
  CountryButton,  // a country marble button
  EmojiButton,    // an emoji marble button
  ListedMarble,   // any marble button, or one of the player's own marbles
  OwnMarble,      // one of the player's own marbles ("custom_marble_<n>")
  Track,          // a built-in or own track
  BuiltinTrack,
  OwnTrack,
  Trail,
  Theme,
  PairItem,  // an item of the key's owned or for-sale slot
};

// The marble buttons of the menu map by kind, as its slots hold them before the restore moves
// anything.
struct Buttons {
  std::map<std::string, engine::Node*> colour, country, emoji;
  engine::Node* find(const std::string& id) const {
    for (const auto* kind : {&colour, &country, &emoji})
      if (auto at = kind->find(id); at != kind->end()) return at->second;
    return nullptr;
  }
};

Buttons marble_buttons(MapEditor& r) {
  Buttons b;
  auto take = [&r](std::map<std::string, engine::Node*>& into, std::initializer_list<int> slots) {
    for (int s : slots)
      if (auto list = r.category_slot(s))
        for (const Value& item : *list)
          if (engine::Node* n = node_of(item)) into.emplace(n->name(), n);
  };
  take(b.country, {m::kSlotCountriesForSale, m::kSlotCountriesBought, m::kSlotHiddenCountries});
  take(b.emoji, {m::kSlotEmojisForSale, m::kSlotEmojisBought, m::kSlotHiddenEmojis});
  take(b.colour,
       {m::kSlotColorsForSale, m::kSlotColorsBought, m::kSlotHiddenColors, m::kSlotMarbleList});
  // A button of the marble list that another kind claims is of that kind.
  for (const auto* other : {&b.country, &b.emoji})
    for (const auto& [name, n] : *other) b.colour.erase(name);
  return b;
}

// A numbered built-in item (`trail_<n>`, `theme_<n>`): when the data folder lists them, the
// folder must be there.
bool builtin_item(const std::string& id, const std::string& prefix, const char* folder) {
  int64_t n = 0;
  if (!numbered(id, prefix, &n)) return false;
  const std::string all = engine::Paths::data({"assets", folder});
  if (all.empty() || !engine::is_folder(all)) return true;
  return engine::is_folder(engine::Paths::data({"assets", folder, std::to_string(n)}));
}

struct Reader {
  Functions& f;
  MapEditor& r;
  Buttons buttons;

  // The slot pair of an unlock key (owned, for sale), or none.
  static std::pair<int, int> pair_of(const std::string& key) {
    if (key == "unlocked_outlines") return {m::kSlotOutlinesOwned, m::kSlotOutlinesLocked};
    if (key == "unlocked_bg_color") return {m::kSlotBgColorsOwned, m::kSlotBgColorsLocked};
    if (key == "unlocked_m_colors") return {m::kSlotColorsBought, m::kSlotColorsForSale};
    if (key == "unlocked_m_countries") return {m::kSlotCountriesBought, m::kSlotCountriesForSale};
    if (key == "unlocked_m_emojis") return {m::kSlotEmojisBought, m::kSlotEmojisForSale};
    return {-1, -1};
  }

  bool in_slot(int slot, const std::string& id) const {
    auto list = r.category_slot(slot);
    if (!list) return false;
    return std::any_of(list->begin(), list->end(),
                       [&](const Value& item) { return name_of(item) == id; });
  }

  bool is(Kind kind, const std::string& key, const std::string& id) const {
    switch (kind) {
      case Kind::ColorButton:
        return buttons.colour.count(id) > 0;
      case Kind::CountryButton:
        return buttons.country.count(id) > 0;
      case Kind::EmojiButton:
        return buttons.emoji.count(id) > 0;
      case Kind::ListedMarble:
        return buttons.find(id) || numbered(id, "custom_marble_");
      case Kind::OwnMarble:
        return numbered(id, "custom_marble_");
      case Kind::Track:
        return is(Kind::BuiltinTrack, key, id) || is(Kind::OwnTrack, key, id);
      case Kind::BuiltinTrack: {
        int64_t n = 0;
        return numbered(id, "default_track_", &n) && n < m::kBuiltinTrackCount;
      }
      case Kind::OwnTrack:
        return numbered(id, "custom_track_");
      case Kind::Trail:
        return builtin_item(id, "trail_", "trails");
      case Kind::Theme:
        return builtin_item(id, "theme_", "themes");
      case Kind::PairItem: {
        auto [owned, sale] = pair_of(key);
        return owned >= 0 && (in_slot(owned, id) || in_slot(sale, id));
      }
    }
    return false;
  }

  static const char* what(Kind kind) {
    switch (kind) {
      case Kind::ColorButton:
        return "colour marble button";
      case Kind::CountryButton:
        return "country marble button";
      case Kind::EmojiButton:
        return "emoji marble button";
      case Kind::ListedMarble:
        return "marble button";
      case Kind::OwnMarble:
        return "marble of the player's own";
      case Kind::Track:
      case Kind::BuiltinTrack:
      case Kind::OwnTrack:
        return "track";
      case Kind::Trail:
        return "trail item";
      case Kind::Theme:
        return "theme item";
      case Kind::PairItem:
        return "item of its shop lists";
    }
    return "object";
  }

  // The ids of a list key that name objects of the kind; the others are named in one line.
  Array ids(const std::string& key, const Value& v, Kind kind) const {
    Array out;
    if (!v.is_array()) {
      engine::log_line("settings: " + key + " is not a list; ignored");
      return out;
    }
    std::string skipped;
    int count = 0;
    for (const Value& e : v.items()) {
      if (e.type() == engine::Type::String && is(kind, key, e.as_string())) {
        out.push_back(e);
        continue;
      }
      if (++count <= 5) skipped += (skipped.empty() ? "" : ", ") + shown(e);
    }
    if (count > 0)
      engine::log_line("settings: " + key + ": " + std::to_string(count) + " id(s) name no " +
                       what(kind) + " (" + skipped + (count > 5 ? ", ..." : "") + "); skipped");
    return out;
  }

  // One stored id, or empty (logged) when it names nothing of the kind.
  std::string id(const std::string& key, const Value& v, Kind kind) const {
    if (v.type() == engine::Type::String && is(kind, key, v.as_string())) return v.as_string();
    engine::log_line("settings: " + key + " = " + shown(v) + " names no " + what(kind) +
                     "; skipped");
    return {};
  }
};

// The list keys and what their ids name.
const std::pair<const char*, Kind> kListKeys[] = {
    {"unlocked_m_colors", Kind::PairItem},    {"unlocked_m_countries", Kind::PairItem},
    {"unlocked_m_emojis", Kind::PairItem},    {"unlocked_outlines", Kind::PairItem},
    {"unlocked_bg_color", Kind::PairItem},    {"unlocked_trails", Kind::Trail},
    {"unlocked_bg_themes", Kind::Theme},      {"unlocked_tracks", Kind::BuiltinTrack},
    {"hidden_tracks", Kind::BuiltinTrack},    {"custom_tracks", Kind::OwnTrack},
    {"hidden_custom_tracks", Kind::OwnTrack}, {"added_tracks", Kind::Track},
    {"sel_tracks_ids", Kind::Track},          {"added_marbles", Kind::ListedMarble},
    {"hidden_m_colors", Kind::ColorButton},   {"hidden_m_countries", Kind::CountryButton},
    {"hidden_m_emojis", Kind::EmojiButton},   {"hidden_m_custom", Kind::OwnMarble},
};

// The single-id keys; the outline and colour ids must be items of their shop lists.
struct IdKey {
  const char* key;
  Kind kind;
  int owned, sale;  // slots for PairItem ids
};
const IdKey kIdKeys[] = {
    {"sel_marble", Kind::ListedMarble, -1, -1},
    {"sel_outline", Kind::PairItem, m::kSlotOutlinesOwned, m::kSlotOutlinesLocked},
    {"sel_bg_color", Kind::PairItem, m::kSlotBgColorsOwned, m::kSlotBgColorsLocked},
    {"sel_bg_objs_color", Kind::PairItem, m::kSlotBgColorsOwned, m::kSlotBgColorsLocked},
    {"sel_trail", Kind::Trail, -1, -1},
    {"sel_bg_theme", Kind::Theme, -1, -1},
};

// What the reading step leaves for the steps after it.
struct Restored {
  std::map<std::string, Array> lists;      // list keys, their valid ids
  std::map<std::string, std::string> ids;  // single-id keys, valid ids only
  bool listed(const std::string& key) const { return lists.count(key) > 0; }
  const Array& list(const std::string& key) const {
    static const Array none;
    auto at = lists.find(key);
    return at == lists.end() ? none : at->second;
  }
  std::string id(const std::string& key, const std::string& fallback) const {
    auto at = ids.find(key);
    return at == ids.end() ? fallback : at->second;
  }
};

// A HUD object that stands in an owned/for-sale slot pair, by name.
engine::Node* pair_item(MapEditor& r, int owned, int sale, const std::string& id) {
  for (int s : {owned, sale})
    if (auto list = r.category_slot(s))
      for (const Value& item : *list)
        if (engine::Node* n = node_of(item); n && n->name() == id) return n;
  return nullptr;
}

void hide(engine::Node* n) {
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(false);
}

// A method of another area's node, called by name when that node offers it.
void call_if_there(engine::Node* n, const char* method, const engine::Args& args = {}) {
  if (n && n->has_method(method)) n->call(method, args);
}

// ---- the restore's steps ---------------------------------------------------------------------

// Step 2: the keys in file order. Returns false when the file is missing, unreadable (then set
// aside) or outdated: nothing is restored.
bool read_settings(Functions& f, Reader& rd, Restored& out, bool& language_stored) {
  SettingsStore store;
  if (!store.load()) {
    const engine::ConfigError& e = store.error();
    std::string aside = SettingsStore::set_aside(store.path());
    engine::log_line(
        "settings: " + store.path() + " cannot be read (line " + std::to_string(e.line) + ": " +
        e.message + "); " +
        (aside.empty() ? std::string("it could not be set aside") : "kept as " + aside) +
        "; starting from the defaults");
    return false;
  }
  const Value version = store.get("version");
  const bool whole = version.type() == engine::Type::Int ||
                     (version.type() == engine::Type::Real && std::isfinite(version.as_real()) &&
                      version.as_real() == std::floor(version.as_real()));
  if (!whole || version.as_real() < static_cast<double>(Functions::min_version)) return false;

  std::string ignored;
  for (const std::string& key : store.keys()) {
    const Value v = store.get(key);
    if (key == "language") {
      std::string loc = v.type() == engine::Type::String ? v.as_string() : std::string();
      std::replace(loc.begin(), loc.end(), '-', '_');
      if (engine::Translations::is_locale_name(loc)) {
        engine::Translations::global().set_locale(loc);
        language_stored = true;
      } else {
        engine::log_line("settings: language = " + shown(v) + " is no locale; ignored");
      }
      continue;
    }
    if (auto at = std::find_if(std::begin(kListKeys), std::end(kListKeys),
                               [&](const auto& k) { return key == k.first; });
        at != std::end(kListKeys)) {
      out.lists[key] = rd.ids(key, v, at->second);
      continue;
    }
    if (auto at = std::find_if(std::begin(kIdKeys), std::end(kIdKeys),
                               [&](const IdKey& k) { return key == k.key; });
        at != std::end(kIdKeys)) {
      std::string id;
      if (at->kind == Kind::PairItem) {
        if (v.type() == engine::Type::String && pair_item(rd.r, at->owned, at->sale, v.as_string()))
          id = v.as_string();
        else
          engine::log_line("settings: " + key + " = " + shown(v) +
                           " names no item of its shop lists; skipped");
      } else {
        id = rd.id(key, v, at->kind);
      }
      if (!id.empty()) out.ids[key] = id;
      continue;
    }
    const auto& members = member_keys();
    auto mk = std::find_if(members.begin(), members.end(),
                           [&](const MemberKey& k) { return key == k.key; });
    if (mk == members.end()) {
      if (!known_unused(key)) ignored += (ignored.empty() ? "" : ", ") + key;
      continue;
    }
    if (!take_member(f, *mk, v)) continue;
    // Four keys act as soon as they are read.
    if (key == "cam_mode") {
      f.set_button_icon(m::kCamButton, f.cam_mode == 1   ? "camfol-marble.png"
                                       : f.cam_mode == 2 ? "camfol-1st.png"
                                       : f.cam_mode == 3 ? "camfol-last.png"
                                                         : "move-cam.png");
    } else if (key == "cam_zoom") {
      // The race applies the zoom when it starts; the menus stay at 1.
      if (engine::Slider* s = slider_of(f, "ZoomSlider")) s->set_value_no_signal(f.cam_zoom);
      f._on_ZoomSlider_value_changed(1);
    } else if (key == "show_marbles_names" && f.show_marbles_names) {
      if (auto* icon = dynamic_cast<engine::Drawable*>(
              find_named(f.hud_object(m::kNamesToggle), "Sprite2"))) {
        engine::Color c = icon->modulate();
        c.a = 1;
        icon->set_modulate(c);
      }
    } else if (key == "show_race_btns" && !f.show_race_btns) {
      f.toggle_race_btns_visibility();
    }
  }
  if (!ignored.empty())
    engine::log_line("settings: keys that are no setting were ignored: " + ignored);
  if (out.listed("sel_tracks_ids")) f.sel_tracks_ids = Value(out.list("sel_tracks_ids"));
  return true;
}

// Step 4: the track lists. The tracks page fills `added_tracks` (step 12).
void restore_tracks(Functions& f, const Restored& rs, Array& track_list) {
  Array owned_in = rs.list("unlocked_tracks"), owned_out = rs.list("hidden_tracks");
  if (owned_in.empty() && owned_out.empty())
    for (int n = 0; n < m::kBuiltinTrackCount; ++n)
      owned_in.push_back(Value("default_track_" + std::to_string(n)));
  track_list = rs.list("added_tracks");
  if (track_list.empty()) {
    if (owned_in.empty()) {
      owned_in = owned_out;
      owned_out.clear();
    }
    track_list = owned_in;
  }
  f.unlocked_tracks = Value(owned_in);
  f.hidden_tracks = Value(owned_out);
  f.custom_tracks = Value(rs.list("custom_tracks"));
  f.hidden_custom_tracks = Value(rs.list("hidden_custom_tracks"));
  f.added_tracks = Value(Array(track_list.size()));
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
void restore_marbles(Functions& f, MapEditor& r, const Reader& rd, const Restored& rs) {
  auto list = r.category_slot(m::kSlotMarbleList);
  if (!list) return;
  f.sel_marble_btn = list->empty() ? Value() : (*list)[0];
  const Array& added = rs.list("added_marbles");
  bool rebuilt = false;
  if (!added.empty()) {
    Array fresh;
    for (const Value& id : added) {
      engine::Node* b = rd.buttons.find(id.as_string());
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
  Array hidden_custom;
  for (const Value& id : rs.list("hidden_m_custom"))
    if (!listed(added, id.as_string())) hidden_custom.push_back(Value());
  f.hidden_custom_marbles = Value(hidden_custom);
  const std::pair<const char*, int> hidden[] = {{"hidden_m_colors", m::kSlotHiddenColors},
                                                {"hidden_m_countries", m::kSlotHiddenCountries},
                                                {"hidden_m_emojis", m::kSlotHiddenEmojis}};
  for (const auto& [key, slot] : hidden) {
    auto into = r.category_slot(slot);
    if (!into) continue;
    for (const Value& id : rs.list(key)) {
      engine::Node* b = rd.buttons.find(id.as_string());
      if (b && !holds(into, b) && !holds(list, b)) into->push_back(item_of(b));
    }
    f.sort_items_on_pages(Value(*into), f.first_hdn_m_pos);
  }
  f.create_custom_marbles();
  // Places no folder filled are dropped.
  list->erase(
      std::remove_if(list->begin(), list->end(), [](const Value& item) { return !node_of(item); }),
      list->end());
  if (f.hidden_custom_marbles.is_array()) {
    engine::Array& h = f.hidden_custom_marbles.array_ref();
    h.erase(std::remove_if(h.begin(), h.end(), [](const Value& item) { return !node_of(item); }),
            h.end());
  }
  if (!rebuilt) return;
  auto roster = r.category_slot(m::kSlotRoster), marbles = r.category_slot(m::kSlotMarbles);
  if (!roster || !marbles) return;
  roster->clear();
  for (const Value& button : *list) {
    const std::string id = button_marble_id(node_of(button));
    for (const Value& marble : *marbles)
      if (engine::Node* n = node_of(marble); n && n->name() == id && !holds(roster, n))
        roster->push_back(item_of(n));
  }
}

// Step 13: the add screens and the shop start closed, the add-marbles screen on its first page.
void close_screens(Functions& f) {
  for (const char* id : {m::kAddScreens, m::kAddDone, m::kShopShortcut}) hide(f.hud_object(id));
  if (engine::Node* screen = find_named(f.hud_object(m::kAddScreens), "UnlockedMarbles")) {
    screen->set("page", Value(int64_t{0}));
    call_if_there(screen, "_on_TB_RightPageShop_button_up");
  }
  f.order_all_locked_marbles();
  f.hide_shop_menu();
  f.hide_add_marbles_menu();
}

// Step 15: the player's marble.
void restore_players_marble(Functions& f, MapEditor& r, const Reader& rd, const Restored& rs) {
  f.current_menu = 3;
  auto list = r.category_slot(m::kSlotMarbleList);
  engine::Node* first = list && !list->empty() ? node_of((*list)[0]) : nullptr;
  const std::string stored = rs.id("sel_marble", "");
  if (stored.empty()) {
    if (first) f.select_marble(first);
    return;
  }
  engine::Node* b = rd.buttons.find(stored);
  if (!b && list)
    for (const Value& item : *list)
      if (engine::Node* n = node_of(item); n && n->name() == stored) b = n;
  if (!b) b = first;
  if (!b || !holds(list, b)) return;
  f.select_marble(b);
  auto player = r.category_slot(m::kSlotPlayer), marbles = r.category_slot(m::kSlotMarbles);
  if (!player || !marbles) return;
  const std::string id = button_marble_id(b);
  for (const Value& marble : *marbles)
    if (engine::Node* n = node_of(marble); n && n->name() == id) {
      if (player->empty())
        player->push_back(item_of(n));
      else
        (*player)[0] = item_of(n);
      break;
    }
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
  const std::string active = engine::Translations::global().locale();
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
  if (!language_stored) SettingsStore::write_keys({{"language", Value(active)}});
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

void Functions::load_settings() {
  MapEditor* r = game_root();
  if (!r) return;
  SettingsStore::open_notes(SettingsStore().path());
  SettingsStore::OwnWrites own;
  // 1. The cosmetics start from their defaults; the shop shows its first subcategory.
  Restored rs;
  Reader rd{*this, *r, marble_buttons(*r)};
  engine::Node* shop = hud_object(m::kShop);
  call_if_there(shop ? shop->find_child("Shop") : nullptr, "_on_OB_Subcategories_item_selected",
                {Value(int64_t{0})});
  // 2. The keys.
  bool language_stored = false;
  const bool outdated = !read_settings(*this, rd, rs, language_stored);
  if (outdated) rs = Restored{};
  // 3. The coins.
  refresh_coins_label();
  // 4. The tracks.
  Array track_list;
  restore_tracks(*this, rs, track_list);
  // 5. The owned shop items.
  restore_owned_items(*this, *r, rs);
  // 6. Trails and themes: the shop builds their items and applies the stored choices.
  Array trails = rs.list("unlocked_trails"), themes = rs.list("unlocked_bg_themes");
  if (trails.empty()) trails.push_back(Value("trail_0"));
  if (themes.empty()) themes = Array{Value("theme_0"), Value("theme_1")};
  unlocked_trails = Value(trails);
  unlocked_bg_themes = Value(themes);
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
  restore_marbles(*this, *r, rd, rs);
  // 12. The tracks page builds its buttons and saves the track keys.
  load_tracks_pagination(Value(track_list), unlocked_tracks, hidden_tracks, custom_tracks);
  // 13. The add screens and the shop start closed.
  close_screens(*this);
  // 14. A bought outline is applied to every marble button.
  if (outline && outline_id != m::kDefaultOutline) shop_item_selected(outline);
  // 15. The player's marble.
  restore_players_marble(*this, *r, rd, rs);
  // 16. The marble keys are saved; the home menu is in front.
  save_marbles_settings();
  last_sel_marble_btn = sel_marble_btn;
  current_menu = 1;
  hide(panel("L_SelMarbleName"));
  // 17. After a moment the selection marker goes; the rest follows it.
  auto rest = [this, outdated, language_stored] {
    SettingsStore::OwnWrites own_after;
    hide(panel("S_SelItem"));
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

// Bodies filled elsewhere: unlock_shop_items, update_bg_color, shop_item_selected,
// sort_items_on_pages, order_all_locked_marbles, hide_shop_menu, hide_add_marbles_menu,
// toggle_race_btns_visibility, select_marble, load_tracks_pagination, create_custom_marbles
void Functions::unlock_shop_items(const engine::Value&) {}
void Functions::update_bg_color(engine::Node*) {}
void Functions::shop_item_selected(engine::Node*) {}
void Functions::sort_items_on_pages(const engine::Value&, engine::Vec2, bool) {}
void Functions::order_all_locked_marbles() {}
void Functions::hide_shop_menu() {}
void Functions::hide_add_marbles_menu() {}
void Functions::toggle_race_btns_visibility() {}
void Functions::select_marble(engine::Node*, engine::Node*) {}
void Functions::load_tracks_pagination(const engine::Value&, const engine::Value&,
                                       const engine::Value&, const engine::Value&) {}
void Functions::create_custom_marbles() {}

}  // namespace game
