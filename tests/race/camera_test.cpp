// Camera modes, the leader and last-marble checks, and fast forward.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/audio/sound_player.h"
#include "engine/core/timer.h"
#include "engine/render/sprite.h"
#include "game_scene.h"

namespace {

using racetest::GameScene;
namespace m = game::menu;

struct CameraModes : GameScene {
  // Racing marbles at the given heights, with the ids they were spawned from.
  std::vector<game::PlacedObject*> race(const std::vector<std::pair<std::string, double>>& at) {
    std::vector<game::PlacedObject*> out;
    auto racing = slot(m::kSlotRacing);
    racing->clear();
    for (const auto& [sid, y] : at) {
      auto* o = new game::PlacedObject();
      o->saved_id = sid;
      o->set_position({540, y});
      o->set_gravity_scale(0);  // the marbles stay where the case puts them
      root->objects->add_child(o);
      racing->push_back(engine::Array{engine::Value(static_cast<engine::Object*>(o))});
      out.push_back(o);
    }
    return out;
  }
  std::string icon(const char* button) const {
    auto* b = dynamic_cast<game::PlacedObject*>(root->hud->find_child(button));
    auto* s =
        b && b->shape_node() ? b->shape_node()->find_child_of<engine::Sprite>("S_Icon") : nullptr;
    return s ? s->texture().path() : "";
  }
  engine::Node* follow_parent() const { return root->camfollow->parent(); }
  engine::Node* anchor() const { return f->find_child("CamPosition"); }
  void player_is(const std::string& sid) {
    auto* mine = new game::PlacedObject();
    mine->saved_id = sid;
    root->add_child(mine);
    f->selected_marble = engine::Array{engine::Value(static_cast<engine::Object*>(mine))};
  }
};

TEST_F(CameraModes, FourPressesCycleTheModesAndIconsBackToTheFirst) {
  race({{"12", 3000}, {"13", 3500}});
  player_is("13");
  const char* icons[] = {"textures/camfol-1st.png", "textures/camfol-last.png",
                         "textures/move-cam.png", "textures/camfol-marble.png"};
  const std::string start_icon = icon(m::kCamButton);
  ASSERT_EQ(f->cam_mode, 1);
  for (int press = 0; press < 4; ++press) {
    f->change_cam_mode();
    EXPECT_EQ(f->cam_mode, press == 3 ? 1 : press + 2);
    EXPECT_EQ(icon(m::kCamButton), icons[press]) << press;
    // Only the check of the current mode runs.
    EXPECT_EQ(!f->timer("Timer_CheckFirst")->is_stopped(), f->cam_mode == 2);
    EXPECT_EQ(!f->timer("Timer_CheckLast")->is_stopped(), f->cam_mode == 3);
  }
  EXPECT_EQ(icon(m::kCamButton), start_icon);
  auto* follow = dynamic_cast<engine::Camera*>(root->camfollow);
  EXPECT_TRUE(follow->current());
}

TEST_F(CameraModes, FreeCameraTakesOverAtTheFollowCamerasHeight) {
  std::vector<game::PlacedObject*> ms = race({{"12", 4200}});
  player_is("12");
  f->cam_mode = 3;
  f->change_cam_mode();
  auto* free_cam = dynamic_cast<engine::Camera*>(root->cam);
  ASSERT_EQ(f->cam_mode, 4);
  EXPECT_TRUE(free_cam->current());
  EXPECT_DOUBLE_EQ(free_cam->global_position().x, 540);
  EXPECT_DOUBLE_EQ(free_cam->global_position().y,
                   dynamic_cast<engine::Drawable*>(root->camfollow)->global_position().y);
}

TEST_F(CameraModes, FirstModeFollowsThePlayersMarbleElseAnyRacingOneElseTheAnchor) {
  std::vector<game::PlacedObject*> ms = race({{"12", 3000}, {"13", 3500}, {"14", 3900}});
  player_is("13");
  f->cam_mode = 4;
  f->change_cam_mode();
  EXPECT_EQ(follow_parent(), ms[1]);
  // The player's marble left the race; the camera was back on the anchor.
  f->hang_follow_camera(nullptr);
  race({{"12", 3000}, {"14", 3900}});
  f->cam_mode = 4;
  f->change_cam_mode();
  EXPECT_TRUE(follow_parent() != anchor() && follow_parent() != nullptr);
  EXPECT_EQ(dynamic_cast<game::PlacedObject*>(follow_parent())->saved_id.as_string() != "13", true);
  // Nothing racing: every following mode waits on the anchor.
  slot(m::kSlotRacing)->clear();
  for (int64_t from : {4, 1, 2}) {
    f->cam_mode = from;
    f->change_cam_mode();
    EXPECT_EQ(follow_parent(), anchor()) << "mode " << f->cam_mode;
  }
}

TEST_F(CameraModes, ChecksPickTheLowestAndTheHighestRacingMarble) {
  std::vector<game::PlacedObject*> ms =
      race({{"12", 3000}, {"13", 5200}, {"14", 4100}, {"15", 2500}});
  f->cam_mode = 1;
  f->change_cam_mode();  // mode 2: the first racing marble leads until checked
  EXPECT_EQ(f->first_marble, ms[0]->id());
  f->_on_Timer_CheckFirst_timeout();
  EXPECT_EQ(f->first_marble, ms[1]->id());  // the largest y: furthest down the track
  f->_on_Timer_CheckLast_timeout();
  EXPECT_EQ(f->last_marble, ms[3]->id());
  // A leader that left the race is replaced, and the anchor jumps to the new one first.
  race({{"12", 3000}, {"14", 4100}});
  f->_on_Timer_CheckFirst_timeout();
  auto* now = engine::Object::get<game::PlacedObject>(f->first_marble);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->saved_id.as_string(), "14");
  // Nothing racing: the checks leave the marbles they had.
  slot(m::kSlotRacing)->clear();
  engine::ObjectId before = f->first_marble;
  f->_on_Timer_CheckFirst_timeout();
  EXPECT_EQ(f->first_marble, before);
}

