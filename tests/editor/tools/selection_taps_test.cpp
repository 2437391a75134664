// Taps on overlapping objects pick the one drawn on top, in every tool; the select tool's
// toggles of groups, paths with their points and tangent handles, and its hold rule.
#include <gtest/gtest.h>

#include "editor/tools/scale_gizmo.h"
#include "engine/core/node_tree.h"
#include "engine/core/timer.h"
#include "tests/editor/tools/tools_fixture.h"

using game::PlacedObject;
using tooltest::ToolScene;
using tooltest::V;
using Names = std::vector<std::string>;

namespace {

engine::InputEvent press_event() { return engine::pointer_button_event({0, 0}, true); }

bool corners_shown(engine::Node* o) {
  auto* s = dynamic_cast<engine::Drawable*>(o->find_child("Select"));
  return s && s->visible();
}

}  // namespace

// Reports in a given order, as the pointer pass would make them, then the pass ends.
TEST(ToolTaps, TheTopmostReporterWinsInTheOtherTools) {
  struct Obj {
    const char* name;
    int64_t layer;
    bool selected;
  };
  struct Case {
    const char* what;
    const char* tool;
    std::vector<Obj> objs;  // in reporting order
    Names after;            // the selection afterwards
    bool drags;             // the winner (or the selection) drags on the next tick
  };
  const Case cases[] = {
      {"layers 3 then 7", "move", {{"a", 3, false}, {"b", 7, false}}, {"b"}, true},
      {"layers 7 then 3", "move", {{"b", 7, false}, {"a", 3, false}}, {"b"}, true},
      {"equal layers: the first reporter", "move", {{"a", 5, false}, {"b", 5, false}}, {"a"}, true},
      {"rotate takes one object too", "rotate", {{"a", 3, false}, {"b", 7, false}}, {"b"}, false},
      {"a selected one of several on top keeps the selection",
       "move",
       {{"a", 7, true}, {"c", 3, false}, {"b", 1, true}},
       {"a", "b"},
       true},
      {"the lone selected object is pressed again",
       "move",
       {{"a", 7, true}, {"c", 3, false}},
       {"a"},
       true},
      {"an unselected object over a selected one",
       "move",
       {{"a", 3, true}, {"c", 7, false}},
       {"c"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolScene s;
    s.r->edit_mode = c.tool;
    std::vector<PlacedObject*> made;
    for (const Obj& o : c.objs) made.push_back(s.body(o.name, {100, 100}, o.layer));
    for (size_t i = 0; i < made.size(); ++i)
      if (c.objs[i].selected) s.r->select_obj(made[i]);
    for (PlacedObject* o : made) s.r->report_tap(o, press_event());
    s.tree.flush_deferred();
    Names got = s.selected();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.after);
    EXPECT_TRUE(s.r->placed_obj_sel) << "the tap waits for the tool";
    if (std::string(c.tool) == "move") {
      s.press({-2000, -2000});  // the press goes on; nothing lies there
      for (PlacedObject* o : made) EXPECT_EQ(o->is_dragging, s.r->is_selected(o)) << o->name();
      EXPECT_EQ(c.drags, !s.r->placed_obj_sel);
    }
  }
}

TEST(ToolTaps, OverlappingBodiesUnderARealPressInTheMoveTool) {
  ToolScene s;
  s.r->edit_mode = "move";
  PlacedObject* low = s.body("0", {300, 300}, 3, 40);
  PlacedObject* high = s.body("1", {310, 300}, 7, 40);
  s.tree.step(1);
  s.drag({305, 300}, {405, 350});
  EXPECT_EQ(s.selected(), Names{"1"});
  EXPECT_EQ(low->position(), engine::Vec2(300, 300)) << "the lower one stays";
  EXPECT_EQ(high->position(), engine::Vec2(410, 350));
  EXPECT_FALSE(high->is_dragging);
  EXPECT_FALSE(s.r->action_exit) << "the release autosaved";
  EXPECT_TRUE(s.user_exists("tracks/custom/-1/map.cfg"));
}

TEST(ToolTaps, PressingOneOfThreeSelectedDragsThemTogether) {
  ToolScene s;
  s.r->edit_mode = "move";
  PlacedObject* a = s.body("0", {100, 100}, 0);
  PlacedObject* b = s.body("1", {300, 100}, 1);
  PlacedObject* c = s.body("2", {500, 100}, 2);
  PlacedObject* other = s.body("3", {700, 100}, 3);
  for (PlacedObject* o : {a, b, c}) s.r->select_obj(o);
  s.tree.step(1);
  s.drag({300, 100}, {350, 180});
  EXPECT_EQ(s.selected(), (Names{"0", "1", "2"}));
  EXPECT_EQ(a->position(), engine::Vec2(150, 180));
  EXPECT_EQ(b->position(), engine::Vec2(350, 180));
  EXPECT_EQ(c->position(), engine::Vec2(550, 180));
  EXPECT_EQ(other->position(), engine::Vec2(700, 100));
  EXPECT_EQ(s.r->clicked_obj.as_object(), b);
}

TEST(ToolTaps, AHandleOverItsPointWinsAndMarksItselfOnThePoint) {
  ToolScene s;
  game::PathObject* p = s.path("9", {{200, 200}, {600, 200}}, 4);
  auto* pt = dynamic_cast<PlacedObject*>(s.r->objects->find_child("9p0"));
  auto* left = dynamic_cast<PlacedObject*>(pt->find_child("LeftTan"));
  auto* right = dynamic_cast<PlacedObject*>(pt->find_child("RightTan"));
  left->set_position({0, 0});  // right over its point
  pt->tan_selected = true;
  s.r->select_obj(left);
  s.r->select_obj(right);
  s.r->edit_mode = "move";
  s.r->report_tap(pt, press_event());
  s.r->report_tap(left, press_event());
  s.tree.flush_deferred();
  EXPECT_EQ(s.selected(), (Names{"LeftTan", "RightTan"})) << "the point did not take the tap";
  EXPECT_TRUE(pt->left_tan_sel);
  EXPECT_FALSE(pt->right_tan_sel);
  EXPECT_TRUE(s.r->placed_obj_sel);
  (void)p;
}

TEST(ToolTaps, TheResizeToolHandsTheGizmoToTheWinnerAndAHandleKeepsItsPress) {
  ToolScene s;
  s.r->edit_mode = "resize";
  PlacedObject* a = s.body("0", {300, 300}, 0, 40);
  s.body("9", {556, 300}, 9, 20);  // under the X handle once the gizmo sits on a
  s.path("5", {{700, 700}, {900, 700}}, 3);
  s.tree.step(1);
  s.tap({300, 300});
  auto* g = dynamic_cast<game::ScaleGizmo*>(s.r->scale_handlers);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->attached(), a);
  ASSERT_EQ(g->x_handler()->global_position(), engine::Vec2(556, 300));
  // The handle's press is the gizmo's: the body under it does not take the selection.
  s.tap({556, 300});
  EXPECT_EQ(s.selected(), Names{"0"});
  EXPECT_EQ(g->attached(), a);
  // A path point wins over its rider, is selected and takes no gizmo.
  EXPECT_FALSE(g->is_dragging_x);
  EXPECT_TRUE(s.r->placed_obj_sel_top.items().empty()) << "that press's candidates are gone";
  s.tap({700, 700});
  EXPECT_EQ(s.selected(), Names{"5p0"});
  EXPECT_EQ(g->attached(), a);
}

