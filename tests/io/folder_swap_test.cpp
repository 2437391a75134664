// A rebuilt folder that keeps its previous content elsewhere (the editor's undo step), and
// moving a folder over another.
#include <gtest/gtest.h>

#include "engine/io/folders.h"
#include "tests/support/temp_folder.h"

namespace {

// The result of read_file is dropped: a file that can't be read gives "", which then fails the
// comparison with real content.
std::string read(const std::string& p) {
  std::string s;
  engine::read_file(p, s);
  return s;
}

}  // namespace

TEST(FolderSwap, OldContentMovesToTheKeptName) {
  testsupport::TempFolder t;
  const std::string a = t.path + "/a", keep = t.path + "/keep";
  engine::make_folders(a);
  engine::make_folders(keep);
  engine::write_file_atomic(a + "/f", "old");
  // Content already under the kept name, to show that the old folder replaces keep whole and is
  // not merged into it.
  engine::write_file_atomic(keep + "/stale", "x");
  // The callback fills a separate folder, so a still holds "old" while the new content is being
  // written.
  ASSERT_TRUE(engine::replace_folder(
      a, [](const std::string& aside) { return engine::write_file_atomic(aside + "/f", "new"); },
      keep));
  EXPECT_EQ(read(a + "/f"), "new");
  EXPECT_EQ(read(keep + "/f"), "old");
  EXPECT_FALSE(engine::path_exists(keep + "/stale"));
  // A failed fill moves nothing.
  EXPECT_FALSE(engine::replace_folder(
      a, [](const std::string&) { return false; }, keep));
  EXPECT_EQ(read(a + "/f"), "new");
  EXPECT_EQ(read(keep + "/f"), "old");
  EXPECT_EQ(engine::list_entries(t.path), (std::vector<std::string>{"a", "keep"}));
}

TEST(FolderSwap, MoveOverReplacesOrCreates) {
  testsupport::TempFolder t;
  const std::string a = t.path + "/a", b = t.path + "/b";
  engine::make_folders(a);
  engine::write_file_atomic(a + "/f", "1");
  ASSERT_TRUE(engine::move_folder_over(a, b));
  EXPECT_EQ(read(b + "/f"), "1");
  // The first move took a away, so it is made again; this time b already exists and holds f.
  engine::make_folders(a);
  engine::write_file_atomic(a + "/g", "2");
  ASSERT_TRUE(engine::move_folder_over(a, b));
  // Only g is listed: f from the first move went with the old b.
  EXPECT_EQ(engine::list_entries(b), std::vector<std::string>{"g"});
  EXPECT_EQ(engine::list_entries(t.path), std::vector<std::string>{"b"});
}
