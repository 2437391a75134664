// map.cfg, counter and timer files: the omission rule, key order, name rules, readers.
#include "runtime/map_config.h"

#include <gtest/gtest.h>

#include "engine/text/translation.h"
#include "map_fixture.h"
#include "runtime/obj/placed_object.h"

using engine::Array;
using engine::ConfigFile;
using engine::Value;
using engine::Vec2;
using namespace maptest;

namespace {

TEST(OmissionRule, WritesOnlyWhatDiffersFromTheDefault) {
  // `written` is the expected answer to whether the key ends up in the file after the call with
  // `value` and `def`.
  struct Case {
    Value value, def;
    bool written;
  } cases[] = {
      {Value(3), Value(3.0), false},  // numbers compare by value
      {Value(2), Value(3), true},
      {Value("New Counter"), Value("New Counter"), false},
      {Value(Vec2(0, 0)), Value(Vec2(0, 0)), false},
      {Value(Vec2(0, 1)), Value(Vec2(0, 0)), true},
      {Value::array({0, 0, 0}), Value::array({0, 0, 0}), false},
      {Value::array({0, 50, 0}), Value::array({0, 0, 0}), true},
      {Value(), Value(), false},      // no default: null is never written
      {Value(false), Value(), true},  // ... anything else always is
  };
  for (const Case& c : cases) {
    // A fresh file for each case: they share section "S" and key "k", so a key left by an earlier
    // case would make a later omission look like a write.
    ConfigFile f;
    game::set_val_section_key(f, "S", "k", c.value, c.def);
    EXPECT_EQ(f.has_section_key("S", "k"), c.written) << c.value.to_string();
  }
}

// The caller's text field is both input and output. Empty, it receives the translated caption
// while "New Track" is returned; filled, its text is the name.
TEST(MapConfig, NameRules) {
  engine::Translations::global().add("en", "KEY541", "Track name");
  std::string field;
  EXPECT_EQ(game::choose_map_name("3", &field), "New Track");
  EXPECT_EQ(field, "Track name");
  field = "Loops";
  EXPECT_EQ(game::choose_map_name("3", &field), "Loops");
  // Id "-1" outranks the field: the name is "Autosave" although the field holds "Loops", and the
  // field is left as it was.
  EXPECT_EQ(game::choose_map_name("-1", &field), "Autosave");
  EXPECT_EQ(field, "Loops");
}

TEST(MapConfig, KeyOrderSelectionAndCategories) {
  MapScene s;
  auto* a = new game::PlacedObject();
  a->set_name("12");
  s.root->objects->add_child(a);
  // The object exists but is not selected, and there are no categories, so neither `sel_objs_ids`
  // nor `categories` is among the keys. The comparison is on a vector, so the order of the keys
  // counts as well.
  ConfigFile plain = game::build_map_config(*s.root, "0", {});
  EXPECT_EQ(plain.section_keys("Settings"),
            (std::vector<std::string>{"version", "map_name", "cam_pos", "cam_zoom", "camfol_limits",
                                      "start_pos", "num_marbles", "obj_id_count",
                                      "counter_id_count", "timer_id_count", "ctgry_id_count",
                                      "objs_group_id", "edit_layer"}));

  s.root->current_sel_objs.array_ref().push_back(Value(a));
  // A category is [[id, name], items], and an item wraps its object in an array of its own. The
  // first category thus holds [[a]], which the file must show as [["12"]]; the second has no items
  // and must still be written.
  Value cats = Value::array(
      {Value::array({Value::array({3, "Marbles"}), Value::array({Value::array({Value(a)})})}),
       Value::array({Value::array({4, "Empty"}), Array{}})});
  s.root->categories = cats;
  ConfigFile f = game::build_map_config(*s.root, "0", {});
  EXPECT_EQ(f.get_value("Settings", "sel_objs_ids"), Value::array({"12"}));
  EXPECT_EQ(f.get_value("Settings", "categories"),
            Value::array(
                {Value::array({Value::array({3, "Marbles"}), Value::array({Value::array({"12"})})}),
                 Value::array({Value::array({4, "Empty"}), Array{}})}));
  // The live list keeps its objects.
  EXPECT_TRUE(s.root->categories[0][1][0][0].is_object());
}

// The values set here are read into a second root, so a match there has to come through the file
// and not from state left on the first root.
TEST(MapConfig, RoundTripThroughTheReader) {
  MapScene s;
  s.root->cam->set("position", Vec2(540, 900));
  s.root->cam->set("zoom", Vec2(1.5, 1.5));
  auto* fol = static_cast<engine::Camera*>(s.root->camfollow);
  fol->set_limits(-100, 1180, -2000, 1920);
  s.root->start_pos = {300, 120};
  s.root->num_marbles = 8;
  s.root->obj_id_count = 250;
  s.root->ctgry_id_count = 5;
  // The category has no items, so no object is turned into a name on the way and the two lists can
  // be compared directly at the end.
  s.root->categories = Value::array({Value::array({Value::array({0, "A"}), Array{}})});
  ASSERT_TRUE(game::save_map_config_file(*s.root, s.user.path, "2", {}));

  game::SceneRoot* r = s.another_root();
  game::MapConfigRead read = game::read_map_config(*r, s.user.path);
  EXPECT_TRUE(read.found);
  EXPECT_EQ(r->cam->get("position"), Value(Vec2(540, 900)));
  EXPECT_EQ(r->cam->get("zoom"), Value(Vec2(1.5, 1.5)));
  auto* rf = static_cast<engine::Camera*>(r->camfollow);
  EXPECT_EQ(rf->limit_left, -100);
  EXPECT_EQ(rf->limit_bottom, 1920);
  EXPECT_EQ(r->start_pos, Vec2(300, 120));
  EXPECT_EQ(r->num_marbles, 8);
  EXPECT_EQ(r->obj_id_count, 250);
  EXPECT_EQ(r->ctgry_id_count, 5);
  EXPECT_EQ(r->categories, s.root->categories);
  // The edit layer is handed back in the read result, where the other settings are put on the root
  // and its cameras.
  EXPECT_EQ(read.edit_layer, Value(1));
}

TEST(MapConfig, ReaderRefusesDamagedKeys) {
  MapScene s;
  // Bad keys stand before good ones to show that one refusal does not stop the rest: two numbers
  // where the camera takes four limits, a zoom with a zero x, and text for a count. `start_pos`
  // comes last and must still arrive.
  write_text(s.user / "map.cfg",
             "[Settings]\n"
             "camfol_limits = [0, 100]\n"
             "cam_zoom = Vector2(0.0, 1.0)\n"
             "test = true\n"
             "num_marbles = -4\n"
             "obj_id_count = \"many\"\n"
             "num_marbles = 6\n"
             "start_pos = Vector2(10.0, 20.0)\n");
  LogCapture log;
  game::read_map_config(*s.root, s.user.path);
  EXPECT_FALSE(s.root->playing());
  EXPECT_EQ(s.root->cam->get("zoom"), Value(Vec2(1, 1)));
  // The limits are taken as a whole or not at all. Had the short list been applied in part, its
  // second number could have shown up here as 100.
  EXPECT_EQ(static_cast<engine::Camera*>(s.root->camfollow)->limit_right, 1e7);
  EXPECT_EQ(s.root->obj_id_count, 0);
  // Only the last num_marbles line counts (the file keeps one value per key).
  EXPECT_EQ(s.root->num_marbles, 6);
  EXPECT_EQ(s.root->start_pos, Vec2(10, 20));
  EXPECT_TRUE(log.has("camfol_limits"));
  EXPECT_TRUE(log.has("cam_zoom"));
  EXPECT_TRUE(log.has("'test'"));
  EXPECT_TRUE(log.has("'obj_id_count'"));

  // A place beyond the world's range is refused by name, before it reaches physics.
  write_text(s.user / "map.cfg", "[Settings]\nstart_pos = Vector2(1e+308, -1e+308)\n");
  // The lines of the first read are dropped so that the count of one below belongs to the second
  // read alone.
  log.lines.clear();
  game::read_map_config(*s.root, s.user.path);
  // The root is the one from the first read, so (10, 20) is the place that read set. A refused
  // place leaves the former one standing and does not reset it.
  EXPECT_EQ(s.root->start_pos, Vec2(10, 20));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("map.cfg"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("'start_pos' is out of range"), std::string::npos) << log.lines[0];
}

TEST(CounterTimerFiles, OmissionTable) {
  MapScene s;
  // First pass: a rate and an object name are set, but the attribute entry has no name, so none of
  // the update lists is written. `value` appears although the test did not set it, while the unset
  // `on_value` is left out.
  game::TrackCounter* c = s.add_counter("3");
  c->record.set_rates(Value::array({50}));
  c->record.set_atbs(Value::array({Value::array({Array{}})}));  // an entry without a name
  c->record.set_objs(Value::array({Value::array({"7"})}));
  ConfigFile cf = game::build_counter_config(*c);
  EXPECT_EQ(cf.section_keys("Settings"), (std::vector<std::string>{"saved_id", "value"}));

  c->counter_name = "Laps";
  c->on_value = 3;
  // With an attribute named, the lists are written, including `update_objs` with the "7" set
  // before the first pass. The rate of 0 adds no key.
  c->record.set_atbs(Value::array({Value::array({Value::array({"visible"})})}));
  c->record.set_values(Value::array({Value::array({Value::array({false})})}));
  c->record.set_rates(Value::array({0}));
  cf = game::build_counter_config(*c);
  EXPECT_EQ(cf.section_keys("Settings"),
            (std::vector<std::string>{"saved_id", "counter_name", "value", "on_value",
                                      "update_objs", "update_atbs", "update_values"}));

  game::TrackTimer* t = s.add_timer("5");
  ConfigFile tf = game::build_timer_config(*t);
  // `waittime` is written for an untouched timer, whereas `astart` and `restart` appear once they
  // are true.
  EXPECT_EQ(tf.section_keys("Settings"), (std::vector<std::string>{"saved_id", "waittime"}));
  t->set_restart(true);
  t->astart = true;
  t->timer_name = "Clock";
  tf = game::build_timer_config(*t);
  EXPECT_EQ(tf.section_keys("Settings"),
            (std::vector<std::string>{"saved_id", "timer_name", "waittime", "astart", "restart"}));
}

TEST(CounterTimerFiles, ReadBackFromTheTemplates) {
  MapScene s;
  game::TrackCounter* c = s.add_counter("3");
  c->record.set_rates(Value::array({50}));  // no attribute name: reads back with rate 0
  game::TrackCounter* d = s.add_counter("9");
  d->on_value = 4;
  d->value = 2;
  game::TrackTimer* t = s.add_timer("5");
  t->waittime = 1.5;
  game::TrackTimer* u = s.add_timer("6");
  u->set_restart(true);
  ASSERT_TRUE(game::save_counter_config_file(*s.root, s.user.path));
  ASSERT_TRUE(game::save_timer_config_file(*s.root, s.user.path));

  // The second root has its own counters and timers, so the saved names are free there and the
  // lookups below find the loaded nodes.
  game::SceneRoot* r = s.another_root();
  EXPECT_EQ(game::load_counters(*r, s.user.path), 2u);
  EXPECT_EQ(game::load_timers(*r, s.user.path), 2u);
  auto* c2 = r->counters->find_child_of<game::TrackCounter>("3");
  auto* d2 = r->counters->find_child_of<game::TrackCounter>("9");
  ASSERT_TRUE(c2 && d2);
  // The omitted `on_value` comes back as nil, not as 0, so "not set" stays distinct from a real
  // number.
  EXPECT_TRUE(c2->on_value.is_nil());
  EXPECT_EQ(c2->record.rates(), Value::array({0}));
  EXPECT_EQ(d2->on_value, Value(4));
  EXPECT_EQ(d2->value, Value(2));
  auto* t2 = r->timers->find_child_of<game::TrackTimer>("5");
  auto* u2 = r->timers->find_child_of<game::TrackTimer>("6");
  ASSERT_TRUE(t2 && u2);
  EXPECT_EQ(t2->waittime, 1.5);
  // `one_shot` comes out as the opposite of `restart`: timer "5" was saved without restart and is
  // one-shot, timer "6" the other way round.
  EXPECT_FALSE(t2->restart());
  EXPECT_TRUE(t2->one_shot);
  EXPECT_FALSE(t2->astart);
  EXPECT_TRUE(u2->restart());
  EXPECT_FALSE(u2->one_shot);
}

TEST(CounterTimerFiles, ListingMatchesBySubstringInIndexOrder) {
  MapScene s;
  // Neither the writing order (10, 2, 0) nor plain text order, which puts "10" before "2", gives
  // the expected result. It takes a comparison of the indexes as numbers.
  for (int i : {10, 2, 0})
    write_text(s.user / ("counter_" + std::to_string(i) + ".cfg"),
               "[Settings]\nsaved_id = \"c" + std::to_string(i) + "\"\n");
  write_text(s.user / "old_counter_notes.cfg", "[Settings]\nsaved_id = \"notes\"\n");
  write_text(s.user / "counter_7.cfg", "[Settings\nbroken");
  write_text(s.user / "counter_8.cfg",
             "[Settings]\nsaved_id = \"../x\"\nexe_rate = [400]\n"
             "update_labels = [\"12\", 3]\n");
  LogCapture log;
  // Six files match and five load. The broken header of `counter_7.cfg` costs that file alone,
  // while `counter_8.cfg` loads in spite of its refused name and rate.
  EXPECT_EQ(game::load_counters(*s.root, s.user.path), 5u);
  std::vector<std::string> names;
  for (engine::Node* n : s.root->counters->children()) names.push_back(n->name());
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(names[0], "c0");
  EXPECT_EQ(names[1], "c2");
  EXPECT_EQ(names[3], "c10");
  EXPECT_EQ(names[4], "notes");
  // Index 2 is the counter of `counter_8.cfg`, between 2 and 10. It is reached by position because
  // its saved id "../x" is not accepted as a name.
  auto* bad = dynamic_cast<game::TrackCounter*>(s.root->counters->child(2));
  EXPECT_EQ(bad->record.rates(), Value::array({0}));
  // Label names wait aside; the list itself holds objects only.
  EXPECT_EQ(bad->update_labels.size(), 0u);
  // Of ["12", 3] the text entry is kept for linking later; the number is no name and is dropped.
  EXPECT_EQ(bad->get_meta(game::kUnlinkedMeta), Value::array({"12"}));
  EXPECT_TRUE(log.has("counter_7.cfg"));
  EXPECT_TRUE(log.has("exe_rate"));
  EXPECT_TRUE(log.has("../x"));
}

}  // namespace

