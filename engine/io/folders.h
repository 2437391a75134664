#pragma once
// Folder and file operations on the player's data. Nothing here throws; a failure returns
// false (or an empty list) and logs one line. Hidden entries (a leading '.') are never
// listed: temporary files of atomic writes are hidden, so readers never see them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Names (not paths) of a folder's entries, sorted by name. A folder that cannot be listed
// yields no entries.
std::vector<std::string> list_entries(const std::string& folder);
std::vector<std::string> list_folders(const std::string& folder);
std::vector<std::string> list_files(const std::string& folder);

bool path_exists(const std::string& path);
bool is_folder(const std::string& path);
bool is_file(const std::string& path);

bool make_folders(const std::string& folder);  // mkdir -p; true when it exists afterwards
bool remove_file(const std::string& path);     // true when it is gone afterwards
// Removes the files (not the subfolders) of a folder, hidden ones too.
bool remove_files_in(const std::string& folder);
bool remove_folder(const std::string& folder);  // with everything in it
// Copies the files (not the subfolders, not hidden ones) of `from` into `to`, creating
// `to` and replacing files of the same name.
bool copy_files(const std::string& from, const std::string& to);

// Whole files. A file larger than `max_bytes` is refused rather than read.
constexpr uint64_t kMaxReadBytes = uint64_t{1} << 30;
bool read_file(const std::string& path, std::string& out, uint64_t max_bytes = kMaxReadBytes);
bool read_file(const std::string& path, std::vector<uint8_t>& out,
               uint64_t max_bytes = kMaxReadBytes);

// Writes a hidden temporary file in the same folder, flushes it to disk and renames it over
// `path`, so a reader sees the old file or the new one, never a torn one.
bool write_file_atomic(const std::string& path, std::string_view bytes);

// Tests only: called with the target of every atomic write before it is made; returning
// true makes that write fail as a full disk would. Null (the default) injects nothing.
using WriteFault = std::function<bool(const std::string& path)>;
void set_write_fault(WriteFault fault);

// Rebuilds a folder without risking the old one: `fill` writes the new content into a
// fresh hidden sibling folder (given as its argument); only when it returns true is that
// folder swapped in and the old one removed. When `fill` or the swap fails, the old folder
// stays as it was and the sibling is removed. The atomic writes made inside `fill` are not
// flushed one by one: the whole new folder is flushed once, before the swap.
// With `old_to` set, the old folder is not removed but moved there (replacing what that
// name held), so a snapshot of the previous content costs one rename rather than a copy;
// `folder` holds a whole folder, old or new, at every moment.
bool replace_folder(const std::string& folder, const std::function<bool(const std::string&)>& fill,
                    const std::string& old_to = {});

// Moves folder `from` to `to`, replacing a folder of that name (the replaced one is removed).
// `to` holds a whole folder, old or new, at every moment where the file system can swap.
bool move_folder_over(const std::string& from, const std::string& to);

// Clears what saves cut short (a killed game, a power cut) left in `folder`: the hidden
// temporary files and folders of write_file_atomic and replace_folder, in `folder` and, with
// `and_subfolders`, in its direct subfolders too. Where a folder swap was cut between its two
// renames, so that the target is missing and only the old copy set aside remains, that copy
// is renamed back rather than removed. Meant for start-up, before anything saves.
void sweep_interrupted_saves(const std::string& folder, bool and_subfolders = false);

}  // namespace engine
