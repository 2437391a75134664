// Bodies put into play and changed by updates: modes, pins, trigger areas, gravity, start
// motion, the screen layer and paths.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/path.h"
#include "engine/physics/area.h"
#include "runtime/obj/path_object.h"
#include "runtime/update_body.h"
#include "scene_fixture.h"

using engine::BodyMode;
using engine::Vec2;
using namespace game;
using scenetest::GameScene;
using scenetest::set_event;

namespace {

// A count rather than a yes or no, so that a second pin on the same body shows up as 2.
size_t pin_count(PlacedBase* b) { return b->pin_joints().size(); }

// Fires a click on a fresh owner whose only entry applies `names` / `values` to `target`.
void apply(GameScene& s, const std::string& target, engine::Array names, engine::Array values) {
  PlacedObject* owner = s.object("owner");
  set_event(owner, 2, {{target, std::move(names), std::move(values)}});
  s.root->check_update_on_event(game::Event::Click, owner, nullptr);
  // Freed at once, so that repeated calls on one scene do not pile up owners that share a name.
  owner->free_now();
}

// Mode 1 gives a kinematic body, or a rigid one held by a single pin when pinned; mode 2 gives a
// rigid one. Vertical gravity becomes the gravity scale, direction times strength, so -1 at 2
// gives -2. Directions 2 and 3 zero the scale and push along x instead with 980 times the
// strength, so 2 at 0.5 gives -490. A strength of 0 is stored as direction 0.
TEST(PutIntoPlay, ModePinAndGravity) {
  struct Case {
    int64_t mode;
    bool pinned;
    int64_t grav_dir;
    double strength;
    BodyMode body;
    double scale;
    Vec2 force;
    int64_t stored_dir;
    size_t pins;
  } cases[] = {
      {1, false, 1, 1, BodyMode::Kinematic, 1, {}, 1, 0},
      {1, true, 1, 1, BodyMode::Rigid, 1, {}, 1, 1},
      {2, false, 2, 0.5, BodyMode::Rigid, 0, {-490, 0}, 2, 0},
      {2, false, 3, 1, BodyMode::Rigid, 0, {980, 0}, 3, 0},
      {2, false, -1, 2, BodyMode::Rigid, -2, {}, -1, 0},
      {2, false, 1, 0, BodyMode::Rigid, 0, {}, 0, 0},
  };
  for (const Case& c : cases) {
    // Each row gets its own scene, so no pin, force or velocity carries over from the row before.
    GameScene s;
    PlacedObject* o = s.object("5");
    o->body_mode = c.mode;
    o->is_pinned = c.pinned;
    o->grav_dir = c.grav_dir;
    o->grav_strength = c.strength;
    o->vel = {1, 2};
    o->angvel = 0.5;
    // The fields above must be set before this call, which turns them into the state of the body.
    s.root->set_obj_for_test(o);
    std::string what = "mode " + std::to_string(c.mode) + (c.pinned ? " pinned" : "") +
                       ", gravity " + std::to_string(c.grav_dir) + " x " +
                       std::to_string(c.strength);
    EXPECT_EQ(o->mode(), c.body) << what;
    EXPECT_DOUBLE_EQ(o->gravity_scale(), c.scale) << what;
    EXPECT_EQ(o->applied_force(), c.force) << what;
    EXPECT_EQ(o->grav_dir, c.stored_dir) << what;
    EXPECT_EQ(pin_count(o), c.pins) << what;
    EXPECT_EQ(has_static_pin(o), c.pins == 1) << what;
    EXPECT_EQ(o->linear_velocity(), Vec2(100, -200))
        << what << ": stored velocity is in hundreds, y up";
    EXPECT_DOUBLE_EQ(o->angular_velocity(), 0.5) << what;
  }
}

// Mode 3 hands the object's layer and mask to a trigger area and leaves zeros on the body itself,
// so the area holds the only copy to restore from when the mode changes back.
TEST(PutIntoPlay, AreaModeAndALeftoverArea) {
  GameScene s;
  PlacedObject* o = s.object("5");
  o->set_collision_layer(0b10);
  o->set_collision_mask(0b101);
  o->body_mode = 3;
  s.root->set_obj_for_test(o);
  engine::Area* area = trigger_area(o);
  ASSERT_TRUE(area);
  EXPECT_EQ(o->mode(), BodyMode::Kinematic);
  EXPECT_EQ(o->collision_layer(), 0u);
  EXPECT_EQ(o->collision_mask(), 0u);
  EXPECT_EQ(area->collision_layer(), 0b10u);
  EXPECT_EQ(area->collision_mask(), 0b101u);

  // Put into play again as a dynamic body: the mask comes back from the area, which goes.
  o->body_mode = 2;
  s.root->set_obj_for_test(o);
  // The old area is only expected to be gone after a step, so its removal may be deferred.
  s.tree.step(1);
  EXPECT_EQ(o->mode(), BodyMode::Rigid);
  EXPECT_EQ(o->collision_mask(), 0b101u);
  EXPECT_FALSE(trigger_area(o));
}

TEST(PutIntoPlay, ScreenLayerPathsAndPathPoints) {
  GameScene s;
  PlacedObject* screen = s.object("1");
  screen->in_hud = true;
  PlacedObject* point = s.object("2");
  point->path_id = "9";
  auto make_path = [&](const std::string& name, const std::string& rider_name) {
    PathObject* p = s.path(name, rider_name);
    return std::pair{p, dynamic_cast<PlacedObject*>(p->rider())};
  };
  auto [moving, mover] = make_path("3", "4");
  mover->body_mode = 2;
  // Both riders have body_mode 2; these rates are what makes this one kinematic while the sitter
  // stays static.
  mover->record.set_rates(engine::Array{0, 10, 0});
  auto [still, sitter] = make_path("5", "6");
  sitter->body_mode = 2;
  auto [hud_path, hud_rider] = make_path("7", "8");
  hud_rider->in_hud = true;
  hud_rider->body_mode = 2;
  // Hidden beforehand, so that the visible check below proves that putting the path into play
  // shows its rider.
  hud_rider->set_visible(false);
  // For the three paths the path node is passed, not the rider, so the riders' changes have to
  // come through their path.
  for (engine::Node* n : std::vector<engine::Node*>{screen, point, moving, still, hud_path})
    s.root->set_obj_for_test(n);
  EXPECT_EQ(screen->parent(), s.root->hud);
  EXPECT_FALSE(point->visible()) << "a path point is hidden";
  EXPECT_EQ(mover->mode(), BodyMode::Kinematic) << "a rider with a collision event";
  EXPECT_EQ(sitter->mode(), BodyMode::Static) << "a rider without one keeps its loaded mode";
  EXPECT_EQ(hud_path->parent(), s.root->hud);
  EXPECT_TRUE(hud_rider->visible());
  EXPECT_EQ(hud_rider->mode(), BodyMode::Static) << "a screen rider is not set up further";
}

// Steps run in order on one object, each starting from the state the last one left. Repeating
// modes 1 and 3 shows that applying the same mode again adds no second pin and does not lose the
// mask already moved to the area: the final return to mode 2 still finds 0b11.
TEST(ModeGroup, EachChangeOnceAndNoSecondPin) {
  GameScene s;
  PlacedObject* o = s.object("5");
  o->is_pinned = true;
  o->body_mode = 2;
  o->set_collision_mask(0b11);
  s.root->set_obj_for_test(o);
  struct Step {
    int64_t to;
    BodyMode body;
    size_t pins;
    bool area;
    uint32_t mask;
  } steps[] = {
      {1, BodyMode::Rigid, 1, false, 0b11}, {1, BodyMode::Rigid, 1, false, 0b11},
      {2, BodyMode::Rigid, 0, false, 0b11},  // dynamic lets go of the pin
      {3, BodyMode::Kinematic, 0, true, 0}, {3, BodyMode::Kinematic, 0, true, 0},
      {2, BodyMode::Rigid, 0, false, 0b11},
  };
  for (const Step& st : steps) {
    // Names and values pair up by position: "mode" gets true and "body_mode" gets the new number.
    apply(s, "5", {"mode", "body_mode"}, {true, st.to});
    s.tree.step(1);
    std::string what = "to " + std::to_string(st.to);
    EXPECT_EQ(o->body_mode, st.to) << what;
    EXPECT_EQ(o->mode(), st.body) << what;
    EXPECT_EQ(pin_count(o), st.pins) << what;
    EXPECT_EQ(trigger_area(o) != nullptr, st.area) << what;
    EXPECT_EQ(o->collision_mask(), st.mask) << what;
  }
  // The unpinned counterpart: mode 1 makes this body kinematic and clears its mask, whereas the
  // pinned one above stayed rigid and kept 0b11.
  PlacedObject* loose = s.object("6");
  loose->body_mode = 2;
  loose->set_collision_mask(0b11);
  s.root->set_obj_for_test(loose);
  apply(s, "6", {"mode", "body_mode"}, {true, 1});
  EXPECT_EQ(loose->mode(), BodyMode::Kinematic);
  EXPECT_EQ(loose->collision_mask(), 0u);
  EXPECT_EQ(pin_count(loose), 0u);
}

TEST(GravityAndVelocityGroups, RandomDirectionIsStoredAndVelocityIsInHundredsUp) {
  GameScene s;
  PlacedObject* o = s.object("5");
  o->body_mode = 2;
  s.root->set_obj_for_test(o);
  std::set<int64_t> picked;
  // With four equally likely directions, 40 draws would miss one of them about 4 times in 100,000
  // runs.
  for (int i = 0; i < 40; ++i) {
    apply(s, "5", {"gravity", "grav_dir", "grav_strength"}, {true, 0, 1.0});
    picked.insert(o->grav_dir);
    // Sideways gravity acts as a force, so the scale is 0; otherwise it equals the direction, 1 or
    // -1, because the strength is 1.
    bool sideways = o->grav_dir == 2 || o->grav_dir == 3;
    EXPECT_DOUBLE_EQ(o->gravity_scale(), sideways ? 0 : static_cast<double>(o->grav_dir));
  }
  EXPECT_EQ(picked, (std::set<int64_t>{-1, 1, 2, 3}));
  // Direction 0 in an update asks for a random pick, but a stored 0 means no gravity. Zero
  // strength therefore shows in the direction, the scale and the force, while grav_strength still
  // reads 1.
  apply(s, "5", {"gravity", "grav_dir", "grav_strength"}, {true, 3, 0.0});
  EXPECT_EQ(o->grav_dir, 0);
  EXPECT_DOUBLE_EQ(o->gravity_scale(), 0);
  EXPECT_EQ(o->applied_force(), Vec2(0, 0));
  EXPECT_DOUBLE_EQ(o->grav_strength, 1) << "the edited factor stays";

  apply(s, "5", {"velocity", "vel_vector"}, {true, Vec2(0, 1)});
  EXPECT_EQ(o->linear_velocity(), Vec2(0, -100));
}

}  // namespace