// ---- the select tool ---------------------------------------------------------------------

TEST(SelectTool, AGroupOfThreeTogglesAsOne) {
  ToolScene s;
  s.r->edit_mode = "select";
  std::vector<PlacedObject*> g;
  for (int i = 0; i < 3; ++i) {
    g.push_back(s.body(std::to_string(i), {100.0 + 200 * i, 100}, i));
    g.back()->group_id = 4;
    g.back()->add_to_group("objs_group_4");
  }
  PlacedObject* loner = s.body("3", {100, 400}, 3);
  s.tree.step(1);
  s.tap({300, 100});
  EXPECT_EQ(s.selected(), (Names{"0", "1", "2"})) << "the whole group, in tree order";
  for (PlacedObject* o : g) EXPECT_TRUE(corners_shown(o));
  // The timer from that release runs out; the next short tap starts its own.
  s.tree.step(30);
  s.tap({500, 100});
  EXPECT_TRUE(s.selected().empty());
  EXPECT_FALSE(s.r->placed_obj_sel);
  EXPECT_TRUE(s.r->placed_obj_sel_top.items().empty());
  EXPECT_FALSE(corners_shown(loner));
}

TEST(SelectTool, AHeldPressOnASelectedObjectLeavesItSelected) {
  ToolScene s;
  s.r->edit_mode = "select";
  s.body("0", {100, 100}, 0);
  s.tree.step(1);
  s.tap({100, 100});
  ASSERT_EQ(s.selected(), Names{"0"});
  // Held past the timer (0.3 s), released with nothing of it left.
  s.tree.step(30);
  s.tap({100, 100}, 25);
  EXPECT_EQ(s.selected(), Names{"0"});
  // A short tap while the timer still runs unselects.
  s.tree.step(30);
  s.tap({100, 100});
  EXPECT_TRUE(s.selected().empty());
  // A short second tap right after the first still has the first release's timer running:
  // the winner flips back and forth with each tap.
  s.tap({100, 100});
  EXPECT_EQ(s.selected(), Names{"0"});
}

TEST(SelectTool, ARiderComesWithEveryPointOfItsPath) {
  ToolScene s;
  s.r->edit_mode = "select";
  game::PathObject* p = s.path("9", {{200, 600}, {600, 600}, {600, 900}}, 2);
  s.tree.step(1);
  s.tap({200, 300});  // nothing there
  EXPECT_TRUE(s.selected().empty());
  // The rider rests where the follower puts it: at the curve's start.
  engine::Vec2 at = p->rider()->global_position();
  s.tap(at + engine::Vec2(0, 25));  // beside the point, on the rider only
  EXPECT_EQ(s.selected(), (Names{"9r", "9p0", "9p1", "9p2"}));
  s.tree.step(30);
  s.tap(at + engine::Vec2(0, 25));
  EXPECT_TRUE(s.selected().empty());
}

