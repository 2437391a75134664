// The language switch: the list, the starting locale, and the apply that writes the active
// locale's texts, font sizes and member words into the panels that are there.
#include "menus/language.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/log.h"
#include "engine/io/config_file.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/os/system.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/item_list.h"
#include "engine/ui/label.h"
#include "engine/ui/option_list.h"
#include "engine/ui/slider.h"
#include "menus/menu_lists.h"
#include "menus/options.h"
#include "menus/shop.h"
#include "race/functions.h"
#include "runtime/app_frame.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/reward_panels.h"

namespace game {

namespace m = menu;
using engine::Value;

namespace {

// The note that follows adding marbles or tracks says "Added!".
constexpr int kNoteKey = 800;

int key_number(const std::string& key) {
  if (key.size() < 4 || key.compare(0, 3, "KEY") != 0) return -1;
  int n = 0;
  for (size_t i = 3; i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9' || n > 100000) return -1;
    n = n * 10 + (key[i] - '0');
  }
  return n;
}

std::string key_text(int n) { return engine::tr("KEY" + std::to_string(n)); }

// A member word takes the key's text only when some locale has it: a key missing everywhere
// reads as itself, which is no word to build texts with.
void take_word(std::string& word, int n) {
  const std::string key = "KEY" + std::to_string(n);
  const std::string text = engine::tr(key);
  if (text != key) word = text;
}

bool read_config(const std::string& path, engine::ConfigFile& out) {
  if (path.empty() || !engine::path_exists(path)) return false;
  if (out.load(path)) return true;
  engine::log_line("languages: " + path + " cannot be read");
  return false;
}

std::vector<std::string> texts_of(const Value& v) {
  std::vector<std::string> out;
  if (v.is_array())
    for (size_t i = 0; i < v.size(); ++i)
      out.push_back(v[i].type() == engine::Type::String ? v[i].as_string() : std::string());
  return out;
}

// ---- case of Latin, Greek and Cyrillic letters -----------------------------------------------

uint32_t to_upper(uint32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    const bool odd_lower = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
    if (c == 0x131) return 'I';
    if (odd_lower) return (c & 1) ? c - 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
    return c;
  }
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x3B1 && c <= 0x3C9) return c - 32;
  if (c == 0x3AC) return 0x386;
  if (c >= 0x3AD && c <= 0x3AF) return c - 37;
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return c - 63;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF)) return (c & 1) ? c - 1 : c;
  return c;
}

uint32_t to_lower(uint32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F) {
    const bool even_upper = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
    if (c == 0x130) return 'i';
    if (even_upper) return (c & 1) ? c : c + 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    return c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 63;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF)) return (c & 1) ? c : c + 1;
  return c;
}

bool is_letter(uint32_t c) { return to_upper(c) != c || to_lower(c) != c || c > 0x24F; }

// ---- writing into nodes ------------------------------------------------------------------------

// What a target of the binding table names: an object label or another node.
struct Target {
  ObjLabel* label = nullptr;
  engine::Node* node = nullptr;
  // A frame target in a scene run without the application (tests, tools): nothing to write,
  // and nothing lacking either.
  bool no_frame = false;
  bool found() const { return label || node; }
};

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

Target resolve(Functions& f, const std::string& target) {
  Target t;
  if (starts_with(target, m::kBindHud)) {
    const std::string rest = target.substr(std::string(m::kBindHud).size());
    const size_t slash = rest.find('/');
    engine::Node* holder = stand_in(f.hud_object(rest.substr(0, slash)));
    if (!holder) return t;
    if (slash == std::string::npos)
      t.label = holder->find_child_of<ObjLabel>("Label");
    else
      t.node = holder->get_node(rest.substr(slash + 1));
    return t;
  }
  if (starts_with(target, m::kBindFrame)) {
    AppFrame* frame = AppFrame::of(f.tree());
    t.no_frame = frame == nullptr;
    if (frame) t.node = frame->get_node(target.substr(std::string(m::kBindFrame).size()));
    return t;
  }
  const size_t slash = target.find('/');
  engine::Control* p = f.panel(target.substr(0, slash).c_str());
  if (!p) return t;
  t.node = slash == std::string::npos ? p : p->get_node(target.substr(slash + 1));
  return t;
}