TEST_F(CameraModes, SecondModeAnchorFollowsTheLeaderDownAndRisesWhileItStalls) {
  std::vector<game::PlacedObject*> ms = race({{"12", 3000}});
  f->cam_mode = 1;
  f->change_cam_mode();
  auto* a = dynamic_cast<engine::Drawable*>(anchor());
  a->set_global_position({540, 2000});
  tree.step(1);
  EXPECT_DOUBLE_EQ(a->global_position().y, 3000);
  // The leader stands still above the anchor: the view rises 3 px a step.
  a->set_global_position({540, 3100});
  tree.step(2);
  EXPECT_DOUBLE_EQ(a->global_position().y, 3094);
  EXPECT_EQ(root->camfollow->parent(), a);
}

TEST_F(CameraModes, FastForwardTogglesAndTheNormalSpeedCallLeavesItOff) {
  engine::NodeTree* t = &tree;
  f->fast_forward();
  EXPECT_DOUBLE_EQ(f->time_scale, 2.0);
  EXPECT_DOUBLE_EQ(t->time_scale(), 1.7);
  EXPECT_EQ(icon(m::kFastForward), "textures/fast-forward2.png");
  // What a new leg does before it starts: normal speed whatever the speed was.
  for (int i = 0; i < 2; ++i) {
    f->time_scale = 2.0;
    f->fast_forward();
    EXPECT_DOUBLE_EQ(f->time_scale, 1.0);
    EXPECT_DOUBLE_EQ(t->time_scale(), 1.0);
    EXPECT_EQ(icon(m::kFastForward), "textures/fast-forward1.png");
  }
}

TEST_F(CameraModes, DontExplodeWarningFollowsTheSpeed) {
  auto* p = dynamic_cast<engine::SoundPlayer*>(root->asp_sfx[1]);
  ASSERT_NE(p, nullptr);
  f->race_mode = 4;
  f->dontexplode = true;
  f->fast_forward();
  EXPECT_DOUBLE_EQ(p->pitch_scale(), 1.7);
  f->fast_forward();
  EXPECT_DOUBLE_EQ(p->pitch_scale(), 1.0);
}

}  // namespace
