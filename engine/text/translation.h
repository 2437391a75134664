#pragma once
// Texts looked up by key in the active locale. A key missing there is looked up in the
// language alone ("pt" for "pt_BR"), then in English; a key missing everywhere reads as itself,
// so an untranslated text shows up plainly instead of as a blank.
#include <map>
#include <string>
#include <vector>

namespace engine {

class Translations {
 public:
  // The process-wide table (the active locale belongs to the whole game).
  static Translations& global();

  void set_locale(const std::string& locale);  // "pt-BR" is taken as "pt_BR"
  const std::string& locale() const { return locale_; }

  // The text of `key` by the fallback chain.
  std::string tr(const std::string& key) const;
  // The same with an explicit locale (the active one is not changed).
  std::string tr_in(const std::string& locale, const std::string& key) const;

  void add(const std::string& locale, const std::string& key, const std::string& text);
  bool has_locale(const std::string& locale) const { return texts_.count(locale) > 0; }
  std::vector<std::string> locales() const;
  void clear();

  // One file of the translations folder: section `Texts` of a config file, `KEY = "text"`.
  // False (one log line) when it cannot be read; nothing of a bad file is kept.
  bool load_file(const std::string& path, const std::string& locale);
  // Every `<locale>.cfg` of a folder (locale: two or three lower-case letters, optionally
  // `_` and a region). Returns how many files were loaded.
  int load_folder(const std::string& folder);

  // "pt_BR" -> {"pt_BR", "pt", "en"} without repeats.
  static std::vector<std::string> fallback_chain(const std::string& locale);
  static bool is_locale_name(const std::string& name);

 private:
  std::string locale_ = "en";
  std::map<std::string, std::map<std::string, std::string>> texts_;
};

// Shorthand for Translations::global().tr(key).
std::string tr(const std::string& key);

}  // namespace engine
