#pragma once
// The two roots every file lives under, and path building that outside names cannot escape.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where the roots come from. Explicit folders (command line) win over the environment
// variables, which win over the defaults: `data/` beside the executable, and
// `$XDG_DATA_HOME/<app_folder>` or `~/.local/share/<app_folder>`.
struct RootOptions {
  std::string data_dir;    // empty: not given
  std::string user_dir;    // empty: not given
  std::string data_env;    // name of the variable that may hold the data folder
  std::string user_env;    // name of the variable that may hold the user folder
  std::string app_folder;  // folder name under the XDG data home
};

// True when `name` is one plain path component: not empty, not `.` or `..`, no `/` and no
// NUL. Every name that comes from a file or the player goes through this.
bool is_safe_name(std::string_view name);

// root + parts, each part checked with is_safe_name. A refused part gives an empty string
// and one log line naming it.
std::string join_checked(const std::string& root, std::initializer_list<std::string_view> parts);
std::string join_checked(const std::string& root, const std::vector<std::string>& parts);

class Paths {
 public:
  // Resolves both roots and creates the user root when it is missing. False (with a log
  // line) when the user root cannot be created; the roots are set either way.
  static bool configure(const RootOptions& options);
  // Sets the roots directly (tests, tools).
  static void set_roots(std::string data_root, std::string user_root);

  static const std::string& data_root();
  static const std::string& user_root();
  // A path under a root; empty (and logged) when a part is refused or the root is unset.
  static std::string data(std::initializer_list<std::string_view> parts);
  static std::string user(std::initializer_list<std::string_view> parts);
  // A file named the way game data names it ("audio/sfx/pop.wav"): each `/`-separated part
  // is checked and joined under the data root. An absolute path must lie under the data or
  // the user root (checked the same way; under the user root no link may lead out of it);
  // any other is refused. Empty (and logged) when refused.
  static std::string data_file(const std::string& name);

  // The folder holding the running executable (empty when it cannot be found).
  static std::string executable_dir();
};

}  // namespace engine
