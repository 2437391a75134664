/*
 * Holds the settings file in memory and writes it back whole. The usual path is load, then get or
 * set, then save: set changes only the copy in memory, and `state_`, decided by load, tells save
 * whether it may write. A store that was never loaded counts as empty, so its save would leave
 * just its own keys in the file. Successful saves also feed a notebook shared by all stores in the
 * process, which open_notes starts and take_notes empties.
 */
#include "runtime/settings_store.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"

namespace game {

namespace {

// A rename that fails instead of replacing an existing file. Filesystems without the
// no-replace flag fall back to a check first (one process writes the user folder).
bool rename_no_replace(const std::string& from, const std::string& to, int& err) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  err = errno;
  // EINVAL and ENOSYS mean that the flag or the call is not supported here. Any other error,
  // EEXIST included, is a real answer and goes back to the caller.
  if (err != EINVAL && err != ENOSYS) return false;
  if (engine::path_exists(to)) {
    err = EEXIST;
    return false;
  }
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  err = errno;
  return false;
}

// Shared by every store, since the writers to be noted each use a store of their own. Notes are
// taken only while `open` is set and `own` is 0.
struct NoteBook {
  bool open = false;
  int own = 0;  // depth of OwnWrites scopes
  std::string path;
  SettingsStore::Notes notes;
};
NoteBook& notebook() {
  static NoteBook b;
  return b;
}

}  // namespace

SettingsStore::SettingsStore(std::string path)
    : path_(path.empty() ? engine::Paths::user({"settings.cfg"}) : std::move(path)) {}

// Also forgets the keys set earlier, so later notes carry only what was set after this load.
bool SettingsStore::load() {
  file_.clear();
  written_.clear();
  if (path_.empty() || !engine::path_exists(path_)) {
    state_ = State::Empty;
    return true;
  }
  if (engine::is_folder(path_)) {
    engine::log_line("settings: " + path_ + " is a folder, not a settings file");
    state_ = State::Unreadable;
    return false;
  }
  // A settings file is small; a huge one is damage, read as unreadable (and so kept).
  if (!file_.load(path_, engine::ConfigFile::kMaxSmallTextBytes)) {  // the reader logs why
    // Drops whatever the failed read may have left, so reads give their fallbacks.
    file_.clear();
    state_ = State::Unreadable;
    return false;
  }
  state_ = State::Loaded;
  return true;
}

engine::Value SettingsStore::get(const std::string& key, const engine::Value& fallback) const {
  return file_.get_value(kSection, key, fallback);
}

bool SettingsStore::has(const std::string& key) const {
  return file_.has_section_key(kSection, key);
}

std::vector<std::string> SettingsStore::keys() const { return file_.section_keys(kSection); }

// A missing key reads as an empty value, whose type matches none of the typed reads, so it takes
// the same fallback path as a wrong type. A stored 3.0 gives the fallback here, while get_real
// turns a stored 3 into 3.0.
int64_t SettingsStore::get_int(const std::string& key, int64_t fallback) const {
  engine::Value v = get(key);
  return v.type() == engine::Type::Int ? v.as_int() : fallback;
}

double SettingsStore::get_real(const std::string& key, double fallback) const {
  engine::Value v = get(key);
  return v.type() == engine::Type::Real || v.type() == engine::Type::Int ? v.as_real() : fallback;
}

bool SettingsStore::get_bool(const std::string& key, bool fallback) const {
  engine::Value v = get(key);
  return v.type() == engine::Type::Bool ? v.as_bool() : fallback;
}

std::string SettingsStore::get_string(const std::string& key, const std::string& fallback) const {
  engine::Value v = get(key);
  return v.type() == engine::Type::String ? v.as_string() : fallback;
}

bool SettingsStore::set(const std::string& key, const engine::Value& value) {
  // A refused key is not recorded in `written_`, so it can never turn up in the notes.
  if (!file_.set_value(kSection, key, value)) return false;
  written_.emplace_back(key, value);
  return true;
}

// Changes memory only; the file keeps its section until the next save.
void SettingsStore::clear() { file_.erase_section(kSection); }

bool SettingsStore::write_keys(std::initializer_list<std::pair<const char*, engine::Value>> keys,
                               std::string path) {
  SettingsStore store(std::move(path));
  // An unreadable file is refused by the save (one line), never replaced.
  store.load();
  bool ok = true;
  // `set` stands before `&& ok` so that it runs for every key: if the first of three is refused,
  // the other two are still set and saved, and the result is false.
  for (const auto& [key, value] : keys) ok = store.set(key, value) && ok;
  return store.save() && ok;
}

bool SettingsStore::save() const {
  if (state_ == State::Unreadable) {
    engine::log_line("settings: " + path_ +
                     " could not be read, so it is kept as it is and nothing is saved");
    return false;
  }
  if (path_.empty()) {
    engine::log_line("settings: no user folder, nothing is saved");
    return false;
  }
  // Notes come after the write, so a failed save leaves none.
  if (!file_.save(path_)) return false;
  NoteBook& b = notebook();
  if (b.open && b.own == 0 && b.path == path_)
    for (const auto& [key, value] : written_) {
      // A key noted before keeps its place and takes the new value: a=1, b=2, a=3 ends as a=3,
      // b=2.
      auto at = std::find_if(b.notes.begin(), b.notes.end(),
                             [&k = key](const auto& n) { return n.first == k; });
      if (at == b.notes.end())
        b.notes.emplace_back(key, value);
      else
        at->second = value;
    }
  return true;
}

// Starts with empty notes. Save compares this path with its store's path as plain text, so both
// must be spelled the same way.
void SettingsStore::open_notes(const std::string& path) {
  NoteBook& b = notebook();
  b.open = true;
  b.path = path;
  b.notes.clear();
}

SettingsStore::Notes SettingsStore::take_notes() {
  NoteBook& b = notebook();
  b.open = false;
  Notes out = std::move(b.notes);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  b.notes.clear();
  return out;
}

// A counter rather than a flag, so that leaving an inner scope does not end the outer one.
SettingsStore::OwnWrites::OwnWrites() { ++notebook().own; }
SettingsStore::OwnWrites::~OwnWrites() { --notebook().own; }

std::string SettingsStore::set_aside(const std::string& path) {
  if (path.empty() || !engine::path_exists(path)) {
    engine::log_line("settings: nothing to set aside at " + path);
    return {};
  }
  // Bounded, so a folder full of backups cannot keep us here.
  for (int n = 0; n < 10000; ++n) {
    std::string to = path + ".bak" + (n == 0 ? std::string() : "." + std::to_string(n));
    int err = 0;
    if (rename_no_replace(path, to, err)) {
      engine::log_line("settings: set " + path + " aside as " + to);
      return to;
    }
    // Only a taken name is worth another try; any other error ends the search.
    if (err != EEXIST) {
      engine::log_line("settings: could not set " + path + " aside: " + std::strerror(err));
      return {};
    }
  }
  engine::log_line("settings: could not set " + path + " aside: too many backups");
  return {};
}

}  // namespace game
