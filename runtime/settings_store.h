#pragma once
// The one writer of the player's `settings.cfg` (section `Settings`): every operation that
// keeps a choice, a balance or an unlock loads the whole file, sets its own keys and saves
// the whole file through this store. A file that exists but cannot be read is never
// replaced: saving over it would wipe the coins and unlocks it may still hold, so the store
// refuses (one log line) until the file is set aside.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/value.h"
#include "engine/io/config_file.h"

namespace game {

class SettingsStore {
 public:
  static constexpr const char* kSection = "Settings";

  enum class State {
    Empty,       // nothing loaded yet, or no file: a save creates it
    Loaded,      // the file was read whole
    Unreadable,  // the file exists but could not be read; saves are refused
  };

  // `path` empty: `settings.cfg` in the per-user data folder.
  explicit SettingsStore(std::string path = {});

  const std::string& path() const { return path_; }
  State state() const { return state_; }

  // Reads the file; a missing file is an empty store. False only for an unreadable file
  // (logged once by the reader); the store is then empty and refuses to save.
  bool load();

  // Values as stored, with their types (a whole number stays whole, a real stays real).
  engine::Value get(const std::string& key, const engine::Value& fallback = {}) const;
  bool has(const std::string& key) const;
  // The keys of the section in file order.
  std::vector<std::string> keys() const;
  // Why the last load failed (its line, 0 when none applies); empty after a success.
  const engine::ConfigError& error() const { return file_.error(); }
  // Typed reads: the fallback when the key is missing or holds another type (an int is a
  // fine real; a whole real is not taken for an int).
  int64_t get_int(const std::string& key, int64_t fallback) const;
  double get_real(const std::string& key, double fallback) const;
  bool get_bool(const std::string& key, bool fallback) const;
  std::string get_string(const std::string& key, const std::string& fallback) const;

  // False (logged) for a key or value the file cannot hold.
  bool set(const std::string& key, const engine::Value& value);
  // Empties the section (the outdated-version rule is the one caller).
  void clear();

  // Atomic save of the whole file. Refused while the loaded file was unreadable.
  bool save() const;

  // Renames an unreadable file out of the way: `NAME.bak`, or the first free of `NAME.bak.1`,
  // `NAME.bak.2` ..., never over an older backup. Returns the new path, or empty (logged)
  // when nothing could be moved.
  static std::string set_aside(const std::string& path);

  // Loads the file at `path` (the default file when empty), sets `keys` and saves: what each
  // writer of a few keys does. False (logged) when a key was refused or the save was.
  static bool write_keys(std::initializer_list<std::pair<const char*, engine::Value>> keys,
                         std::string path = {});

  // ---- the start-up restore's notes --------------------------------------------------------
  // The restore may erase the whole section at its end (an outdated file). Keys that other
  // writers save while it runs (a daily reward paid during its wait) must survive that, so
  // the store notes every key a save wrote to `path` between open_notes and take_notes,
  // except the saves made inside an OwnWrites scope (the restore's own steps).
  using Notes = std::vector<std::pair<std::string, engine::Value>>;
  static void open_notes(const std::string& path);
  // The noted keys in the order first written (a later write of a key wins); closes the notes.
  static Notes take_notes();
  struct OwnWrites {
    OwnWrites();
    ~OwnWrites();
    OwnWrites(const OwnWrites&) = delete;
    OwnWrites& operator=(const OwnWrites&) = delete;
  };

 private:
  std::string path_;
  State state_ = State::Empty;
  engine::ConfigFile file_;
  Notes written_;  // keys set since the load, for the notes
};

}  // namespace game