// The size table was made for another layout than ours: a node keeps the size it was built
// with for English and takes the table's ratio to the English size, so a longer translation
// shrinks by as much as the table shrinks it (taken as is, the table's sizes overflow our
// buttons). The built size is remembered on the node the first time it is sized.
int64_t fitted_size(engine::Object* o, int64_t current, int64_t size, int64_t en_size) {
  if (!o || size <= 0) return 0;
  const engine::Value mark = o->get_meta("built_font_size");
  const int64_t built = mark.is_int() ? mark.as_int() : current;
  if (!mark.is_int()) o->set_meta("built_font_size", engine::Value(built));
  if (built <= 0 || en_size <= 0) return size;
  return std::max<int64_t>(1, std::llround(static_cast<double>(built) * static_cast<double>(size) /
                                           static_cast<double>(en_size)));
}

// A control's own font at `size` (against `en_size`, see above): a copy of the font it draws
// with, else the root's faces.
void set_size(Functions& f, engine::Node* n, int64_t size, int64_t en_size = 100) {
  auto* c = dynamic_cast<engine::Control*>(n);
  if (!c) return;
  engine::FontRef base = c->font();
  size = fitted_size(c, base ? base->size() : 0, size, en_size);
  if (size <= 0 || (base && base->size() == size)) return;
  engine::FontRef sized;
  if (base) {
    sized = std::make_shared<engine::Font>(*base);
    sized->set_size(static_cast<int>(size));
  } else if (MapEditor* r = f.game_root(); r && r->has_fonts()) {
    sized =
        std::make_shared<engine::Font>(engine::Font::from_faces(r->fonts, static_cast<int>(size)));
  } else {
    return;
  }
  c->set_font(sized);
}

void set_node_text(engine::Node* n, const std::string& text) {
  if (auto* l = dynamic_cast<engine::Label*>(n)) l->set_text(text);
  if (auto* b = dynamic_cast<engine::Button*>(n)) b->set_text(text);
}

// Each node below `parent` (by path) takes its key's text, where a locale has one.
void set_keyed_texts(engine::Node* parent,
                     std::initializer_list<std::pair<const char*, int>> texts) {
  for (const auto& [node, key] : texts)
    if (std::string word; take_word(word, key), !word.empty())
      set_node_text(parent->get_node(node), word);
}

// Lines of a label's text, one per line break.
double text_height(const ObjLabel& l) {
  const std::string& t = l.text();
  return l.font().line_height() * static_cast<double>(1 + std::count(t.begin(), t.end(), '\n'));
}

void set_label(ObjLabel* l, const std::string& text, int64_t size, int64_t en_size = 100) {
  // A label draws from its top: it keeps the middle of its text where it was, so a smaller
  // size or a second line stays centred on the button it names.
  const double middle = l->position().y + text_height(*l) / 2;
  size = fitted_size(l, l->label_fsize, size, en_size);
  if (size > 0 && l->label_fsize != size) {
    l->label_fsize = size;
    l->update_font();
  }
  // A label showing a value keeps it behind the new words.
  l->label_text = text;
  if (l->label_value.empty())
    l->set_text(text);
  else
    l->update_text();
  if (l->box_size.y <= 0) l->set_position({l->position().x, middle - text_height(*l) / 2});
}

// A size rule of extras.cfg: `sizes = [[size, [locale, ...]], ...]`, `otherwise = size`.
LocaleSize read_sizes(const engine::ConfigFile& c, const std::string& section) {
  LocaleSize out;
  const Value other = c.get_value(section, "otherwise");
  if (other.is_number()) out.otherwise = other.as_int();
  const Value rules = c.get_value(section, "sizes");  // items() reads into this value
  for (const Value& rule : rules.items()) {
    if (!rule.is_array() || rule.size() != 2 || !rule[0].is_number()) continue;
    for (const std::string& loc : texts_of(rule[1]))
      if (!loc.empty()) out.sizes.emplace(loc, rule[0].as_int());
  }
  return out;
}

