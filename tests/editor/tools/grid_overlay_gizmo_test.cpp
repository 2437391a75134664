// The grid's cells and lines, the snap rules, the overlay's marks and the scale gizmo's
// steps, release minimum and physics shapes.
#include <gtest/gtest.h>

#include "editor/tools/grid.h"
#include "editor/tools/overlay.h"
#include "editor/tools/scale_gizmo.h"
#include "engine/input/input.h"
#include "engine/io/image.h"
#include "engine/physics/area.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shapes.h"
#include "engine/render/polygon.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "runtime/editor_contract.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "tests/editor/editor_scene.h"

using engine::Vec2;
using game::EditorGrid;
using game::EditorOverlay;
using game::OverlayMark;
using game::PlacedObject;
using game::ScaleGizmo;
using game::TrackEditor;

namespace {

enum class Kind { Circle, Rect, Poly };

// A palette-like object: a collision node holding a 512 x 512 face.
PlacedObject* shape_object(engine::Node* parent, const std::string& name, Kind kind,
                           Vec2 pos = {540, 960}) {
  auto* o = new PlacedObject();
  o->set_name(name);
  o->set_position(pos);
  o->set_input_pickable(true);
  o->set_gravity_scale(0);
  engine::CollisionShape* shape = nullptr;
  // The texture is 512 x 512 and each shape below reaches 256 from its centre, so at scale 1 the
  // face and the shape have the same size. The gizmo tests rely on this when they work out extents
  // from a scale.
  engine::Texture tex = engine::Texture::from_image(engine::Image::create(512, 512));
  if (kind == Kind::Circle) {
    auto* c = new engine::CircleShape();
    c->set_radius(256);
    shape = c;
  } else if (kind == Kind::Rect) {
    auto* r = new engine::RectangleShape();
    r->set_extents({256, 256});
    shape = r;
  } else {
    auto* p = new engine::PolygonShape();
    p->set_points({{-256, -256}, {256, -256}, {256, 256}, {-256, 256}});
    shape = p;
  }
  shape->set_name("CollisionShape");
  o->add_child(shape);
  // The polygon face takes the name "Sprite" too, so face_of() finds the face of any kind by one
  // path.
  if (kind == Kind::Poly) {
    auto* face = new engine::Polygon();
    face->set_name("Sprite");
    face->texture = tex;
    shape->add_child(face);
  } else {
    auto* face = new engine::Sprite();
    face->set_name("Sprite");
    face->set_texture(tex);
    shape->add_child(face);
  }
  parent->add_child(o);
  return o;
}

// The cast gives null when the node is of another class; the tests use the result unchecked, so
// they must pass objects built by shape_object().
engine::CollisionShape* shape_of(PlacedObject* o) {
  return dynamic_cast<engine::CollisionShape*>(o->get_node("CollisionShape"));
}
engine::Drawable* face_of(PlacedObject* o) {
  return dynamic_cast<engine::Drawable*>(o->get_node("CollisionShape/Sprite"));
}

ScaleGizmo* gizmo(TrackEditor* r) { return dynamic_cast<ScaleGizmo*>(r->scale_handlers); }

// The gizmo tests vary `rel`, the movement since the last event, and keep `at` fixed.
engine::InputEvent motion(Vec2 at, Vec2 rel) {
  engine::InputEvent e;
  e.kind = engine::InputKind::PointerMotion;
  e.position = at;
  e.relative = rel;
  e.pressed = true;
  return e;
}
// Leaves `pressed` at its default, which is what sets this event apart from a press.
engine::InputEvent release(Vec2 at) {
  engine::InputEvent e;
  e.kind = engine::InputKind::PointerButton;
  e.position = at;
  return e;
}

// A handle drag of `rel` screen pixels in `steps` equal motions (no release).
void drag_handle(ScaleGizmo* g, bool x, Vec2 rel, int steps = 1) {
  (x ? g->is_dragging_x : g->is_dragging_y) = true;
  // The handle's flag is set directly, in place of a press on it. Splitting `rel` keeps the total:
  // {100, 0} in four steps is four motions of 25 px, so a result that depends on the number of
  // events would show.
  for (int i = 0; i < steps; ++i) g->on_input(motion({700, 700}, rel / steps));
}

// Asks the physics world and not the nodes, so a changed shape counts only once its body has it.
// Tests run a tick before asking.
bool picked(TrackEditor* r, Vec2 world, engine::Node* o) {
  for (const engine::PickHit& h : engine::PhysicsWorld::of(r)->pick(world))
    if (h.body == o) return true;
  return false;
}

}  // namespace

