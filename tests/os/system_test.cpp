/*
 * Exercises the static System calls: locale lookup, address filtering, clocks, quitting and the
 * keyboard flag. No tree is passed to them, yet the clocks and quit act on the NodeTree that the
 * test has just built, so that tree must exist first.
 */
#include "engine/os/system.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/node_tree.h"

using namespace engine;

namespace {

TEST(System, LocaleFromTheEnvironment) {
  // LC_ALL beats LC_MESSAGES, which beats LANG; an empty value counts as unset. The encoding and
  // modifier are cut off, and "C", "POSIX" or a malformed name gives "en".
  struct Case {
    const char *lc_all, *lc_messages, *lang, *want;
  } cases[] = {
      {"pt_BR.UTF-8", "de_DE", "fr_FR", "pt_BR"},
      {nullptr, "de_DE.UTF-8@euro", "fr_FR", "de_DE"},
      {nullptr, nullptr, "fr.UTF-8", "fr"},
      {nullptr, nullptr, "C", "en"},
      {"POSIX", nullptr, "de", "en"},
      {"", nullptr, "ru_RU.UTF-8", "ru_RU"},
      {nullptr, nullptr, nullptr, "en"},
      {nullptr, nullptr, "../x", "en"},
  };
  for (const Case& c : cases) {
    auto put = [](const char* k, const char* v) { v ? setenv(k, v, 1) : unsetenv(k); };
    put("LC_ALL", c.lc_all);
    put("LC_MESSAGES", c.lc_messages);
    put("LANG", c.lang);
    EXPECT_EQ(System::locale(), c.want) << (c.lang ? c.lang : "-");
  }
  // The environment belongs to the whole process, so it is cleared for later tests.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  unsetenv("LANG");
}

TEST(System, OnlyWebAddressesAreOpened) {
  EXPECT_EQ(System::platform_name(), "Linux");
  EXPECT_TRUE(System::is_web_address("https://example.com/store?id=1"));
  EXPECT_TRUE(System::is_web_address("HTTP://example.com"));
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://a b", "https://",
                          "--help", "http://x\n", ""})
    EXPECT_FALSE(System::is_web_address(bad)) << bad;
  EXPECT_FALSE(System::open_url("file:///etc/passwd"));
}

TEST(System, ClocksFollowTheTreeAndQuitEndsIt) {
  NodeTree tree;
  // 60 frames are one second of tree time.
  tree.step(60);
  EXPECT_EQ(System::ticks_msec(), 1000u);
  EXPECT_NEAR(System::unix_time(), tree.unix_time(), 1e-9);
  System::quit(3);
  EXPECT_TRUE(tree.quit_requested());
  EXPECT_EQ(tree.exit_code(), 3);
  System::show_keyboard(true);
  EXPECT_TRUE(System::keyboard_shown());
  System::hide_keyboard();
  EXPECT_FALSE(System::keyboard_shown());
}

}  // namespace
