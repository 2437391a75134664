// The selection list as the editor keeps it: one entry per object, the highlight outside play,
// the tap candidates, select-all's own flag, and the game scene's copy without highlight.
#include <gtest/gtest.h>

#include "engine/anim/path.h"
#include "engine/anim/tween.h"
#include "engine/io/image.h"
#include "engine/physics/shapes.h"
#include "engine/render/sprite.h"
#include "runtime/game_root.h"
#include "runtime/obj/axle.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "tests/editor/editor_scene.h"

using game::PlacedObject;
using game::TrackEditor;
using V = engine::Value;

namespace {

// Checks the editor's selection list against real nodes: which object is listed, which shows
// corners and the highlight effect, and which tap candidates remain. body builds an object with
// the shape and sprite that the highlight is read from, and face and corners_shown read the result
// back from the tree. The first three tests start the full editor; the last uses a bare MapEditor,
// whose select_obj fills the list but adds no corner node.
PlacedObject* body(engine::Node* parent, const std::string& name, int64_t layer) {
  auto* o = new PlacedObject();
  o->set_name(name);
  o->layer_idx = V(layer);
  auto* shape = new engine::CircleShape();
  shape->set_name("CollisionShape");
  auto* sprite = new engine::Sprite();
  sprite->set_name("Sprite");
  sprite->set_texture(engine::Texture::from_image(engine::Image::create(40, 20)));
  shape->add_child(sprite);
  o->add_child(shape);
  parent->add_child(o);
  return o;
}

engine::Sprite* face(PlacedObject* o) {
  return dynamic_cast<engine::Sprite*>(o->get_node("CollisionShape/Sprite"));
}

// A missing Select node and a hidden one both count as not shown, so unselecting is free to hide
// the corners and keep them.
bool corners_shown(engine::Node* o) {
  auto* s = dynamic_cast<engine::Drawable*>(o->find_child("Select"));
  return s && s->visible();
}

std::vector<std::string> names(const std::vector<engine::Node*>& nodes) {
  std::vector<std::string> out;
  for (engine::Node* n : nodes) out.push_back(n->name());
  return out;
}

}  // namespace

TEST(EditorSelection, SelectingHighlightsOnceAndUnselectingUndoesIt) {
  edtest::EditorScene s;
  TrackEditor* r = s.start();
  PlacedObject* a = body(r->objects, "0", 0);
  PlacedObject* b = body(r->objects, "1", 1);
  // Set before the first selection, as the corners' origin follows the zoom, five units for each
  // step: 10 at zoom 2, 15 at zoom 3.
  s.cam()->set_zoom({2, 2});

  r->select_obj(a);
  r->select_obj(a);
  EXPECT_EQ(names(r->selection()), (std::vector<std::string>{"0"})) << "one entry per object";
  ASSERT_TRUE(corners_shown(a));
  auto* c1 = dynamic_cast<engine::Sprite*>(a->get_node("Select/Corner1"));
  ASSERT_NE(c1, nullptr);
  EXPECT_EQ(c1->region.position, engine::Vec2(10, 10)) << "zoom x |zoom_multi|";
  EXPECT_EQ(c1->region.size, engine::Vec2(40, 20)) << "the sprite's texture at its scale";
  EXPECT_EQ(face(a)->effect(), engine::Effect::SelectionHighlight);
  // A zoom change moves the corners' origin, not their size.
  s.cam()->set_zoom({3, 3});
  r->resize_selection_corners();
  EXPECT_EQ(c1->region.position, engine::Vec2(15, 15));
  EXPECT_EQ(c1->region.size, engine::Vec2(40, 20));

  // A tap's candidates: unselecting takes the object's first layer entry and its node out.
  r->placed_obj_sel_top = V::array({V(int64_t{0}), V(int64_t{1}), V(int64_t{0})});
  r->obj_sel_top_node = V::array({V(a), V(b)});
  // Raised by hand, so the check below can see that unselecting also ends a drag.
  a->is_dragging = true;
  r->unselect_obj(a);
  EXPECT_TRUE(r->selection().empty());
  EXPECT_FALSE(corners_shown(a));
  EXPECT_EQ(face(a)->effect(), engine::Effect::None);
  EXPECT_FALSE(a->is_dragging);
  // Object a has layer 0, which is in the list twice: of 0, 1, 0 the first goes and the equal one
  // at the end stays.
  EXPECT_EQ(r->placed_obj_sel_top, V::array({V(int64_t{1}), V(int64_t{0})}));
  EXPECT_EQ(r->obj_sel_top_node, V::array({V(b)}));

  // An automatic selection empties the candidates and leaves a tap for the tool.
  r->select_obj(b, true);
  EXPECT_TRUE(r->placed_obj_sel);
  EXPECT_TRUE(r->placed_obj_sel_top.items().empty());
  EXPECT_TRUE(r->obj_sel_top_node.items().empty());
  r->placed_obj_sel_top = V::array({V(int64_t{1})});
  r->unselect_all();
  EXPECT_TRUE(r->selection().empty());
  EXPECT_TRUE(r->placed_obj_sel_top.items().empty());
  EXPECT_TRUE(r->placed_obj_sel) << "unselect_all leaves the waiting tap";
  EXPECT_FALSE(corners_shown(b));

  // In play nothing is highlighted, yet the list still holds the object.
  r->set_playing(true);
  r->select_obj(a);
  EXPECT_EQ(r->selection().size(), 1u);
  EXPECT_FALSE(corners_shown(a));
}

