#include "engine/io/folders.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "engine/io/config_file.h"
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

// What killed saves leave is cleared at start-up; a folder whose swap was cut between its two
// renames gets its old copy back; hidden files the game did not make stay.
TEST(Folders, SweepClearsInterruptedSavesAndRestoresACutSwap) {
  TempFolder t;
  std::string custom = t / "tracks/custom";
  ASSERT_TRUE(engine::make_folders(custom + "/3"));
  ASSERT_TRUE(engine::make_folders(custom + "/.4.old-0badf00d3"));  // 4 is missing: back it comes
  ASSERT_TRUE(engine::make_folders(custom + "/.3.old-0badf00d4"));  // 3 is there: the copy goes
  ASSERT_TRUE(engine::make_folders(custom + "/.3.new-deadbeef12"));
  engine::write_file_atomic(custom + "/.4.old-0badf00d3/map.cfg", "kept");
  engine::write_file_atomic(custom + "/.3.new-deadbeef12/map.cfg", "half");
  for (const char* f : {".map.cfg.tmp-0123abcd7", ".notes", ".x.tmp-zz", ".y.old-0123abcd"})
    engine::write_file_atomic(custom + "/3/" + f, "x");
  engine::write_file_atomic(t / ".achievements.cfg.tmp-89abcdef1", "x");

  LogCapture log;
  engine::sweep_interrupted_saves(t.path);
  engine::sweep_interrupted_saves(custom, true);
  EXPECT_EQ(all_names(t.path), (Names{"tracks"}));
  EXPECT_EQ(all_names(custom), (Names{"3", "4"}));
  EXPECT_EQ(slurp(custom + "/4/map.cfg"), "kept");
  EXPECT_EQ(all_names(custom + "/3"), (Names{".notes", ".x.tmp-zz", ".y.old-0123abcd"}));
  EXPECT_EQ(log.lines.size(), 1u);  // the restored folder
}

// A child saving a file and a folder in a loop is killed at random moments: every kill leaves
// the last complete save readable, and the start-up sweep leaves no temporary behind.
TEST(Folders, KillsDuringSavesLoseNothingAndTheSweepClearsTheRest) {
  TempFolder t;
  const std::string file = t / "save.cfg", slot = t / "custom/slot";
  const std::string pad(256 << 10, 'p');
  auto save_file = [&](long n) {
    engine::ConfigFile f;
    f.set_value("State", "n", engine::Value(static_cast<int64_t>(n)));
    f.set_value("State", "pad", engine::Value(pad));
    return f.save(file);
  };
  auto save_folder = [&](long n) {
    return engine::replace_folder(slot, [&](const std::string& dir) {
      return engine::write_file_atomic(dir + "/a", std::to_string(n) + pad) &&
             engine::write_file_atomic(dir + "/b", std::to_string(n));
    });
  };
  // Alternating which comes first lets kills land in both kinds of save.
  auto save_all = [&](long n) {
    return n % 2 ? save_file(n) && save_folder(n) : save_folder(n) && save_file(n);
  };
  ASSERT_TRUE(save_all(0));
  std::random_device rd;
  unsigned seed = rd();
  std::mt19937 rng(seed);
  long last = 0, last_file = 0, last_folder = 0;  // the newest complete saves seen
  for (int kill = 0; kill < 50; ++kill) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (long n = last + 1;; ++n) save_all(n);
    }
    ::usleep(std::uniform_int_distribution<int>(0, 40000)(rng));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    engine::ConfigFile f;
    ASSERT_TRUE(f.load(file)) << "kill " << kill << ", seed " << seed;
    long n = static_cast<long>(f.get_value("State", "n").as_int());
    EXPECT_EQ(f.get_value("State", "pad").as_string(), pad);
    EXPECT_GE(n, last_file);
    std::string b = slurp(slot + "/b");
    EXPECT_EQ(slurp(slot + "/a"), b + pad) << "kill " << kill << ", seed " << seed;
    EXPECT_GE(std::stol(b), last_folder);
    last_file = n;
    last_folder = std::stol(b);
    last = std::max(n, last_folder);
  }
  engine::sweep_interrupted_saves(t.path);
  engine::sweep_interrupted_saves(t / "custom", true);
  EXPECT_EQ(all_names(t.path), (Names{"custom", "save.cfg"}));
  EXPECT_EQ(all_names(t / "custom"), (Names{"slot"}));
  EXPECT_EQ(all_names(slot), (Names{"a", "b"}));
}

}  // namespace