// ---- the grid ------------------------------------------------------------------------------

TEST(EditorGrid, CellsFollowTheZoomAtEachBoundary) {
  // A zoom exactly on a boundary already has the larger cell: 0.49 gives 16.875 and 0.5 gives
  // 33.75. The cells are 67.5 doubled or halved, which doubles hold exactly, so comparing with
  // EXPECT_EQ is sound.
  struct Case {
    double zoom, cell;
    int margin;
  } cases[] = {{0.1, 8.4375, 0}, {0.25, 16.875, 0}, {0.49, 16.875, 0}, {0.5, 33.75, 0},
               {0.9, 33.75, 0},  {1, 67.5, 20},     {1.99, 67.5, 20},  {2, 135, 20},
               {3.5, 270, 15},   {4.99, 270, 15},   {5, 540, 10},      {5.25, 540, 10}};
  for (const Case& c : cases) {
    game::GridCell g = game::grid_cell_for_zoom(c.zoom);
    EXPECT_EQ(g.size, c.cell) << c.zoom;
    EXPECT_EQ(g.margin, c.margin) << c.zoom;
  }
}

// The three rules differ on halves and negatives. Snap turns -33.75 / 67.5 = -0.5 into 0, align
// takes -10 / 67.5 down to -1, and grid_round sends -2.5 to -3. Swapping one for another moves
// things by a whole cell on the negative side.
TEST(EditorGrid, SnapHalvesUpAlignGoesDownRoundHalvesAwayFromZero) {
  EXPECT_EQ(game::grid_snap(Vec2(100, 100), 67.5), Vec2(67.5, 67.5));
  EXPECT_EQ(game::grid_snap(Vec2(33.75, -33.75), 67.5), Vec2(67.5, 0)) << "halfway goes up";
  EXPECT_EQ(game::grid_align(Vec2(100, -10), 67.5), Vec2(67.5, -67.5)) << "the multiple below";
  EXPECT_EQ(game::grid_align(Vec2(135, -135), 67.5), Vec2(135, -135));
  EXPECT_EQ(game::grid_round(2.5), 3);
  EXPECT_EQ(game::grid_round(-2.5), -3);
  EXPECT_EQ(game::grid_round(-2.4), -2);
}

TEST(EditorGrid, LinesCoverTheViewFromTheRoundedFirstCell) {
  // (C.y - D.y) / cell is exactly -2.5: the first row is -3, not -2.
  game::GridView v{{540, 1751.25}, {1, 1}, {1080, 1920}};
  // With the camera at y 1751.25 and a view 1920 high, the first row comes from (1751.25 - 1920) /
  // 67.5 = -2.5.
  std::vector<game::GridLine> lines = game::grid_lines(v, game::grid_cell_for_zoom(1));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().a, Vec2(-540, -3 * 67.5));
  EXPECT_EQ(lines.front().b, Vec2(1620, -3 * 67.5));
  // Rows up to N((C.y + V.y) / cell) + 20 = N(2711.25 / 67.5) + 20 = 40 + 20, exclusive.
  size_t rows = 0;
  // A line with the same y at both ends is a row. The rows run from -3 to 59, which makes 63, and
  // they come before the columns, so lines[rows] is the first column.
  for (const game::GridLine& l : lines) rows += l.a.y == l.b.y;
  EXPECT_EQ(rows, 63u);
  const game::GridLine& col = lines[rows];
  EXPECT_EQ(col.a.x, -8 * 67.5) << "N(-540 / 67.5)";
  EXPECT_EQ(col.a.y, 1751.25 - 960 - 960);
  EXPECT_EQ(col.b.y, 1920 + 1751.25 - 960 + 960);
  // Widths follow the zoom per direction.
  game::GridView z{{540, 960}, {2, 3}, {1080, 1920}};
  std::vector<game::GridLine> wide = game::grid_lines(z, game::grid_cell_for_zoom(2));
  // The row is 10 wide at an x zoom of 2 and the column 15 at a y zoom of 3, five for each unit of
  // zoom. Unequal zooms are used so that mixing up the directions would fail.
  EXPECT_EQ(wide.front().width, 10);
  EXPECT_EQ(wide.back().width, 15);
}

