// The trail's work in every step: sampling, the stuck kick, falling back from above the map,
// the mixer, the name label, the colour cycles, and the editors' test marbles.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "fixture.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/trail.h"

using namespace game;
using engine::Vec2;
using objtest::make_body;
using objtest::Scene;

namespace {
// Plain pointers for the checks. The nodes belong to the scene's tree, so a Marble must not
// outlive its Scene.
struct Marble {
  PlacedObject* m;
  Trail* trail;
  engine::Sprite* face;
};

// The trail joins the body last, and it reads the controller as it enters the tree. Controller
// settings such as trail_width must therefore be set before this call. With no parent given, the
// marble goes under the scene's objects.
Marble marble(Scene& s, Vec2 pos, engine::BodyMode mode, engine::Node* parent = nullptr) {
  auto* m = make_body<PlacedObject>(parent ? parent : s.root->objects, "m", pos, 30);
  m->trail = true;
  auto* t = new Trail();
  m->add_child(t);
  m->set_mode(mode);
  m->set_sleeping(false);
  return {m, t, dynamic_cast<engine::Sprite*>(m->sprite())};
}

// The last argument holds half extents, so the centre sits 20 below `top` and the floor spans x
// from 0 to 1080.
PlacedObject* floor_at(Scene& s, double top) {
  return make_body<PlacedObject>(s.root->objects, "floor", {540, top + 20}, 0, {540, 20});
}

// The fastest upward speed seen while stepping `frames` frames.
double max_rise(Scene& s, PlacedObject* m, int frames) {
  // Down is positive, so the fastest rise is the smallest y. Starting from 0 means that a body
  // that never rises gives exactly 0.
  double best = 0;
  for (int i = 0; i < frames; ++i) {
    // Stepping one frame at a time keeps a short peak from being missed between two readings.
    s.frames(1);
    best = std::min(best, m->linear_velocity().y);
  }
  return best;
}
}  // namespace

TEST(TrailStep, EnteringTakesThePlayersWidthAndStartsEmpty) {
  Scene s(true);
  s.ctrl->trail_width = 70;
  Marble a = marble(s, {100, 100}, engine::BodyMode::Static);
  // No frame has run yet, so the width can only come from entering the tree.
  EXPECT_EQ(a.trail->width, 70);
  EXPECT_TRUE(a.trail->points.empty());
  Scene editor;  // no controller: the line keeps its own width
  Marble b = marble(editor, {100, 100}, engine::BodyMode::Static);
  EXPECT_EQ(b.trail->width, engine::Polyline().width);
}

TEST(TrailStep, SamplesEveryLapseAndKeepsThePlayersLength) {
  Scene s(true);
  s.play();
  s.ctrl->trail_length = 15;  // 3 points
  Marble a = marble(s, {100, 100}, engine::BodyMode::Kinematic);
  a.m->set_linear_velocity({600, 0});
  s.frames(2);
  EXPECT_EQ(a.trail->points.size(), 0u);  // 2 steps are not yet a lapse
  s.frames(1);
  EXPECT_EQ(a.trail->points.size(), 1u);
  // 33 steps make 11 lapses of 3 steps, so a count of 3 below is the cap at work and not a
  // shortage of samples.
  s.frames(30);
  ASSERT_EQ(a.trail->points.size(), 3u);
  // At 600 units a second and 60 steps a second the marble moves 10 a step, so the newest sample
  // may trail it by one step.
  EXPECT_NEAR(a.trail->points.back().x, a.m->global_position().x, 10.01);

  a.trail->stop_trail_update = true;
  std::vector<Vec2> kept = a.trail->points;
  // Ten more lapses pass. Comparing whole lists, not just sizes, would also catch a new point
  // pushing out an old one.
  s.frames(30);
  EXPECT_EQ(a.trail->points, kept);
}

// Both halves run seven seconds with a marble that stays put. The one with gravity down must be
// thrown upwards, while the one with gravity up only has its gravity turned down again.
TEST(TrailStep, AResterIsKickedUnlessItsGravityPointsUp) {
  {
    Scene s(true);
    s.play();
    floor_at(s, 1000);
    // Radius 30 at y 970 puts the marble's lowest point exactly on the floor's top at 1000.
    Marble a = marble(s, {540, 970}, engine::BodyMode::Rigid);
    s.frames(60);  // settles on the floor
    EXPECT_LT(max_rise(s, a.m, 60 * 7), -2000);
  }
  {
    Scene s(true);
    s.play();
    // A kinematic body does not fall, so it counts as resting without a floor and any kick would
    // show as a rise.
    Marble a = marble(s, {540, 500}, engine::BodyMode::Kinematic);
    a.m->apply_gravity(-1, 1);
    EXPECT_EQ(max_rise(s, a.m, 60 * 7), 0);
    EXPECT_EQ(a.m->grav_dir, 1);
    EXPECT_EQ(a.m->gravity_scale(), 1);
  }
}

TEST(TrailStep, AMarbleAboveTheMapFallsStraightDownUnlessTheRewardShows) {
  for (bool reward : {false, true}) {
    Scene s(true);
    s.play();
    s.ctrl->showing_reward = reward;
    Marble a = marble(s, {300, -200}, engine::BodyMode::Rigid);
    // Gravity points up at first, so without the trail's correction the marble would keep rising.
    // That is what the reward case expects.
    a.m->apply_gravity(-1, 1);
    s.frames(3);
    if (reward) {
      EXPECT_LT(a.m->linear_velocity().y, 0);
    } else {
      // The speed is set outright rather than built up by gravity. The tolerance leaves room for
      // what gravity adds within the few steps.
      EXPECT_NEAR(a.m->linear_velocity().y, 3000, 20);
      EXPECT_EQ(a.m->linear_velocity().x, 0);
      EXPECT_EQ(a.m->grav_dir, 1);
    }
  }
}