// Two-line forms: `forms = [[text, shown], [text, shown, kept], ...]`.
std::map<std::string, TwoLines> read_forms(const engine::ConfigFile& c,
                                           const std::string& section) {
  std::map<std::string, TwoLines> out;
  const Value forms = c.get_value(section, "forms");
  for (const Value& form : forms.items()) {
    const std::vector<std::string> f = texts_of(form);
    if (f.size() < 2 || f.size() > 3 || f[0].empty() || f[1].empty()) continue;
    out[f[0]] = {f[1], f.size() == 3 ? f[2] : f[1]};
  }
  return out;
}

// Names of list entries by their keys; a key no locale has keeps the name at its place.
Value names_of(std::initializer_list<int> keys, const Value& current) {
  engine::Array out;
  size_t i = 0;
  for (int n : keys) {
    std::string name = i < current.size() ? current[i].to_string() : std::string();
    take_word(name, n);
    out.push_back(Value(name));
    ++i;
  }
  return Value(std::move(out));
}

// The add screens' subcategory list shows the new names, two blanks in front.
void rename_entries(engine::Node* page, const Value& names) {
  auto* ob =
      page ? dynamic_cast<engine::OptionList*>(page->find_child(m::kSubcategories)) : nullptr;
  if (!ob) return;
  for (int i = 0; i < ob->item_count() && i < static_cast<int>(names.size()); ++i)
    ob->set_item_text(i, "  " + names[static_cast<size_t>(i)].to_string());
}

// The marble id a marble button selects: the third value of the first entry of its click
// event, when that entry's third name is the category-objects one. Anything else is no id.
std::string clicked_marble_id(const PlacedObject& b) {
  const size_t click = static_cast<size_t>(Event::Click);
  const Value& atbs = b.record.atbs();
  const Value& vals = b.record.values();
  if (!atbs.is_array() || !vals.is_array() || atbs.size() <= click || vals.size() <= click)
    return {};
  const Value& names = atbs[click];
  const Value& values = vals[click];
  if (!names.is_array() || !values.is_array() || names.size() == 0 || values.size() == 0) return {};
  const Value& n = names[0];
  const Value& v = values[0];
  if (!n.is_array() || !v.is_array() || n.size() < 3 || v.size() < 3) return {};
  if (n[2].type() != engine::Type::String || n[2].as_string() != "edit_cat_objs") return {};
  if (v[2].type() != engine::Type::String) return {};
  return v[2].as_string();
}

bool has_saved_id(const engine::Node* n, const std::string& id) {
  auto* p = dynamic_cast<const PlacedObject*>(n);
  if (!p) return false;
  if (p->saved_id.type() == engine::Type::String) return p->saved_id.as_string() == id;
  return p->name() == id;  // never saved: its node name is the id
}

void rename_marble(engine::Node* n, const std::string& name) {
  auto* p = dynamic_cast<PlacedObject*>(n);
  if (!p) return;
  p->obj_name = name;
  if (auto* l = p->find_child_of<ObjLabel>("Label")) set_label(l, name, 0);
}

// The first item of `list` standing for the marble `id`, renamed.
void rename_first(const engine::Array& list, const std::string& id, const std::string& name) {
  for (const Value& it : list)
    if (engine::Node* n = lists::node_of(it); has_saved_id(n, id)) {
      rename_marble(n, name);
      return;
    }
}

