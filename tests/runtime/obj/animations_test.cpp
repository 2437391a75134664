// Path runs and rotation/scale tweens at run time: partial first runs, modes, repeats,
// delays, the pass-through at the end of a run, and the root's start and reset.
#include <gtest/gtest.h>

#include <cmath>

#include "fixture.h"
#include "runtime/obj/obj_tween.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "tests/support/log_capture.h"

using namespace game;
using objtest::Scene;

namespace {
// A straight 300 px path under `Objects` carrying a rider; the root knows it as a root path.
struct PathRig {
  PathObject* path;
  engine::PathFollower* follower;
  PlacedObject* rider;
  // The run length goes into both `duration` and `prev_dur`, because a partial first run shortens
  // the one and needs the other to return to the full length. The path is also listed in the
  // root's `path_nodes`, besides being a child of `objects`, so that `start_animations` can find
  // it.
  PathRig(Scene& s, double duration) {
    path = new PathObject();
    path->set_name("7");
    path->curve()->add_point({0, 0});
    path->curve()->add_point({300, 0});
    path->duration = path->prev_dur = duration;
    follower = new engine::PathFollower();
    path->add_child(follower);
    rider = new PlacedObject();
    rider->set_name("7");
    rider->follow_path = rider->anim_astart = true;
    // Mask 1 is bit 0 alone, the bit the pass-through test watches.
    rider->set_collision_mask(1);
    follower->add_child(rider);
    path->path_tween();
    s.root->objects->add_child(path);
    s.root->path_nodes.array_ref().push_back(engine::Value(path));
  }
  double u() const { return follower->unit_offset(); }
};

// Steps until `pred` holds; returns the frames it took (or -1 after `limit`).
template <class F>
int frames_until(Scene& s, F pred, int limit = 2000) {
  // The step comes before the check, so the smallest answer is 1 even if the condition already
  // held. Tests that merely need the condition to be reached compare the result with 0, which
  // turns the -1 of a timeout into a failure.
  for (int i = 1; i <= limit; ++i) {
    s.frames(1);
    if (pred()) return i;
  }
  return -1;
}
}  // namespace

TEST(PathRun, UnitOffsetGivesAShortFirstRunThenFullRuns) {
  Scene s;
  PathRig rig(s, 3);
  // Set before the start, since the start decides whether the first run is partial.
  rig.path->uoffset = 0.5;
  s.root->start_animations();
  s.frames(1);
  // At 60 frames a second one frame of a 3 s run moves the offset by 1/180, about 0.006, which is
  // inside the tolerance.
  EXPECT_NEAR(rig.u(), 0.5, 0.01);
  // `is_uoffset` stays true during the partial run and drops when it ends, so it marks the switch
  // to full runs.
  int first = frames_until(s, [&] { return !rig.path->is_uoffset; });
  EXPECT_NEAR(first, 90, 1);  // 1.5 s from 0.5 to 1
  EXPECT_DOUBLE_EQ(rig.path->duration, 3);
  EXPECT_DOUBLE_EQ(rig.path->path_start, 0);
  s.frames(1);
  EXPECT_LT(rig.u(), 0.05);  // the full run starts at the first point
  int second = frames_until(s, [&] { return rig.u() > 0.999; });
  // A full run is 180 frames, and one of them was already spent on the check above.
  EXPECT_NEAR(second, 179, 2);  // 3 s per run
}

TEST(PathRun, ModeTwoWithoutRepeatGoesForthBackAndStops) {
  Scene s;
  PathRig rig(s, 1);
  rig.path->path_mode = 2;
  rig.path->repeat = false;
  s.root->start_animations();
  EXPECT_GT(frames_until(s, [&] { return rig.u() > 0.999; }), 0);
  EXPECT_GT(frames_until(s, [&] { return rig.u() < 0.001; }), 0);
  // Spare frames for the path to notice that the way back has ended.
  s.frames(5);
  EXPECT_FALSE(rig.path->is_running());
  // Two more seconds, long enough for a whole further round trip, show that it stays at the start.
  s.frames(120);
  EXPECT_LT(rig.u(), 0.001);
}

