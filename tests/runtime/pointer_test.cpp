// Pointer tools of the game root: the drag body and the free camera.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "scene_fixture.h"

using scenetest::GameScene;

TEST(Pointer, FreeCameraMovesOnlyStrictlyInsideItsBounds) {
  GameScene s;
  s.ctrl->cam_mode = 4;
  auto* cam = dynamic_cast<engine::Camera*>(s.root->cam);
  cam->set_position({0, 5000});
  s.root->on_input(engine::pointer_motion_event({100, 100}, {1630, 0}));
  EXPECT_EQ(cam->position(), (engine::Vec2{0, 5000})) << "x = -1630 exactly is refused whole";
  s.root->on_input(engine::pointer_motion_event({100, 100}, {-10, 20}));
  EXPECT_EQ(cam->position(), (engine::Vec2{0, 5000})) << "no button held";
  auto held = engine::pointer_motion_event({100, 100}, {-10, 20});
  // With a button held the camera moves against the pointer: a motion of (-10, 20) takes (0, 5000)
  // to (10, 4980).
  held.pressed = true;
  s.root->on_input(held);
  EXPECT_EQ(cam->position(), (engine::Vec2{10, 4980}));
  // Zoom 2 doubles the same motion to (20, -40) in the world, so (10, 4980) becomes (30, 4940).
  cam->set_zoom({2, 2});
  s.root->on_input(held);
  EXPECT_EQ(cam->position(), (engine::Vec2{30, 4940})) << "the motion times the zoom";
}

TEST(Pointer, DragBodyShowsOnlyWhileTheToolIsOnAndHeld) {
  GameScene s;
  auto* drag = dynamic_cast<engine::RigidBody*>(s.root->dragmarble);
  // The tool is still off, so this press must leave the body hidden.
  s.root->on_input(engine::pointer_button_event({300, 400}, true));
  EXPECT_FALSE(drag->visible());
  s.ctrl->drag_marbles = true;
  s.root->on_input(engine::pointer_button_event({300, 400}, true));
  EXPECT_TRUE(drag->visible());
  // The mask goes on and off together with the visibility. If it stayed set after the release, a
  // hidden body could still collide.
  EXPECT_EQ(drag->collision_mask(), 1u);
  EXPECT_EQ(drag->global_position(), (engine::Vec2{300, 400}));
  s.root->on_input(engine::pointer_button_event({300, 400}, false));
  EXPECT_FALSE(drag->visible());
  EXPECT_EQ(drag->collision_mask(), 0u);
}
