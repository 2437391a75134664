// Reading settings.cfg at start-up: which keys reach controller members, with which type and
// range, and which stored ids name objects of their kind. The file comes from disk and may be
// old, hand-edited or written against other content, so nothing in it is trusted: a refused
// key or id keeps the default and is named in one log line.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/render/drawable.h"
#include "engine/text/translation.h"
#include "engine/ui/control.h"
#include "engine/ui/slider.h"
#include "menus/settings_file.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/placed_object.h"
#include "runtime/settings_store.h"

namespace game {

namespace m = menu;
using engine::Array;
using engine::Value;

namespace settings {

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

Value item_of(engine::Node* n) { return Value(Array{Value(static_cast<engine::Object*>(n))}); }

bool holds(const engine::Value::ArrayRef& list, const engine::Node* n) {
  return list && std::any_of(list->begin(), list->end(),
                             [n](const Value& item) { return node_of(item) == n; });
}

// `prefix` and a number as the game writes it: at most nine digits, no sign, no leading zero.
static bool numbered(const std::string& id, const std::string& prefix, int64_t* n = nullptr) {
  if (id.size() <= prefix.size() || id.size() > prefix.size() + 9 || id.rfind(prefix, 0) != 0)
    return false;
  if (id[prefix.size()] == '0' && id.size() > prefix.size() + 1) return false;
  for (size_t i = prefix.size(); i < id.size(); ++i)
    if (id[i] < '0' || id[i] > '9') return false;
  if (n) *n = std::atoll(id.c_str() + prefix.size());
  return true;
}

// A stored value as a log line shows it: texts in quotes, so "7" and 7 tell apart.
std::string shown(const Value& v) {
  return v.type() == engine::Type::String ? "\"" + v.as_string() + "\"" : v.to_string();
}

engine::Node* find_named(engine::Node* under, const std::string& name, int depth) {
  if (!under || depth > 8) return nullptr;
  for (engine::Node* c : under->children()) {
    if (c->name() == name) return c;
    if (engine::Node* f = find_named(c, name, depth + 1)) return f;
  }
  return nullptr;
}

// A control under `HUD2` by "Panel/path"; the last part is also looked for anywhere under
// the panel, so a row moved inside it is still found.
static engine::Control* hud2_control(const Functions& f, const std::string& path) {
  size_t slash = path.find('/');
  engine::Control* p = f.panel(path.substr(0, slash).c_str());
  if (!p || slash == std::string::npos) return p;
  if (auto* c = p->node_as<engine::Control>(path.substr(slash + 1))) return c;
  return dynamic_cast<engine::Control*>(find_named(p, path.substr(path.rfind('/') + 1)));
}

engine::Slider* slider_of(const Functions& f, const char* path) {
  return path ? dynamic_cast<engine::Slider*>(hud2_control(f, path)) : nullptr;
}

// A HUD object that stands in an owned/for-sale slot pair, by name.
engine::Node* pair_item(MapEditor& r, int owned, int sale, const std::string& id) {
  for (int s : {owned, sale})
    if (auto list = r.category_slot(s))
      for (const Value& item : *list)
        if (engine::Node* n = node_of(item); n && n->name() == id) return n;
  return nullptr;
}

MarbleButtons marble_buttons(MapEditor& r) {
  MarbleButtons b;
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

}  // namespace settings

namespace {

using namespace settings;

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
  const MarbleButtons& buttons;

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

}  // namespace

namespace settings {

// Step 2: the keys in file order. Returns false when the file is missing, unreadable (then set
// aside) or outdated: nothing is restored.
bool read_settings(Functions& f, MapEditor& r, const MarbleButtons& buttons, Restored& out,
                   bool& language_stored) {
  const Reader rd{f, r, buttons};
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

}  // namespace settings

}  // namespace game
