/*
 * Turns the names of a folder's subfolders into sorted numbers. Each name gets one strict parse,
 * and a name that fails it is either dropped silently because the caller expected it or collected
 * for the log.
 */
#include "runtime/numbered_folders.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/io/folders.h"

namespace game {

std::optional<int64_t> folder_number(std::string_view name) {
  std::string_view digits = name;
  bool minus = !digits.empty() && digits.front() == '-';
  if (minus) digits.remove_prefix(1);
  // Nine digits at most keep the sum below far inside the int64_t range, so it needs no overflow
  // check. A lone "-" ends here too.
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  // "0" alone; otherwise no leading zero, and no "-0".
  if (digits.front() == '0' && (digits.size() > 1 || minus)) return std::nullopt;
  int64_t n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return minus ? -n : n;
}

std::vector<int64_t> numbered_folders(const std::string& folder, NumberedFolderOptions opt) {
  std::vector<int64_t> out;
  std::string skipped;
  for (const std::string& name : engine::list_folders(folder)) {
    if (std::optional<int64_t> n = folder_number(name)) {
      // A negative number the caller did not ask for is dropped without being logged.
      if (*n >= 0 || opt.negative) out.push_back(*n);
      continue;
    }
    if (std::find(opt.expected.begin(), opt.expected.end(), name) != opt.expected.end()) continue;
    skipped += (skipped.empty() ? "\"" : ", \"") + name + "\"";
  }
  if (!skipped.empty())
    engine::log_line("folders: " + folder + ": " + skipped + " not named by a number; skipped");
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace game
