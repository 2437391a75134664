// Folder and file operations on the player's data: listing, removing and copying, whole-file
// reads, atomic writes, and sweeping what interrupted saves left behind.
#include "engine/io/folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

bool is_hidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

enum class Kind { Any, Folder, File };

std::vector<std::string> list(const std::string& folder, Kind kind) {
  std::vector<std::string> out;
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  if (ec) {
    if (ec != std::errc::no_such_file_or_directory)
      log_line("folders: cannot list " + folder + ": " + ec.message());
    return out;
  }
  for (; it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (is_hidden(name)) continue;
    std::error_code kec;
    if (kind == Kind::Folder && !it->is_directory(kec)) continue;
    if (kind == Kind::File && !it->is_regular_file(kec)) continue;
    out.push_back(std::move(name));
  }
  if (ec) log_line("folders: listing " + folder + " stopped early: " + ec.message());
  std::sort(out.begin(), out.end());
  return out;
}

// A hidden name beside `name` for temporaries; unique within the process and random
// across processes, so two writers never share one.
std::string sibling_name(const fs::path& parent, const std::string& name, const char* tag) {
  // Saves may run on a loader thread too.
  thread_local std::mt19937_64 rng{std::random_device{}()};
  static std::atomic<uint64_t> counter{0};
  char suffix[40];
  std::snprintf(suffix, sizeof suffix, ".%s-%08llx%llu", tag,
                static_cast<unsigned long long>(rng() & 0xffffffffu),
                static_cast<unsigned long long>(++counter));
  // Keep within the 255-byte limit of a file name.
  std::string hidden = ".";
  hidden.append(name, 0, 200);
  hidden += suffix;
  return (parent / hidden).string();
}

fs::path parent_of(const fs::path& p) {
  fs::path parent = p.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// Trailing slashes would leave an empty file name.
fs::path clean(const std::string& path) {
  fs::path p(path);
  if (!p.has_filename() && p.has_parent_path()) p = p.parent_path();
  return p;
}

// Depth of replace_folder fills running on this thread: their atomic writes skip the flush
// of each file, and the fill is flushed once as a whole.
thread_local int g_batched_writes = 0;

struct BatchedWrites {
  BatchedWrites() { ++g_batched_writes; }
  ~BatchedWrites() { --g_batched_writes; }
};

// One flush of everything written into `folder`'s file system (the files of a fill).
bool sync_file_system(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::syncfs(fd) == 0;
  ::close(fd);
  return ok;
}

void sync_folder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

template <class Buffer>
bool read_whole(const std::string& path, Buffer& out, uint64_t max_bytes) {
  // Non-blocking open so a FIFO cannot stall us; it is refused below as not a file.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    log_line("folders: cannot read " + path + ": " + std::strerror(errno));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    log_line("folders: cannot read " + path + ": not a file");
    ::close(fd);
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > max_bytes) {
    log_line("folders: refused " + path + ": " + std::to_string(st.st_size) +
             " bytes is too large");
    ::close(fd);
    return false;
  }
  Buffer data;
  data.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  for (;;) {
    if (got == data.size()) {
      // The file may have grown since fstat; read on in chunks up to the limit.
      if (data.size() >= max_bytes) break;
      data.resize(std::min<uint64_t>(max_bytes, data.size() + 65536));
    }
    ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      log_line("folders: cannot read " + path + ": " + std::strerror(errno));
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  data.resize(got);
  out = std::move(data);
  return true;
}

}  // namespace

// ---- listing and plain operations -----------------------------------------------------------

std::vector<std::string> list_entries(const std::string& folder) { return list(folder, Kind::Any); }
std::vector<std::string> list_folders(const std::string& folder) {
  return list(folder, Kind::Folder);
}
std::vector<std::string> list_files(const std::string& folder) { return list(folder, Kind::File); }

