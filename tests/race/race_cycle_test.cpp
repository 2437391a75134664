// Races one after another in one process, each to its reward and the MENU that reloads the
// game scene: what one race leaves behind, the next must not add to.
#include "race_cycle.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/io/paths.h"
#include "race/autosave.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(RaceCycle, ThreeRacesLeaveTheLiveObjectCountWhereOneRaceLeftIt) {
  testsupport::TempFolder user{"cycle"};
  engine::Paths::set_roots(TEST_DATA, user.path);
  engine::Random::seed_randomize(4);
  engine::NodeTree tree;
  ASSERT_NE(racecycle::open_game_scene(tree), nullptr);
  size_t after_first = 0;
  for (int race = 1; race <= 3; ++race) {
    SCOPED_TRACE("race " + std::to_string(race));
    racecycle::RaceSetup s;
    s.mode = race == 2 ? 2 : 1;  // a round race between two classic ones
    ASSERT_NE(racecycle::run_race(tree, s), nullptr);
    const size_t live = engine::Object::live_count();
    if (race == 1)
      after_first = live;
    else
      EXPECT_EQ(live, after_first);
  }
}

// Whatever a leg load of a real race writes, the autosave's reader takes back: records,
// scoreboards and clocks as the modes keep them.
TEST(RaceCycle, EveryLegLoadOfEveryModeWritesAnAutosaveTheReaderAccepts) {
  testsupport::TempFolder user{"cycle"};
  engine::Paths::set_roots(TEST_DATA, user.path);
  engine::Random::seed_randomize(5);
  engine::NodeTree tree;
  ASSERT_NE(racecycle::open_game_scene(tree), nullptr);
  for (int64_t mode = 2; mode <= 5; ++mode) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    racecycle::RaceSetup s;
    s.mode = mode;
    int loads = 0;
    int64_t last_leg = 0;
    auto check = [&](int) {
      auto* root = dynamic_cast<game::MapEditor*>(tree.current_scene());
      auto* f = root ? dynamic_cast<game::Functions*>(root->functions()) : nullptr;
      // Each round's load counts the round up and writes the file before it returns.
      if (!f || f->showing_reward || f->current_leg == last_leg || f->current_leg == 0) return;
      last_leg = f->current_leg;
      ++loads;
      engine::ConfigFile got;
      EXPECT_EQ(game::read_race_autosave(*f, got), game::AutosaveRead::Accepted)
          << "round " << f->current_leg;
      EXPECT_EQ(got.get_value("Settings", "current_leg"), engine::Value(f->current_leg - 1));
    };
    ASSERT_NE(racecycle::run_race(tree, s, check), nullptr);
    EXPECT_GE(loads, 2);
  }
}

}  // namespace
