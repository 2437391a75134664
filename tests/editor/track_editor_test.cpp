// The track editor's root: start-up on an empty working copy, the camera's zoom rule and when a
// drag pans.
#include <gtest/gtest.h>

#include "app/background_load.h"
#include "app/frame_scenes.h"
#include "engine/physics/body.h"
#include "engine/render/drawable.h"
#include "engine/ui/button.h"
#include "engine/ui/item_list.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_bar.h"
#include "runtime/app_frame.h"
#include "runtime/obj/placed_object.h"
#include "tests/editor/editor_scene.h"

using game::TrackEditor;

// zoom_step tests each axis on its own before adding them: z - dx * k and z + dy * k. If one of
// them leaves lo..hi, the result is that bound; if both stay inside, the two parts are added
// without another test. So 5.2 with (-10, 10) tests 5.235 twice and ends at 5.27, above hi, and
// the next event brings it back, as 5.27 + 0.0035 is above 5.25.
TEST(EditorZoom, DragsLandOnTheBoundsAsTheToolTestsThem) {
  const double k = 0.0035, lo = 0.25, hi = 5.25;
  struct Case {
    double z, dx, dy, want;
    const char* what;
  } cases[] = {
      {5.2, 0, 20, 5.25, "down past the top lands on it, not on 5.27"},
      {5.25, 0, 20, 5.25, "a further drag down stays"},
      {0.26, 0, -10, 0.25, "up past the bottom lands on it"},
      {5.2, -10, 10, 5.27, "both tests pass: both components apply"},
      {5.27, 0, 1, 5.25, "the next event testing above the top sets it"},
      {0.3, 100, 100, 0.25, "one test below the bottom wins over the other above the top"},
      {1, 10, -10, 1 - 20 * k, "up and right zoom in"},
      {1, 0, 0, 1, "no motion"},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(TrackEditor::zoom_step(c.z, c.dx, c.dy, k, lo, hi), c.want, 1e-12) << c.what;
}

TEST(EditorStart, AnEmptyWorkingCopyOpensTheCameraTool) {
  edtest::TrackEditorScene s;
  // Leftovers of an earlier session: after start() the folder -2 has to exist while both of these
  // files are gone.
  s.user_file("tracks/custom/-2/map.cfg", "[Settings]\n");
  s.user_file("tracks/custom/-2/obj_3.cfg", "[Settings]\n");
  TrackEditor* r = s.start();
  EXPECT_EQ(r->name(), game::kGameScene) << "the shared scripts find the root by this name";
  for (const char* n : {"Objects", "HUD", "Selected", "Marbles", "Counters", "Timers", "Camera",
                        "CamFollow", "Draw", "Grid", "Scale", "Timer_Sel", "PinAnchor", "ASP_SFX1",
                        "GameServices", "HTTPRequest", "Camera/Interface"})
    EXPECT_NE(r->get_node(n), nullptr) << n;
  EXPECT_EQ(r->edit_mode, "cam");
  EXPECT_FALSE(r->playing());
  EXPECT_EQ(r->autosave_idx, -1);
  EXPECT_EQ(r->map_folder_id, "-1");
  EXPECT_EQ(r->functions(), nullptr);
  EXPECT_FALSE(r->has_fonts());
  EXPECT_EQ(s.cam()->limit_left, TrackEditor::kCamLeft);
  EXPECT_EQ(s.cam()->limit_bottom, TrackEditor::kCamBottom);
  for (const char* f : {"tracks/custom/-1", "tracks/custom/-2", "objects/custom"})
    EXPECT_TRUE(s.user_exists(f)) << f;
  EXPECT_FALSE(s.user_exists("tracks/custom/-2/map.cfg")) << "no undo step survives a restart";
  EXPECT_FALSE(s.user_exists("tracks/custom/-2/obj_3.cfg"));
  // A bare data folder: the interface is reported once, the templates each once.
  int interface_lines = 0;
  // A match adds 1 and npos adds 0, so the exact count below fails both when the report is lost
  // and when it is repeated.
  for (const std::string& l : s.log.lines)
    interface_lines += l.find("interface lacks") != std::string::npos;
  EXPECT_EQ(interface_lines, 1);
  EXPECT_TRUE(s.log.has("assets/testmarble"));
}

namespace {
// The panel is handed to the interface; the raw pointer is returned so the test can switch its
// visibility later.
engine::Drawable* add_panel(TrackEditor* r, const char* name, bool visible) {
  auto* p = new engine::Drawable();
  p->set_name(name);
  p->set_visible(visible);
  r->interface->add_child(p);
  return p;
}
}  // namespace

TEST(EditorCamera, WhetherADragPans) {
  edtest::TrackEditorScene s;
  TrackEditor* r = s.start();
  engine::Drawable* settings = add_panel(r, "Settings", false);
  engine::Drawable* maps = add_panel(r, "Maps", false);
  auto* obj = new game::PlacedObject();
  obj->set_name("0");
  r->objects->add_child(obj);
  struct Case {
    const char* mode;
    const char* panel;  // "", "Settings" or "Maps"
    bool scrolling, held, exit, dragging_first;
    bool pans;
  } cases[] = {
      {"cam", "", false, true, false, false, true},
      {"cam", "", false, false, false, false, false},  // not held: a hover
      {"cam", "", true, true, false, false, false},    // the scroll guard
      {"cam", "Settings", false, true, false, false, false},
      {"cam", "Maps", false, true, false, false, false},
      {"select", "", false, true, false, false, true},
      {"select", "", false, true, true, false, false},  // a drag ended, the tool finishes it
      {"rotate", "", false, true, true, false, false},
      {"map_settings", "", false, true, false, false, true},
      {"move_new_obj", "", false, true, false, false, false},
      {"move", "", false, true, true, false, true},    // the move tool ignores action_exit
      {"move", "", false, true, false, true, false},   // the first selected is dragged
      {"zoom", "", false, true, false, false, false},  // zooms instead
  };
  // One scene serves every row, so the loop sets selection, mode, panels, flags and camera anew
  // each time; a value left from the row before would change the outcome.
  for (const Case& c : cases) {
    r->unselect_all();
    r->edit_mode = c.mode;
    settings->set_visible(std::string(c.panel) == "Settings");
    maps->set_visible(std::string(c.panel) == "Maps");
    r->is_scrolling = c.scrolling;
    r->action_exit = c.exit;
    // The object is the sole selection, so is_dragging on the next line is that of the first
    // selected object, which is what stops the pan in the last move row.
    r->select_obj(obj);
    obj->is_dragging = c.dragging_first;
    s.cam()->set_position({540, 960});
    s.cam()->set_zoom({2, 2});
    // Both parts of (10, -5) lower the zoom in zoom_step, so they add up. A drag such as (10, 10)
    // would cancel to no change and make the zoom row look idle.
    s.drag(10, -5, c.held);
    const bool panned = s.cam()->position() != engine::Vec2(540, 960);
    EXPECT_EQ(panned, c.pans) << c.mode << " " << c.panel << " scroll " << c.scrolling << " held "
                              << c.held << " exit " << c.exit;
    if (panned) {
      // 540 - 10 * 2 = 520 and 960 + 5 * 2 = 970. With a zoom of 2, a pan that forgot the factor
      // would end at (530, 965) and fail.
      EXPECT_EQ(s.cam()->position(), engine::Vec2(520, 970)) << "minus motion times zoom";
    }
    const bool zoomed = s.cam()->zoom() != engine::Vec2(2, 2);
    EXPECT_EQ(zoomed, std::string(c.mode) == "zoom" && c.held) << c.mode;
  }
}

// The built data folder: the interface is whole, the camera tool is chosen and gold, and the
// editor is left by home's question.
TEST(EditorStart, TheBuiltInterfaceIsWholeAndHomeReturnsToTheGame) {
  testsupport::TempFolder user{"editor-user"};
  testsupport::LogCapture log;
  // The roots are static state shared by the whole test program, so the last line of this test
  // puts them back before the temporary folder goes.
  engine::Paths::set_roots(TEST_DATA, user.path);
  engine::NodeTree tree;
  TrackEditor* r = edtest::open_through_splash(tree);
  ASSERT_EQ(tree.current_scene_name(), game::kTrackEditorScene);
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(log.has("interface lacks"));
  EXPECT_FALSE(log.has("cannot be read")) << "every template is in the data folder";
  auto* cam_btn = dynamic_cast<engine::BaseButton*>(r->ui("Buttons/EditorOptions/TB_Cam"));
  auto* zoom_btn = dynamic_cast<engine::BaseButton*>(r->ui("Buttons/EditorOptions/TB_Zoom"));
  ASSERT_TRUE(cam_btn && zoom_btn);
  EXPECT_TRUE(cam_btn->pressed());
  // White is the untinted state: the chosen button must differ from it, and must return to it once
  // another tool is chosen.
  EXPECT_NE(cam_btn->modulate(), engine::Color(1, 1, 1, 1));
  r->_on_TB_Zoom_button_up();
  EXPECT_EQ(r->edit_mode, "zoom");
  EXPECT_TRUE(zoom_btn->pressed());
  EXPECT_FALSE(cam_btn->pressed());
  EXPECT_EQ(cam_btn->modulate(), engine::Color(1, 1, 1, 1));
  EXPECT_TRUE(r->panel_visible("Objects")) << "the palette shows at start";
  // The two wall pictures lie behind everything, out of reach of taps and of select-all.
  for (size_t i : {0u, 1u}) {
    engine::Node* wall = r->child(i);
    ASSERT_TRUE(wall->has_meta("_decoration")) << wall->name();
    // Follows the first child at each level down to a leaf, so a body placed as a second child
    // would not be looked at.
    for (engine::Node* n = wall; n; n = n->child_count() ? n->child(0) : nullptr) {
      if (auto* b = dynamic_cast<engine::Body*>(n)) {
        EXPECT_FALSE(b->input_pickable());
      }
    }
  }
  // With no track object placed, an empty selection shows that select_all passes over the marked
  // walls.
  r->select_all();
  EXPECT_TRUE(r->selection().empty());
  // Scrolling a palette list guards the camera until the pointer leaves its bar; the track
  // list's bar is not part of the guard.
  auto* shapes = dynamic_cast<engine::ItemList*>(r->ui("Objects/ItemLists/Shapes"));
  auto* maps = dynamic_cast<engine::ItemList*>(r->ui("Maps/IL_Maps"));
  ASSERT_TRUE(shapes && shapes->scroll_bar() && maps && maps->scroll_bar());
  shapes->scroll_bar()->emit("scrolling");
  EXPECT_TRUE(r->is_scrolling);
  shapes->scroll_bar()->emit("mouse_exited");
  EXPECT_FALSE(r->is_scrolling);
  maps->scroll_bar()->emit("scrolling");
  EXPECT_FALSE(r->is_scrolling);
  EXPECT_EQ(shapes->max_columns(), 6);
  EXPECT_EQ(shapes->fixed_icon_size(), engine::Vec2(153, 153));
  EXPECT_EQ(maps->max_columns(), 1);
  EXPECT_EQ(maps->icon_mode, engine::ItemList::IconMode::Left);
  // While a position is picked the readout shows the camera before the motion moves it.
  r->edit_mode = "cam";
  dynamic_cast<engine::Drawable*>(r->ui("SetPosInfo"))->set_visible(true);
  // The fractions show that the readout rounds to the nearest whole number: 540.5 gives 541 and
  // 959.4 gives 959.
  r->camera()->set_position({540.5, 959.4});
  engine::InputEvent e;
  e.kind = engine::InputKind::PointerMotion;
  e.relative = {100, 0};
  // On a motion event this means that the pointer is held; without it the event is a hover and the
  // camera would stay.
  e.pressed = true;
  r->on_input(e);
  // The camera is already at 440.5 when this runs, so a readout filled after the pan would start
  // with 441 instead.
  EXPECT_EQ(dynamic_cast<engine::Label*>(r->ui("SetPosInfo/L_PosVector"))->text(), "(541, 959)");
  EXPECT_EQ(r->camera()->position().x, 440.5);
  EXPECT_FALSE(r->panel_visible("BackMainMenu"));
  // Home opens the question; the change of scene is started by the accept handler, and the 40
  // steps give it frames to finish.
  r->_on_TB_Home_button_up();
  EXPECT_TRUE(r->panel_visible("BackMainMenu"));
  r->_on_BackMainMenu_Accept();
  tree.step(40);
  EXPECT_EQ(tree.current_scene_name(), game::kGameScene);
  auto* bl = game::BackgroundLoad::of(&tree);
  EXPECT_FALSE(bl->editor);
  EXPECT_EQ(bl->scene_name, game::kGameScene);
  engine::Paths::set_roots("", "");
}
