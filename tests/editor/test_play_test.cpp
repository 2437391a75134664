// Test play: the Test button's states, Reset giving back the state of the start, test
// marbles and their limit, the follow camera's arrows; and the online probe.
#include "editor/test_play.h"

#include <gtest/gtest.h>

#include "editor/online.h"
#include "engine/os/http_get.h"
#include "engine/os/rewarded_ads.h"
#include "engine/physics/shapes.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "runtime/scene_skeleton.h"
#include "slots_fixture.h"

using namespace slotstest;

namespace {

// Presses the editor's Test, Reset and camera-follow buttons on a headless scene and checks the
// play state, the objects and the cameras afterwards; a last test feeds scripted answers to the
// online probe. PlayScene adds the marbles node, the two buttons and a marble template on disk to
// the editor scene. press_test and press_reset share one view and one TestPlayState, so a press
// acts on what the one before it left. Play starts only if the track could be written first, and
// Reset brings that track back.
struct PlayScene : EditorScene {
  engine::ImageButton* test;
  engine::Button* reset;
  game::TestPlayView view;
  game::TestPlayState tp;
  game::TestPlayHooks th;
  std::vector<std::string> put_in_play;

  PlayScene() {
    root->marbles = game::add_node<engine::Drawable>(root, "Marbles");
    test = game::add_node<engine::ImageButton>(root, "TB_Test");
    test->set_normal_path(game::kTestRightPicture);
    reset = game::add_node<engine::Button>(root, "TB_Reset");
    reset->set_visible(false);
    view.test = test;
    view.reset = reset;
    // Only notes the name and puts nothing into play, so objects stay where the test places them.
    th.set_obj_for_test = [this](engine::Node* n) { put_in_play.push_back(n->name()); };
    // The test marble: a body with its sprite under the collision node.
    auto* m = new game::PlacedObject();
    m->set_name("TestMarble");
    auto* shape = new engine::CircleShape();
    shape->set_name("Shape");
    shape->set_radius(16);
    m->add_child(shape);
    // Has to be the shape's first child, as the colour check reaches it from the marble by calling
    // child(0) twice.
    auto* sprite = new engine::Sprite();
    sprite->set_name("Sprite");
    shape->add_child(sprite);
    maptest::save_template(data.path, game::kTestMarbleScene, maptest::owned(m));
  }
  void press_test() { game::test_button_up(*root, state, hooks, view, tp, th); }
  void press_reset() { game::reset_button_up(*root, state, hooks, view, tp); }
};

}  // namespace

TEST(TestPlay, TestButtonCyclesRunningAndPaused) {
  PlayScene s;
  s.add_body("0", {100, 0});
  EXPECT_EQ(game::test_state(*s.root, s.view), game::TestState::Editing);
  s.press_test();
  EXPECT_EQ(game::test_state(*s.root, s.view), game::TestState::Running);
  EXPECT_TRUE(s.root->playing());
  EXPECT_TRUE(s.reset->visible());
  EXPECT_EQ(s.put_in_play, std::vector<std::string>{"0"});
  s.press_test();
  EXPECT_EQ(game::test_state(*s.root, s.view), game::TestState::Paused);
  EXPECT_TRUE(s.tree.paused());
  s.press_test();
  EXPECT_EQ(game::test_state(*s.root, s.view), game::TestState::Running);
  EXPECT_FALSE(s.tree.paused());
  s.press_test();  // paused again, then Reset resumes the tree
  s.press_reset();
  EXPECT_EQ(game::test_state(*s.root, s.view), game::TestState::Editing);
  // Reset was pressed while paused, so it has to resume the tree as well as end play.
  EXPECT_FALSE(s.tree.paused());
  EXPECT_FALSE(s.root->playing());
  EXPECT_FALSE(s.reset->visible());
}

TEST(TestPlay, ResetGivesBackTheStateOfTheStart) {
  PlayScene s;
  s.add_body("0", {100, 0});
  s.add_body("1", {300, 0});
  s.add_counter("0")->value = 2;
  s.add_timer("0")->waittime = 4;
  auto* cam = dynamic_cast<engine::Camera*>(s.root->cam);
  cam->set_position({10, 20});
  cam->set_zoom({2, 2});
  ASSERT_TRUE(game::autosave(*s.root, s.state, s.hooks, true));
  const std::string snapshot = folder_bytes(game::slot_folder(-2));
  s.press_test();
  // Read after the press, because starting play writes the working copy. The snapshot above is
  // read before it, to show that neither the start nor Reset changes the undo step.
  const std::string working = folder_bytes(game::slot_folder(-1));
  // What happens in play: a body falls, one is destroyed, a marble is dropped, values change.
  s.object("0")->set_position({100, 900});
  // remove_child hands back the node, which is freed at once, so Reset has to build object 1 anew
  // rather than move it back.
  s.object("1")->parent()->remove_child(s.object("1"))->free_now();
  dynamic_cast<game::TrackCounter*>(s.root->counters->child(0))->value = 7;
  game::spawn_test_marble(*s.root, {50, 50});
  cam->set_position({500, 500});
  s.tp.camfol_idx = 3;
  s.press_reset();
  EXPECT_EQ(s.shown(), "0@100 1@300");
  // shown() gives only x, and the fall changed only y, so y needs its own check.
  EXPECT_EQ(s.object("0")->position().y, 0);
  EXPECT_EQ(dynamic_cast<game::TrackCounter*>(s.root->counters->child(0))->value, 2);
  EXPECT_EQ(dynamic_cast<game::TrackTimer*>(s.root->timers->child(0))->waittime, 4);
  EXPECT_EQ(s.root->marbles->child_count(), 0u);
  EXPECT_EQ(cam->position(), (engine::Vec2{10, 20}));
  EXPECT_EQ(cam->zoom(), (engine::Vec2{2, 2}));
  EXPECT_EQ(s.tp.camfol_idx, 0);
  EXPECT_EQ(folder_bytes(game::slot_folder(-1)), working);
  EXPECT_EQ(folder_bytes(game::slot_folder(-2)), snapshot);  // the undo step is left alone
}