TEST(PathRun, DelayOnceOrEveryRun) {
  for (bool once : {true, false}) {
    Scene s;
    PathRig rig(s, 1);
    rig.path->delay = 2;
    rig.path->delay_once = once;
    s.root->start_animations();
    int start1 = frames_until(s, [&] { return rig.u() > 0.01; });
    // The delay of 2 s takes 120 frames, and the next one moves the rider by 1/60, just past the
    // 0.01 threshold.
    EXPECT_NEAR(start1, 121, 2);
    frames_until(s, [&] { return rig.u() > 0.999; });
    // The rider waits out a repeated delay at the far end, so the offset stays near 1 until the
    // next run begins. With a single delay the drop comes after 1 frame, otherwise after 120 + 1.
    int gap = frames_until(s, [&] { return rig.u() < 0.5; });  // the next run moves
    EXPECT_NEAR(gap, once ? 1 : 121, 2) << once;
  }
}

TEST(PathRun, RiderPassesThroughLayerZeroAtTheEndOfARun) {
  Scene s;
  PathRig rig(s, 2);
  s.root->start_animations();
  // A run is 120 frames. The three checks fall at frame 30, at frame 110, and at frame 140, which
  // is 20 frames into the second run.
  s.frames(30);
  EXPECT_TRUE(rig.rider->collision_mask_bit(0));
  s.frames(80);  // 0.17 s before the end
  EXPECT_FALSE(rig.rider->collision_mask_bit(0));
  s.frames(30);  // into the next run
  EXPECT_TRUE(rig.rider->collision_mask_bit(0));
}

TEST(PathRun, RemovingTheRiderDeletesThePath) {
  Scene s;
  PathRig rig(s, 2);
  s.root->start_animations();
  s.frames(10);
  // The id is taken while the path still exists; afterwards the pointer may dangle, and only the
  // id can be asked whether the object is alive.
  engine::ObjectId path = rig.path->id();
  rig.rider->free_now();
  s.frames(2);
  EXPECT_FALSE(engine::Object::is_valid(path));
}

TEST(PathRun, OnlyAutostartRidersStartUnlessTheEditorAnimates) {
  Scene s;
  PathRig rig(s, 1);
  rig.rider->anim_astart = false;
  s.root->start_animations();
  s.frames(10);
  EXPECT_EQ(rig.u(), 0);
  // With this type set, the root starts the path even though its rider does not ask for autostart.
  s.root->anim_type = "path";
  s.root->start_animations();
  s.frames(10);
  EXPECT_GT(rig.u(), 0);
}

TEST(PathRun, ResetPutsRidersAtTheStartOrTheirUnitOffset) {
  Scene s;
  PathRig rig(s, 1);
  s.root->start_animations();
  s.frames(30);
  // Passing false resets instead of starting. The checks follow without a frame in between, so
  // both the stop and the move back must happen inside the call.
  s.root->start_animations(false);
  EXPECT_EQ(rig.u(), 0);
  EXPECT_FALSE(rig.path->is_running());
  rig.path->uoffset = 0.25;
  s.root->start_animations(false);
  EXPECT_NEAR(rig.u(), 0.25, 1e-9);
}

namespace {
template <class T>
T* add_tween(PlacedObject* o, engine::Value ini, engine::Value fin, int mode, double duration = 1) {
  // The tween is filled in completely before it becomes a child, so it enters the scene with its
  // final settings. The ends are generic values because rotation takes numbers and scale takes
  // vectors.
  auto* t = new T();
  t->ini_val = ini;
  t->fin_val = fin;
  t->mode = mode;
  t->duration = duration;
  t->trans_type = 0;
  o->add_child(t);
  return t;
}
PlacedObject* spinner(Scene& s) {
  auto* o = new PlacedObject();
  o->set_name("20");
  o->anim_astart = true;
  // Bits 0, 2 and 4, which the scale test expects back as the list {0, 2, 4}.
  o->set_collision_mask(0b10101);
  s.root->objects->add_child(o);
  return o;
}
}  // namespace

TEST(TweenRun, ModeThreeRotationStartsAtTheEndAndTurnsBack) {
  Scene s;
  PlacedObject* o = spinner(s);
  // Mode 3 runs from `fin_val` to `ini_val`. One frame turns 90 / 60 = 1.5 degrees, so the first
  // check sees about 88.5, and the object reaches 0 at frame 60.
  add_tween<TweenRot>(o, 0.0, 90.0, 3);
  s.root->start_animations();
  s.frames(1);
  EXPECT_NEAR(o->rotation_degrees(), 90, 2);
  s.frames(59);
  EXPECT_NEAR(o->rotation_degrees(), 0, 1e-6);
  s.frames(2);
  EXPECT_GT(o->rotation_degrees(), 80);  // the next run starts at 90 again
}

