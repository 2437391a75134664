// Dragging path points and tangent handles with the move tool reshapes the curve: mirrored
// handles write the in and out vectors, point 0 carries the rider and a closed path's end.
#include <gtest/gtest.h>

#include "tests/editor/tools/tools_fixture.h"

using game::PlacedObject;
using tooltest::ToolScene;

namespace {

PlacedObject* point(ToolScene& s, const std::string& name) {
  return dynamic_cast<PlacedObject*>(s.r->objects->find_child(name));
}
engine::Drawable* handle(PlacedObject* p, const char* which) {
  return dynamic_cast<engine::Drawable*>(p->find_child(which));
}

}  // namespace

TEST(PathHandles, ADraggedHandleMirrorsItsTwinAndWritesBothVectors) {
  for (const char* pressed : {"LeftTan", "RightTan"}) {
    SCOPED_TRACE(pressed);
    ToolScene s;
    game::PathObject* p = s.path("5", {{200, 600}, {600, 600}}, 0);
    PlacedObject* pt = point(s, "5p1");
    pt->tan_selected = true;
    s.r->select_obj(pt->find_child("LeftTan"));
    s.r->select_obj(pt->find_child("RightTan"));
    s.r->edit_mode = "move";
    s.tree.step(1);
    const bool left = std::string(pressed) == "LeftTan";
    // Left handle to (-120, 40) from the point, or the right one to its mirror image.
    engine::Vec2 from = left ? engine::Vec2(560, 600) : engine::Vec2(640, 600);
    engine::Vec2 to = left ? engine::Vec2(480, 640) : engine::Vec2(720, 560);
    s.drag(from, to);
    EXPECT_EQ(pt->left_tan_sel, left);
    EXPECT_EQ(pt->right_tan_sel, !left);
    EXPECT_EQ(handle(pt, "LeftTan")->position(), engine::Vec2(-120, 40));
    EXPECT_EQ(handle(pt, "RightTan")->position(), engine::Vec2(120, -40));
    EXPECT_EQ(p->curve()->point_in(1), engine::Vec2(-120, 40));
    EXPECT_EQ(p->curve()->point_out(1), engine::Vec2(120, -40));
    EXPECT_EQ(pt->position(), engine::Vec2(600, 600)) << "the point stays";
    EXPECT_EQ(p->curve()->point_position(1), engine::Vec2(600, 600));
  }
}

TEST(PathHandles, PointZeroOfAClosedPathMovesItsEndAndTheRider) {
  ToolScene s;
  game::PathObject* p = s.path("5", {{200, 600}, {600, 600}, {400, 900}}, 0, true);
  PlacedObject* p0 = point(s, "5p0");
  s.r->select_obj(p0);
  s.r->edit_mode = "move";
  s.tree.step(1);
  // The rider lies under the point too, but below it in drawing order.
  s.drag({200, 600}, {250, 630});
  EXPECT_EQ(p0->position(), engine::Vec2(250, 630));
  EXPECT_EQ(p->curve()->point_position(0), engine::Vec2(250, 630));
  EXPECT_EQ(p->curve()->point_position(3), engine::Vec2(250, 630)) << "the closing point";
  EXPECT_EQ(p->curve()->point_position(1), engine::Vec2(600, 600));
  EXPECT_EQ(p->rider()->global_position(), engine::Vec2(250, 630));
}

TEST(PathHandles, AMovedPointKeepsItsTangents) {
  ToolScene s;
  game::PathObject* p = s.path("5", {{200, 600}, {600, 600}}, 0);
  PlacedObject* p1 = point(s, "5p1");
  p->curve()->set_point_in(1, {-40, 0});
  p->curve()->set_point_out(1, {40, 0});
  s.r->select_obj(p1);
  s.r->edit_mode = "move";
  s.tree.step(1);
  s.drag({600, 600}, {630, 660});
  EXPECT_EQ(p->curve()->point_position(1), engine::Vec2(630, 660));
  EXPECT_EQ(p->curve()->point_in(1), engine::Vec2(-40, 0));
  EXPECT_EQ(p->curve()->point_out(1), engine::Vec2(40, 0));
  EXPECT_EQ(handle(p1, "LeftTan")->global_position(), engine::Vec2(590, 660));
}

TEST(PathHandles, AStrayPointThatIsNotAmongItsPathsPointsLeavesTheCurveAlone) {
  ToolScene s;
  game::PathObject* p = s.path("5", {{200, 600}, {600, 600}}, 0);
  // A lone copy of point 1: it names the path, but the path does not list it.
  PlacedObject* stray = s.body("7", {900, 900}, 9, 20);
  stray->path_id = tooltest::V("5");
  stray->path_point_idx = tooltest::V(int64_t{1});
  s.r->update_path(stray);
  EXPECT_EQ(p->curve()->point_position(1), engine::Vec2(600, 600));
  EXPECT_EQ(p->curve()->point_count(), 2);
}
