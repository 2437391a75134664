// The settings store: what it saves reads back with the types it was written with, a file it
// could not read is never replaced, and set-aside backups never overwrite each other.
#include "runtime/settings_store.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/io/folders.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::Value;
using game::SettingsStore;

std::string read(const std::string& path) {
  std::string s;
  engine::read_file(path, s);
  return s;
}

TEST(SettingsStore, SaveKeepsEveryKeyWithItsTypeAndTheOtherWritersKeys) {
  testsupport::TempFolder tmp;
  const std::string path = tmp / "settings.cfg";
  // Another writer's keys, as a player's file holds them.
  ASSERT_TRUE(engine::write_file_atomic(
      path,
      "[Settings]\nversion = 57\ncoins = 250\npts_multiplier = 1.0\n"
      "unlocked_trails = [\"trail_0\", \"trail_3\"]\nsel_outline = \"1039\"\n"));
  SettingsStore s(path);
  ASSERT_TRUE(s.load());
  EXPECT_EQ(s.state(), SettingsStore::State::Loaded);
  ASSERT_TRUE(s.set("rounds", Value(int64_t{12})));
  ASSERT_TRUE(s.set("pts_elim", Value(true)));
  ASSERT_TRUE(s.set("infection", Value(int64_t{0})));
  ASSERT_TRUE(s.set("time_left", Value(int64_t{90})));
  ASSERT_TRUE(s.save());

  SettingsStore back(path);
  ASSERT_TRUE(back.load());
  EXPECT_EQ(back.get("coins").type(), engine::Type::Int);
  EXPECT_EQ(back.get_int("coins", 100), 250);
  EXPECT_EQ(back.get("pts_multiplier").type(), engine::Type::Real);  // 1.0 stays a real
  EXPECT_EQ(back.get("rounds").type(), engine::Type::Int);
  EXPECT_EQ(back.get_int("rounds", 10), 12);
  EXPECT_EQ(back.get("pts_elim").type(), engine::Type::Bool);
  EXPECT_EQ(back.get("infection").type(), engine::Type::Int);
  EXPECT_EQ(back.get_string("sel_outline", ""), "1039");
  EXPECT_EQ(back.get("unlocked_trails"), Value(engine::Array{Value("trail_0"), Value("trail_3")}));
  // Typed reads fall back on a key of another type instead of guessing.
  EXPECT_EQ(back.get_int("pts_multiplier", 7), 7);
  EXPECT_EQ(back.get_bool("coins", false), false);
  EXPECT_DOUBLE_EQ(back.get_real("coins", 0), 250.0);
}

TEST(SettingsStore, AMissingFileIsCreatedByTheFirstSave) {
  testsupport::TempFolder tmp;
  SettingsStore s(tmp / "settings.cfg");
  EXPECT_TRUE(s.load());
  EXPECT_EQ(s.state(), SettingsStore::State::Empty);
  ASSERT_TRUE(s.set("num_teams", Value(int64_t{4})));
  ASSERT_TRUE(s.save());
  SettingsStore back(tmp / "settings.cfg");
  ASSERT_TRUE(back.load());
  EXPECT_EQ(back.get_int("num_teams", 2), 4);
}

TEST(SettingsStore, AFileItCouldNotReadIsLeftUntouched) {
  // A torn line in the middle, and a well-formed file far beyond any real settings file: the
  // coins in either must survive whatever the game does next.
  const std::string cases[] = {
      "[Settings]\ncoins = 250\nunlocked_m_colors = [\"663\", \n",
      "[Settings]\ncoins = 250\npad = \"" + std::string(size_t{2} << 20, 'x') + "\"\n",
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    testsupport::TempFolder tmp;
    const std::string path = tmp / "settings.cfg";
    ASSERT_TRUE(engine::write_file_atomic(path, bytes));
    SettingsStore s(path);
    {
      testsupport::LogCapture log;
      EXPECT_FALSE(s.load());
    }
    EXPECT_EQ(s.state(), SettingsStore::State::Unreadable);
    EXPECT_FALSE(s.get("coins").type() == engine::Type::Int);  // nothing half-read
    ASSERT_TRUE(s.set("coins", Value(int64_t{100})));
    testsupport::LogCapture log;
    EXPECT_FALSE(s.save());
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.has("settings.cfg"));
    EXPECT_EQ(read(path), bytes);
  }
}

TEST(SettingsStore, SetAsideNumbersBackupsAndNeverOverwritesOne) {
  testsupport::TempFolder tmp;
  const std::string path = tmp / "race-autosave.cfg";
  testsupport::LogCapture log;
  // Each round sets aside a new broken file; `.bak.2` was left by hand and must be skipped.
  ASSERT_TRUE(engine::write_file_atomic(path + ".bak.2", "older"));
  const struct {
    const char* content;
    const char* lands_at;
  } rounds[] = {{"first", ".bak"}, {"second", ".bak.1"}, {"third", ".bak.3"}, {"fourth", ".bak.4"}};
  for (const auto& r : rounds) {
    SCOPED_TRACE(r.content);
    ASSERT_TRUE(engine::write_file_atomic(path, r.content));
    EXPECT_EQ(SettingsStore::set_aside(path), path + r.lands_at);
    EXPECT_FALSE(engine::path_exists(path));
    EXPECT_EQ(read(path + r.lands_at), r.content);
  }
  EXPECT_EQ(read(path + ".bak"), "first");
  EXPECT_EQ(read(path + ".bak.2"), "older");
  // Nothing to move is a plain failure, not a new backup.
  EXPECT_EQ(SettingsStore::set_aside(path), "");
  EXPECT_FALSE(engine::path_exists(path + ".bak.5"));
}

}  // namespace
