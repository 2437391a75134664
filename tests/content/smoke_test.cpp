// The built game run as a player starts it, headless: after 90 frames its screenshot is the
// home menu, not a blank view.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/io/folders.h"
#include "engine/io/image.h"
#include "tests/runtime/map_fixture.h"

namespace {

TEST(Smoke, HeadlessRunShowsTheHomeMenu) {
  maptest::TempFolder tmp;
  std::string shot = tmp / "home.png";
  std::string cmd = std::string(TEST_DATA) + "/../marbles --headless --frames 90 --data " +
                    TEST_DATA + " --user-dir " + (tmp / "user") + " --screenshot " + shot +
                    " >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  engine::Image img;
  ASSERT_TRUE(img.load(shot));
  ASSERT_FALSE(img.empty());
  std::set<uint32_t> colours;
  const auto& px = img.pixels();
  for (size_t i = 0; i + 3 < px.size(); i += 4 * 97)
    colours.insert(uint32_t(px[i]) << 16 | uint32_t(px[i + 1]) << 8 | px[i + 2]);
  EXPECT_GT(colours.size(), 20u);
  // The green play button, left of its text, on the slid-in home menu.
  engine::Color play = img.get_pixel(img.width() * 240 / 1080, img.height() * 930 / 1920);
  EXPECT_GT(play.g, play.r + 0.3);
  EXPECT_GT(play.g, play.b + 0.2);
}

// Started in a way that cannot show the game, it says why in one line and stops with 2
// instead of running unseen or failing later.
TEST(Smoke, RefusesToStartWithoutADisplayOrItsData) {
  maptest::TempFolder tmp;
  std::string game = std::string(TEST_DATA) + "/../marbles";
  std::string empty = tmp / "empty", no_cfg = tmp / "nocfg";
  engine::make_folders(empty);
  engine::make_folders(no_cfg + "/map");
  const std::string no_display =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER ";
  struct Case {
    std::string prefix, args, line;
  } cases[] = {
      {no_display, "--data " + std::string(TEST_DATA),
       "no display: set DISPLAY, or run with --headless"},
      {"", "--headless --data " + empty, "marbles: no game data in " + empty},
      {"", "--headless --data " + no_cfg, "marbles: no game data in " + no_cfg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix + c.args);
    std::string out = tmp / "out";
    std::string cmd = "timeout 20 " + c.prefix + game + " " + c.args + " --user-dir " +
                      (tmp / "user") + " >" + out + " 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::string text = maptest::read_text(out);
    EXPECT_EQ(text.rfind(c.line, 0), 0u) << text;  // our line first, no library noise before it
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;  // and only that line
    if (c.line.rfind("marbles:", 0) == 0) {
      EXPECT_NE(text.find("--data"), std::string::npos) << text;
    }
  }
}

// A frame count beyond the int range is refused at once, not cut to a smaller number.
TEST(Smoke, FrameCountsBeyondTheIntRangeAreRefused) {
  maptest::TempFolder tmp;
  for (const char* n : {"2147483648", "4294967386", "99999999999999999999", "-1", ""}) {
    std::string cmd = std::string(TEST_DATA) + "/../marbles --headless --frames '" + n +
                      "' --data " + TEST_DATA + " --user-dir " + (tmp / "user") +
                      " >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc)) << n;
    EXPECT_EQ(WEXITSTATUS(rc), 2) << n;
  }
}

// Start-up clears what saves cut short by a kill left in the player's folders, and the
// player's own files stay.
TEST(Smoke, StartUpSweepsTheTemporariesOfInterruptedSaves) {
  namespace fs = std::filesystem;
  maptest::TempFolder tmp;
  const std::string user = tmp / "user";
  const std::string track = user + "/tracks/custom/1";
  fs::create_directories(track);
  fs::create_directories(user + "/marbles/custom/.2.new-0123abcd5");
  fs::create_directories(user + "/objects/custom/.3.old-0123abcd6");  // its target is missing
  for (const std::string& f :
       {user + "/.achievements.cfg.tmp-89abcdef1", track + "/.obj_1.cfg.tmp-00ff00ff2",
        track + "/map.cfg", track + "/.notes"})
    std::ofstream(f) << "x";
  std::string cmd = std::string(TEST_DATA) + "/../marbles --headless --frames 1 --data " +
                    TEST_DATA + " --user-dir " + user + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  EXPECT_FALSE(fs::exists(user + "/.achievements.cfg.tmp-89abcdef1"));
  EXPECT_FALSE(fs::exists(track + "/.obj_1.cfg.tmp-00ff00ff2"));
  EXPECT_FALSE(fs::exists(user + "/marbles/custom/.2.new-0123abcd5"));
  EXPECT_FALSE(fs::exists(user + "/objects/custom/.3.old-0123abcd6"));
  EXPECT_TRUE(fs::is_directory(user + "/objects/custom/3"));
  EXPECT_TRUE(fs::exists(track + "/map.cfg"));
  EXPECT_TRUE(fs::exists(track + "/.notes"));
}

}  // namespace
