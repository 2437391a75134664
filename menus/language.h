#pragma once
// The language switch: the language list of `translations/languages.cfg`, the starting locale
// from the device, and the apply that makes a locale active and writes its texts into the
// interface through the binding table and the font-size rows of `translations/`.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace game {

class Functions;
class Options;

struct LanguageTables {
  std::vector<std::string> names, locales;  // the list, in order
  // Key number -> target: "hud/<id>" (that menu object's label, a sliding panel's on its
  // rider) or "<panel>/<path>" (a node of a panel under `HUD2`).
  std::map<int, std::string> bindings;
  // Locale -> key number -> font size; a locale without a row changes only the locale.
  std::map<std::string, std::map<int, int64_t>> fonts;
  // Marble name key number -> the menu object id of its marble button (the builder's
  // `interface/marble_keys.cfg` beside the translations folder).
  std::map<int, std::string> marble_buttons;

  // Reads languages.cfg, bindings.cfg and fonts.cfg of a folder; a missing file leaves its
  // part empty (one log line each for a file that is there but unreadable).
  void load(const std::string& folder);
};

// The tables the options panel and the apply use (loaded when the panel enters the scene).
LanguageTables& language_tables();

// The starting locale: the device's full locale when listed, else its language alone when
// listed, else "" (the active locale stays).
std::string start_locale(const std::string& device, const std::vector<std::string>& locales);

// The two-line form of a translated next-round text, or the text itself.
std::string next_round_two_lines(const std::string& text);

// The apply on the controller's panels for list entry `index` of `t`.
void apply_language(Functions& f, const LanguageTables& t, int64_t index);

// Targets of the binding table that the scene lacks (reported once at start).
std::vector<std::string> missing_bindings(Functions& f, const LanguageTables& t);
// One log line naming them, once the menu map is there (the start-up restore).
void report_missing_bindings(Functions& f);

}  // namespace game
