#pragma once
// The language switch: the language list of `translations/languages.cfg`, the starting locale
// from the device, and the apply that makes a locale active and writes its texts into the
// interface through the binding file, the font-size rows and the extras of `translations/`.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace game {

class Functions;
class Options;

// A font size by locale, with one size for every locale not listed.
struct LocaleSize {
  std::map<std::string, int64_t> sizes;
  int64_t otherwise = 100;
  int64_t of(const std::string& locale) const;
};

// How a translated next-round (or final-round) text shows on two lines: the button's form and
// the form kept for the rounds set up later (the same but for one language).
struct TwoLines {
  std::string shown, kept;
};

struct LanguageTables {
  std::vector<std::string> names, locales;  // the list, in order
  // Key number -> target of the binding file (runtime/menu_contract.h names the kinds): a
  // menu object's label or a node under it, a panel's node under `HUD2`, a node of the
  // application frame. The marble buttons are kept apart.
  std::map<int, std::string> bindings;
  // Marble name key number -> the menu object id of its marble button.
  std::map<int, std::string> marble_buttons;
  // Locale -> key number -> font size; a locale without a row changes only the locale.
  std::map<std::string, std::map<int, int64_t>> fonts;
  // extras.cfg: the sizes of the shop shortcut's label (with KEY4), the marbles continue
  // button's (with KEY16) and of the note and loading labels, and the two-line forms.
  LocaleSize shop_shortcut_size, marbles_continue_size, loading_size;
  std::map<std::string, TwoLines> next_round_forms;
  std::map<std::string, std::string> final_round_forms;

  // Reads languages.cfg, bindings.cfg, fonts.cfg and extras.cfg of a folder; a missing file
  // leaves its part empty (one log line each for a file that is there but unreadable).
  void load(const std::string& folder);
};

// The tables the options panel and the apply use (loaded when the panel enters the scene).
LanguageTables& language_tables();

// The starting locale: the device's full locale when listed, else its language alone when
// listed, else "" (the active locale stays).
std::string start_locale(const std::string& device, const std::vector<std::string>& locales);

// The two-line forms of a translated next-round text, or the text itself as both.
TwoLines next_round_two_lines(const LanguageTables& t, const std::string& text);

// The apply on the controller's panels for list entry `index` of `t`.
void apply_language(Functions& f, const LanguageTables& t, int64_t index);

// Targets of the binding table that the scene lacks (reported once at start).
std::vector<std::string> missing_bindings(Functions& f, const LanguageTables& t);
// One log line naming them, once the menu map is there (the start-up restore).
void report_missing_bindings(Functions& f);

}  // namespace game
