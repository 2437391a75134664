// The team count the confirm checks, and the race button of the home menu.
#include <gtest/gtest.h>

#include "engine/ui/label.h"
#include "tests/race/game_scene.h"

namespace {

using racetest::GameScene;
namespace m = game::menu;

using Roster = GameScene;

TEST_F(Roster, TeamMarblesCountTheirRepetitions) {
  auto list = slot(m::kSlotMarbleList);
  ASSERT_GE(list->size(), 3u);
  // The second button is listed three times (its repeat label), the others once.
  auto* repeat = new engine::Label();
  repeat->set_name("L_Repeat");
  repeat->set_text("3");
  static_cast<engine::Node*>((*list)[1][0].as_object())->add_child(repeat);
  f->teams = engine::Array{
      engine::Array{1, "Team A", engine::Array{(*list)[0], (*list)[1]}, engine::Array{}, 0, 0},
      engine::Array{4, "Team B", engine::Array{(*list)[2]}, engine::Array{}, 0, 0}};
  EXPECT_EQ(f->get_current_team_num_marbles(1), 4);
  EXPECT_EQ(f->get_current_team_num_marbles(4), 1);
  EXPECT_EQ(f->get_current_team_num_marbles(2), 0);
}

TEST_F(Roster, TheRaceButtonOpensTheWizard) {
  EXPECT_FALSE(shown(m::kStartRaceOptions, ""));
  EXPECT_TRUE(f->has_method("start_race_btn_clicked"));
  f->call("start_race_btn_clicked",
          {engine::Value(root->hud->find_child(m::kPlayButton)), engine::Value()});
  EXPECT_TRUE(shown(m::kStartRaceOptions, ""));
  EXPECT_TRUE(shown(m::kStartRaceOptions, "Options"));
}

}  // namespace
