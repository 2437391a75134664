// Custom objects: the folder numbers, what a save writes and selects again, the picture it
// takes (offscreen), the Custom list at start and what its entries place.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/io/image.h"
#include "engine/render/backend.h"
#include "engine/render/renderer.h"
#include "runtime/obj/path_object.h"
#include "tests/editor/tools/palette_fixture.h"

using engine::Vec2;
using game::TrackEditor;

namespace {

// Gives bare file names in a set, so the order in which the directory is read does not matter to a
// comparison. A missing folder makes the iterator throw, which fails the test that asked.
std::set<std::string> files_in(const std::string& folder) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    out.insert(e.path().filename().string());
  return out;
}

// Checks the three colour channels and ignores alpha. The tolerance of 0.02 is about five steps of
// an 8-bit channel, enough for rounding when the picture is stored in the file.
bool grey(engine::Color c) {
  return std::fabs(c.r - 0.263) < 0.02 && std::fabs(c.g - 0.263) < 0.02 &&
         std::fabs(c.b - 0.263) < 0.02;
}

}  // namespace

// The highest valid name is 5, so the next folder is 6: the gaps at 2 to 4 are not filled, and
// "007" does not count as 7. The files are written before start() because that is when the list
// reads the folders.
TEST(EditorCustomObjects, FolderNumbersFollowTheHighestCanonicalOne) {
  edtest::TrackEditorScene s(TEST_DATA);
  EXPECT_EQ(TrackEditor::next_custom_folder(), 0);
  // Made out of order; names that are no canonical number are not custom objects.
  for (const char* n : {"5", "abc", "0", "007", "1"})
    s.user_file(std::string("objects/custom/") + n + "/icon.png", "");
  EXPECT_EQ(TrackEditor::next_custom_folder(), 6);
  s.start();
  engine::ItemList* list = dynamic_cast<engine::ItemList*>(s.root->ui("Objects/ItemLists/Custom"));
  ASSERT_EQ(list->item_count(), 3) << "filled at start from the saved folders";
  EXPECT_EQ(list->item_metadata(0).as_string(), "0");
  EXPECT_EQ(list->item_metadata(1).as_string(), "1");
  EXPECT_EQ(list->item_metadata(2).as_string(), "5");
}

// Only the path's settings node is selected before the save, so the points can reach the folder
// and the new selection only through the path itself.
TEST(EditorCustomObjects, ARiderAloneSavesItsPathWithEveryPointAndIsSelectedWithThem) {
  edtest::PaletteScene s;
  TrackEditor* r = s.root;
  s.place("Spinners", s.entry("Spinners", "2"), {500, 500});
  s.tree.step(61);
  auto* path = dynamic_cast<game::PathObject*>(r->objects->child(0));
  ASSERT_NE(path, nullptr);
  std::vector<engine::Node*> points = game::nodes_in(path->points);
  ASSERT_EQ(points.size(), 3u);
  r->unselect_all();
  r->select_obj(game::settings_node(path));
  r->_on_TB_SaveCustom_button_up();
  EXPECT_EQ(r->edit_mode, "cam");
  s.tree.step(61);
  // Each object is saved as a .scn and a .cfg named after its node: one path and three points make
  // eight files.
  std::set<std::string> want = {"obj_" + path->name() + ".scn", "obj_" + path->name() + ".cfg"};
  for (engine::Node* p : points) {
    want.insert("obj_" + p->name() + ".scn");
    want.insert("obj_" + p->name() + ".cfg");
  }
  std::set<std::string> got = files_in(s.user.path + "/objects/custom/0");
  // The picture is left out of the comparison; erasing a name that is not in the set does nothing.
  got.erase("icon.png");
  EXPECT_EQ(got, want);
  std::vector<engine::Node*> sel = r->selection();
  EXPECT_EQ(sel.size(), 4u);
  EXPECT_NE(std::find(sel.begin(), sel.end(), game::settings_node(path)), sel.end());
  for (engine::Node* p : points) EXPECT_NE(std::find(sel.begin(), sel.end(), p), sel.end());
  EXPECT_EQ(r->last_sel_objs.size(), 0u);
  // Refused while test play runs.
  r->set_playing(true);
  r->_on_TB_SaveCustom_button_up();
  r->set_playing(false);
  EXPECT_TRUE(s.log.has("custom object is saved outside test play"));
  // Folder 0 is taken by the first save, so a save that went through during test play would have
  // made folder 1.
  EXPECT_FALSE(s.user_exists("objects/custom/1"));
}

