// Numbered folders: only canonical whole numbers count, in numeric order, each once.
#include "runtime/numbered_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace {

using game::folder_number;
using game::numbered_folders;

void make(const testsupport::TempFolder& t, std::initializer_list<const char*> names) {
  for (const char* n : names) std::filesystem::create_directories(t / n);
}

// An accepted name must be exactly how its number is written. "-1" passes, while "007", "-0" and
// "+3" give no number though a lenient parser would read them. Length is bounded too: nine digits
// pass with either sign, and the ten digits of "1000000000" do not.
TEST(NumberedFolders, ReadsOnlyCanonicalNumbers) {
  struct Case {
    const char* name;
    std::optional<int64_t> number;
  };
  const Case cases[] = {
      {"0", 0},
      {"7", 7},
      {"10", 10},
      {"-1", -1},
      {"-2", -2},
      {"999999999", 999999999},
      {"-999999999", -999999999},
      {"007", {}},
      {"07", {}},
      {"-0", {}},
      {"+3", {}},
      {"", {}},
      {"-", {}},
      {"abc", {}},
      {"3a", {}},
      {" 3", {}},
      {"1e3", {}},
      {"1000000000", {}},
  };
  // The quotes in the failure text keep the empty name and " 3" readable.
  for (const Case& c : cases) EXPECT_EQ(folder_number(c.name), c.number) << '"' << c.name << '"';
}

TEST(NumberedFolders, MarbleFoldersSkipWorkingCopiesAndDesigns) {
  testsupport::TempFolder t;
  make(t, {"0", "2", "10", "-1", "-2", "boss", "zombie", "007", "abc"});
  // A file named like a slot is no slot.
  std::ofstream(t / "5") << "x";
  testsupport::LogCapture log;
  // The two negative folders are left out without a warning because negatives are off unless asked
  // for. The expected names are skipped just as quietly, so one log line names both remaining
  // strays.
  EXPECT_EQ(numbered_folders(t.path, {.expected = {"boss", "zombie"}}),
            (std::vector<int64_t>{0, 2, 10}));
  // A hard stop, since the next check reads the first line.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(log.has("\"007\", \"abc\"")) << log.lines[0];
  EXPECT_FALSE(log.has("boss"));
}

TEST(NumberedFolders, TrackFoldersInNumericOrder) {
  testsupport::TempFolder t;
  make(t, {"3", "10", "-1", "2", "07"});
  testsupport::LogCapture log;
  // Sorting by text would put "10" before "2".
  EXPECT_EQ(numbered_folders(t.path), (std::vector<int64_t>{2, 3, 10}));
  EXPECT_TRUE(log.has("\"07\""));
  EXPECT_EQ(numbered_folders(t.path, {.negative = true}), (std::vector<int64_t>{-1, 2, 3, 10}));
}

TEST(NumberedFolders, MissingOrCleanFolderSaysNothing) {
  testsupport::TempFolder t;
  make(t, {"1", "0"});
  testsupport::LogCapture log;
  EXPECT_EQ(numbered_folders(t.path), (std::vector<int64_t>{0, 1}));
  EXPECT_TRUE(numbered_folders(t / "none").empty());
  // Other log lines are tolerated here; just the complaint about badly named folders must be
  // absent.
  for (const std::string& l : log.lines) EXPECT_EQ(l.find("not named"), std::string::npos) << l;
}

}  // namespace
