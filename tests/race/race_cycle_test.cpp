// Races one after another in one process, each to its reward and the MENU that reloads the
// game scene: what one race leaves behind, the next must not add to.
#include "race_cycle.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/io/paths.h"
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

}  // namespace
