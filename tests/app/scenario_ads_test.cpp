// The player's rewarded-ad and network commands and the log condition: what they read, and
// the malformed forms refused with their reason.
#include <gtest/gtest.h>

#include "app/scenario_script.h"

namespace {

using namespace game::scenario;

// Commands share a few fields, whatever the word in front: a list of numbers goes to value, a bare
// word such as off or error to name, and a single number to frames.
TEST(ScenarioAds, ReadsTheAdProbeAndClockCommandsAndTheLogCondition) {
  Script s;
  ParseError err;
  // A failed parse ends the test here and prints the parser's line and reason, since the checks
  // below index into the command list.
  ASSERT_TRUE(
      parse_script("ads 3 3 0\nads off\nad-close\nprobe 404\nprobe error\nclock -86400\n"
                   "expect log:\"rewarded = \" == 3\nwait-until log:\"rewarded_ad_loaded\"\n",
                   s, err))
      << err.line << ": " << err.reason;
  ASSERT_EQ(s.commands.size(), 8u);
  EXPECT_EQ(s.commands[0].kind, Command::Kind::Ads);
  EXPECT_EQ(s.commands[0].value.to_string(),
            engine::Value(engine::Array{engine::Value(3), engine::Value(3), engine::Value(0)})
                .to_string());
  EXPECT_EQ(s.commands[1].name, "off");
  EXPECT_EQ(s.commands[2].kind, Command::Kind::AdClose);
  // For probe and clock, frames holds the command's own number and not a wait; the clock's may be
  // negative.
  EXPECT_EQ(s.commands[3].frames, 404);
  EXPECT_EQ(s.commands[4].name, "error");
  EXPECT_EQ(s.commands[5].frames, -86400);
  const Cond& c = s.commands[6].cond;
  EXPECT_EQ(c.kind, Cond::Kind::Log);
  EXPECT_EQ(c.arg, "rewarded = ");  // the space inside the quotes is kept
  EXPECT_EQ(c.op, Op::Eq);
  EXPECT_EQ(c.value, engine::Value(3));
  // A condition written without an operator is read as Truthy, so wait-until log:"..." needs no
  // value.
  EXPECT_EQ(s.commands[7].cond.op, Op::Truthy);
}

// Each reason is matched as a part of the parser's message, so its other words may change. The
// rows sit near accepted forms: probe 404 is read above, probe 42 is refused here.
TEST(ScenarioAds, MalformedFormsAreRefused) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"ads\n", "usage: ads"},
      {"ads x\n", "usage: ads"},
      {"ads -1\n", "usage: ads"},
      {"ad-close now\n", "usage: ad-close"},
      {"probe\n", "usage: probe"},
      {"probe 42\n", "usage: probe"},
      {"clock soon\n", "usage: clock"},
      {"expect log:rewarded\n", "quoted text"},
      {"expect log:\"\"\n", "quoted text"},
      {"expect log:\"a\" == x\n", "usage: log:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Script s;
    ParseError err;
    EXPECT_FALSE(parse_script(c.text, s, err));
    EXPECT_NE(err.reason.find(c.reason), std::string::npos) << err.reason;
  }
}

}  // namespace