// The marble buttons take their keys' names; then each marble template and the roster's
// first copy of it take the name of the button that selects it.
void apply_marble_names(Functions& f, const LanguageTables& t) {
  for (const auto& [n, id] : t.marble_buttons) {
    auto* b = dynamic_cast<PlacedObject*>(f.hud_object(id));
    if (!b) continue;
    std::string name;
    take_word(name, n);
    if (!name.empty()) b->obj_name = name + " btn";
  }
  MapEditor* r = f.game_root();
  auto all = r ? r->category_slot(m::kSlotMarbles) : nullptr;
  const engine::Array& roster = f.roster_list();
  std::string skipped;
  for (const Value& it : f.marble_list()) {
    auto* b = dynamic_cast<PlacedObject*>(lists::node_of(it));
    if (!b) continue;
    const std::string id = clicked_marble_id(*b);
    if (id.empty()) {
      skipped += " " + b->name();
      continue;
    }
    std::string name = b->obj_name;
    const std::string suffix = " btn";
    if (name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      name.resize(name.size() - suffix.size());
    if (all) rename_first(*all, id, name);
    rename_first(roster, id, name);
  }
  if (!skipped.empty())
    engine::log_line("languages: marble buttons without a marble to name:" + skipped);
}

}  // namespace

// ---- tables ----------------------------------------------------------------------------------

LanguageTables& language_tables() {
  static LanguageTables t;
  return t;
}

void LanguageTables::load(const std::string& folder) {
  *this = LanguageTables();
  engine::ConfigFile langs, binds, sizes;
  if (read_config(folder + "/languages.cfg", langs)) {
    names = texts_of(langs.get_value("Languages", "names"));
    locales = texts_of(langs.get_value("Languages", "locales"));
    if (names.size() != locales.size()) {
      engine::log_line("languages: names and locales differ in length; the shorter is kept");
      const size_t n = std::min(names.size(), locales.size());
      names.resize(n);
      locales.resize(n);
    }
  }
  if (read_config(folder + "/bindings.cfg", binds))
    for (const std::string& key : binds.section_keys(m::kBindingsSection)) {
      const Value v = binds.get_value(m::kBindingsSection, key);
      if (key_number(key) <= 0 || v.type() != engine::Type::String) continue;
      const std::string& target = v.as_string();
      if (starts_with(target, m::kBindMarble))
        marble_buttons[key_number(key)] = target.substr(std::string(m::kBindMarble).size());
      else
        bindings[key_number(key)] = target;
    }
  if (read_config(folder + "/fonts.cfg", sizes))
    for (const std::string& loc : sizes.sections()) {
      auto& row = fonts[loc];
      for (const std::string& key : sizes.section_keys(loc)) {
        const Value v = sizes.get_value(loc, key);
        if (key_number(key) > 0 && v.is_number()) row[key_number(key)] = v.as_int();
      }
    }
  engine::ConfigFile extras;
  if (read_config(folder + "/extras.cfg", extras)) {
    shop_shortcut_size = read_sizes(extras, "shop_shortcut_size");
    marbles_continue_size = read_sizes(extras, "marbles_continue_size");
    loading_size = read_sizes(extras, "loading_size");
    next_round_forms = read_forms(extras, "next_round");
    for (const auto& [text, form] : read_forms(extras, "final_round"))
      final_round_forms[text] = form.shown;
  }
}

int64_t LocaleSize::of(const std::string& locale) const {
  auto at = sizes.find(locale);
  return at == sizes.end() ? otherwise : at->second;
}

std::string start_locale(const std::string& device, const std::vector<std::string>& locales) {
  auto listed = [&](const std::string& l) {
    return std::find(locales.begin(), locales.end(), l) != locales.end();
  };
  if (!device.empty() && listed(device)) return device;
  const std::string language = device.substr(0, device.find('_'));
  if (!language.empty() && listed(language)) return language;
  return {};
}

std::string title_case(const std::string& text) {
  std::string out;
  bool start = true;
  // A word starts after a blank or a hyphen.
  for (uint32_t c : engine::utf8_decode(text)) {
    if (is_letter(c)) {
      out += engine::utf8_encode(start ? to_upper(c) : to_lower(c));
      start = false;
    } else {
      out += engine::utf8_encode(c);
      start = c == ' ' || c == '\t' || c == '\n' || c == '-';
    }
  }
  return out;
}

