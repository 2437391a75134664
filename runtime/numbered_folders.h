#pragma once
// Numbered folders: tracks, custom marbles and objects, trails, themes and the editors' save
// slots are folders named by their number. One reading of such a listing for everybody, so a
// stray folder can never pass for a number: only a canonical whole number names a slot ("0",
// "12", "-1"; never "007", "+3", "-0", "1e3" or "abc"), which also makes every number appear
// once.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The number a folder name stands for: "0" or -?[1-9][0-9]{0,8}; nothing for any other name.
std::optional<int64_t> folder_number(std::string_view name);

struct NumberedFolderOptions {
  bool negative = false;  // keep the editors' working folders (-1, -2) too
  // Names that belong in the folder without being slots (the marble editor's "boss" and
  // "zombie"): skipped without a word.
  std::initializer_list<std::string_view> expected = {};
};

// The numbers of the subfolders of `folder`, ascending. Files are not looked at; every other
// subfolder is skipped, all of them named in one log line. A missing folder has none.
std::vector<int64_t> numbered_folders(const std::string& folder, NumberedFolderOptions opt = {});

}  // namespace game