bool path_exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}
bool is_folder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}
bool is_file(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool make_folders(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (fs::is_directory(folder)) return true;
  log_line("folders: cannot create " + folder + ": " + (ec ? ec.message() : "not a folder"));
  return false;
}

bool remove_file(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  if (!ec) return true;
  log_line("folders: cannot remove " + path + ": " + ec.message());
  return false;
}

bool remove_files_in(const std::string& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  if (ec) {
    if (ec == std::errc::no_such_file_or_directory) return true;
    log_line("folders: cannot list " + folder + ": " + ec.message());
    return false;
  }
  std::vector<fs::path> doomed;
  for (; it != end; it.increment(ec)) {
    std::error_code kec;
    auto type = it->symlink_status(kec).type();
    if (!kec && type != fs::file_type::directory) doomed.push_back(it->path());
  }
  bool ok = !ec;
  for (const auto& p : doomed) {
    std::error_code rec;
    fs::remove(p, rec);
    if (rec) {
      log_line("folders: cannot remove " + p.string() + ": " + rec.message());
      ok = false;
    }
  }
  return ok;
}

bool remove_folder(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (!ec) return true;
  log_line("folders: cannot remove " + folder + ": " + ec.message());
  return false;
}

bool copy_files(const std::string& from, const std::string& to) {
  if (!is_folder(from)) {
    log_line("folders: cannot copy from " + from + ": not a folder");
    return false;
  }
  if (!make_folders(to)) return false;
  bool ok = true;
  for (const auto& name : list_files(from)) {
    std::string bytes;
    ok = read_file((fs::path(from) / name).string(), bytes) &&
         write_file_atomic((fs::path(to) / name).string(), bytes) && ok;
  }
  return ok;
}

// ---- reading, atomic writes and folder swaps ------------------------------------------------

bool read_file(const std::string& path, std::string& out, uint64_t max_bytes) {
  return read_whole(path, out, max_bytes);
}

bool read_file(const std::string& path, std::vector<uint8_t>& out, uint64_t max_bytes) {
  return read_whole(path, out, max_bytes);
}

namespace {
WriteFault g_write_fault;
}  // namespace

void set_write_fault(WriteFault fault) { g_write_fault = std::move(fault); }

bool write_file_atomic(const std::string& path, std::string_view bytes) {
  if (g_write_fault && g_write_fault(path)) {
    log_line("folders: cannot write " + path + ": no space left on device");
    return false;
  }
  fs::path target = clean(path);
  fs::path parent = parent_of(target);
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    tmp = sibling_name(parent, target.filename().string(), "tmp");
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    log_line("folders: cannot write " + path + ": " + std::strerror(errno));
    return false;
  }
  const char* p = bytes.data();
  size_t left = bytes.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  std::string why = ok ? "" : std::strerror(errno);
  const bool batched = g_batched_writes > 0;
  if (ok && !batched && ::fsync(fd) != 0) ok = false, why = std::strerror(errno);
  if (::close(fd) != 0 && ok) ok = false, why = std::strerror(errno);
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) ok = false, why = std::strerror(errno);
  if (!ok) {
    ::unlink(tmp.c_str());
    log_line("folders: cannot write " + path + ": " + why);
    return false;
  }
  if (!batched) sync_folder(parent);
  return true;
}

bool replace_folder(const std::string& folder, const std::function<bool(const std::string&)>& fill,
                    const std::string& old_to) {
  fs::path target = clean(folder);
  fs::path parent = parent_of(target);
  std::string name = target.filename().string();
  if (!make_folders(parent.string())) return false;
  std::string fresh;
  bool made = false;
  for (int attempt = 0; attempt < 16 && !made; ++attempt) {
    fresh = sibling_name(parent, name, "new");
    made = ::mkdir(fresh.c_str(), 0777) == 0;
    if (!made && errno != EEXIST) break;
  }
  if (!made) {
    log_line("folders: cannot prepare " + folder + ": " + std::strerror(errno));
    return false;
  }
  auto discard = [&] {
    std::error_code ec;
    fs::remove_all(fresh, ec);
  };
  bool filled;
  {
    BatchedWrites batch;
    filled = fill(fresh);
  }
  if (filled && !sync_file_system(fresh)) {
    log_line("folders: cannot flush " + folder + ": " + std::strerror(errno));
    filled = false;
  }
  if (!filled) {
    log_line("folders: writing " + folder + " failed; the old folder is kept");
    discard();
    return false;
  }
  // The old folder, once it is out of the name: removed, or moved to `old_to`.
  auto keep_old = [&](const std::string& old) {
    if (old_to.empty() || !move_folder_over(old, old_to)) {
      if (!old_to.empty()) log_line("folders: cannot keep the old " + folder + " as " + old_to);
      std::error_code ec;
      fs::remove_all(old, ec);
    }
  };
  if (!path_exists(target.string())) {
    if (::rename(fresh.c_str(), target.c_str()) != 0) {
      log_line("folders: cannot move in " + folder + ": " + std::strerror(errno));
      discard();
      return false;
    }
    sync_folder(parent);
    return true;
  }
  if (!is_folder(target.string())) {
    log_line("folders: cannot replace " + folder + ": not a folder");
    discard();
    return false;
  }
  // One atomic swap where the file system offers it; else old aside, new in, old back on
  // failure. Either way the name always holds a complete folder.
  if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    sync_folder(parent);
    keep_old(fresh);  // `fresh` now holds the old folder
    return true;
  }
  std::string aside = sibling_name(parent, name, "old");
  if (::rename(target.c_str(), aside.c_str()) != 0) {
    log_line("folders: cannot replace " + folder + ": " + std::strerror(errno));
    discard();
    return false;
  }
  if (::rename(fresh.c_str(), target.c_str()) != 0) {
    std::string why = std::strerror(errno);
    ::rename(aside.c_str(), target.c_str());
    log_line("folders: cannot replace " + folder + ": " + why);
    discard();
    return false;
  }
  sync_folder(parent);
  keep_old(aside);
  return true;
}