TEST(EditorGrid, CellIs64UntilTheGridDrawsAndNothingDrawsInPlayOrOnAThumbnail) {
  edtest::TrackEditorScene s;
  TrackEditor* r = s.start();
  auto* g = dynamic_cast<EditorGrid*>(r->grid_node);
  ASSERT_NE(g, nullptr);
  // At 0.9 a drawn grid would have a cell of 33.75, so the 64 below shows that the zoom has no
  // effect while the grid is off.
  s.cam()->set_zoom({0.9, 0.9});
  s.tree.step(1);
  EXPECT_EQ(r->cell_size, 64) << "the grid is off";
  EXPECT_TRUE(g->lines().empty());
  r->_on_TB_Grid_button_up();
  EXPECT_TRUE(r->grid);
  EXPECT_TRUE(g->visible());
  // The button updates the cell at once, with no tick in between. A zoom change, further down, is
  // followed on the next tick.
  EXPECT_EQ(r->cell_size, 33.75);
  // 40 / 33.75 is about 1.19 and rounds to 1; 10 / 33.75 is about 0.3 and rounds to 0.
  EXPECT_EQ(r->snap_to_grid(Vec2(40, 10)), Vec2(33.75, 0));
  s.cam()->set_zoom({1, 1});
  s.tree.step(1);
  EXPECT_EQ(r->cell_size, 67.5);
  EXPECT_FALSE(g->lines().empty());
  r->set_playing(true);
  s.tree.step(1);
  EXPECT_TRUE(g->lines().empty()) << "test play";
  r->set_playing(false);
  // The flag is set by hand and refresh() called directly, so this checks the thumbnail rule
  // without taking a picture.
  r->taking_ss_ = true;
  g->refresh();
  EXPECT_TRUE(g->lines().empty()) << "a thumbnail";
  r->taking_ss_ = false;
  r->_on_TB_Grid_button_up();
  EXPECT_FALSE(r->grid);
  EXPECT_FALSE(g->visible());
  EXPECT_TRUE(g->lines().empty());
}

TEST(EditorGrid, TheButtonTogglesAndShowsItsStateInGold) {
  // Declared before the scene, so it is destroyed after it and the folder outlives everything that
  // may still use it.
  testsupport::TempFolder user{"grid-user"};
  edtest::TrackEditorScene s(TEST_DATA);
  engine::Paths::set_roots(TEST_DATA, user.path);
  TrackEditor* r = s.start();
  auto* b = dynamic_cast<engine::BaseButton*>(
      r->ui(std::string(game::editor::kEditorOptions) + "/TB_Grid"));
  ASSERT_NE(b, nullptr);
  // The pressed state is set without a signal, so the emitted button_up is the one event that
  // reaches the editor.
  b->set_pressed_no_signal(true);
  b->emit("button_up", {});
  EXPECT_TRUE(r->grid);
  EXPECT_EQ(b->modulate(), engine::Color(1, 0.84, 0, 1));
  b->set_pressed_no_signal(false);
  b->emit("button_up", {});
  EXPECT_FALSE(r->grid);
  EXPECT_EQ(b->modulate(), engine::Color(1, 1, 1, 1));
}

// ---- the overlay ---------------------------------------------------------------------------