TEST(EditorSelection, AnAxleShowsItsCornersAndAPathObjectStandsForItsRider) {
  edtest::EditorScene s;
  TrackEditor* r = s.start();
  auto* axle = new game::Axle();
  axle->set_name("4");
  auto* sp = new engine::Sprite();
  sp->set_name("Sprite");
  sp->set_texture(engine::Texture::from_image(engine::Image::create(16, 16)));
  axle->add_child(sp);
  r->objects->add_child(axle);
  auto* path = new game::PathObject();
  path->set_name("5");
  auto* f = new engine::PathFollower();
  f->set_name("PathFollow");
  path->add_child(f);
  f->add_child(new engine::Tween());
  r->objects->add_child(path);
  // The rider hangs under the path's follower and carries its own name, which tells below whether
  // the path or the rider was listed.
  PlacedObject* rider = body(f, "6", 1);

  r->select_obj(axle);
  r->select_obj(path);
  EXPECT_EQ(names(r->selection()), (std::vector<std::string>{"4", "6"}));
  EXPECT_TRUE(corners_shown(axle));
  EXPECT_EQ(sp->effect(), engine::Effect::SelectionHighlight);
  EXPECT_TRUE(corners_shown(rider));
  r->unselect_obj(axle);
  // Given the path, this must find the same rider that select_obj listed, or entry 6 would stay
  // behind.
  r->unselect_obj(path);
  EXPECT_TRUE(r->selection().empty());
  EXPECT_FALSE(corners_shown(axle));
  EXPECT_EQ(sp->effect(), engine::Effect::None);
}

TEST(EditorSelection, SelectAllFollowsItsOwnFlagAndTheSortRules) {
  edtest::EditorScene s;
  TrackEditor* r = s.start();
  // Layers 2, 0, 1 run against the child order, so the list 0, 1, 2 after the first press cannot
  // come from a sort by layer.
  PlacedObject* a = body(r->objects, "0", 2);
  PlacedObject* b = body(r->objects, "1", 0);
  PlacedObject* c = body(r->objects, "2", 1);
  r->_on_TB_All_button_up();
  EXPECT_EQ(names(r->selection()), (std::vector<std::string>{"0", "1", "2"})) << "child order";
  // Leaves two of three selected. A button that looked at the list would now fill it up; one with
  // its own flag clears it.
  r->unselect_obj(b);  // changed by other means in between
  r->_on_TB_All_button_up();
  EXPECT_TRUE(r->selection().empty()) << "the second press empties whatever was selected";
  r->_on_TB_All_button_up();
  EXPECT_EQ(r->selection().size(), 3u);

  std::vector<engine::Node*> list{a, b, c};
  std::sort(list.begin(), list.end(), TrackEditor::sort_layer_idx);
  EXPECT_EQ(names(list), (std::vector<std::string>{"1", "2", "0"}));
  std::sort(list.begin(), list.end(), TrackEditor::sort_layer_idx_bw);
  EXPECT_EQ(names(list), (std::vector<std::string>{"0", "2", "1"}));
  // Moves a last, so the child order becomes b, c, a. The list is 0, 2, 1 at this point, so
  // sort_selection has to reorder it.
  r->objects->move_child(a, 2);
  std::sort(list.begin(), list.end(), TrackEditor::sort_selection);
  EXPECT_EQ(names(list), (std::vector<std::string>{"1", "2", "0"}));
}

TEST(EditorSelection, TheGameSceneKeepsTheListWithoutCorners) {
  testsupport::LogCapture log;
  engine::NodeTree tree;
  auto* root = new game::MapEditor();
  // The path names no track, so the test relies on nothing from disk, only on the object that body
  // adds below.
  root->map_folder = "/nonexistent/map";
  tree.root()->add_child(root);
  PlacedObject* a = body(root->objects, "0", 0);
  root->select_obj(a);
  root->select_obj(a);
  EXPECT_EQ(root->selection().size(), 1u);
  // Stricter than corners_shown: the node must not exist at all, not merely be hidden.
  EXPECT_EQ(a->find_child("Select"), nullptr);
}
