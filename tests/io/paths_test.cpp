#include "engine/io/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "test_util.h"

namespace {

using engine::Paths;

TEST(Paths, SafeNames) {
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"map.cfg", true}, {"obj_12", true}, {".hidden", true}, {"a b", true},
      {"..", false},     {".", false},     {"", false},       {"a/b", false},
      {"/etc", false},   {"../x", false},  {"x/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::is_safe_name(c.name), c.safe) << c.name;
  EXPECT_FALSE(engine::is_safe_name(std::string_view("a\0b", 3)));
}

TEST(Paths, JoinRefusesEscapesWithOneLogLine) {
  EXPECT_EQ(engine::join_checked("/root", {"tracks", "custom", "7"}), "/root/tracks/custom/7");
  EXPECT_EQ(engine::join_checked("/root/", {"a"}), "/root/a");
  for (std::string_view bad : {"..", "/etc/passwd", "a/../../b", ""}) {
    LogCapture log;
    EXPECT_EQ(engine::join_checked("/root", {"tracks", bad}), "") << bad;
    EXPECT_EQ(log.lines.size(), 1u) << bad;
  }
  LogCapture log;
  EXPECT_EQ(engine::join_checked("", {"a"}), "");
  EXPECT_EQ(engine::join_checked("/root", std::vector<std::string>{"x", "../y"}), "");
}

// Explicit folders beat the environment, which beats the XDG default.
TEST(Paths, RootPrecedence) {
  TempFolder tmp;
  setenv("IO_TEST_DATA", (tmp / "env-data").c_str(), 1);
  setenv("IO_TEST_USER", (tmp / "env-user").c_str(), 1);
  setenv("XDG_DATA_HOME", (tmp / "xdg").c_str(), 1);
  engine::RootOptions o{"", "", "IO_TEST_DATA", "IO_TEST_USER", "game"};

  EXPECT_TRUE(Paths::configure(o));
  EXPECT_EQ(Paths::data_root(), tmp / "env-data");
  EXPECT_EQ(Paths::user_root(), tmp / "env-user");
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "env-user"));

  o.data_dir = tmp / "arg-data";
  o.user_dir = tmp / "arg-user";
  EXPECT_TRUE(Paths::configure(o));
  EXPECT_EQ(Paths::data_root(), tmp / "arg-data");
  EXPECT_EQ(Paths::user_root(), tmp / "arg-user");
  EXPECT_EQ(Paths::user({"tracks", "custom"}), tmp / "arg-user/tracks/custom");

  unsetenv("IO_TEST_DATA");
  unsetenv("IO_TEST_USER");
  o.data_dir = o.user_dir = "";
  EXPECT_TRUE(Paths::configure(o));
  EXPECT_EQ(Paths::user_root(), tmp / "xdg/game");
  EXPECT_EQ(Paths::data_root(), Paths::executable_dir() + "/data");

  // A relative XDG_DATA_HOME is ignored in favour of ~/.local/share.
  const char* home = std::getenv("HOME");
  std::string old_home = home ? home : "";
  setenv("XDG_DATA_HOME", "relative", 1);
  setenv("HOME", tmp.path.c_str(), 1);
  EXPECT_TRUE(Paths::configure(o));
  EXPECT_EQ(Paths::user_root(), tmp / ".local/share/game");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", old_home.c_str(), 1);
}

// Names from data resolve only inside the roots: relative to the data root, or absolute
// under either root; a link in the user root may not lead out of it.
TEST(Paths, DataFilesStayInsideTheRoots) {
  TempFolder data("data"), user("user"), outside("outside");
  std::filesystem::create_directories(user / "marbles");
  std::filesystem::create_symlink(outside.path, user / "marbles/out");
  std::filesystem::create_symlink(data.path, user / "marbles/to_data");
  Paths::set_roots(data.path, user.path);
  struct Case {
    std::string name, want;  // want empty: refused with one log line
  } cases[] = {
      {"textures/a.png", data / "textures/a.png"},
      {data / "audio/x.wav", data / "audio/x.wav"},
      {user / "marbles/3/icon.png", user / "marbles/3/icon.png"},
      {"/etc/passwd", ""},
      {"/some/where/secret.png", ""},
      {"textures/../../secret.png", ""},
      {"../secret.png", ""},
      {data / "../secret.png", ""},
      {data.path + "x/a.png", ""},  // a sibling folder sharing the root's prefix
      {user / "marbles/out/secret.png", ""},
      {user / "marbles/to_data/a.png", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    LogCapture log;
    EXPECT_EQ(Paths::data_file(c.name), c.want) << c.name;
    EXPECT_EQ(log.lines.size(), c.want.empty() ? 1u : 0u) << c.name;
  }
  Paths::set_roots("", "");
}

}  // namespace

// A data folder given relative to the working folder (`--data build/data`): a path built
// under it names the same file when handed on as a data name, not one under it twice.
TEST(Paths, RelativeRootsAreKeptAbsolute) {
  TempFolder data("data");
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::path(data.path).parent_path());
  Paths::set_roots(std::filesystem::path(data.path).filename().string(), "");
  const std::string built = Paths::data({"audio", "sfx", "pop.wav"});
  EXPECT_EQ(built, data / "audio/sfx/pop.wav");
  EXPECT_EQ(Paths::data_file(built), built);
  std::filesystem::current_path(here);
  Paths::set_roots("", "");
}