namespace {

// A root path on `layer` with two points; the second point's tangent handles are hidden.
game::PathObject* path_with_points(TrackEditor* r, const std::string& name, int64_t layer,
                                   Vec2 at) {
  auto* p = new game::PathObject();
  p->set_name(name);
  p->set_position(at);
  p->edit_layer = layer;
  // Curve points are in the path's own frame, while the point objects below are placed in the
  // world at `at` plus the same offsets. The overlay has to convert the first and not the second.
  p->curve()->add_point({0, 0});
  p->curve()->add_point({300, 0});
  r->objects->add_child(p);
  engine::Array points;
  for (int i = 0; i < 2; ++i) {
    auto* pt = new PlacedObject();
    pt->set_name(name + "_pt" + std::to_string(i));
    // The point carries its path's name, which ties it to that path; the resize tool's test uses a
    // path_id in the same way to mark a path point.
    pt->path_id = engine::Value(name);
    pt->set_position(at + Vec2(300.0 * i, 0));
    for (auto [n, x] : {std::pair{"LeftTan", -50.0}, std::pair{"RightTan", 50.0}}) {
      auto* t = new engine::Drawable();
      t->set_name(n);
      t->set_position({x, 10});
      // Handles are visible on the first point alone, so each path should give one tangent line
      // and not two.
      t->set_visible(i == 0);
      pt->add_child(t);
    }
    r->objects->add_child(pt);
    points.push_back(engine::Value(pt));
  }
  points.push_back(engine::Value());  // an empty entry is skipped
  p->points = engine::Value(std::move(points));
  // Besides being a child of `objects`, the path is entered in path_nodes, the editor's own list
  // of paths.
  r->path_nodes.as_array()->push_back(engine::Value(p));
  return p;
}

}  // namespace

// Two paths on different layers show both the fixed order of the marks and the choice by edit
// layer. The seven bands come first whatever the layer, so the tangent line is at index 7 and the
// curve at 8.
TEST(EditorOverlay, BandsInOrderThenTheEditLayersPaths) {
  edtest::TrackEditorScene s;
  TrackEditor* r = s.start();
  auto* d = dynamic_cast<EditorOverlay*>(r->draw);
  ASSERT_NE(d, nullptr);
  path_with_points(r, "P1", 1, {100, 200});
  path_with_points(r, "P2", 2, {100, 900});
  s.tree.step(1);
  std::vector<OverlayMark> m = d->marks();
  ASSERT_EQ(m.size(), 7u + 1 + 1) << "seven marks, one tangent line, one curve";
  // The outlines are inset by 15, half their width of 30, so the first one's outer edge is exactly
  // 0 to 1080 by 0 to 1920. The bands then meet without a gap: downwards the second outline's
  // outer edge ends at 2234, the filled band runs from there to 2550, and the last one starts at
  // 2550. Upwards the joints are at -314 and -630.
  struct Want {
    engine::Rect2 rect;
    engine::Color colour;
    bool filled;
  } want[] = {
      {{15, 15, 1050, 1890}, {0, 1, 0, 0.5}, false},
      {{15, -299, 1050, 284}, {1, 1, 0, 0.5}, false},
      {{15, 1935, 1050, 284}, {1, 1, 0, 0.5}, false},
      {{0, 2234, 1080, 316}, {1, 0.4, 0, 0.5}, true},
      {{0, -630, 1080, 316}, {1, 0.4, 0, 0.5}, true},
      {{0, -2550, 1080, 1920}, {1, 0, 0, 0.5}, true},
      {{0, 2550, 1080, 1920}, {1, 0, 0, 0.5}, true},
  };
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(m[i].rect, want[i].rect) << i;
    EXPECT_EQ(m[i].colour, want[i].colour) << i;
    EXPECT_EQ(m[i].kind, want[i].filled ? OverlayMark::Kind::Filled : OverlayMark::Kind::Outline);
    if (!want[i].filled) {
      EXPECT_EQ(m[i].width, 30) << i;
    }
  }
  EXPECT_EQ(m[7].kind, OverlayMark::Kind::Line);
  // The first point is at (100, 200) and its handles at (-50, 10) and (50, 10) from it.
  EXPECT_EQ(m[7].points, (std::vector<Vec2>{{50, 210}, {150, 210}})) << "the handles' world places";
  EXPECT_EQ(m[7].colour, engine::Color(1, 0, 0, 0.5));
  EXPECT_EQ(m[7].width, 10);
  EXPECT_EQ(m[8].kind, OverlayMark::Kind::Polyline);
  ASSERT_GE(m[8].points.size(), 2u);
  EXPECT_EQ(m[8].points.front(), Vec2(100, 200)) << "in the world, from the path's own frame";
  // The curve's last point (300, 0) moved by the path's position (100, 200).
  EXPECT_EQ(m[8].points.back(), Vec2(400, 200));
  EXPECT_EQ(m[8].colour, engine::Color(0, 0, 0, 0.5));
  EXPECT_TRUE(m[8].antialiased);

  // Another edit layer shows the other path only.
  r->edit_layer = 2;
  s.tree.step(1);
  m = d->marks();
  // The count stays at nine because the second path replaces the first; the start of the curve
  // tells which one is shown.
  ASSERT_EQ(m.size(), 9u);
  EXPECT_EQ(m[8].points.front(), Vec2(100, 900));

  r->set_playing(true);
  s.tree.step(1);
  EXPECT_EQ(d->mark_count(), 0u) << "nothing in test play";
  r->set_playing(false);
  r->taking_ss_ = true;
  d->refresh();
  EXPECT_EQ(d->mark_count(), 0u) << "nothing on a thumbnail";
}

