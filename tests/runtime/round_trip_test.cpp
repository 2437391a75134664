// A rich map folder written, read back in editor mode, compared field by field and written
// again byte for byte.
#include <gtest/gtest.h>

#include "map_builders.h"
#include "map_fixture.h"
#include "runtime/map_loader.h"
#include "runtime/map_nodes.h"
#include "runtime/map_writer.h"

using engine::Array;
using engine::Value;
using engine::Vec2;
using namespace maptest;

namespace {

// Handles to the nodes that the tests refer to. The scene owns them.
struct RichMap {
  game::TrackCounter* counter;
  game::PlacedObject *a, *b, *rider;
  game::PathObject* p;
};

// Fills a scene with one of nearly everything a map can hold, mostly with values other than the
// defaults, because a default may be left out of the file and would then prove nothing about
// reading it back.
RichMap build(MapScene& s) {
  RichMap m;
  game::SceneRoot& r = *s.root;
  m.counter = s.add_counter("0");
  m.counter->value = 3;
  m.counter->counter_name = "Laps";
  game::TrackTimer* t = s.add_timer("1");
  t->astart = true;
  t->waittime = 2.5;

  m.a = body("10", {100, 200});
  m.b = body("11", {600, 900});
  m.rider = body("13");
  m.p = path("12", m.rider);
  m.a->group_id = 4;
  m.a->obj_name = "Red";
  m.a->categories = Value::array({2});
  m.a->label = true;
  m.a->trail = true;
  m.a->is_pinned = true;
  // Slot 1 of the four arrays forms one entry: at rate 50, set "value" of counter_0 to 1. The
  // arrays are matched by position, so they must keep the same shape.
  m.a->record.set_rates(Value::array({0, 50, 0}));
  m.a->record.set_objs(Value::array({Array{}, Value::array({"counter_0"}), Array{}}));
  m.a->record.set_atbs(Value::array({Array{}, Value::array({Value::array({"value"})}), Array{}}));
  m.a->record.set_values(Value::array({Array{}, Value::array({Value::array({1})}), Array{}}));
  auto* label = attach<game::ObjLabel>(m.a);
  label->label_text = "Laps";
  label->label_dispval = true;
  // The label points at the counter twice: by live id, which is valid only in this run, and by
  // name, which can be found again after loading.
  label->label_objval = m.counter->id();
  label->label_objval_id = "counter_0";
  label->label_value = "3";
  label->outline = true;
  label->outline_size = 5;
  label->set_modulate({1, 1, 0, 1});
  auto* trail = attach<game::Trail>(m.a);
  trail->colors = Value::array({"ff0000", "00ff00"});
  trail->length = 40;
  auto* tp = attach<game::Teleport>(m.a);
  tp->target_nodes = Value::array({Value(m.b)});
  tp->tp_mode = "random";
  auto* rot = attach<game::TweenRot>(m.a);
  rot->ini_val = 0.0;
  rot->fin_val = 90.0;
  rot->ease_type = 2;
  auto* pin = attach<engine::PinJoint>(m.a);
  // The joint carries the name of its partner. Its paths start at the joint itself: ".." is body
  // 10 and "../../11" is the sibling next to it.
  pin->set_name("11");
  pin->set_node_a("..");
  pin->set_node_b("../../11");
  attach<game::Teleport>(m.b)->is_target = true;
  m.b->set_collision_mask(0);  // a target's mask is cleared when it is loaded
  m.p->ease_type = 3;
  m.p->duration = 4;
  m.rider->follow_path = true;
  m.rider->obj_name = "Rider";

  int i = 0;
  // The rider is not in this list, since it travels inside the path. layer_idx follows the order
  // of adding: 0, 1, 2.
  for (engine::Node* top : std::initializer_list<engine::Node*>{m.a, m.b, m.p}) {
    r.objects->add_child(owned(top));
    game::settings_node(top)->set("layer_idx", i++);
  }
  // This and the categories hold live objects, so they are filled only after the bodies exist.
  m.counter->update_labels = Value::array({Value(m.a)});
  r.categories = Value::array(
      {Value::array({Value::array({0, "Marbles"}), Value::array({Value::array({Value(m.a)})})}),
       Value::array(
           {Value::array({1, "Group"}), Value::array({Value::array({Value(m.a), Value(m.b)})})})});
  // Each count is one above the highest id in use: objects reach 13, counters 0, timers 1 and
  // categories 1. A lower count could hand out an id twice.
  r.obj_id_count = 14;
  r.counter_id_count = 1;
  r.timer_id_count = 2;
  r.ctgry_id_count = 2;
  return m;
}

TEST(MapRoundTrip, RichFolderReadsBackAndWritesTheSameBytes) {
  MapScene s;
  build(s);
  std::string first = s.user / "maps/first", second = s.user / "maps/second";
  // The parent folder is made first, before the writer is asked for a folder inside it.
  engine::make_folders(s.user / "maps");
  ASSERT_TRUE(game::write_map_folder(*s.root, first, "0", {}));
  std::vector<std::string> files = engine::list_files(first);
  // Nine files. Rider 13 has none, because it is stored with path 12. The timer called "1" lands
  // in timer_0.cfg and still comes back as "1" below, so a file's number is not always the node's
  // id.
  EXPECT_EQ(files, (std::vector<std::string>{"counter_0.cfg", "map.cfg", "obj_10.cfg", "obj_10.scn",
                                             "obj_11.cfg", "obj_11.scn", "obj_12.cfg", "obj_12.scn",
                                             "timer_0.cfg"}));

  // Loading into a second root means that every link found below was rebuilt from the files and
  // not left over from the first scene.
  game::SceneRoot* r = s.another_root();
  LogCapture log;
  game::MapLoader loader(*r, {true});
  loader.load_map(first);
  // A full map must load without a single message. The front() call runs only if the check fails,
  // when there is at least one line.
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();

  ASSERT_EQ(r->objects->child_count(), 3u);
  auto* a = r->objects->find_child_of<game::PlacedObject>("10");
  auto* b = r->objects->find_child_of<game::PlacedObject>("11");
  auto* p = r->objects->find_child_of<game::PathObject>("12");
  ASSERT_TRUE(a && b && p);
  auto* counter = r->counters->find_child_of<game::TrackCounter>("0");
  ASSERT_TRUE(counter);
  EXPECT_EQ(counter->counter_name, "Laps");
  // The list must hold the newly loaded body, not a name and not the body from the first scene.
  EXPECT_EQ(counter->update_labels, Value::array({Value(a)}));
  EXPECT_TRUE(r->timers->find_child_of<game::TrackTimer>("1")->astart);

  EXPECT_EQ(a->position(), Vec2(100, 200));
  EXPECT_EQ(a->obj_name, "Red");
  EXPECT_EQ(a->record.rates(), Value::array({0, 50, 0}));
  EXPECT_TRUE(a->is_in_group("objs_group_4"));
  // Layer groups exist in editor mode only, which is why the loader was given true.
  EXPECT_TRUE(a->is_in_group("edit_layer_1"));
  EXPECT_TRUE(a->saved_id.is_nil());
  auto* shape = dynamic_cast<engine::CircleShape*>(a->child(0));
  ASSERT_TRUE(shape);
  EXPECT_EQ(shape->radius(), 32);
  EXPECT_EQ(a->sprite()->modulate(), engine::Color(0.2, 0.4, 0.6, 1));
  game::ObjLabel* label = a->obj_label();
  ASSERT_TRUE(label);
  // The id is that of the new counter, so the link was resolved by name.
  EXPECT_EQ(label->label_objval, counter->id());
  EXPECT_TRUE(label->outline);
  EXPECT_EQ(label->outline_size, 5);
  EXPECT_EQ(label->modulate(), engine::Color(1, 1, 0, 1));
  EXPECT_EQ(a->trail_node()->colors, Value::array({"ff0000", "00ff00"}));
  EXPECT_EQ(a->trail_node()->length, 40);
  auto* tp = a->find_child_of<game::Teleport>("Teleport");
  ASSERT_TRUE(tp);
  EXPECT_EQ(tp->target_nodes, Value::array({Value(b)}));
  EXPECT_EQ(tp->tp_mode, "random");
  EXPECT_TRUE(a->is_connected("body_entered", tp->id(), "_on_Teleport_body_entered"));
  auto* btp = b->find_child_of<game::Teleport>("Teleport");
  EXPECT_TRUE(btp->is_target);
  auto* rot = a->find_child_of<game::TweenRot>("TweenRot");
  ASSERT_TRUE(rot);
  EXPECT_EQ(rot->ease_type, 2);
  EXPECT_EQ(rot->fin_val, Value(90.0));
  auto* pin = a->find_child_of<engine::PinJoint>("11");
  ASSERT_TRUE(pin);
  // Following the path in the new tree checks that the joint sits at the right depth, since its
  // paths are relative.
  EXPECT_EQ(pin->get_node(pin->node_b()), b);

  EXPECT_EQ(p->ease_type, 3);
  EXPECT_EQ(p->duration, 4);
  ASSERT_EQ(p->curve()->point_count(), 3);
  EXPECT_EQ(p->curve()->point_out(1), Vec2(40, 0));
  ASSERT_TRUE(p->rider());
  EXPECT_EQ(p->rider()->name(), "13");
  EXPECT_EQ(p->rider()->get("obj_name"), Value("Rider"));
  EXPECT_EQ(r->path_nodes, Value::array({Value(p)}));

  // Category items are compared as objects, so they too must have been turned from stored names
  // into the loaded bodies.
  EXPECT_EQ(r->categories[0][1], Value::array({Value::array({Value(a)})}));
  EXPECT_EQ(r->categories[1][1], Value::array({Value::array({Value(a), Value(b)})}));
  EXPECT_EQ(r->obj_id_count, 14);

  // Writing the loaded map again catches what the field checks above do not list: any value lost,
  // added or reordered on the way changes some byte.
  ASSERT_TRUE(game::write_map_folder(*r, second, "0", {}));
  EXPECT_EQ(engine::list_files(second), files);
  for (const std::string& f : files)
    EXPECT_EQ(read_text(second + "/" + f), read_text(first + "/" + f)) << f;
}

TEST(MapRoundTrip, FailedWriteKeepsTheOldFolder) {
  MapScene s;
  build(s);
  std::string folder = s.user / "slot";
  ASSERT_TRUE(game::write_map_folder(*s.root, folder, "0", {}));
  std::string before = read_text(folder + "/obj_10.scn");
  // A name that cannot be a file fails the save; nothing of the slot changes.
  s.root->objects->child(0)->set("position", Vec2(5, 5));
  // The bad body is added last, behind objects that could be written, so the failure has to leave
  // their files alone as well.
  s.root->objects->add_child(owned(body("..")));
  LogCapture log;
  EXPECT_FALSE(game::write_map_folder(*s.root, folder, "0", {}));
  EXPECT_EQ(read_text(folder + "/obj_10.scn"), before);
  // The count is still nine, so no partly written file was left in the folder either.
  EXPECT_EQ(engine::list_files(folder).size(), 9u);
  EXPECT_TRUE(log.has("cannot name a file"));
}

}  // namespace
