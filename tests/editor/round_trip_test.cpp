// A track saved into a slot and opened again in the editor: links rebuilt, a deleted object
// kept for spawning hidden yet written again, the selection, a repeating timer, and empty_map
// leaving the id counters for the next numbers.
#include <gtest/gtest.h>

#include "editor/events/saving.h"
#include "runtime/obj/obj_label.h"
#include "slots_fixture.h"

using namespace slotstest;
using engine::Value;

TEST(SlotRoundTrip, LinksKeptObjectsSelectionAndTimers) {
  EditorScene s;
  game::TrackCounter* c = s.add_counter("0");
  game::PlacedObject* shown = s.add_body("0", {100, 0});
  auto* label = maptest::attach<game::ObjLabel>(shown);
  label->label_dispval = true;
  label->label_objval = c->id();
  label->label_objval_id = "counter_0";
  shown->label = true;
  c->update_labels = Value::array({Value(shown)});
  game::PlacedObject* g1 = s.add_body("1", {200, 0});
  game::PlacedObject* g2 = s.add_body("2", {300, 0});
  g1->group_id = g2->group_id = 3;
  s.root->categories = Value::array({Value::array(
      {Value::array({5, "Cat"}), Value::array({Value::array({Value(g1), Value(g2)})})})});
  g1->categories = g2->categories = Value::array({5});
  // A deleted object kept for spawning: out of the tree, in save_del_objs.
  game::PlacedObject* kept = maptest::body("3", {400, 0});
  maptest::owned(kept);
  kept->save_on_del = true;
  kept->in_tree = false;
  s.root->save_del_objs = Value::array({Value(kept)});
  game::TrackTimer* t = s.add_timer("0");
  t->set_restart(true);
  s.root->current_sel_objs = Value::array({Value(g2)});
  s.root->counter_id_count = 1;
  s.root->timer_id_count = 1;
  ASSERT_TRUE(game::write_slot(*s.root, 0, game::save_options(s.state)));
  ASSERT_TRUE(game::has_map(game::slot_folder(0)));

  game::empty_map(*s.root, s.hooks);
  EXPECT_EQ(s.root->counter_id_count, 1);  // the next counter continues the numbering
  EXPECT_TRUE(game::nodes_in(s.root->save_del_objs).empty());
  s.state.map_folder_id = "0";
  ASSERT_TRUE(game::load_map(*s.root, s.state, s.hooks, game::LoadMode::Slot));

  EXPECT_EQ(s.shown(), "0@100 1@200 2@300");
  auto* c2 = dynamic_cast<game::TrackCounter*>(s.root->counters->child(0));
  ASSERT_TRUE(c2);
  ASSERT_EQ(game::nodes_in(c2->update_labels).size(), 1u);
  EXPECT_EQ(game::nodes_in(c2->update_labels)[0], s.object("0"));
  auto items = s.root->categories.items()[0].items()[1].items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(game::nodes_in(items[0]), (std::vector<engine::Node*>{s.object("1"), s.object("2")}));
  auto* t2 = dynamic_cast<game::TrackTimer*>(s.root->timers->child(0));
  ASSERT_TRUE(t2);
  EXPECT_FALSE(t2->one_shot);
  EXPECT_EQ(game::nodes_in(s.root->current_sel_objs), std::vector<engine::Node*>{s.object("2")});
  std::vector<engine::Node*> keep = game::nodes_in(s.root->save_del_objs);
  ASSERT_EQ(keep.size(), 1u);
  EXPECT_EQ(keep[0]->parent(), nullptr);
  // Loading a slot autosaves: the kept object is in the working copy again.
  std::vector<std::string> files = engine::list_files(game::slot_folder(-1));
  EXPECT_EQ(std::count_if(files.begin(), files.end(),
                          [](const std::string& f) { return f.rfind("obj_", 0) == 0; }),
            8);
}