TEST(TrailStep, TheMixerTakesBackMarblesThatLeftItAndSizesThem) {
  Scene s(true);
  s.play();
  s.ctrl->mixing = true;
  Marble a = marble(s, {1200, 2500}, engine::BodyMode::Rigid);
  a.face->set_texture(engine::Texture::solid(250, 250, {1, 1, 1, 1}));
  s.frames(4);  // the update, then the pending move at the next integration
  EXPECT_NEAR(a.m->global_position().x, 540, 2);
  EXPECT_NEAR(a.m->global_position().y, 2804, 2);
  auto* circle = dynamic_cast<engine::CircleShape*>(a.m->shape_node());
  EXPECT_EQ(circle->radius(), 65.5);
  // 0.256 * 2.05078125 is 0.525, which draws the 250 pixel texture 131.25 wide, close to the
  // circle's diameter of 131.
  EXPECT_DOUBLE_EQ(a.face->scale().x, 0.256 * 2.05078125);
  EXPECT_DOUBLE_EQ(a.trail->width, 100 * 0.256 * 4);
}

TEST(TrailStep, TheNameLabelHangsAboveTheMarbleWhileNamesShow) {
  Scene s(true);
  s.play();
  auto* cam = new engine::Camera();
  s.root->add_child(cam);
  s.root->cam = cam;
  // The label takes the camera's zoom as its scale, which keeps its size on screen constant as the
  // view widens.
  cam->set_zoom({2, 2});
  Marble a = marble(s, {500, 800}, engine::BodyMode::Kinematic);
  auto* label = new ObjLabel();
  label->set_top_level(true);
  a.m->add_child(label);
  s.ctrl->show_marbles_names = true;
  s.frames(1);
  EXPECT_TRUE(label->visible());
  EXPECT_EQ(label->scale(), Vec2(2, 2));
  EXPECT_EQ(label->global_position(), Vec2(500 - 1080, 800 - 235));
  // The reward wins over the names setting, which is still on here.
  s.ctrl->showing_reward = true;
  s.frames(1);
  EXPECT_FALSE(label->visible());
}

// The cycles are chosen by saved_id and move by a fixed amount per step: hue by 0.003 and
// brightness by 0.01.
TEST(TrailStep, RainbowAndChromeMarblesCycleUnlessImmortal) {
  Scene s(true);
  s.play();
  Marble rainbow = marble(s, {100, 100}, engine::BodyMode::Static);
  rainbow.m->saved_id = "1857";
  rainbow.face->set_self_modulate({1, 0, 0, 1});
  Marble chrome = marble(s, {300, 100}, engine::BodyMode::Static);
  chrome.m->saved_id = "832";
  Marble zombie = marble(s, {500, 100}, engine::BodyMode::Static);
  zombie.m->saved_id = "666";
  zombie.m->immortal = true;
  zombie.face->set_self_modulate({1, 0, 0, 1});
  s.frames(10);
  EXPECT_NEAR(rainbow.face->hue(), 0.03, 1e-6);
  // The trail's last gradient point must match the face within the same step, not one step behind.
  EXPECT_EQ(rainbow.trail->gradient.points().back().color, rainbow.face->self_modulate());
  EXPECT_NEAR(chrome.face->brightness(), 0.9, 1e-6);
  EXPECT_EQ(zombie.face->self_modulate(), engine::Color(1, 0, 0, 1));
  s.frames(100);  // black after 100 steps, then it brightens again
  // 110 steps in all: brightness falls from 1 to 0 over the first 100 and climbs back to 0.1 over
  // the last 10. The tolerance allows for a step spent at the turn.
  EXPECT_NEAR(chrome.face->brightness(), 0.1, 0.02);
}

TEST(TrailStep, EditorTestMarblesGoWhenPlayStops) {
  // The tree is built by hand because this root must report an open editor.
  struct EditorRoot : objtest::TestRoot {
    bool editor_open() const override { return true; }
  };
  engine::NodeTree tree;
  auto* root = new EditorRoot();
  auto* objects = new engine::Drawable();
  objects->set_name("Objects");
  root->add_child(objects);
  root->objects = objects;
  auto* marbles = new engine::Drawable();
  marbles->set_name("Marbles");
  root->add_child(marbles);
  root->marbles = marbles;
  tree.root()->add_child(root);
  root->set_playing(true);
  // The parent decides the fate of a marble: the one under Marbles is a test marble, the one under
  // Objects is part of the map.
  auto* m = make_body<PlacedObject>(marbles, "m", {540, 100}, 30);
  auto* t = new Trail();
  m->add_child(t);
  auto* kept = make_body<PlacedObject>(objects, "k", {200, 100}, 30);
  kept->add_child(new Trail());
  tree.step(6);
  EXPECT_EQ(t->points.size(), 1u);
  // Ids are taken while both bodies live, since `m` dangles once the next step has freed it. An id
  // can still be looked up afterwards.
  engine::ObjectId gone = m->id(), stays = kept->id();
  root->set_playing(false);
  tree.step(1);
  EXPECT_FALSE(engine::Object::is_valid(gone));
  EXPECT_TRUE(engine::Object::is_valid(stays));
}
