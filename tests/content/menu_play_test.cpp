// The built menu map in play in the real game root: the home menu slides in on its own, a
// panel slid in or out through `update_anim_tween` carries the items pinned to its rider,
// and a press on a home button, delivered as the window delivers it, runs its click record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/node_tree.h"
#include "engine/input/body_pointer.h"
#include "engine/input/input.h"
#include "engine/physics/pin_joint.h"
#include "engine/ui/gui_input.h"
#include "race/functions.h"
#include "runtime/controller.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "tests/runtime/map_fixture.h"

namespace {

namespace m = game::menu;
using engine::Vec2;

struct MenuInPlay : ::testing::Test {
  maptest::TempFolder user;
  engine::NodeTree tree;
  game::MapEditor* root = nullptr;

  void SetUp() override {
    engine::Paths::set_roots(TEST_DATA, user.path);
    root = new game::MapEditor();
    tree.set_current_scene(root);  // as the splash leaves it
    root->rng.set_seed(3);
  }
  game::PathObject* panel(const std::string& id) {
    return dynamic_cast<game::PathObject*>(root->hud->find_child(id));
  }
  // The screen objects pinned to the rider of panel `id`.
  std::vector<game::PlacedObject*> pinned_to(const std::string& id) {
    std::vector<game::PlacedObject*> out;
    for (engine::Node* n : root->hud->children())
      if (auto* o = dynamic_cast<game::PlacedObject*>(n); o && o->is_pinned)
        if (auto* j = dynamic_cast<engine::PinJoint*>(o->find_child(id)); j && j->is_active())
          out.push_back(o);
    return out;
  }
  Vec2 at(engine::Node* n) { return static_cast<engine::Drawable*>(n)->global_position(); }
  // A press and its release on `n`, through the interface first and then the bodies.
  void tap(engine::Node* n) {
    engine::Input* in = engine::Input::of(tree);
    in->inject(engine::pointer_button_event(at(n), true));
    tree.step(1);
    in->inject(engine::pointer_button_event(at(n), false));
    tree.step(2);
  }
};

// A controller that serves every function the menu map's records name and notes each call.
class MenuFunctions : public game::ControllerSurface {
  ENGINE_CLASS(MenuFunctions, game::ControllerSurface)
 public:
  static void bind(engine::ClassInfo& c) {
    for (const char* f : m::kRunFunctions)
      c.method<MenuFunctions>(f, [f](MenuFunctions& self, const engine::Args&) {
        self.called.push_back(f);
        return engine::Value();
      });
  }
  bool is_game_controller() const override { return true; }
  std::vector<std::string> called;
};

struct HomeButton {
  const char* id;
  const char* function;
};
const HomeButton kHomeButtons[] = {{m::kPlayButton, "start_race_btn_clicked"},
                                   {m::kTrackEditorButton, "track_editor_clicked"},
                                   {m::kShopButton, "shop_btn_clicked"},
                                   {m::kOptionsButton, "show_options_menu"},
                                   {m::kCreditsButton, "show_credits"}};

TEST_F(MenuInPlay, HomeMenuSlidesInWithItsButtonsAndEveryOtherPanelWaitsOffScreen) {
  maptest::LogCapture log;
  tree.step(90);
  // The game services' sign-in says how it went; nothing else is said at start-up.
  std::erase(log.lines, std::string("Successful sign in"));
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  ASSERT_TRUE(root->has_fonts());
  game::PlacedBase* home = panel(m::kHomeMenu)->rider();
  EXPECT_NEAR(at(home).y, 1250, 1);
  std::vector<game::PlacedObject*> items = pinned_to(m::kHomeMenu);
  ASSERT_GE(items.size(), 6u);
  for (game::PlacedObject* o : items) {
    SCOPED_TRACE(o->name());
    // On screen, upright, and every label has a font and its text.
    Vec2 p = at(o);
    EXPECT_GT(p.x, 0);
    EXPECT_LT(p.x, 1080);
    EXPECT_GT(p.y, 0);
    EXPECT_LT(p.y, 1920);
    EXPECT_NEAR(o->rotation(), 0, 1e-3);
    if (auto* l = dynamic_cast<game::ObjLabel*>(o->find_child("Label"))) {
      EXPECT_TRUE(l->font().valid());
      EXPECT_FALSE(l->text().empty());
    }
  }
  for (const char* id :
       {m::kModeMenu, m::kMarblesMenu, m::kTracksMenu, m::kRaceButtons, m::kNextRound}) {
    SCOPED_TRACE(id);
    Vec2 p = at(panel(id)->rider());
    EXPECT_TRUE(p.y > 1920 + 600 || p.y < -300) << p.y;
  }
}

TEST_F(MenuInPlay, APressOnAHomeButtonRunsItsClickRecordOnce) {
  MenuFunctions* ctrl = nullptr;
  game::MapEditor::set_controller_factory([&] { return ctrl = new MenuFunctions(); });
  root = new game::MapEditor();
  game::MapEditor::set_controller_factory([] { return new game::Functions(); });
  tree.set_current_scene(root);
  ASSERT_TRUE(ctrl);
  engine::GuiInput gui(tree);
  engine::BodyPointerInput bodies(tree);
  tree.step(90);  // the home menu has slid in
  std::vector<std::string> want;
  for (const HomeButton& b : kHomeButtons) {
    SCOPED_TRACE(b.id);
    engine::Node* button = root->hud->find_child(b.id);
    ASSERT_NE(button, nullptr);
    tap(button);
    want.push_back(b.function);
    EXPECT_EQ(ctrl->called, want);
  }
}

TEST_F(MenuInPlay, WithoutTheControllerEachFunctionItCallsIsLoggedOnce) {
  game::MapEditor::set_controller_factory(nullptr);
  root = new game::MapEditor();
  game::MapEditor::set_controller_factory([] { return new game::Functions(); });
  tree.set_current_scene(root);
  engine::GuiInput gui(tree);
  engine::BodyPointerInput bodies(tree);
  tree.step(90);
  maptest::LogCapture log;
  for (const char* id : {m::kPlayButton, m::kShopButton, m::kPlayButton}) {
    tap(root->hud->find_child(id));
    tree.step(60);  // past any cooldown
  }
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[0].find("start_race_btn_clicked"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[1].find("shop_btn_clicked"), std::string::npos) << log.lines[1];
}

TEST_F(MenuInPlay, SlidingAPanelMovesItsPinnedItemsWithIt) {
  tree.step(60);  // the home menu has slid in
  for (const char* id :
       {m::kHomeMenu, m::kMarblesMenu, m::kModeMenu, m::kTracksMenu, m::kRaceButtons}) {
    SCOPED_TRACE(id);
    game::PathObject* path = panel(id);
    ASSERT_NE(path, nullptr);
    game::PlacedBase* rider = path->rider();
    std::vector<game::PlacedObject*> items = pinned_to(id);
    ASSERT_FALSE(items.empty());
    Vec2 rest = at(rider);
    std::vector<Vec2> offsets;
    for (game::PlacedObject* o : items) offsets.push_back(at(o) - rest);
    Vec2 start = path->curve()->point_position(0);
    Vec2 end = path->curve()->point_position(path->curve()->point_count() - 1);
    // Out and back in for the home menu, which starts in; in and out for the others.
    bool in = (rest - end).length() < 1;
    for (bool backwards : {in, !in}) {
      root->update_anim_tween(path->path_tween(), "reset", backwards);
      // Half way the items keep their places on the moving panel, as of the last step: the
      // rider's node moves after the physics step that carries them.
      tree.step(29);
      Vec2 before = at(rider);
      tree.step(1);
      ASSERT_GT((at(rider) - before).length(), 5.0);
      for (size_t i = 0; i < items.size(); ++i)
        EXPECT_LT((at(items[i]) - before - offsets[i]).length(), 1.0) << items[i]->name();
      tree.step(60);
      Vec2 want = backwards ? start : end;
      EXPECT_LT((at(rider) - want).length(), 1.0);
      EXPECT_NEAR(rider->global_rotation(), 0, 1e-6);
      for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_LT((at(items[i]) - want - offsets[i]).length(), 2.0) << items[i]->name();
        EXPECT_NEAR(items[i]->rotation(), 0, 1e-3) << items[i]->name();
        // Slid out, nothing of the panel is left in view.
        Vec2 p = at(items[i]);
        if (backwards) {
          EXPECT_TRUE(p.y > 1920 + 150 || p.y < -150) << items[i]->name() << " at " << p.y;
        }
      }
    }
  }
}

}  // namespace
