// The rotate tool about one origin or a rounded midpoint, the flip of one and of several
// (checked in the physics world on a concave piece), the grid drag in whole cells, and pin
// joints that still join the current nodes after every tool.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics_world.h"
#include "tests/editor/tools/tools_fixture.h"

using game::PlacedObject;
using tooltest::ToolScene;
using tooltest::V;

namespace {

void expect_near(engine::Vec2 got, engine::Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-6) << what;
  EXPECT_NEAR(got.y, want.y, 1e-6) << what;
}

// An L-shaped (concave) body: a long arm along +x at the top, a short one down along +y.
PlacedObject* l_piece(ToolScene& s, const std::string& name, engine::Vec2 at, int64_t layer) {
  auto* o = new PlacedObject();
  o->set_name(name);
  o->layer_idx = V(layer);
  o->set_position(at);
  auto* poly = new engine::PolygonShape();
  poly->set_name("CollisionPolygon");
  poly->set_points({{0, 0}, {100, 0}, {100, 30}, {30, 30}, {30, 60}, {0, 60}});
  o->add_child(poly);
  o->set_input_pickable(true);
  s.r->objects->add_child(o);
  return o;
}

bool solid_at(ToolScene& s, engine::Vec2 p) {
  auto* w = engine::PhysicsWorld::of(s.r, false);
  return w && !w->pick(p).empty();
}

double degrees(engine::Drawable* d) { return d->rotation() * 180 / M_PI; }

}  // namespace

TEST(RotateTool, TwoObjectsTurnAboutTheirRoundedMidpointAndKeepTheirOrder) {
  ToolScene s;
  PlacedObject* a = s.body("0", {0, 0}, 0, 20);
  PlacedObject* b = s.body("1", {101, 0}, 1, 20);
  s.r->select_obj(b);
  s.r->select_obj(a);
  s.r->edit_mode = "rotate";
  s.tree.step(1);
  // Pressed on b, east of the midpoint (51, 0); swung round to the south of it: a quarter turn.
  s.press({101, 0});
  expect_near(a->global_position(), {0, 0}, "no jump at the press");
  s.move_to({90, 30});
  s.move_to({51, 50});
  EXPECT_EQ(a->parent(), s.r->selected) << "gathered under the carrier while turning";
  s.release({51, 50}, 2);
  expect_near(a->global_position(), {51, -51}, "a");
  expect_near(b->global_position(), {51, 50}, "b");
  EXPECT_NEAR(degrees(a), 90, 1e-6);
  EXPECT_EQ(a->scale(), engine::Vec2(1, 1)) << "a turn changes no scale, not even by a hair";
  EXPECT_EQ(b->scale(), engine::Vec2(1, 1));
  EXPECT_EQ(a->parent(), s.r->objects);
  EXPECT_LT(a->index(), b->index()) << "drawing order kept";
  auto* carrier = dynamic_cast<engine::Drawable*>(s.r->selected);
  EXPECT_EQ(carrier->child_count(), 0u);
  EXPECT_EQ(carrier->position(), engine::Vec2(0, 0));
  EXPECT_EQ(carrier->rotation(), 0);
  EXPECT_EQ(s.selected(), (std::vector<std::string>{"0", "1"})) << "sorted by child index";
  EXPECT_FALSE(s.r->action_exit);
  EXPECT_TRUE(s.r->old_dg.is_nil());
}

TEST(RotateTool, OneObjectFollowsThePointerFromRestAndAgainWithoutAJump) {
  ToolScene s;
  PlacedObject* a = s.body("0", {300, 300}, 0, 40);
  s.r->edit_mode = "rotate";
  s.tree.step(1);
  s.press({330, 300});  // selects it: the press's own tap
  s.release({330, 300});
  ASSERT_EQ(s.selected(), std::vector<std::string>{"0"});
  s.press({330, 300});
  s.move_to({300, 330});
  s.release({300, 330}, 2);
  EXPECT_NEAR(degrees(a), 90, 1e-6);
  // Pressed again east of it: the capture starts over from where it stands.
  s.press({330, 300});
  EXPECT_NEAR(degrees(a), 90, 1e-6);
  s.move_to({300, 330});
  EXPECT_NEAR(std::fmod(degrees(a) + 360, 360), 180, 1e-6);
  s.release({300, 330}, 2);
}

