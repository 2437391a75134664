/*
 * Keeps achievement flags and step counts in two maps and mirrors them to a small config file. The
 * first initialize call loads the file; sign_in, unlock_achievement and increment_achievement make
 * that call themselves when it has not happened yet. An accepted change goes into its map first
 * and is then saved at once, so a failed save still leaves it in memory. Both load and save pass
 * the file through read_file_checked, which is what stops a damaged file from being replaced.
 * Sign-in finishes later, through a deferred call on the tree.
 */
#include "engine/os/game_services.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/config_file.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"

namespace engine {

ENGINE_REGISTER_CLASS(LocalGameServices);

void GameServices::bind(ClassInfo& c) {
  // Arguments left out count as false or an empty string, so a call by name with no arguments
  // works.
  c.method<GameServices>("initialize", [](GameServices& g, const Args& a) {
    g.initialize(a.size() > 0 && a[0].as_bool(), a.size() > 1 && a[1].as_bool(),
                 a.size() > 2 && a[2].as_bool(), a.size() > 3 ? a[3].as_string() : "");
    return Value();
  });
  c.method<GameServices>("sign_in", [](GameServices& g, const Args&) {
    g.sign_in();
    return Value();
  });
  c.method<GameServices>("is_signed_in",
                         [](GameServices& g, const Args&) { return Value(g.is_signed_in()); });
  c.method<GameServices>("show_achievements", [](GameServices& g, const Args&) {
    g.show_achievements();
    return Value();
  });
  c.method<GameServices>("unlock_achievement", [](GameServices& g, const Args& a) {
    if (!a.empty()) g.unlock_achievement(a[0].as_string());
    return Value();
  });
  c.method<GameServices>("increment_achievement", [](GameServices& g, const Args& a) {
    if (a.size() >= 2) g.increment_achievement(a[0].as_string(), static_cast<int>(a[1].as_int()));
    return Value();
  });
  for (const char* s : {"sign_in_success", "sign_in_failed", "game_saved", "game_save_failed"})
    c.add_signal(s);
}

void LocalGameServices::bind(ClassInfo& c) {
  c.method<LocalGameServices>("hide_panel", [](LocalGameServices& g, const Args&) {
    g.hide_panel();
    return Value();
  });
}

LocalGameServices::LocalGameServices() { set_name("LocalGameServices"); }

std::string LocalGameServices::file_path() const {
  // The override wins even when there is a user root. An empty result means there is nowhere to
  // store; load and save then return early and progress lives in memory only.
  if (!path_override.empty()) return path_override;
  return Paths::user_root().empty() ? std::string() : Paths::user({"achievements.cfg"});
}

void LocalGameServices::initialize(bool, bool, bool, const std::string&) {
  if (initialized_) return;
  initialized_ = true;
  load();
}

void LocalGameServices::load() {
  unlocked_.clear();
  steps_.clear();
  std::string path = file_path();
  // A missing file is the normal first start: both maps stay empty and nothing is logged.
  if (path.empty() || !is_file(path)) return;
  // An unreadable file is logged and left alone: the next save would replace it, so keep
  // nothing in memory that could overwrite it with less.
  ConfigFile f;
  // The maps are filled only after the whole file has passed, so one bad value cannot leave half
  // of it loaded.
  if (!read_file_checked(path, f)) return;
  for (const std::string& k : f.section_keys("Unlocked"))
    unlocked_[k] = f.get_value("Unlocked", k).as_bool();
  for (const std::string& k : f.section_keys("Steps")) steps_[k] = f.get_value("Steps", k).as_int();
}

// The file parses and every value has the type this class writes. A value of another type
// makes the whole file unreadable: coercing it and saving would rewrite the player's file.
bool LocalGameServices::read_file_checked(const std::string& path, ConfigFile& f) {
  if (!f.load(path, ConfigFile::kMaxSmallTextBytes)) return false;  // the reader logged why
  for (const char* section : {"Unlocked", "Steps"})
    for (const std::string& k : f.section_keys(section)) {
      Value v = f.get_value(section, k);
      // Unlocked takes only booleans, Steps only integers from zero up: a step count of 12 passes,
      // -1 fails the whole file.
      if (section[0] == 'U' ? v.is_bool() : v.is_int() && v.as_int() >= 0) continue;
      log_line("achievements: " + path + ": " + section + "/" + k +
               " has the wrong type; the file is kept as it is");
      return false;
    }
  return true;
}

bool LocalGameServices::save() {
  std::string path = file_path();
  if (path.empty()) return false;
  ConfigFile f;
  // Starts from what is on disk, so keys the file has and memory lacks survive the write. Anything
  // at the path that does not pass the check blocks the save.
  if (path_exists(path) && !read_file_checked(path, f)) {
    log_line("achievements: " + path + " cannot be read; not overwriting it");
    return false;
  }
  for (const auto& [k, v] : unlocked_) f.set_value("Unlocked", k, v);
  for (const auto& [k, v] : steps_) f.set_value("Steps", k, Value(static_cast<long long>(v)));
  if (!f.save(path)) {
    log_line("achievements: could not write " + path);
    return false;
  }
  return true;
}

void LocalGameServices::sign_in() {
  if (!tree()) return;
  if (!initialized_) initialize(false, false, false, "");
  // The deferred call holds the id, not a pointer, because the node may be freed before it runs;
  // the lookup then gives null and nothing is emitted.
  ObjectId me = id();
  tree()->call_deferred(
      [me] {
        if (auto* g = Object::get<LocalGameServices>(me)) {
          // Set before the signal, so a handler that asks is_signed_in already gets true.
          g->signed_in_ = true;
          g->emit("sign_in_success", {"local"});
        }
      },
      me);
}

namespace {
// Ids become config keys; anything else could not be written back.
bool usable_id(const std::string& id) {
  if (id.empty() || id.size() > 200) return false;
  // The unsigned type matters: isalnum is undefined for negative values, which a plain char can
  // hold for non-ASCII bytes. "level-1.done" passes, "level 1" fails on the space.
  for (unsigned char c : id)
    if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') return false;
  return true;
}
}  // namespace

void LocalGameServices::unlock_achievement(const std::string& id) {
  if (!usable_id(id)) {
    log_line("achievements: refused id " + id);
    return;
  }
  if (!initialized_) initialize(false, false, false, "");
  // Looking up a new id inserts it as false, and the next line turns it true. An id already
  // unlocked returns here without writing the file.
  if (unlocked_[id]) return;
  unlocked_[id] = true;
  save();
}

void LocalGameServices::increment_achievement(const std::string& id, int step) {
  if (!usable_id(id) || step <= 0) {
    log_line("achievements: refused increment of " + id + " by " + std::to_string(step));
    return;
  }
  if (!initialized_) initialize(false, false, false, "");
  int64_t& n = steps_[id];
  // The test subtracts from the maximum instead of adding first, which would overflow; step is
  // above zero here, so the subtraction cannot. With n = 7 and step = 5 it stores 12.
  n = n > INT64_MAX - step ? INT64_MAX : n + step;  // saturates rather than wraps
  save();
}

bool LocalGameServices::is_unlocked(const std::string& id) const {
  // Uses find so that asking about an unknown id does not add it to the map. An entry stored as
  // false counts as locked.
  auto it = unlocked_.find(id);
  return it != unlocked_.end() && it->second;
}

int LocalGameServices::steps(const std::string& id) const {
  auto it = steps_.find(id);
  // Counts are kept in 64 bits but reported as int: a stored 3000000000 reads as 2147483647, and
  // an unknown id as 0.
  return it == steps_.end() ? 0 : static_cast<int>(std::min<int64_t>(it->second, INT_MAX));
}

}  // namespace engine
