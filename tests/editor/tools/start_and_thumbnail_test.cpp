// The editor opening on a working copy that holds a selection, and a thumbnail refreshed while
// a test play runs: what it hides for the capture comes back as play wants it, and the grid,
// overlay and gizmo come back once play ends.
#include <gtest/gtest.h>

#include "editor/tools/grid.h"
#include "editor/tools/overlay.h"
#include "engine/io/image.h"
#include "engine/io/scene_codec.h"
#include "engine/physics/shapes.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "runtime/editor_contract.h"
#include "runtime/obj/placed_object.h"
#include "tests/editor/editor_scene.h"

using engine::Vec2;
using game::PlacedObject;
using game::TrackEditor;
namespace ec = game::editor;

namespace {

// Builds a body with a collision shape and a sprite under it, then puts it in the editor's object
// list; the tree owns it from then on. own_subtree runs once the shape and sprite are attached, so
// that it covers both.
PlacedObject* add_box(TrackEditor* r, const std::string& name, Vec2 at) {
  auto* o = new PlacedObject();
  o->set_name(name);
  o->set_position(at);
  o->set_input_pickable(true);
  auto* shape = new engine::RectangleShape();
  shape->set_name("Shape");
  shape->set_extents({40, 40});
  o->add_child(shape);
  auto* face = new engine::Sprite();
  face->set_name("Sprite");
  face->set_texture(engine::Texture::solid(80, 80, {0.2, 0.3, 0.8, 1}));
  shape->add_child(face);
  engine::SceneCodec::own_subtree(*o);
  r->objects->add_child(o);
  // Read after the add, so the index is the box's own place in the list: the first box in an empty
  // list gets 0, the third gets 2.
  o->layer_idx = engine::Value(int64_t(r->objects->child_count() - 1));
  ++r->obj_id_count;
  return o;
}

std::vector<std::string> names(const std::vector<engine::Node*>& nodes) {
  std::vector<std::string> out;
  for (engine::Node* n : nodes) out.push_back(n->name());
  return out;
}

// False for a hidden node and also for a path that finds no drawable, so only a true result proves
// that the node is there.
bool shown(TrackEditor* r, const std::string& path) {
  auto* d = dynamic_cast<engine::Drawable*>(r->ui(path));
  return d && d->visible();
}

// Emits the button's signal directly, with no pointer event, so layout and hit testing play no
// part. A missing button ends this helper only; the calling test runs on.
void press(TrackEditor* r, const char* bar, const char* name) {
  engine::Node* b = r->ui(std::string(bar) + "/" + name);
  ASSERT_NE(b, nullptr) << name;
  b->emit("button_up", {});
}

}  // namespace

TEST(EditorStart, AWorkingCopyWithASelectionOpensSelectedWhereItWasLeft) {
  edtest::TrackEditorScene s;
  TrackEditor* r = s.start();
  add_box(r, "0", {100, 200});
  add_box(r, "1", {400, 600});
  add_box(r, "2", {700, 900});
  // Selected against the order of the list, 2 before 0, so the check further down can tell
  // selection order from child order.
  r->select_obj(r->find_object("2"));
  r->select_obj(r->find_object("0"));
  s.cam()->set_position({300, 500});
  s.cam()->set_zoom({2, 2});
  r->autosave(false);
  // The first editor and its boxes are gone from here on, so later lookups go through the new
  // editor.
  r->free_now();

  // The next visit.
  auto* again = new TrackEditor();
  s.tree.root()->add_child(again);
  s.root = again;
  s.tree.step(1);
  EXPECT_EQ(names(again->selection()), (std::vector<std::string>{"2", "0"})) << "in its order";
  for (const char* n : {"0", "2"}) {
    auto* sel = dynamic_cast<engine::Drawable*>(again->find_object(n)->find_child("Select"));
    ASSERT_NE(sel, nullptr) << n;
    EXPECT_TRUE(sel->visible()) << n << " shows its corners";
  }
  // Box 1 was never selected, so it has no corner node at all, not just a hidden one.
  EXPECT_EQ(again->find_object("1")->find_child("Select"), nullptr);
  EXPECT_EQ(s.cam()->position(), Vec2(300, 500));
  EXPECT_EQ(s.cam()->zoom(), Vec2(2, 2));
  EXPECT_EQ(again->objects->child_count(), 3);
  EXPECT_EQ(again->edit_mode, "cam") << "the selection waits for a tool";
}

TEST(EditorThumbnail, ARefreshDuringTestPlayHidesTheOverlaysAndPlayGoesOn) {
  testsupport::TempFolder user{"thumb-user"};
  edtest::TrackEditorScene s(TEST_DATA);
  // Set before the editor starts, so its saves land in the temporary folder, where the icon is
  // read back below. The folder is declared first and therefore outlives the scene and the
  // renderer.
  engine::Paths::set_roots(TEST_DATA, user.path);
  engine::Renderer shots(s.tree, engine::make_offscreen_backend(270, 480));
  TrackEditor* r = s.start();
  add_box(r, "0", {540, 900});
  r->autosave(true);
  r->_on_TB_Grid_button_up();
  s.tree.step(1);
  auto* grid = dynamic_cast<game::EditorGrid*>(r->grid_node);
  auto* overlay = dynamic_cast<game::EditorOverlay*>(r->draw);
  ASSERT_TRUE(grid->visible());

  press(r, ec::kEditorOptions, "TB_Test");
  s.tree.step(2);
  ASSERT_TRUE(r->playing());
  EXPECT_TRUE(grid->lines().empty());
  EXPECT_EQ(overlay->mark_count(), 0u);
  // Away from the capture's framing at (540, 960), so both the jump there and the return
  // afterwards show up in the checks.
  s.cam()->set_position({700, 1300});
  press(r, ec::kSceneOptions, "TB_UpdThumbnail");
  s.tree.step(1);
  // During the capture: the bars are away, the camera frames the playfield, editing waits.
  EXPECT_TRUE(r->taking_ss());
  EXPECT_FALSE(shown(r, ec::kButtons));
  EXPECT_EQ(s.cam()->position(), Vec2(540, 960));
  s.drag(50, 50);
  EXPECT_EQ(s.cam()->position(), Vec2(540, 960)) << "no pan while the picture is taken";
  s.tree.step(61);
  EXPECT_FALSE(r->taking_ss());
  EXPECT_TRUE(r->playing()) << "the test play goes on";
  EXPECT_TRUE(shown(r, ec::kButtons));
  EXPECT_FALSE(shown(r, ec::kPalette)) << "play keeps the palette away";
  EXPECT_EQ(s.cam()->position(), Vec2(700, 1300));
  EXPECT_TRUE(grid->lines().empty()) << "no grid in play";
  engine::Image icon;
  ASSERT_TRUE(icon.load(user.path + "/tracks/custom/-1/icon.png"));
  // The icon is not an even reduction of the 270 by 480 frame: at 150 wide that would be about 267
  // high.
  EXPECT_EQ(icon.width(), 150);
  EXPECT_EQ(icon.height(), 255);

  // Play ends: the grid the player left on draws again, and so does the overlay.
  press(r, ec::kEditorOptions, "TB_Reset");
  s.tree.step(2);
  ASSERT_FALSE(r->playing());
  EXPECT_TRUE(r->grid);
  EXPECT_TRUE(grid->visible());
  EXPECT_FALSE(grid->lines().empty());
  EXPECT_EQ(overlay->mark_count(), 7u);
}
