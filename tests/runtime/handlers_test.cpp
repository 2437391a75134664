// Placed objects loaded from a map folder react in play through the engine's own paths: a
// press the window would deliver reaches the click record, a contact in the stepped world
// reaches the collision record. Nothing in the files connects the handlers.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/input/body_pointer.h"
#include "engine/input/input.h"
#include "engine/io/scene_codec.h"
#include "engine/ui/gui_input.h"
#include "map_folders.h"
#include "runtime/map_loader.h"

using engine::Vec2;
using namespace scenetest;

namespace {

const EntrySpec kCallsController{"Map", {"run_func", "run_sel_func"}, {true, "select_track"}};

// A press and its release where the window puts them, each delivered by a frame.
void tap(engine::NodeTree& tree, Vec2 at) {
  engine::Input* in = engine::Input::of(tree);
  in->inject(engine::pointer_button_event(at, true));
  tree.step(1);
  in->inject(engine::pointer_button_event(at, false));
  tree.step(1);
}

TEST(HandlersInPlay, AContactRunsTheCollisionRecordInEveryBodyMode) {
  struct Case {
    const char* what;
    int64_t bumper_mode;
    bool record_on_ball;
  } cases[] = {
      {"a static bumper", 1, false},
      {"an area", 3, false},
      {"a rigid body landing on a bumper", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataFolders d;
    {
      FolderWriter w;
      game::PlacedObject* bumper = w.add(maptest::body("1", {500, 500}));
      bumper->body_mode = c.bumper_mode;
      game::PlacedObject* ball = w.add(maptest::body("2", {500, 380}));
      ball->body_mode = 2;
      set_event(c.record_on_ball ? ball : bumper, 1, {kCallsController});
      ASSERT_TRUE(w.write(d.menu_map()));
    }
    for (const auto& f : std::filesystem::directory_iterator(d.menu_map()))
      EXPECT_EQ(maptest::read_text(f.path().string()).find("_on_Body"), std::string::npos)
          << "no handler is saved: " << f.path();
    GameScene s(true, "");
    auto* bumper = s.root->objects->find_child_of<game::PlacedObject>("1");
    auto* ball = s.root->objects->find_child_of<game::PlacedObject>("2");
    ASSERT_TRUE(bumper && ball);
    s.tree.step(60);
    ASSERT_FALSE(s.ctrl->calls.empty());
    engine::Object* owner = c.record_on_ball ? ball : bumper;
    engine::Object* other = c.record_on_ball ? bumper : ball;
    EXPECT_EQ(s.ctrl->calls[0][0].as_object(), owner);
    EXPECT_EQ(s.ctrl->calls[0][1].as_object(), other);
  }
}

TEST(HandlersInPlay, APressRunsTheClickRecordOnceUnlessAGuardHoldsIt) {
  struct Case {
    const char* what;
    Vec2 at, press;
    engine::Rect2 view = {0, 0, 1080, 1920};
    bool hidden = false, editor_copy = false;
    size_t calls;
  } cases[] = {
      {"a press on the button", {300, 600}, {310, 600}, {0, 0, 1080, 1920}, false, false, 1},
      {"a press on an editor copy", {300, 600}, {310, 600}, {0, 0, 1080, 1920}, false, true, 1},
      {"a hidden button", {300, 600}, {310, 600}, {0, 0, 1080, 1920}, true, false, 0},
      // The view the window shows ends above the button's centre, the press is inside it.
      {"a button below the view", {300, 600}, {300, 575}, {0, 0, 1080, 580}, false, false, 0},
      // The body reaches past the view's edge; a press there is outside the view.
      {"a press outside the view", {1060, 600}, {1085, 600}, {0, 0, 1080, 1920}, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataFolders d;
    {
      FolderWriter w;
      game::PlacedObject* button = w.add(maptest::body("5", c.at));
      button->in_hud = true;
      set_event(button, 2, {kCallsController});
      ASSERT_TRUE(w.write(d.menu_map()));
    }
    GameScene s(true, "");
    s.tree.set_current_scene(s.root);  // as the splash leaves it: the pointer reaches its world
    engine::GuiInput gui(s.tree);
    engine::BodyPointerInput bodies(s.tree);
    engine::Input::of(s.tree)->set_view_rect(c.view);
    engine::Node* button = s.root->hud->find_child("5");
    ASSERT_TRUE(button);
    if (c.editor_copy) {
      button = game::MapLoader(*s.root, {true}).get_rigidbody_copy(button);
      s.root->objects->add_child(button);
      s.root->set_obj_for_test(button);
      ASSERT_EQ(button->parent(), s.root->hud);
    }
    if (c.hidden) static_cast<engine::Drawable*>(button)->set_visible(false);
    s.tree.step(2);
    tap(s.tree, c.press);
    s.tree.step(1);
    EXPECT_EQ(s.ctrl->calls.size(), c.calls);
    if (c.calls && !s.ctrl->calls.empty()) {
      EXPECT_EQ(s.ctrl->calls[0][0].as_object(), button);
    }
  }
}

// The handlers come with the class, so a file holds just the connections it held before.
TEST(HandlersInPlay, SavedObjectsKeepExactlyTheConnectionsTheirFilesHold) {
  using engine::SceneCodec;
  game::PlacedObject* plain = maptest::owned(maptest::body("1"));
  EXPECT_EQ(SceneCodec::pack_text(*plain).find("_on_Body"), std::string::npos);
  game::PlacedObject* stored = maptest::owned(maptest::body("2"));
  stored->connect("input_event", stored->id(), "_on_Body_input_event", engine::kConnectPersistent);
  const std::string text = SceneCodec::pack_text(*stored);
  ASSERT_NE(text.find("_on_Body_input_event"), std::string::npos);
  engine::Node* back = SceneCodec::unpack_text(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(SceneCodec::pack_text(*back), text);
  for (engine::Node* n :
       {static_cast<engine::Node*>(plain), static_cast<engine::Node*>(stored), back})
    n->free_now();
}

}  // namespace