bool move_folder_over(const std::string& from, const std::string& to) {
  fs::path src = clean(from), dst = clean(to);
  fs::path parent = parent_of(dst);
  if (!path_exists(dst.string())) {
    if (::rename(src.c_str(), dst.c_str()) != 0) {
      log_line("folders: cannot move " + from + " to " + to + ": " + std::strerror(errno));
      return false;
    }
    sync_folder(parent);
    return true;
  }
  if (!is_folder(dst.string())) {
    log_line("folders: cannot move " + from + " over " + to + ": not a folder");
    return false;
  }
  std::error_code ec;
  if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_EXCHANGE) == 0) {
    sync_folder(parent);
    fs::remove_all(src, ec);  // now the replaced folder
    return true;
  }
  std::string aside = sibling_name(parent, dst.filename().string(), "old");
  if (::rename(dst.c_str(), aside.c_str()) != 0) {
    log_line("folders: cannot move " + from + " over " + to + ": " + std::strerror(errno));
    return false;
  }
  if (::rename(src.c_str(), dst.c_str()) != 0) {
    std::string why = std::strerror(errno);
    ::rename(aside.c_str(), dst.c_str());
    log_line("folders: cannot move " + from + " over " + to + ": " + why);
    return false;
  }
  sync_folder(parent);
  fs::remove_all(aside, ec);
  return true;
}

// ---- sweeping interrupted saves -------------------------------------------------------------

namespace {

// Splits a name made by sibling_name into the target's name and its tag ("tmp", "new",
// "old"); false for any other name, so the player's own hidden files are left alone.
bool parse_sibling(const std::string& entry, std::string& target, std::string& tag) {
  if (entry.size() < 2 || entry[0] != '.') return false;
  size_t dash = entry.rfind('-');
  if (dash == std::string::npos || dash < 5 || entry[dash - 4] != '.') return false;
  std::string t = entry.substr(dash - 3, 3);
  if (t != "tmp" && t != "new" && t != "old") return false;
  std::string digits = entry.substr(dash + 1);
  if (digits.size() < 9 || digits.size() > 40) return false;
  for (size_t i = 0; i < digits.size(); ++i)
    if (!(i < 8 ? std::isxdigit(static_cast<unsigned char>(digits[i]))
                : std::isdigit(static_cast<unsigned char>(digits[i]))))
      return false;
  target = entry.substr(1, dash - 5);
  tag = t;
  return !target.empty();
}

void sweep_one(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  if (ec) return;  // a folder that was never made has nothing to sweep
  std::vector<std::pair<std::string, std::string>> found;  // entry, target
  std::vector<std::string> tags;
  for (; it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string(), target, tag;
    if (!parse_sibling(entry, target, tag)) continue;
    found.push_back({entry, target});
    tags.push_back(tag);
  }
  // Renames back first, so a copy set aside is never removed while its target is missing.
  for (size_t i = 0; i < found.size(); ++i) {
    // A name cut to fit may not be the target's own; such a copy is left for the player.
    if (tags[i] != "old" || found[i].second.size() >= 200) {
      if (tags[i] == "old") found[i].first.clear();
      continue;
    }
    fs::path aside = folder / found[i].first, target = folder / found[i].second;
    std::error_code sec;
    if (fs::symlink_status(target, sec).type() != fs::file_type::not_found) continue;
    if (::rename(aside.c_str(), target.c_str()) == 0) {
      log_line("folders: " + target.string() +
               " was cut off while being replaced; its old copy is back");
      found[i].first.clear();
    }
  }
  for (const auto& f : found) {
    if (f.first.empty()) continue;
    std::error_code rec;
    fs::remove_all(folder / f.first, rec);
    if (rec)
      log_line("folders: cannot remove " + (folder / f.first).string() + ": " + rec.message());
  }
  if (!found.empty()) sync_folder(folder);
}

}  // namespace

void sweep_interrupted_saves(const std::string& folder, bool and_subfolders) {
  fs::path root = clean(folder);
  sweep_one(root);
  if (!and_subfolders) return;
  for (const std::string& sub : list_folders(root.string())) {
    std::error_code ec;
    if (fs::is_symlink(root / sub, ec)) continue;  // only the folder's own
    sweep_one(root / sub);
  }
}

}  // namespace engine
