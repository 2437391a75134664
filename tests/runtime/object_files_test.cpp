// Object settings files: sections, omission defaults, and the reader's game/editor steps.
#include "runtime/object_files.h"

#include <gtest/gtest.h>

#include "map_builders.h"
#include "map_fixture.h"
#include "runtime/map_config.h"
#include "runtime/map_nodes.h"

using engine::Array;
using engine::ConfigFile;
using engine::Value;
using engine::Vec2;
using namespace maptest;

namespace {

// Asks for presence, because a key that was left out and a key holding its default are different
// results here.
bool has(const ConfigFile& f, const char* section, const char* key) {
  return f.has_section_key(section, key);
}

// The writer compares each value with the default of its own node type, so the same ease_type can
// be left out for one node and written for another.
TEST(ObjectSettings, OmissionTable) {
  auto* rider = body("13");
  game::PathObject* p = owned(path("12", rider));
  ConfigFile f = game::get_obj_config_file(*p);
  EXPECT_EQ(f.sections()[0], "PSettings");
  EXPECT_FALSE(has(f, "PSettings", "ease_type"));  // in-out is the path's default
  EXPECT_EQ(f.get_value("PSettings", "points_size"), Value(0));
  p->ease_type = 3;
  // The settings are built afresh, because `f` is a snapshot from before the change.
  EXPECT_EQ(game::get_obj_config_file(*p).get_value("PSettings", "ease_type"), Value(3));
  // A rider's colour and scale travel in the settings; a plain body's do not.
  EXPECT_EQ(f.section_keys("Settings")[0], "modulate");
  EXPECT_TRUE(has(f, "Settings", "radius"));
  EXPECT_TRUE(has(f, "Settings", "sprite_scale"));
  // The path never joined a tree, so the test has to free it itself.
  p->free_now();

  game::PlacedObject* b = owned(body("10"));
  // The three arrays line up by event slot. Slot 1 has rate 50 and target "4", but an empty
  // attribute list, so the entry would change nothing and the whole record, rate included, is left
  // out.
  b->record.set_rates(Value::array({0, 50, 0}));
  b->record.set_objs(Value::array({Array{}, Value::array({"4"}), Array{}}));
  b->record.set_atbs(Value::array({Array{}, Value::array({Array{}}), Array{}}));
  attach<game::TweenRot>(b);
  auto* scale = attach<game::TweenScale>(b);
  scale->ease_type = 2;
  attach<game::ObjLabel>(b);
  attach<game::Teleport>(b);
  f = game::get_obj_config_file(*b);
  EXPECT_FALSE(has(f, "Settings", "modulate"));
  EXPECT_FALSE(has(f, "Settings", "scale"));
  for (const char* k : {"update_objs", "update_atbs", "update_values", "exe_rate"})
    EXPECT_FALSE(has(f, "Settings", k)) << k;
  EXPECT_TRUE(has(f, "Settings", "edit_layer"));
  EXPECT_FALSE(has(f, "Settings", "group_id"));
  EXPECT_FALSE(has(f, "TweenRot", "ease_type"));  // out-in is the tween's default
  EXPECT_EQ(f.get_value("TweenScale", "ease_type"), Value(2));
  for (const char* k : {"label_dispval", "label_objval_id", "label_value"})
    EXPECT_FALSE(has(f, "LSettings", k)) << k;
  EXPECT_TRUE(has(f, "LSettings", "label_color"));
  EXPECT_FALSE(has(f, "TPSettings", "target_nodes"));
  // TweenRot and the teleport are attached but hold only defaults, so their sections vanish. The
  // order is the writer's own: LSettings precedes TweenScale although the label was attached
  // later.
  EXPECT_EQ(f.sections(), (std::vector<std::string>{"Settings", "LSettings", "TweenScale"}));
  b->free_now();
}

// One file is read twice, first as the game and then as the editor, with bad entries mixed in.
// Each bad entry is logged and skipped, and the good ones around it still apply.
TEST(ObjectSettings, ReaderGameAndEditorSteps) {
  MapScene s;
  ConfigFile cfg;
  cfg.set_value("Settings", "saved_id", "30");
  cfg.set_value("Settings", "group_id", 4);
  cfg.set_value("Settings", "edit_layer", 3);
  cfg.set_value("Settings", "save_on_del", true);
  cfg.set_value("Settings", "in_tree", false);
  cfg.set_value("Settings", "test", true);           // not a key of the section
  cfg.set_value("Settings", "grav_dir", 7);          // out of range
  cfg.set_value("Settings", "click_delay", "soon");  // wrong type
  cfg.set_value("TPSettings", "is_target", true);
  cfg.set_value("TPSettings", "target_nodes", Value::array({"31"}));
  cfg.set_value("Extra", "x", 1);

  game::PlacedObject* game_obj = owned(body("30"));
  // The capture must exist before the read, or the messages checked below would be lost.
  LogCapture log;
  game::set_obj_settings(*s.root, *game_obj, cfg, {false}, "obj_30.cfg");
  EXPECT_TRUE(game_obj->is_in_group("objs_group_4"));
  EXPECT_FALSE(game_obj->is_in_group("edit_layer_3"));
  // The game keeps the layer number but does not join the layer's group; only the editor read
  // below does.
  EXPECT_EQ(game_obj->edit_layer, 3);
  // The value 7 is refused, not clamped, so the default stays.
  EXPECT_EQ(game_obj->grav_dir, 1);
  EXPECT_EQ(game_obj->click_delay, 0);
  EXPECT_FALSE(game_obj->find_child("Teleport"));  // the game applies, never creates
  EXPECT_EQ(s.root->save_del_objs, Value::array({Value(game_obj)}));
  EXPECT_TRUE(log.has("'test'"));
  EXPECT_TRUE(log.has("'grav_dir'"));
  EXPECT_TRUE(log.has("'click_delay'"));
  EXPECT_TRUE(log.has("unknown section 'Extra'"));

  // The editor builds a missing Teleport from this template, so it has to be on disk before the
  // second read.
  save_template(s.data.path, game::kTeleportTemplate, new game::Teleport());
  game::PlacedObject* ed = owned(body("30"));
  game::set_obj_settings(*s.root, *ed, cfg, {true}, "obj_30.cfg");
  EXPECT_TRUE(ed->is_in_group("edit_layer_3"));
  auto* tp = ed->find_child_of<game::Teleport>("Teleport");
  ASSERT_TRUE(tp);
  // The created node is owned by the object it was added to.
  EXPECT_EQ(tp->owner(), ed);
  EXPECT_TRUE(tp->is_target);
  EXPECT_TRUE(ed->is_connected("body_entered", tp->id(), "_on_Teleport_body_entered"));
  // Target names wait aside; the list holds only objects.
  EXPECT_EQ(tp->target_nodes.size(), 0u);
  // No object "31" exists in this scene, so the name cannot become an object and is kept as
  // metadata.
  EXPECT_EQ(tp->get_meta(game::kUnlinkedMeta), Value::array({"31"}));
}

// A path's file describes two bodies: PSettings goes to the path, while Settings reaches the
// rider, with the colour on its sprite and the scale and radius on its shape.
TEST(ObjectSettings, RiderNodeKeysReachTheirNodes) {
  MapScene s;
  auto* rider = body("13");
  game::PathObject* p = owned(path("12", rider));
  ConfigFile cfg;
  cfg.set_value("PSettings", "ease_type", 3);
  cfg.set_value("PSettings", "uoffset", 4.0);  // outside 0..1
  cfg.set_value("Settings", "modulate", engine::Color(1, 0, 0, 1));
  cfg.set_value("Settings", "scale", Vec2(2, 2));
  cfg.set_value("Settings", "radius", 50.0);
  cfg.set_value("Settings", "edit_layer", 2);
  LogCapture log;
  game::set_obj_settings(*s.root, *p, cfg, {true});
  EXPECT_EQ(p->ease_type, 3);
  // 4.0 is refused and logged, which leaves the offset at its default of 0.
  EXPECT_EQ(p->uoffset, 0);
  EXPECT_EQ(rider->sprite()->modulate(), engine::Color(1, 0, 0, 1));
  // The rider's first child is its collision shape, so this check and the next look at the same
  // node through two types.
  EXPECT_EQ(dynamic_cast<engine::Drawable*>(rider->child(0))->scale(), Vec2(2, 2));
  EXPECT_EQ(dynamic_cast<engine::CircleShape*>(rider->child(0))->radius(), 50);
  EXPECT_EQ(p->edit_layer, 2);  // the editor gives the path its rider's layer
  EXPECT_TRUE(log.has("uoffset"));
  p->free_now();
}

}  // namespace
