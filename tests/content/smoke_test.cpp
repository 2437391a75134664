// The built game run as a player starts it, headless: after 90 frames its screenshot is the
// home menu, not a blank view.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "../mapfiles/map_fixture.h"
#include "engine/io/image.h"

namespace {

TEST(Smoke, HeadlessRunShowsTheHomeMenu) {
  maptest::TempFolder tmp;
  std::string shot = tmp / "home.png";
  std::string cmd = std::string(TEST_DATA) + "/../marbles --headless --frames 90 --data " + TEST_DATA +
                    " --user-dir " + (tmp / "user") + " --screenshot " + shot + " >/dev/null 2>&1";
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
  for (const std::string f :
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