TEST(RotateTool, TheLastMoveThatComesWithTheReleaseStillTurns) {
  ToolScene s;
  PlacedObject* a = s.body("0", {300, 300}, 0, 40);
  s.r->select_obj(a);
  s.r->edit_mode = "rotate";
  s.tree.step(1);
  s.press({330, 300});
  s.move_to({330, 300});
  s.move_and_release({300, 330}, 2);
  EXPECT_NEAR(degrees(a), 90, 1e-6);
  EXPECT_FALSE(s.r->action_exit) << "the turn ended and was saved";
  EXPECT_TRUE(s.user_exists("tracks/custom/-1/map.cfg"));
}

TEST(RotateTool, RidersAloneDoNotTurnAndTheCameraPansAfterwards) {
  ToolScene s;
  game::PathObject* p = s.path("5", {{200, 200}, {400, 200}}, 0);
  game::PathObject* q = s.path("6", {{200, 500}, {400, 500}}, 3);
  s.r->select_obj(p);
  s.r->select_obj(q);
  s.r->edit_mode = "rotate";
  s.tree.step(1);
  engine::Vec2 at = p->rider()->global_position() + engine::Vec2(0, 25);  // off its point
  s.press(at);
  s.move_to(at + engine::Vec2(0, 100));
  EXPECT_EQ(p->rider()->rotation(), 0);
  s.release(at + engine::Vec2(0, 100), 2);
  EXPECT_FALSE(s.r->action_exit);
  EXPECT_TRUE(s.r->drag_pans());
}

