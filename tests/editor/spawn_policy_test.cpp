// The editor's spawner is the game's with the editor's policy: groups come from the working
// copy, nothing is made immortal, every axle turns clear and the obstacle colour stays off.
#include <gtest/gtest.h>

#include "editor/track_editor.h"
#include "tests/runtime/map_folders.h"

using engine::Value;

TEST(EditorSpawner, GroupsComeFromTheWorkingCopyWithTheEditorsRules) {
  scenetest::DataFolders d;
  {
    scenetest::FolderWriter w;
    w.add(maptest::body("3", {100, 200}));
    auto* a = w.add(scenetest::axle("4", {300, 200}));
    a->obj_name = "wheel";
    ASSERT_TRUE(w.write(d.user / "tracks/custom/-1"));
  }
  engine::NodeTree tree;
  auto* root = new game::TrackEditor();
  tree.root()->add_child(root);
  tree.step(1);
  root->unselect_all();
  const size_t before = root->objects->child_count();
  root->set_playing(true);
  root->controller().obstacles_color = {1, 0, 0, 1};
  root->spawn_objs_on_event(Value::array({Value::array({"3", "4"})}), true, false, true, Value(),
                            {500, 500}, {}, Value());
  ASSERT_EQ(root->objects->child_count(), before + 2) << "both from tracks/custom/-1";
  auto* body = dynamic_cast<game::PlacedObject*>(root->objects->child(before));
  auto* axle = dynamic_cast<game::Axle*>(root->objects->child(before + 1));
  ASSERT_TRUE(body && axle);
  EXPECT_FALSE(body->immortal) << "behind only";
  EXPECT_EQ(body->z_index(), -1);
  EXPECT_EQ(axle->modulate().a, 0) << "every axle clear, not only a leg's";
  EXPECT_EQ(body->sprite()->modulate(), engine::Color(0.2, 0.4, 0.6, 1)) << "no obstacle colour";
  EXPECT_FALSE(body->input_pickable()) << "collision event off: no pointer input";
  EXPECT_TRUE(root->selection().empty()) << "the working list is left empty";
  // The biggest object is the reference: the group moves as a whole onto the start point.
  EXPECT_EQ(axle->global_position() - body->global_position(), engine::Vec2(200, 0));
}
