#include "engine/io/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct Roots {
  std::string data, user;
};

Roots& roots() {
  static Roots r;
  return r;
}

std::string env(const std::string& name) {
  if (name.empty()) return {};
  const char* v = std::getenv(name.c_str());
  return v ? std::string(v) : std::string();
}

std::string home_dir() {
  std::string h = env("HOME");
  if (!h.empty()) return h;
  const passwd* pw = getpwuid(getuid());
  return pw && pw->pw_dir ? std::string(pw->pw_dir) : std::string();
}

template <class Parts>
std::string join_parts(const std::string& root, const Parts& parts) {
  if (root.empty()) {
    log_line("paths: no root folder set");
    return {};
  }
  std::string out = root;
  for (std::string_view p : parts) {
    if (!is_safe_name(p)) {
      log_line("paths: refused path part \"" + std::string(p) + "\" under " + root);
      return {};
    }
    if (out.back() != '/') out += '/';
    out += p;
  }
  return out;
}

}  // namespace

bool is_safe_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string join_checked(const std::string& root, std::initializer_list<std::string_view> parts) {
  return join_parts(root, parts);
}

std::string join_checked(const std::string& root, const std::vector<std::string>& parts) {
  return join_parts(root, parts);
}

std::string Paths::executable_dir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().string();
}

bool Paths::configure(const RootOptions& o) {
  std::string data = !o.data_dir.empty() ? o.data_dir : env(o.data_env);
  if (data.empty()) {
    std::string exe = executable_dir();
    data = (exe.empty() ? fs::path("data") : fs::path(exe) / "data").string();
  }
  std::string user = !o.user_dir.empty() ? o.user_dir : env(o.user_env);
  if (user.empty()) {
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG rules say.
    std::string xdg = env("XDG_DATA_HOME");
    fs::path base =
        !xdg.empty() && xdg[0] == '/' ? fs::path(xdg) : fs::path(home_dir()) / ".local" / "share";
    user = (base / (o.app_folder.empty() ? "app" : o.app_folder)).string();
  }
  set_roots(data, user);
  std::error_code ec;
  if (!fs::is_directory(data, ec)) log_line("paths: the data folder " + data + " does not exist");
  fs::create_directories(user, ec);
  if (ec || !fs::is_directory(user)) {
    log_line("paths: cannot create the user folder " + user + ": " + ec.message());
    return false;
  }
  return true;
}

namespace {
// Roots are kept absolute: a path built under a relative root ("build/data/...") would read
// as a data name and be joined under the root a second time.
std::string absolute_root(std::string root) {
  if (root.empty() || root[0] == '/') return root;
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(root, ec);
  if (ec) return root;
  std::string out = p.lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}
}  // namespace

void Paths::set_roots(std::string data_root, std::string user_root) {
  roots().data = absolute_root(std::move(data_root));
  roots().user = absolute_root(std::move(user_root));
}

const std::string& Paths::data_root() { return roots().data; }
const std::string& Paths::user_root() { return roots().user; }

std::string Paths::data(std::initializer_list<std::string_view> parts) {
  return join_parts(roots().data, parts);
}

std::string Paths::data_file(const std::string& name) {
  // Data names files relative to the data root. An absolute path is one our own code built
  // under a root (a player's picture in the user root); anything else is refused.
  const std::string* root = &roots().data;
  std::string_view rest = name;
  if (!name.empty() && name[0] == '/') {
    auto under = [&](const std::string& r) {
      return !r.empty() && name.size() > r.size() && name.compare(0, r.size(), r) == 0 &&
             (name[r.size()] == '/' || r.back() == '/');
    };
    if (under(roots().data)) {
      root = &roots().data;
    } else if (under(roots().user)) {
      root = &roots().user;
    } else {
      log_line("paths: refused " + name + ": outside the data and user folders");
      return {};
    }
    rest.remove_prefix(root->size());
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  }
  std::vector<std::string> parts;
  for (size_t a = 0, b; a <= rest.size(); a = b + 1) {
    b = rest.find('/', a);
    if (b == std::string_view::npos) b = rest.size();
    parts.emplace_back(rest.substr(a, b - a));
  }
  std::string full = join_checked(*root, parts);
  if (full.empty() || root != &roots().user) return full;
  // The user root holds folders players share: a link in one must not lead out of it. (The
  // built-in data root is ours and links to the system's fonts.)
  std::error_code ec, rec;
  fs::path real = fs::weakly_canonical(full, ec), real_root = fs::weakly_canonical(*root, rec);
  auto [r, f] = std::mismatch(real_root.begin(), real_root.end(), real.begin(), real.end());
  if (ec || rec || r != real_root.end()) {
    log_line("paths: refused " + name + ": it leads outside the user folder");
    return {};
  }
  return full;
}

std::string Paths::user(std::initializer_list<std::string_view> parts) {
  return join_parts(roots().user, parts);
}

}  // namespace engine
