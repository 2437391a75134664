/*
 * Keeps texts in a map from locale to key to text, filled from config files or by add, and answers
 * lookups by walking a short chain of locales. load_folder chooses files by name and passes each
 * to load_file, which writes into the table that tr_in reads. The active locale only decides where
 * tr starts, so texts may be loaded before or after set_locale.
 */
#include "engine/text/translation.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/io/config_file.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"

namespace engine {

Translations& Translations::global() {
  static Translations t;
  return t;
}

std::string tr(const std::string& key) { return Translations::global().tr(key); }

// Locale names are matched exactly and split at `_`, so a name with `-` would miss both its own
// table and its language. Letter case is kept as given, and an empty name selects "en".
void Translations::set_locale(const std::string& locale) {
  std::string l = locale;
  for (char& c : l)
    if (c == '-') c = '_';
  locale_ = l.empty() ? "en" : l;
}

std::vector<std::string> Translations::fallback_chain(const std::string& locale) {
  std::vector<std::string> chain;
  auto push = [&](const std::string& l) {
    if (!l.empty() && std::find(chain.begin(), chain.end(), l) == chain.end()) chain.push_back(l);
  };
  // The order of the pushes is the order of lookup. Without a `_`, find gives npos and substr
  // returns the whole name, which push drops as a repeat: "pt" gives {"pt", "en"}, and an empty
  // locale gives just {"en"}.
  push(locale);
  push(locale.substr(0, locale.find('_')));
  push("en");
  return chain;
}

std::string Translations::tr_in(const std::string& locale, const std::string& key) const {
  for (const std::string& l : fallback_chain(locale)) {
    auto t = texts_.find(l);
    if (t == texts_.end()) continue;
    auto k = t->second.find(key);
    // An empty text is an entry nobody translated yet: fall back like a missing one.
    if (k != t->second.end() && !k->second.empty()) return k->second;
  }
  return key;
}

std::string Translations::tr(const std::string& key) const { return tr_in(locale_, key); }

void Translations::add(const std::string& locale, const std::string& key, const std::string& text) {
  // Creates the locale on first use and replaces an earlier text of the same key.
  texts_[locale][key] = text;
}

std::vector<std::string> Translations::locales() const {
  std::vector<std::string> out;
  for (const auto& [l, _] : texts_) out.push_back(l);
  return out;
}

void Translations::clear() { texts_.clear(); }

bool Translations::is_locale_name(const std::string& n) {
  size_t i = 0;
  while (i < n.size() && std::islower(static_cast<unsigned char>(n[i]))) ++i;
  // i is the length of the lower-case prefix: 2 for "pt_BR", 9 for "languages", which is rejected
  // here.
  if (i < 2 || i > 3) return false;
  if (i == n.size()) return true;
  if (n[i] != '_' || i + 1 == n.size()) return false;
  for (size_t j = i + 1; j < n.size(); ++j)
    if (!std::isalnum(static_cast<unsigned char>(n[j]))) return false;
  return true;
}

bool Translations::load_file(const std::string& path, const std::string& locale) {
  ConfigFile f;
  if (!f.load(path)) return false;  // the reader logged the line
  if (!f.has_section("Texts")) {
    log_line("translations: " + path + " has no [Texts] section");
    return false;
  }
  // Indexing creates the locale, so it waits until the file has passed both checks; otherwise a
  // failed load would make has_locale true. Keys from an earlier file stay unless this one repeats
  // them.
  auto& table = texts_[locale];
  for (const std::string& key : f.section_keys("Texts")) {
    Value v = f.get_value("Texts", key);
    if (!v.is_string()) {
      log_line("translations: " + path + ": " + key + " is not a text; skipped");
      continue;
    }
    table[key] = v.as_string();
  }
  return true;
}

int Translations::load_folder(const std::string& folder) {
  int n = 0;
  for (const std::string& name : list_files(folder)) {
    // At least one character must precede the extension; the length test also keeps size() - 4
    // from wrapping below zero.
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".cfg") != 0) continue;
    std::string locale = name.substr(0, name.size() - 4);
    if (!is_locale_name(locale)) continue;  // languages.cfg and the like
    if (load_file(join_checked(folder, {name}), locale)) ++n;
  }
  return n;
}

}  // namespace engine