TEST(SelectTool, HandlesAreSelectedAndDroppedAsAPair) {
  ToolScene s;
  s.r->edit_mode = "select";
  s.path("9", {{200, 600}, {600, 600}}, 2);
  auto* pt = dynamic_cast<PlacedObject*>(s.r->objects->find_child("9p1"));
  s.r->select_obj(pt);
  s.tree.step(1);
  s.tap({640, 600});  // its right handle
  EXPECT_EQ(s.selected(), (Names{"LeftTan", "RightTan"})) << "the point gives way to both";
  EXPECT_TRUE(pt->tan_selected);
  EXPECT_FALSE(corners_shown(pt));
  s.tree.step(30);
  s.tap({560, 600});  // the left one
  EXPECT_TRUE(s.selected().empty());
  // A tap on the point itself toggles the point alone.
  s.tree.step(30);
  s.tap({600, 600});
  EXPECT_EQ(s.selected(), Names{"9p1"});
  EXPECT_FALSE(pt->tan_selected);
}

TEST(SelectTool, TheCameraToolsLetAxlesReportButLeaveNoTapWaiting) {
  ToolScene s;
  game::Axle* a = s.axle("0", {100, 100}, 2);
  s.body("1", {100, 100}, 1);
  s.body("2", {400, 400}, 1);
  s.tree.step(1);
  s.tap({100, 100});
  EXPECT_EQ(s.r->obj_sel_top_node.items(), (std::vector<V>{V(a)}));
  EXPECT_FALSE(s.r->placed_obj_sel);
  // The move tool decides its next press on that press's reports alone: the axle's layer
  // left from the camera tool does not outrank a lower body elsewhere.
  s.r->edit_mode = "move";
  s.tap({400, 400});
  EXPECT_EQ(s.selected(), Names{"2"});
  s.r->unselect_all();
  // So does the select tool's.
  s.r->edit_mode = "cam";
  s.tap({100, 100});
  s.r->edit_mode = "select";
  s.tap({400, 400});
  EXPECT_EQ(s.selected(), Names{"2"});
  s.r->unselect_all();
  // In test play a press is a click, never a report.
  s.r->set_playing(true);
  s.tap({100, 100});
  EXPECT_TRUE(s.r->obj_sel_top_node.items().empty());
  EXPECT_TRUE(s.selected().empty());
}

TEST(SelectTool, SetObjsVarValueReachesOnlyWhatHasTheVariable) {
  ToolScene s;
  PlacedObject* a = s.body("0", {0, 0}, 0);
  game::Axle* ax = s.axle("1", {0, 0}, 1);
  s.r->select_obj(a);
  s.r->select_obj(ax);
  s.r->set_objs_var_value("motor", V(true));
  EXPECT_TRUE(ax->motor);
  s.r->set_objs_var_value("radius", V(12.0), "CollisionShape");
  EXPECT_DOUBLE_EQ(dynamic_cast<engine::CircleShape*>(a->child(0))->radius(), 12);
  EXPECT_DOUBLE_EQ(dynamic_cast<engine::CircleShape*>(ax->child(0))->radius(), 12);
  s.r->set_objs_var_value("radius", V(3.0), "Nothing");
  EXPECT_DOUBLE_EQ(dynamic_cast<engine::CircleShape*>(a->child(0))->radius(), 12);
}

// A slow frame hands a short tap's press and release to one tick: each tool takes it as the
// tap it is and leaves no press waiting for the next one.
TEST(SelectTool, ATapWhosePressAndReleaseShareATickStillToggles) {
  ToolScene s;
  s.r->edit_mode = "select";
  s.body("0", {100, 100}, 0);
  s.tree.step(1);
  s.quick_tap({100, 100});
  ASSERT_EQ(s.selected(), Names{"0"});
  s.tree.step(30);  // the timer from that release has run out
  s.quick_tap({100, 100});
  EXPECT_TRUE(s.selected().empty()) << "taken for a press held past the timer";
  EXPECT_FALSE(s.r->placed_obj_sel);
}

TEST(ToolTaps, AOneTickTapOnTheSelectionLeavesNoPressWaiting) {
  for (const char* tool : {"move", "rotate"}) {
    SCOPED_TRACE(tool);
    ToolScene s;
    s.r->edit_mode = tool;
    PlacedObject* a = s.body("0", {300, 300}, 0, 40);
    s.r->select_obj(a);
    s.tree.step(1);
    s.quick_tap({300, 300}, 2);
    EXPECT_FALSE(s.r->placed_obj_sel);
    EXPECT_FALSE(s.r->action_exit);
    // A drag on empty ground afterwards moves and turns nothing.
    s.drag({800, 1500}, {900, 1400});
    EXPECT_EQ(a->position(), engine::Vec2(300, 300));
    EXPECT_EQ(a->rotation(), 0);
  }
}