// An end the object would refuse on every frame stops the tween before it runs.
TEST(TweenRun, EndsOutOfRangeAreNotRun) {
  const double nan = std::nan("");
  struct Case {
    bool scale;
    // The rows cover a huge number, a value that is not a number, a scale that is too large, and a
    // plain number where a vector is needed.
    engine::Value ini, fin;
  } cases[] = {{false, 0.0, 1e300},
               {false, nan, 90.0},
               {true, engine::Vec2(1, 1), engine::Vec2(1e4, 1)},
               {true, engine::Vec2(1, 1), 2.0}};
  for (const Case& c : cases) {
    Scene s;
    PlacedObject* o = spinner(s);
    if (c.scale)
      add_tween<TweenScale>(o, c.ini, c.fin, 1);
    else
      add_tween<TweenRot>(o, c.ini, c.fin, 1);
    testsupport::LogCapture log;
    s.root->start_animations();
    s.frames(30);
    // One line after 30 frames means the refusal is reported at the start and not repeated on each
    // frame.
    EXPECT_EQ(log.lines.size(), 1u) << c.fin.to_string();
    EXPECT_EQ(o->rotation(), 0);
    EXPECT_EQ(o->scale(), engine::Vec2(1, 1));
  }
}

TEST(TweenRun, ScaleToZeroClearsMasksUntilTheNextRunMoves) {
  Scene s;
  PlacedObject* o = spinner(s);
  auto* t = add_tween<TweenScale>(o, engine::Vec2(1, 1), engine::Vec2(0, 0), 2);
  t->delay = 0.5;
  // The way back has to wait as well, which leaves a stretch in which the object rests at zero
  // scale.
  t->delay_once = false;
  s.root->start_animations();
  s.frames(95);  // 0.5 s delay + 1 s run
  EXPECT_EQ(o->collision_mask(), 0u);
  // The cleared mask is remembered as bit numbers, from which the way back can restore it.
  EXPECT_EQ(t->last_col_mask, engine::Value(engine::Array{0, 2, 4}));
  s.frames(20);  // still waiting out the delay of the way back
  EXPECT_EQ(o->collision_mask(), 0u);
  // The way back starts to move near frame 120 (30 delay, 60 run, 30 delay). At frame 135 the
  // object has size again, so its mask is back and the remembered list is empty.
  s.frames(20);
  EXPECT_EQ(o->collision_mask(), 0b10101u);
  EXPECT_EQ(t->last_col_mask.size(), 0u);
}

TEST(TweenRun, ModeTwoComparesTheRoundedScaleAndKeepsTheObjectsOwn) {
  Scene s;
  PlacedObject* o = spinner(s);
  // At the far end the scale 1.5 rounds to 2. The rounded value picks the direction of the next
  // run, but it is not written back to the object.
  auto* t = add_tween<TweenScale>(o, engine::Vec2(0.5, 0.5), engine::Vec2(1.5, 1.5), 2);
  s.root->start_animations();
  s.frames(70);
  EXPECT_FALSE(t->is_active());  // (2, 2) equals neither end: it stops
  EXPECT_EQ(o->scale(), engine::Vec2(1.5, 1.5));

  PlacedObject* p = spinner(s);
  auto* u = add_tween<TweenScale>(p, engine::Vec2(1, 1), engine::Vec2(2, 2), 2);
  u->repeat_anim = false;
  // Starts the tweens of `p` alone.
  s.root->start_all_tweens({p});
  // The way out takes 60 frames, so after 70 the tween is 10 frames into the way back.
  s.frames(70);
  EXPECT_TRUE(u->is_active());  // (2, 2) is the end: back it goes
  s.frames(70);
  EXPECT_FALSE(u->is_active());
  EXPECT_EQ(p->scale(), engine::Vec2(1, 1));
}

TEST(TweenRun, ResetTakesTheStartValue) {
  Scene s;
  PlacedObject* o = spinner(s);
  // In mode 3 the start value is `fin_val`, so a reset gives 90 and not 10.
  add_tween<TweenRot>(o, 10.0, 90.0, 3);
  s.root->start_animations();
  s.frames(30);
  s.root->start_animations(false);
  EXPECT_NEAR(o->rotation_degrees(), 90, 1e-6);
  // A tween that was still running would have turned the object away from 90 by now.
  s.frames(30);
  EXPECT_NEAR(o->rotation_degrees(), 90, 1e-6);
}