TwoLines next_round_two_lines(const LanguageTables& t, const std::string& text) {
  auto at = t.next_round_forms.find(text);
  return at == t.next_round_forms.end() ? TwoLines{text, text} : at->second;
}

void report_missing_bindings(Functions& f) {
  std::vector<std::string> missing = missing_bindings(f, language_tables());
  if (missing.empty()) return;
  std::string line = "languages: the interface lacks the bound";
  for (const std::string& s : missing) line += " " + s + ";";
  line.pop_back();
  engine::log_line(line);
}

std::vector<std::string> missing_bindings(Functions& f, const LanguageTables& t) {
  std::vector<std::string> missing;
  for (const auto& [n, target] : t.bindings)
    if (Target at = resolve(f, target); !at.found() && !at.no_frame)
      missing.push_back("KEY" + std::to_string(n) + " " + target);
  for (const auto& [n, id] : t.marble_buttons)
    if (!dynamic_cast<PlacedObject*>(f.hud_object(id)))
      missing.push_back("KEY" + std::to_string(n) + " " + m::kBindMarble + id);
  return missing;
}

// ---- the apply ---------------------------------------------------------------------------------

void apply_language(Functions& f, const LanguageTables& t, int64_t index) {
  if (index < 0 || static_cast<size_t>(index) >= t.locales.size()) {
    engine::log_line("languages: no list entry " + std::to_string(index));
    return;
  }
  const std::string& loc = t.locales[index];
  Options* o = f.options_panel();
  give_panel_font(f.game_root(), o);
  if (o) {
    if (auto* list = dynamic_cast<engine::Drawable*>(o->get_node("IL_Language")))
      list->set_visible(false);
    if (auto* b = dynamic_cast<engine::Button*>(o->row_node("Language/OB_Language"))) {
      b->set_visible(true);
      b->set_text(t.names[index]);
    }
  }
  engine::Translations::global().set_locale(loc);
  auto row_at = t.fonts.find(loc);
  if (row_at == t.fonts.end()) return;
  const std::map<int, int64_t>& row = row_at->second;
  auto en_at = t.fonts.find("en");
  static const std::map<int, int64_t> kNoRow;
  const std::map<int, int64_t>& en_row = en_at == t.fonts.end() ? kNoRow : en_at->second;

  for (const auto& [n, target] : t.bindings) {
    // The credits' row closes the credits (their text is built each time they open).
    const std::string text = key_text(n == m::kCreditsKey ? m::kCloseKey : n);
    Target at = resolve(f, target);
    if (!at.found()) continue;
    auto size = row.find(n);
    const int64_t fsize = size == row.end() ? 0 : size->second;
    auto en_size = en_row.find(n);
    const int64_t en_fsize = en_size == en_row.end() ? 100 : en_size->second;
    std::string shown = text;
    if (n == 51) shown += ":";
    if (n == 52) shown += ":";
    if (n == 54) shown += ":  ";
    if (n == 60) shown = "* " + text;
    if (n == 53) {
      const TwoLines form = next_round_two_lines(t, text);
      shown = form.shown;
      f.next_round_tr = form.kept;
      std::string fin = f.final_round_tr;
      take_word(fin, 75);
      auto two = t.final_round_forms.find(fin);
      f.final_round_tr = two == t.final_round_forms.end() ? fin : two->second;
    }
    if (at.label) {
      set_label(at.label, shown, fsize, en_fsize);
    } else {
      if (fsize > 0) set_size(f, at.node, fsize, en_fsize);
      if (n == m::kLoadingKey) set_size(f, at.node, t.loading_size.of(loc));
      set_node_text(at.node, shown);
    }
    // What a key also writes beside its own node.
    if (n == 2 && o)
      if (engine::Node* title = o->get_node("L_Options")) set_node_text(title, text);
    if (n == 4)
      if (engine::Node* h = stand_in(f.hud_object(m::kShopShortcut)))
        if (auto* l = h->find_child_of<ObjLabel>("Label"))
          set_label(l, text, t.shop_shortcut_size.of(loc));
    if (n == 16) {
      set_node_text(f.control(m::kModeSettings, "Confirmation/TB_FinModeSett"), text);
      if (engine::Node* h = stand_in(f.hud_object(m::kMarblesContinue)))
        if (auto* l = h->find_child_of<ObjLabel>("Label"))
          set_label(l, text, t.marbles_continue_size.of(loc));
    }
  }

  // Words the controller and the panels keep for texts they build later.
  take_word(f.page_tr, 44);
  take_word(f.of_tr, 45);
  take_word(f.continue_tr, 16);
  take_word(f.race_results_tr, 78);
  take_word(f.scoreboard_tr, 79);
  take_word(f.time_tr, 21);
  if (std::string e; take_word(e, 51), !e.empty()) f.eliminated_tr = e + ":";
  if (std::string p; take_word(p, 9), !p.empty()) f.points_tr = title_case(p);
  take_word(f.round_tr, 506);
  take_word(f.you_finished_tr, 64);
  take_word(f.ad_completed_tr, 77);
  take_word(f.menu_tr, 50);
  take_word(f.close_tr, 70);
  // The reward button shows the word of what it does now.
  f.set_reward_button_closes(f.reward_btn_closes);
  if (auto* get = dynamic_cast<GetCoinsPanel*>(f.panel(rewards::kGetCoins))) {
    take_word(get->menu_tr, 50);
    take_word(get->close_tr, 70);
    set_node_text(get->get_node("Confirmation/TB_Close"), get->close_tr);
    set_keyed_texts(get, {{"L_Title", 873}});
  }
  // The daily reward's panel, in the words its keys give.
  if (engine::Control* daily = f.panel(rewards::kDailyReward)) {
    set_keyed_texts(daily,
                    {{"L_Title", 870}, {"Reward/L_Watch", 871}, {"Buttons/TB_WatchAd", 872}});
    set_node_text(daily->get_node("Buttons/TB_Close"), f.close_tr);
  }

  // The page labels in the new words (on the page each is at).
  f.page_set_label(PagedScreen::Marbles);
  f.page_set_label(PagedScreen::AddMarbles);

  // The shop's names, its lists built again on the first category.
  if (ShopButtons* shop = f.shop_panel()) {
    shop->categories = names_of({40, 42, 22, 46}, shop->categories);
    const Value& sub = shop->subcategories;
    shop->subcategories =
        Value(engine::Array{names_of({41, 507}, sub[0]), names_of({43, 508}, sub[1]),
                            names_of({38, 39, 357}, sub[2]), names_of({355}, sub[3])});
    take_word(shop->watch_tr, 80);
    shop->fill_lists();
    // Open, the shop shows its first category at once; closed, it shows it when it opens,
    // and running the handler now would put its items over the menu in front.
    if (f.shop_open()) shop->_on_OB_Categories_item_selected(0);
    f.hide_all_category_items();
    lists::set_shown(f.hud2_node(m::kSelItem), false);
  }
  // The add screens' subcategories.
  f.add_marbles_subcats = names_of({38, 39, 357, 356}, f.add_marbles_subcats);
  f.add_tracks_subcats = names_of({355, 356}, f.add_tracks_subcats);
  rename_entries(f.page_node(PagedScreen::AddMarbles), f.add_marbles_subcats);
  rename_entries(f.page_node(PagedScreen::AddTracks), f.add_tracks_subcats);

  // The note label (its own "Added!" text: our note is no loading label) at the loading
  // label's size.
  if (std::string note; take_word(note, kNoteKey), !note.empty())
    if (engine::Node* h = stand_in(f.hud_object(m::kNoteHolder)))
      if (auto* l = h->find_child_of<ObjLabel>("Label")) set_label(l, note, t.loading_size.of(loc));

  // The options' words, then its sliders rebuild their labels.
  if (o) {
    take_word(o->music_vol_tr, 55);
    take_word(o->sfx_vol_tr, 56);
    take_word(o->trail_length_tr, 57);
    take_word(o->trail_width_tr, 58);
    o->_on_HS_MusicVol_value_changed(static_cast<double>(f.music_volume) / 100);
    o->_on_HS_SFXVol_value_changed(static_cast<double>(f.sfx_volume) / 100);
    o->_on_HS_TrailLength_value_changed(static_cast<double>(f.trail_length));
    o->_on_HS_TrailWidth_value_changed(static_cast<double>(f.trail_width));
    // The consent button's text is one of ours, outside the table: it follows the language too.
    if (auto* b = dynamic_cast<engine::Button*>(o->row_node("UpdateGDPR/TB_UpdateGDPR"))) {
      std::string consent = b->text();
      take_word(consent, 840);
      b->set_text(consent);
    }
  }

  // The mode settings' words, then its sliders with the controller's values.
  take_word(f.words.elim_per_round, 17);
  take_word(f.words.num_tracks, 13);
  take_word(f.words.rounds, 18);
  take_word(f.words.pts_per_round, 19);
  take_word(f.words.pts_multiplier, 358);
  take_word(f.words.time, 21);
  take_word(f.words.release_time, 125);
  if (f.panel(m::kModeSettings)) {
    f._on_HS_ElimPerRound_value_changed(static_cast<double>(f.elim_per_round));
    f._on_HS_NumTracks_value_changed(static_cast<double>(f.num_rand_tracks));
    f._on_HS_Rounds_value_changed(static_cast<double>(f.rounds));
    f._on_HS_PointsPerRound_value_changed(static_cast<double>(f.pts_per_round));
    f._on_HS_PointsMultiplier_value_changed(static_cast<double>(f.pts_multiplier));
    f._on_HS_Time_value_changed(static_cast<double>(f.time_left));
    f._on_HS_ReleaseTime_value_changed(static_cast<double>(f.rel_time_left));
  }

  // The editor chooser, which the application adds to the game scene.
  if (engine::Node* chooser = f.hud2_node(m::kEditorPanel)) {
    set_keyed_texts(chooser, {{m::kEditorTitle, 354},
                              {m::kEditorMarbles, 22},
                              {m::kEditorTracks, 46},
                              {m::kEditorCancel, 50}});
  }

  apply_marble_names(f, t);
}