TEST(MapConfig, MisshapenCategoriesAreNamedInTheLogAndKept) {
  struct Case {
    const char* line;
    bool kept;
  };
  // The first line has two faults, the item 7 and the stray "junk", yet one log line is expected
  // for it. The last is no list at all, so there is nothing to keep.
  const Case cases[] = {
      {"categories = [[[0, \"A\"], [[\"10\"], 7]], \"junk\"]", true},
      {"categories = [[[0, \"A\"], [[\"10\", 3]]]]", true},
      {"categories = 5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MapScene s;
    write_text(s.user / "map.cfg", std::string("[Settings]\n") + c.line + "\n");
    LogCapture log;
    game::read_map_config(*s.root, s.user.path);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.has("categories"));
    if (!c.kept) {
      EXPECT_EQ(s.root->categories, Value(Array{}));
      continue;
    }
    // A save writes what was read, so nothing of a damaged list is lost.
    engine::make_folders(s.user / "again");
    // Saving into another folder makes sure the text searched for below was written by the save
    // and is not the input file. The search takes the whole line, so order and nesting must
    // survive too.
    ASSERT_TRUE(game::save_map_config_file(*s.root, s.user / "again", "2", {}));
    EXPECT_NE(read_text(s.user / "again/map.cfg").find(c.line), std::string::npos);
  }
}