// ---- the scale gizmo -----------------------------------------------------------------------

TEST(ScaleGizmo, AttachesToTheObjectWithoutAYHandleOnACircle) {
  edtest::TrackEditorScene s;
  TrackEditor* r = s.start();
  PlacedObject* box = shape_object(r->objects, "0", Kind::Rect, {300, 400});
  // The rotation and the place off the origin show that the gizmo copies both from the object it
  // attaches to.
  box->set_rotation_degrees(30);
  PlacedObject* ball = shape_object(r->objects, "1", Kind::Circle, {700, 800});
  ScaleGizmo* g = gizmo(r);
  // placed_obj_sel stands for a tap that is still pending. Attaching to a new object uses it up,
  // while showing the gizmo again on the same object leaves it set.
  r->placed_obj_sel = true;
  r->update_handlers(box);
  EXPECT_TRUE(g->visible());
  EXPECT_EQ(g->global_position(), Vec2(300, 400));
  EXPECT_NEAR(g->rotation_degrees(), 30, 1e-9);
  EXPECT_TRUE(g->y_handler()->visible());
  EXPECT_EQ(g->y_handler()->position(), ScaleGizmo::kYRest);
  EXPECT_FALSE(r->placed_obj_sel);
  r->update_handlers(ball);
  EXPECT_FALSE(g->y_handler()->visible());
  // The hidden Y handle is also moved to the gizmo's centre, away from its rest place.
  EXPECT_EQ(g->y_handler()->position(), Vec2(0, 0));
  // Already there: it only shows again, the tap stays pending.
  r->hide_handlers();
  EXPECT_FALSE(g->visible());
  r->placed_obj_sel = true;
  r->update_handlers(ball);
  EXPECT_TRUE(g->visible());
  EXPECT_TRUE(r->placed_obj_sel);
  // Null is accepted and keeps the present attachment, so a caller with nothing selected does not
  // detach the gizmo.
  r->update_handlers(nullptr);
  EXPECT_EQ(g->attached(), ball) << "nothing to attach to changes nothing";
}