// ---- the options panel's side --------------------------------------------------------------

void Options::fill_language_list() {
  LanguageTables& t = language_tables();
  t.load(engine::Paths::data({"translations"}));
  auto* list = dynamic_cast<engine::ItemList*>(get_node("IL_Language"));
  if (list) {
    list->clear();
    for (size_t i = 0; i < t.names.size(); ++i) {
      const int at = list->add_item(t.names[i]);
      list->set_item_metadata(at, Value(t.locales[i]));
      if (t.locales[i] == "en") list->select(at);
    }
    if (!connected_language_) {
      connected_language_ = true;
      list->connect("item_selected", id(), "_on_IL_Language_item_selected");
    }
  }
  // The device's locale, unless one was chosen already in this run.
  engine::Translations& texts = engine::Translations::global();
  const std::string start = start_locale(engine::System::locale(), t.locales);
  if (!start.empty() && texts.locale() == "en") texts.set_locale(start);
}

void Options::_on_IL_Language_item_selected(int64_t index) {
  if (Functions* f = controller()) {
    apply_language(*f, language_tables(), index);
    return;
  }
  engine::log_line("languages: no controller to apply the language to");
}

// The controller's own way to the apply (the scenario player and tools call it by name).
void Functions::bind_language(engine::ClassInfo& c) {
  c.method<Functions>("apply_language", [](Functions& f, const engine::Args& a) {
    apply_language(f, language_tables(), a.empty() ? -1 : a[0].as_int(-1));
    return engine::Value();
  });
}

}  // namespace game