TEST(EditorCustomObjects, ThePictureShowsOnlyTheSavedObjectsAndTheEntryPlacesThem) {
  edtest::PaletteScene s;
  engine::Renderer renderer(s.tree, engine::make_offscreen_backend(1080, 1920));
  TrackEditor* r = s.root;
  // Framed at zoom 1.5: the box from A to B is 1.5 times the view. C lands at (100, 100) of the
  // picture's square, the unsaved U at (300, 300).
  const double z = 1.5, m = 19.2;
  const Vec2 a{0, -600};  // b stays inside the drop band
  // The frame reaches half a square (64) plus the margin m beyond A's centre, so lo is (-83.2,
  // -683.2). B lies so that the same allowance on its far side makes the box 1620 x 2880, which is
  // 1.5 times 1080 x 1920.
  const Vec2 lo = a - Vec2{64 + m, 64 + m};
  const Vec2 b = a + Vec2{1080 * z - 128 - 2 * m, 1920 * z - 128 - 2 * m};
  // Turns a pixel of the picture into a world position: (100, 100) gives lo + (147 x 1.5, 385 x
  // 1.5) = (137.3, -105.7). A and B fall outside the 512 pixel square, so C is the one saved
  // object visible in it.
  auto world = [&](double x, double y) { return lo + Vec2{(47 + x) * z, (285 + y) * z}; };
  s.place("Shapes", 8, a);  // folder "2": a 128 px square
  s.place("Shapes", 8, b);
  s.place("Shapes", 8, world(100, 100));
  s.place("Shapes", 8, world(300, 300));
  s.tree.step(61);
  ASSERT_EQ(s.placed(), 4u);
  r->unselect_all();
  // Children 0 to 2 are A, B and C; U stays unselected.
  for (size_t i = 0; i < 3; ++i) r->select_obj(r->objects->child(i));
  r->_on_TB_Grid_button_up();
  ASSERT_TRUE(r->grid);
  // The grid, the camera place and the zoom are set to values the picture does not use, so the
  // checks after the save can tell that they were put back.
  s.cam()->set_position({300, 400});
  s.cam()->set_zoom({1.5, 1.5});
  r->_on_TB_SaveCustom_button_up();
  // The button only starts the picture; it is finished during the ticks that follow.
  EXPECT_TRUE(r->taking_ss());
  s.tree.step(61);
  EXPECT_FALSE(r->taking_ss());
  EXPECT_TRUE(r->grid);
  EXPECT_EQ(s.cam()->position(), Vec2(300, 400));
  EXPECT_EQ(s.cam()->zoom(), Vec2(1.5, 1.5));
  EXPECT_TRUE(static_cast<engine::Drawable*>(r->objects->child(3))->visible());
  EXPECT_TRUE(r->panel_visible("Objects"));
  engine::Image icon;
  ASSERT_TRUE(icon.load(s.user.path + "/objects/custom/0/icon.png"));
  ASSERT_EQ(icon.width(), 512);
  ASSERT_EQ(icon.height(), 512);
  EXPECT_LT(icon.get_pixel(100, 100).r, 0.1) << "the saved square, black";
  // Row 411 is row 100 counted from the bottom (511 - 100), where the black square would be if the
  // image were upside down.
  EXPECT_TRUE(grey(icon.get_pixel(100, 411))) << "rows top to bottom";
  EXPECT_TRUE(grey(icon.get_pixel(300, 300))) << "the unsaved square is hidden";
  // No grid line, no highlight: the background is one grey between the squares.
  for (int y = 0; y < 512; y += 7) EXPECT_TRUE(grey(icon.get_pixel(220, y))) << y;
  // At zoom 1.5 a 128 px square covers about 85 picture pixels: C spans 57 to 143 and U's place
  // 257 to 343. Column 220 and row 200 run between them.
  for (int x = 0; x < 512; x += 7) EXPECT_TRUE(grey(icon.get_pixel(x, 200))) << x;

  engine::ItemList* list = s.list("Custom");
  ASSERT_EQ(list->item_count(), 1);
  EXPECT_EQ(list->item_metadata(0).as_string(), "0");
  EXPECT_EQ(list->item_icon(0).width(), 512);
  r->_on_TB_Grid_button_up();
  s.place("Custom", 0, {800, 1000});
  // Four squares were there before, and the entry adds three.
  EXPECT_EQ(s.placed(), 7u) << "the three saved squares";
}