// A pixel changes the scale by 0.005, so 100 px changes it by 0.5. Growing works on the size and
// keeps the sign: -1 becomes -1.5, not -0.5. For the Y handle up is negative on the screen, so a
// motion of -100 grows.
TEST(ScaleGizmo, HandleDragsStepTheScaleAwayFromZero) {
  struct Case {
    Kind kind;
    bool x;
    Vec2 start, rel, want;
    const char* what;
  } cases[] = {
      {Kind::Rect, true, {1, 1}, {100, 0}, {1.5, 1}, "X right grows"},
      {Kind::Rect, true, {-1, 1}, {100, 0}, {-1.5, 1}, "a mirrored face grows away from zero"},
      {Kind::Rect, true, {1, 1}, {-100, 0}, {0.5, 1}, "X left shrinks"},
      {Kind::Rect, false, {1, 1}, {0, -100}, {1, 1.5}, "Y up grows"},
      {Kind::Rect, false, {1, 1}, {0, 100}, {1, 0.5}, "Y down shrinks"},
      {Kind::Circle, true, {1, 1}, {100, 0}, {1.5, 1.5}, "a circle grows evenly"},
      {Kind::Poly, true, {1, 1}, {100, 0}, {1.5, 1}, "a polygon's collision node"},
      {Kind::Poly, false, {1, -1}, {0, -100}, {1, -1.5}, "a mirrored polygon"},
  };
  for (const Case& c : cases) {
    edtest::TrackEditorScene s;
    TrackEditor* r = s.start();
    PlacedObject* o = shape_object(r->objects, "0", c.kind);
    // For a polygon the gizmo scales the collision node, and the face follows as its child. For a
    // circle or a rectangle it scales the face alone and the shape is resized to match.
    engine::Drawable* scaled = c.kind == Kind::Poly ? shape_of(o) : face_of(o);
    scaled->set_scale(c.start);
    r->update_handlers(o);
    drag_handle(gizmo(r), c.x, c.rel, 4);
    // Four steps of 25 px add up in floating point, so the sum is compared with a tolerance.
    EXPECT_TRUE(scaled->scale().is_equal_approx(c.want, 1e-9))
        << c.what << ": " << scaled->scale().x << ", " << scaled->scale().y;
    EXPECT_TRUE(r->action_exit) << c.what << ": the drag holds the camera";
  }
}

// Changing a face's scale is not enough: the rectangle, the area's rectangle and the body in the
// physics world must follow. The test reads the extents right after the drag, then picks points
// after a tick.
TEST(ScaleGizmo, ShapesAndTheAreaFollowInPhysics) {
  edtest::TrackEditorScene s;
  TrackEditor* r = s.start();
  PlacedObject* box = shape_object(r->objects, "0", Kind::Rect, {300, 400});
  // Area mode: an area of the same shape under the collision node.
  auto* area = new engine::Area();
  area->set_name("Area");
  auto* area_shape = new engine::RectangleShape();
  area_shape->set_extents({256, 256});
  area->add_child(area_shape);
  shape_of(box)->add_child(area);
  // A flipped collision node goes back to (1, 1) at the first step.
  shape_of(box)->set_scale({-1, 1});
  // Face and shape start in agreement: 0.5 x 512 / 2 = 128.
  face_of(box)->set_scale({0.5, 0.5});
  dynamic_cast<engine::RectangleShape*>(shape_of(box))->set_extents({128, 128});
  s.tree.step(1);
  // The box ends at x 300 + 128 = 428, so x 500 is outside for now. The drag brings the X scale to
  // 1 and the edge to 556, which takes the same point in.
  EXPECT_FALSE(picked(r, {300 + 200, 400}, box));
  r->update_handlers(box);
  drag_handle(gizmo(r), true, {100, 0});
  EXPECT_EQ(shape_of(box)->scale(), Vec2(1, 1));
  auto* rect = dynamic_cast<engine::RectangleShape*>(shape_of(box));
  EXPECT_EQ(rect->extents(), Vec2(256, 128)) << "(1, 0.5) of 512 x 512, halved";
  EXPECT_EQ(area_shape->extents(), Vec2(256, 128));
  s.tree.step(1);
  EXPECT_TRUE(picked(r, {300 + 200, 400}, box)) << "Box2D has the wider box";
  // The Y scale is still 0.5, so the box ends at 400 + 128 = 528 and y 600 stays outside.
  EXPECT_FALSE(picked(r, {300, 400 + 200}, box));

  PlacedObject* ball = shape_object(r->objects, "1", Kind::Circle, {800, 1400});
  face_of(ball)->set_scale({0.25, 0.25});
  r->update_handlers(ball);
  drag_handle(gizmo(r), true, {50, 0});
  // 0.25 + 50 x 0.005 = 0.5, and half of the 256 radius is 128.
  EXPECT_EQ(dynamic_cast<engine::CircleShape*>(shape_of(ball))->radius(), 128);
  s.tree.step(1);
  EXPECT_TRUE(picked(r, {800, 1400 + 120}, ball));
}

