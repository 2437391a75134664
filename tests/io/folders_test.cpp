#include "engine/io/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

std::string slurp(const std::string& path) {
  std::string s;
  EXPECT_TRUE(engine::read_file(path, s)) << path;
  return s;
}

// Every name in a folder, hidden ones included.
Names all_names(const std::string& folder) {
  Names out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Folders, ListingSortsAndSkipsHidden) {
  TempFolder t;
  ASSERT_TRUE(engine::make_folders(t / "b_dir/deep/er"));
  ASSERT_TRUE(engine::make_folders(t / ".hidden_dir"));
  for (const char* f : {"c.cfg", "a.cfg", ".hidden.cfg"}) engine::write_file_atomic(t / f, "x");
  fs::create_symlink(t / "a.cfg", t / "link_to_a");

  EXPECT_EQ(engine::list_entries(t.path), (Names{"a.cfg", "b_dir", "c.cfg", "link_to_a"}));
  EXPECT_EQ(engine::list_folders(t.path), (Names{"b_dir"}));
  EXPECT_EQ(engine::list_files(t.path), (Names{"a.cfg", "c.cfg", "link_to_a"}));
  LogCapture log;
  EXPECT_TRUE(engine::list_entries(t / "missing").empty());
  EXPECT_TRUE(engine::list_files(t / "a.cfg").empty());
}

TEST(Folders, AtomicWriteReplacesAndLeavesNoTemporary) {
  TempFolder t;
  ASSERT_TRUE(engine::write_file_atomic(t / "map.cfg", "old content that is longer"));
  ASSERT_TRUE(engine::write_file_atomic(t / "map.cfg", "new"));
  EXPECT_EQ(slurp(t / "map.cfg"), "new");
  ASSERT_TRUE(engine::write_file_atomic(t / "empty", ""));
  EXPECT_EQ(slurp(t / "empty"), "");
  EXPECT_EQ(all_names(t.path), (Names{"empty", "map.cfg"}));

  // A failed write (no such folder) reports failure and creates nothing.
  LogCapture log;
  EXPECT_FALSE(engine::write_file_atomic(t / "missing/x.cfg", "x"));
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST(Folders, ReadRefusesWhatIsNotAFile) {
  TempFolder t;
  ASSERT_EQ(::mkfifo((t / "fifo").c_str(), 0600), 0);
  engine::write_file_atomic(t / "big", std::string(100, 'x'));
  LogCapture log;
  std::string s = "untouched";
  EXPECT_FALSE(engine::read_file(t / "fifo", s));  // would block forever if opened blindly
  EXPECT_FALSE(engine::read_file(t.path, s));
  EXPECT_FALSE(engine::read_file(t / "missing", s));
  EXPECT_FALSE(engine::read_file(t / "big", s, 99));
  EXPECT_EQ(s, "untouched");
  EXPECT_EQ(log.lines.size(), 4u);
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(engine::read_file(t / "big", bytes, 100));
  EXPECT_EQ(bytes.size(), 100u);
}

TEST(Folders, RemoveAndCopy) {
  TempFolder t;
  ASSERT_TRUE(engine::make_folders(t / "src/sub"));
  engine::write_file_atomic(t / "src/a", "A");
  engine::write_file_atomic(t / "src/.h", "H");
  engine::write_file_atomic(t / "src/sub/s", "S");
  engine::write_file_atomic(t / "outside", "O");
  fs::create_symlink(t / "outside", t / "src/link");

  ASSERT_TRUE(engine::copy_files(t / "src", t / "dst"));
  EXPECT_EQ(all_names(t / "dst"), (Names{"a", "link"}));
  EXPECT_EQ(slurp(t / "dst/link"), "O");

  ASSERT_TRUE(engine::remove_files_in(t / "src"));
  EXPECT_EQ(all_names(t / "src"), (Names{"sub"}));
  EXPECT_EQ(slurp(t / "outside"), "O");  // only the link went, not its target
  EXPECT_TRUE(engine::remove_files_in(t / "missing"));

  ASSERT_TRUE(engine::remove_folder(t / "src"));
  EXPECT_FALSE(engine::path_exists(t / "src"));
}

TEST(Folders, ReplaceFolderSwapsWholeOrKeepsOld) {
  TempFolder t;
  auto write = [](const std::map<std::string, std::string>& files, bool result) {
    return [=](const std::string& dir) {
      for (const auto& [name, text] : files) engine::write_file_atomic(dir + "/" + name, text);
      return result;
    };
  };
  std::string slot = t / "tracks/custom/3";
  // A missing folder (and its parents) is created.
  ASSERT_TRUE(engine::replace_folder(slot, write({{"map.cfg", "v1"}, {"obj_1", "o"}}, true)));
  EXPECT_EQ(all_names(slot), (Names{"map.cfg", "obj_1"}));

  // A failing writer leaves the old folder as it was and no sibling behind.
  LogCapture log;
  EXPECT_FALSE(engine::replace_folder(slot, write({{"map.cfg", "half"}}, false)));
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(slurp(slot + "/map.cfg"), "v1");
  EXPECT_EQ(all_names(slot), (Names{"map.cfg", "obj_1"}));
  EXPECT_EQ(all_names(t / "tracks/custom"), (Names{"3"}));

  // A successful one replaces everything: files of the old folder do not survive.
  ASSERT_TRUE(engine::replace_folder(slot + "/", write({{"map.cfg", "v2"}}, true)));
  EXPECT_EQ(all_names(slot), (Names{"map.cfg"}));
  EXPECT_EQ(slurp(slot + "/map.cfg"), "v2");
  EXPECT_EQ(all_names(t / "tracks/custom"), (Names{"3"}));

  // A file in the folder's place is not replaced by a folder.
  engine::write_file_atomic(t / "plain", "p");
  EXPECT_FALSE(engine::replace_folder(t / "plain", write({}, true)));
  EXPECT_EQ(slurp(t / "plain"), "p");
}

}  // namespace