TEST(FlipTool, MirrorsOneInPlaceAndSeveralAboutTheirMidpoint) {
  struct Case {
    const char* what;
    std::vector<engine::Vec2> at;
    double rotation;  // degrees, every object
    int flips;
    std::vector<engine::Vec2> after;
    double after_rotation;
    double scale_x;  // of the collision node
  };
  const Case cases[] = {
      {"one at 30 degrees", {{500, 500}}, 30, 1, {{500, 500}}, -30, -1},
      {"one flipped twice", {{500, 500}}, 30, 2, {{500, 500}}, 30, 1},
      {"two swap about x 200", {{100, 400}, {300, 400}}, 0, 1, {{300, 400}, {100, 400}}, 0, -1},
      {"two flipped twice", {{100, 400}, {300, 400}}, 0, 2, {{100, 400}, {300, 400}}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolScene s;
    std::vector<PlacedObject*> objs;
    for (size_t i = 0; i < c.at.size(); ++i) {
      objs.push_back(l_piece(s, std::to_string(i), c.at[i], int64_t(i)));
      objs.back()->set_rotation_degrees(c.rotation);
      s.r->select_obj(objs.back());
    }
    s.tree.step(1);
    for (int i = 0; i < c.flips; ++i) s.r->_on_TB_Flip_button_up();
    s.tree.step(1);
    for (size_t i = 0; i < objs.size(); ++i) {
      expect_near(objs[i]->global_position(), c.after[i], "position");
      EXPECT_NEAR(degrees(objs[i]), c.after_rotation, 1e-6);
      EXPECT_EQ(dynamic_cast<engine::Drawable*>(objs[i]->child(0))->scale().x, c.scale_x);
    }
    // The physics shape is mirrored too: the long arm lies on the other side of the origin.
    if (c.rotation == 0) {
      engine::Vec2 o = objs[0]->global_position();
      const double side = c.scale_x;
      EXPECT_TRUE(solid_at(s, o + engine::Vec2(side * 80, 10)));
      EXPECT_FALSE(solid_at(s, o + engine::Vec2(-side * 80, 10)));
      EXPECT_TRUE(solid_at(s, o + engine::Vec2(side * 15, 50))) << "the short arm";
      EXPECT_FALSE(solid_at(s, o + engine::Vec2(side * 60, 50))) << "the notch stays empty";
    }
    EXPECT_TRUE(s.user_exists("tracks/custom/-1/map.cfg")) << "each flip autosaves";
  }
}

TEST(FlipTool, SeveralLeavePointsAndAxlesWhereTheyAre) {
  ToolScene s;
  PlacedObject* a = s.body("0", {100, 100}, 0);
  game::Axle* ax = s.axle("1", {900, 100}, 1);
  s.r->select_obj(a);
  s.r->select_obj(ax);
  s.r->_on_TB_Flip_button_up();
  EXPECT_EQ(a->position(), engine::Vec2(100, 100)) << "alone, it mirrors about itself";
  EXPECT_EQ(ax->position(), engine::Vec2(900, 100));
  EXPECT_EQ(dynamic_cast<engine::Drawable*>(a->child(0))->scale().x, -1);
  EXPECT_EQ(dynamic_cast<engine::Drawable*>(ax->child(0))->scale().x, 1);
  // Nothing selected: nothing happens.
  s.r->unselect_all();
  s.r->_on_TB_Flip_button_up();
  EXPECT_EQ(dynamic_cast<engine::Drawable*>(a->child(0))->scale().x, -1);
}

TEST(MoveTool, WithTheGridThePressedObjectLeadsInWholeCells) {
  ToolScene s;
  s.r->grid = true;
  s.r->edit_mode = "move";
  s.tree.step(1);
  const double c = s.r->cell_size;  // the grid's cell at the camera's zoom
  ASSERT_GT(c, 0);
  PlacedObject* a = s.body("0", {c, c}, 0, 30);
  PlacedObject* b = s.body("1", {200, 10}, 1, 30);
  s.tree.step(1);
  // Not selected yet: the press selects it and the drag leaves it where it is.
  s.drag({c, c}, {c + 100, c + 20});
  EXPECT_EQ(s.selected(), std::vector<std::string>{"0"});
  EXPECT_EQ(a->position(), engine::Vec2(c, c));
  s.r->select_obj(b);
  // Pressed again, it leads, two cells and a bit to the right; b follows by the same cells.
  s.press({c, c});
  s.move_to({c, c});
  std::vector<double> xs;
  for (double x = c + 10; x <= 3 * c + 10; x += 10) {
    s.move_to({x, c + 2});
    xs.push_back(a->position().x);
  }
  s.release({3 * c + 10, c + 2}, 2);
  for (double x : xs) EXPECT_NEAR(std::remainder(x, c), 0, 1e-9) << x;
  EXPECT_EQ(a->position(), engine::Vec2(3 * c, c));
  EXPECT_EQ(b->position(), engine::Vec2(200 + 2 * c, 10));
}

TEST(MoveTool, ALabelMovesInsteadOfItsObject) {
  ToolScene s;
  s.r->edit_mode = "move";
  PlacedObject* a = s.body("0", {300, 300}, 0, 40);
  auto* label = new engine::Drawable();
  label->set_name("Label");
  a->add_child(label);
  a->move_label = true;
  s.tree.step(1);
  s.drag({300, 300}, {350, 320});
  EXPECT_EQ(a->position(), engine::Vec2(300, 300));
  EXPECT_EQ(label->position(), engine::Vec2(50, 20));
}

TEST(MoveTool, ARiderMovesItsPathUnlessItsFirstPointIsSelected) {
  ToolScene s;
  s.r->edit_mode = "move";
  game::PathObject* p = s.path("5", {{200, 600}, {600, 600}}, 0);
  s.tree.step(1);
  engine::Vec2 at = p->rider()->global_position();
  s.drag(at + engine::Vec2(0, 25), at + engine::Vec2(100, 75));
  EXPECT_EQ(p->position(), engine::Vec2(100, 50));
  // With the rider and every point selected, the points carry the curve.
  s.r->unselect_all();
  s.r->select_obj(p);
  auto* p0 = dynamic_cast<PlacedObject*>(s.r->objects->find_child("5p0"));
  auto* p1 = dynamic_cast<PlacedObject*>(s.r->objects->find_child("5p1"));
  s.r->select_obj(p0);
  s.r->select_obj(p1);
  s.tree.step(1);
  s.drag({600, 600}, {600, 700});
  EXPECT_EQ(p->position(), engine::Vec2(100, 50)) << "the path object stays";
  EXPECT_EQ(p1->position(), engine::Vec2(600, 700));
  expect_near(p->curve()->point_position(1), {500, 650}, "the curve follows its point");
}

TEST(PinJoints, AfterEveryToolEachJointJoinsTheCurrentNodes) {
  ToolScene s;
  game::Axle* ax = s.axle("0", {300, 300}, 0);
  PlacedObject* wheel = s.body("1", {300, 300}, 1, 60);
  PlacedObject* rider = s.body("2", {420, 300}, 2, 20);
  engine::PinJoint* hung = s.hang(ax, wheel);
  // The rider is pinned to the wheel by a joint named after it.
  auto* pin = new engine::PinJoint();
  pin->set_name("1");
  rider->add_child(pin);
  pin->set_node_a(pin->path_to(rider));
  pin->set_node_b(pin->path_to(wheel));
  rider->is_pinned = true;
  for (engine::Node* n : std::vector<engine::Node*>{ax, wheel, rider}) s.r->select_obj(n);
  s.tree.step(2);
  ASSERT_TRUE(hung->is_active());
  ASSERT_TRUE(pin->is_active());
  auto check = [&](const char* tool) {
    s.tree.step(2);
    EXPECT_EQ(hung->body_a(), ax) << tool;
    EXPECT_EQ(hung->body_b(), wheel) << tool;
    EXPECT_EQ(pin->body_a(), rider) << tool;
    EXPECT_EQ(pin->body_b(), wheel) << tool;
    EXPECT_TRUE(hung->is_active()) << tool;
    EXPECT_TRUE(pin->is_active()) << tool;
  };
  s.r->edit_mode = "move";
  s.drag({420, 300}, {470, 340});
  check("move");
  s.r->edit_mode = "rotate";
  s.press({470, 340});
  s.move_to({350, 500});
  s.release({350, 500}, 2);
  check("rotate");
  EXPECT_EQ(rider->parent(), s.r->objects);
  s.r->_on_TB_Flip_button_up();
  check("flip");
}

TEST(MoveTool, ADragWhoseReleaseAControlTookStillEnds) {
  ToolScene s;
  s.r->edit_mode = "move";
  PlacedObject* a = s.body("0", {300, 300}, 0, 40);
  s.tree.step(1);
  s.press({300, 300});
  s.move_to({300, 300});
  s.move_to({350, 300});
  ASSERT_EQ(a->position(), engine::Vec2(350, 300));
  // The release reaches the input state only: a control under the pointer took it.
  s.input->input(engine::pointer_button_event(s.screen({350, 300}), false));
  s.tree.step(2);
  EXPECT_FALSE(a->is_dragging);
  EXPECT_FALSE(s.r->action_exit) << "the drag's end was saved";
  EXPECT_TRUE(s.user_exists("tracks/custom/-1/map.cfg"));
  // The next drag, on empty ground, leaves the object where it is.
  s.drag({800, 1500}, {900, 1500});
  EXPECT_EQ(a->position(), engine::Vec2(350, 300));
}