// The face may reach a scale of zero, but the shape must keep a positive size, or there would be
// nothing left to pick and drag back.
TEST(ScaleGizmo, AScaleThroughZeroKeepsAUsableShape) {
  edtest::TrackEditorScene s;
  TrackEditor* r = s.start();
  PlacedObject* box = shape_object(r->objects, "0", Kind::Rect, {300, 400});
  s.tree.step(1);
  r->update_handlers(box);
  // 1 - 200 px x 0.005 = 0, then past it.
  drag_handle(gizmo(r), true, {-200, 0}, 8);
  // The scale is near zero and not exactly zero, since eight steps of 25 px are summed.
  EXPECT_NEAR(face_of(box)->scale().x, 0, 1e-9);
  auto* rect = dynamic_cast<engine::RectangleShape*>(shape_of(box));
  EXPECT_GT(rect->extents().x, 0);
  EXPECT_LT(rect->extents().x, 0.01);
  s.tree.step(1);
  EXPECT_TRUE(picked(r, {300, 400}, box)) << "the body keeps a fixture at the engine's minimum";
  drag_handle(gizmo(r), true, {-20, 0});
  // Another 20 px passes zero by 0.1. The extent comes from the size of the scale without its
  // sign: 0.1 x 256 = 25.6.
  EXPECT_NEAR(rect->extents().x, 0.1 * 512 / 2, 1e-9) << "the size of a face past zero";
  EXPECT_FALSE(s.log.has("refused")) << "no shape was refused on the way";
}

// X alone decides. At 0.025 or below, negative values included, both axes become 0.025, so {0.01,
// 2} loses its height as well. Above it nothing changes, so {2, 0.01} keeps its thin Y.
TEST(ScaleGizmo, ReleaseAppliesTheMinimumAndAutosaves) {
  struct Case {
    Kind kind;
    Vec2 left, want;
  } cases[] = {
      {Kind::Rect, {0.01, 2}, {0.025, 0.025}},     {Kind::Rect, {2, 0.01}, {2, 0.01}},
      {Kind::Rect, {0.025, 0.01}, {0.025, 0.025}}, {Kind::Rect, {0.025, 0.025}, {0.025, 0.025}},
      {Kind::Rect, {-0.01, 2}, {0.025, 0.025}},    {Kind::Circle, {0.02, 0.02}, {0.025, 0.025}},
      {Kind::Poly, {0.01, 1}, {0.025, 0.025}},     {Kind::Poly, {1, 0.01}, {1, 0.01}},
  };
  for (const Case& c : cases) {
    edtest::TrackEditorScene s;
    TrackEditor* r = s.start();
    PlacedObject* o = shape_object(r->objects, "0", c.kind);
    engine::Drawable* scaled = c.kind == Kind::Poly ? shape_of(o) : face_of(o);
    r->update_handlers(o);
    ScaleGizmo* g = gizmo(r);
    // A motion of zero starts the drag without changing the scale. The scale to test is then set
    // directly, and the release works on what it finds.
    drag_handle(g, true, {0, 0});
    scaled->set_scale(c.left);
    // Moved off its rest place so the check below can see the release bring it back.
    g->x_handler()->set_position({400, 0});
    g->on_input(release({700, 700}));
    EXPECT_EQ(scaled->scale(), c.want) << c.left.x << ", " << c.left.y;
    EXPECT_FALSE(g->is_dragging_x);
    EXPECT_EQ(g->scale_dir, 0);
    EXPECT_EQ(g->x_handler()->position(), ScaleGizmo::kXRest);
    EXPECT_FALSE(r->action_exit);
    // The file is named after the object, which shape_object() called "0".
    EXPECT_TRUE(s.user_exists("tracks/custom/-1/obj_0.cfg")) << "the release autosaved";
    // The extents are checked only where the minimum replaced the scale; there the shape must
    // shrink with the face, to 6.4 each way.
    if (c.kind == Kind::Rect && c.left != c.want) {
      EXPECT_EQ(dynamic_cast<engine::RectangleShape*>(shape_of(o))->extents(),
                Vec2(0.025 * 256, 0.025 * 256));
    }
  }
}