TEST(TestPlay, AFailedWriteDoesNotStart) {
  PlayScene s;
  s.add_body("0", {100, 0});
  // Fails every write until it is cleared; the hook is global and would otherwise reach the next
  // tests.
  engine::set_write_fault([](const std::string&) { return true; });
  LogCapture log;
  s.press_test();
  engine::set_write_fault(nullptr);
  EXPECT_EQ(game::test_state(*s.root, s.view), game::TestState::Editing);
  EXPECT_FALSE(s.root->playing());
  EXPECT_EQ(s.shown(), "0@100");
  EXPECT_TRUE(log.has("test play not started"));
}

TEST(TestPlay, FiftyMarblesAtMostEachWithItsOwnColour) {
  PlayScene s;
  for (int i = 0; i < game::kMaxTestMarbles; ++i)
    ASSERT_TRUE(game::spawn_test_marble(*s.root, {double(i), 0}));
  // The marble past the limit is refused with a null result; no earlier one is removed to make
  // room.
  EXPECT_EQ(game::spawn_test_marble(*s.root, {0, 0}), nullptr);
  EXPECT_EQ(s.root->marbles->child_count(), 50u);
  auto colour = [&](int i) {
    return dynamic_cast<engine::Drawable*>(s.root->marbles->child(i)->child(0)->child(0))
        ->modulate();
  };
  EXPECT_NE(colour(0).r, colour(1).r);
  // Marble i was dropped at x = i, so child 7 at 7 shows both the order and the position.
  EXPECT_EQ(dynamic_cast<engine::Drawable*>(s.root->marbles->child(7))->position().x, 7);
}

TEST(TestPlay, FollowArrowsWrapAndStopWithOneMarble) {
  PlayScene s;
  for (int i = 0; i < 3; ++i) game::spawn_test_marble(*s.root, {100.0 * i, 0});
  auto* fol = dynamic_cast<engine::Camera*>(s.root->camfollow);
  s.tp.camfol_idx = 2;
  game::cam_follow_button_up(*s.root, s.view, s.tp);
  EXPECT_EQ(fol->parent(), s.root->marbles->child(2));
  // With three marbles, 2 + 1 wraps to 0, and the step back below takes 0 - 1 to 2.
  game::cam_fol_step(*s.root, s.view, s.tp, 1);
  EXPECT_EQ(s.tp.camfol_idx, 0);
  EXPECT_EQ(fol->parent(), s.root->marbles->child(0));
  game::cam_fol_step(*s.root, s.view, s.tp, -1);
  EXPECT_EQ(s.tp.camfol_idx, 2);
  // With one marble left the arrow stops following; the editor camera stays where it was.
  auto* cam = dynamic_cast<engine::Camera*>(s.root->cam);
  cam->set_position({5, 6});
  game::cam_fol_step(*s.root, s.view, s.tp, 1);  // back on the first
  // The follow camera is a child of marble 0 after the step above. Freeing that marble would take
  // the camera with it, so removal starts at 1.
  while (s.root->marbles->child_count() > 1)
    s.root->marbles->remove_child(s.root->marbles->child(1))->free_now();
  game::cam_fol_step(*s.root, s.view, s.tp, 1);
  EXPECT_EQ(fol->parent(), s.root);
  EXPECT_TRUE(cam->current());
  EXPECT_EQ(cam->position(), (engine::Vec2{5, 6}));
  // An index past the marbles (fewer after a Reset) follows the last one.
  s.tp.camfol_idx = 9;
  game::cam_follow_button_up(*s.root, s.view, s.tp);
  EXPECT_EQ(fol->parent(), s.root->marbles->child(0));
}

TEST(Online, ProbeReadiesTheAdOnlyOnSuccess) {
  engine::NodeTree tree;
  auto transport = std::make_shared<engine::ScriptedTransport>();
  auto* probe = new engine::HttpGet();
  probe->set_transport(transport);
  auto* ads = new engine::LocalRewardedAds();
  tree.root()->add_child(probe);
  tree.root()->add_child(ads);
  game::OnlineServices online{probe, ads, "https://probe.test/"};
  // The rows share one ads object, so their order counts: the first 200 answer initialises it and
  // the second loads an ad. A completed request with status 404 does neither.
  struct Case {
    int result, status;
    bool initialised, loaded;
  } cases[] = {{engine::kHttpSuccess, 404, false, false},
               {engine::kHttpCantConnect, 0, false, false},
               {engine::kHttpSuccess, 200, true, false},
               {engine::kHttpSuccess, 200, true, true}};
  for (const Case& c : cases) {
    game::on_probe_completed(online, c.result, c.status);
    // Gives the ad service time to finish what the answer started before its state is checked.
    tree.step(60);
    EXPECT_EQ(ads->is_initialized(), c.initialised) << c.status;
    EXPECT_EQ(ads->is_rewarded_loaded(), c.loaded) << c.status;
  }
  // One request in flight at most.
  EXPECT_TRUE(game::check_internet(online));
  // Refused because the first request has no answer yet; the transport's list then shows a single
  // address asked.
  EXPECT_FALSE(game::check_internet(online));
  EXPECT_EQ(transport->asked(), std::vector<std::string>{"https://probe.test/"});
}
