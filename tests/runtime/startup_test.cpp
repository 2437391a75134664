// Start-up of the game scene over a fixture menu map: load, play, then the controller;
// timers that start on their own; what joins `spawned_on_test`.
#include <gtest/gtest.h>

#include "map_folders.h"
#include "runtime/obj/path_object.h"

using engine::Value;
using engine::Vec2;
using namespace scenetest;

namespace {

// The asserting macro needs a void function, and a failed write leaves only this helper, so the
// calling test still runs on. Ids "1", "2" and "4" are added at the top level, while "3" sits
// inside path "2".
void write_menu_map(DataFolders& d) {
  FolderWriter w;
  w.add(maptest::body("1", {100, 200}))->body_mode = 2;
  w.add(maptest::path("2", maptest::body("3")));
  w.add(axle("4", {600, 600}));
  game::TrackTimer* runs = w.timer("0");
  // Of the two timers only "0" gets this flag, so the tests can tell a timer that starts on its
  // own from "1", which must stay stopped.
  runs->astart = true;
  runs->waittime = 2.5;
  w.timer("1")->waittime = 4;
  ASSERT_TRUE(w.write(d.menu_map()));
}

TEST(StartUp, MenuMapPlaysBeforeTheControllerStarts) {
  DataFolders d;
  write_menu_map(d);
  GameScene s(true, "");
  EXPECT_TRUE(s.root->playing());
  EXPECT_EQ(s.root->map_path, d.menu_map());
  EXPECT_EQ(s.ctrl->startup,
            (std::vector<std::string>{"update_gui_pos playing", "load_settings playing",
                                      "add_richtextlabels playing"}));
  auto* runs = s.root->timers->find_child_of<game::TrackTimer>("0");
  auto* waits = s.root->timers->find_child_of<game::TrackTimer>("1");
  // Stops the test here if either lookup gave null, since both pointers are used below.
  ASSERT_TRUE(runs && waits);
  EXPECT_FALSE(runs->is_stopped());
  EXPECT_DOUBLE_EQ(runs->time_left(), 2.5);
  EXPECT_TRUE(waits->is_stopped());

  auto* body = s.root->objects->find_child_of<game::PlacedObject>("1");
  ASSERT_TRUE(body);
  s.tree.step(1);
  EXPECT_EQ(body->mode(), engine::BodyMode::Rigid) << "put into play";
  EXPECT_GT(body->position().y, 200) << "and falling";
  // Three and not four, because "3" is a child of its path.
  EXPECT_EQ(s.root->objects->child_count(), 3u);
  EXPECT_EQ(s.root->current_sel_objs.size(), 0u);
}

TEST(StartUp, OnlyWhatIsSpawnedInPlayJoinsTheSpawnedGroup) {
  DataFolders d;
  write_menu_map(d);
  GameScene s(true, "");
  for (engine::Node* n : s.root->objects->children())
    EXPECT_FALSE(game::settings_node(n)->is_in_group("spawned_on_test")) << n->name();

  s.root->spawn_objs_on_event(Value::array({Value::array({"1", "2", "4"})}), true, false, true,
                              Value(), {500, 500}, {});
  // Three originals plus one copy each of "1", "2" and "4" make 6. The copied rider stays under
  // its copied path and adds no direct child.
  ASSERT_EQ(s.root->objects->child_count(), 6u);
  std::vector<game::PlacedBase*> spawned;
  // Looks for "3" in place of the requested "2", to show that the rider came along with its path.
  // The order matters, as spawned[1] below must be the rider's copy.
  for (const char* id : {"1", "3", "4"}) {
    std::vector<game::PlacedBase*> c = copies_of(*s.root, id);
    ASSERT_EQ(c.size(), 1u) << id;
    spawned.push_back(c[0]);
  }
  for (game::PlacedBase* b : spawned)
    EXPECT_TRUE(b->is_in_group("spawned_on_test")) << b->saved_id_text();
  EXPECT_TRUE(dynamic_cast<game::PathObject*>(game::rider_path(spawned[1])))
      << "the rider rides its copied path";
}

TEST(StartUp, PinsBetweenScreenObjectsFollowThemToTheScreenLayer) {
  DataFolders d;
  {
    FolderWriter w;
    auto* a = maptest::body("1", {100, 100});
    // Both bodies carry in_hud, which is why they are looked up under the hud node below and not
    // under objects.
    a->in_hud = a->is_pinned = true;
    auto* pin = maptest::attach<engine::PinJoint>(a);
    pin->set_name("2");
    w.add(a);
    w.add(maptest::body("2", {100, 200}))->in_hud = true;
    ASSERT_TRUE(w.write(d.menu_map()));
  }
  GameScene s(true, "");
  auto* a = s.root->hud->find_child_of<game::PlacedObject>("1");
  auto* b = s.root->hud->find_child_of<game::PlacedObject>("2");
  ASSERT_TRUE(a && b);
  auto* pin = a->find_child_of<engine::PinJoint>("2");
  ASSERT_TRUE(pin);
  EXPECT_EQ(pin->get_node(pin->node_a()), a);
  // The pin was attached to "1" and named "2". Its second end must resolve to the screen copy of
  // body "2", so both ends live in the same layer.
  EXPECT_EQ(pin->get_node(pin->node_b()), b);
  s.tree.step(1);
  EXPECT_TRUE(pin->is_active());
}

}  // namespace