// action_exit is what holds the camera during a drag, so each idle case must leave it false as
// well as leave the scale alone. If it stayed set after a drag that ended early, the camera would
// remain held.
TEST(ScaleGizmo, IdleWithoutADragAnObjectOrWithTheSettingsOpen) {
  edtest::TrackEditorScene s;
  TrackEditor* r = s.start();
  PlacedObject* box = shape_object(r->objects, "0", Kind::Rect);
  r->update_handlers(box);
  ScaleGizmo* g = gizmo(r);
  g->on_input(motion({700, 700}, {100, 0}));
  EXPECT_EQ(face_of(box)->scale(), Vec2(1, 1)) << "no handle pressed";
  EXPECT_FALSE(r->action_exit);
  // Hiding ends a drag: the camera is free again and later motions do nothing.
  drag_handle(g, true, {0, 0});
  ASSERT_TRUE(r->action_exit);
  r->hide_handlers();
  EXPECT_FALSE(r->action_exit);
  g->on_input(motion({700, 700}, {100, 0}));
  EXPECT_EQ(face_of(box)->scale(), Vec2(1, 1));
  // A freed object is left alone.
  r->update_handlers(box);
  g->is_dragging_x = true;
  // The object goes while the drag flag is still set, so the motion finds a gizmo whose object no
  // longer exists. It must notice that and not take the camera.
  box->free_now();
  g->on_input(motion({700, 700}, {100, 0}));
  EXPECT_FALSE(r->action_exit);
}

// mode_resize() is called by hand after each change of pointer or selection. The gizmo moves only
// with a pending tap, a press, and a last selected object that is no path point.
TEST(ScaleGizmo, TheResizeToolTakesTheLastSelectedObjectWhilePressed) {
  edtest::TrackEditorScene s;
  TrackEditor* r = s.start();
  PlacedObject* a = shape_object(r->objects, "0", Kind::Rect, {100, 100});
  PlacedObject* b = shape_object(r->objects, "1", Kind::Rect, {500, 500});
  PlacedObject* point = shape_object(r->objects, "2", Kind::Circle, {900, 900});
  // A path_id that is set makes this a path point, though otherwise it is an ordinary circle
  // object.
  point->path_id = engine::Value("7");
  r->select_obj(a);
  r->select_obj(b);
  r->placed_obj_sel = true;
  r->mode_resize();
  EXPECT_FALSE(gizmo(r)->visible()) << "the pointer is up";
  engine::Input::of(s.tree)->input(engine::pointer_button_event({500, 500}, true));
  r->mode_resize();
  // Both a and b are selected; b was selected last.
  EXPECT_EQ(gizmo(r)->attached(), b);
  EXPECT_EQ(gizmo(r)->global_position(), Vec2(500, 500));
  r->select_obj(point);
  r->placed_obj_sel = true;
  r->mode_resize();
  EXPECT_EQ(gizmo(r)->attached(), b) << "a path point gets no gizmo";
  // A press released before its tick still hands the gizmo over.
  r->unselect_all();
  r->select_obj(b);
  // Selected after b, so a is now the last one and the gizmo has to move for the check to pass.
  r->select_obj(a);
  r->placed_obj_sel = true;
  // Ends the earlier press and lets a tick pass, so that the press below counts as a new one.
  engine::Input::of(s.tree)->input(engine::pointer_button_event({100, 100}, false));
  s.tree.step(1);
  engine::Input::of(s.tree)->input(engine::pointer_button_event({100, 100}, true));
  engine::Input::of(s.tree)->input(engine::pointer_button_event({100, 100}, false));
  // By now the pointer is up again, so a test of its present state alone would miss the tap. The
  // press made since the last tick has to count too.
  r->mode_resize();
  EXPECT_EQ(gizmo(r)->attached(), a);
}
