// The loader: naming on load, links by saved id, damaged folders, custom marbles, layers.
#include <gtest/gtest.h>

#include "engine/io/image.h"
#include "map_builders.h"
#include "map_fixture.h"
#include "runtime/map_loader.h"
#include "runtime/map_config.h"
#include "runtime/map_nodes.h"
#include "runtime/object_files.h"

using engine::Array;
using engine::Value;
using engine::Vec2;
using namespace maptest;

namespace {

// Writes the pairs of `objs` into `folder` from a scratch root.
void write_pairs(MapScene& s, const std::string& folder, std::vector<engine::Node*> objs) {
  engine::make_folders(folder);
  // The originals hang under a second root, so the root under test starts without them; the child
  // counts and name lookups after a load therefore see only what the loader made or the test added
  // itself.
  game::SceneRoot* scratch = s.another_root();
  for (engine::Node* o : objs) scratch->objects->add_child(owned(o));
  // A failing ASSERT in a helper ends only the helper, not the test that called it, which would go
  // on with a folder that may be half written.
  ASSERT_TRUE(game::save_obj_scene_file(*scratch, folder, objs));
}

// "12" with a teleport to "14", and "14", saved with those ids.
void linked_pair(MapScene& s, const std::string& folder) {
  auto* a = body("12");
  auto* b = body("14");
  a->saved_id = "12";
  b->saved_id = "14";
  // The link is given as a node here and comes back from load_objs as a node too; in the folder it
  // can only be matched through the saved ids set just above.
  attach<game::Teleport>(a)->target_nodes = Value::array({Value(b)});
  write_pairs(s, folder, {a, b});
}

// "12" is already taken in the root, so the loaded object takes the counter's value 20 as its name
// and the counter moves on to 21. "14" is free and is kept, which costs no number.
TEST(MapLoaderNaming, TakenIdGetsAFreshNameAndLinksStillResolve) {
  MapScene s;
  std::string folder = s.user / "maps/pair";
  linked_pair(s, folder);
  auto* existing = body("12");
  s.root->objects->add_child(existing);
  s.root->obj_id_count = 20;
  game::MapLoader loader(*s.root, {false});
  std::vector<engine::Node*> made = loader.load_objs(folder, "custom");
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->name(), "20");
  EXPECT_EQ(made[1]->name(), "14");
  EXPECT_EQ(s.root->obj_id_count, 21);
  auto* tp = made[0]->find_child_of<game::Teleport>("Teleport");
  // The teleport belongs to the renamed object and still reaches the loaded "14", so links are
  // resolved by saved id and not by the names given on load.
  EXPECT_EQ(tp->target_nodes, Value::array({Value(made[1])}));
  EXPECT_EQ(s.root->objects->find_child("12"), existing);
}

// The first half loads "250" with the counter at 100: the free id is kept, and the counter jumps
// to 251 so that a later fresh name can't collide with it. The second half loads a folder under
// tracks, where saved ids are not used as names at all.
TEST(MapLoaderNaming, NumericSavedIdRaisesTheCounterAndTracksAlwaysGetFreshIds) {
  MapScene s;
  auto* a = body("250");
  a->saved_id = "250";
  write_pairs(s, s.user / "maps/one", {a});
  // The counter starts below the saved id, since a counter already past 250 would not show that
  // loading raises it.
  s.root->obj_id_count = 100;
  game::MapLoader loader(*s.root, {false});
  EXPECT_EQ(loader.load_objs(s.user / "maps/one")[0]->name(), "250");
  EXPECT_EQ(s.root->obj_id_count, 251);

  std::string track = s.user / "tracks/custom/0";
  linked_pair(s, track);
  std::vector<engine::Node*> legs = loader.load_objs(track);
  ASSERT_EQ(legs.size(), 2u);
  // "12" and "14" are both free in this root, yet the two legs are named 251 and 252, straight
  // from the counter that the first load left behind.
  EXPECT_EQ(legs[0]->name(), "251");
  EXPECT_EQ(legs[1]->name(), "252");
  EXPECT_TRUE(legs[0]->get("part_of_track").as_bool());
  EXPECT_EQ(legs[0]->find_child("Teleport")->get("target_nodes"), Value::array({Value(legs[1])}));

  // The editor keeps free saved ids even from a track folder.
  game::SceneRoot* ed = s.another_root();
  // The flag is the only setting that differs from the loader above, and it turns the naming of
  // the same track folder round.
  game::MapLoader editor(*ed, {true});
  std::vector<engine::Node*> kept = editor.load_objs(track);
  EXPECT_EQ(kept[0]->name(), "12");
  EXPECT_EQ(kept[1]->name(), "14");
}

// Two objects are saved properly, then files are damaged or added around them. One bad file must
// cost no more than itself: objects 1 and 3 still load, while files 2 and 4 give no node.
TEST(MapLoader, DamagedFilesAreLoggedAndSkipped) {
  MapScene s;
  std::string folder = s.user / "maps/damaged";
  auto* good = body("1");
  good->saved_id = "1";
  good->obj_name = "Good";
  auto* odd = body("3");
  odd->saved_id = "3";
  write_pairs(s, folder, {good, odd});
  // This replaces the settings that write_pairs has just saved for object 1 and leaves its scene
  // file intact, so the name "Good" can only come from the scene.
  write_text(folder + "/obj_1.cfg", "[Settings]\nobj_name = \"Tru");  // cut short
  write_text(folder + "/obj_2.scn", "\x01\x02 not a scene at all [[[");
  write_text(folder + "/obj_4.scn", "[scene]\nformat = 1\nnodes = 1\n[node.0]\n_kind = \"NoSuchKind\"\n");
  // An unknown section is logged, but the known one beside it still applies: the name "Odd" is
  // checked below.
  write_text(folder + "/obj_3.cfg", "[Settings]\nobj_name = \"Odd\"\n[Mystery]\nx = 1\n");

  LogCapture log;
  game::MapLoader loader(*s.root, {false});
  loader.load_objs(folder);
  // With a list of names only those entries are tried. Neither gives a node, and each name has to
  // appear in the log as it was asked for.
  std::vector<engine::Node*> missing = loader.load_objs(folder, "", {"obj_9.scn", "../obj_1.scn"});
  EXPECT_TRUE(missing.empty());
  // Counted after both loads, so it also shows that the second one added nothing.
  ASSERT_EQ(s.root->objects->child_count(), 2u);
  auto* g = s.root->objects->find_child_of<game::PlacedObject>("1");
  auto* o = s.root->objects->find_child_of<game::PlacedObject>("3");
  ASSERT_TRUE(g && o);
  EXPECT_EQ(g->obj_name, "Good");  // the scene's values stand when the settings are unreadable
  EXPECT_EQ(o->obj_name, "Odd");
  for (const char* part : {"obj_1.cfg", "obj_2.scn", "obj_4.scn", "Mystery", "obj_9.scn", "../obj_1.scn"})
    EXPECT_TRUE(log.has(part)) << part;
}

// A custom marble is put together from the marble template and the player's folder of the same
// number. Folder 0 has a name, trail colours and an icon; folder 1 is empty and has to fall back
// to defaults.
TEST(MapLoader, CustomMarbleEntry) {
  MapScene s;
  auto* marble = body("marble");
  attach<game::ObjLabel>(marble);
  attach<game::Trail>(marble);
  save_template(s.data.path, "assets/testmarble", owned(marble));
  std::string with = s.user / "marbles/custom/0";
  write_text(with + "/map.cfg", "[Settings]\nmap_name = \"Comet\"\n");
  write_text(with + "/obj_0.cfg", "[TSettings]\ncolors = [\"ff8800\", \"0088ff\"]\n");
  ASSERT_TRUE(engine::Image::create(4, 4, engine::Color(1, 0, 0, 1)).save_png(with + "/icon.png"));
  engine::make_folders(s.user / "marbles/custom/1");

  game::MapLoader loader(*s.root, {false});
  std::vector<engine::Node*> made =
      loader.load_objs(s.data / "map", "custom", {"custom_marble_0", "custom_marble_1", "custom_marble_.."});
  // Three names were asked for and two nodes come back: the entry whose number part is ".." is
  // dropped, so the results are marbles 0 and 1 in the order requested.
  ASSERT_EQ(made.size(), 2u);
  auto* comet = dynamic_cast<game::PlacedObject*>(made[0]);
  auto* plain = dynamic_cast<game::PlacedObject*>(made[1]);
  EXPECT_EQ(comet->name(), "custom_marble_0");
  // The name comes from map.cfg, not from the object's own settings file, and reaches the label's
  // text as well.
  EXPECT_EQ(comet->obj_name, "Comet");
  EXPECT_EQ(comet->obj_label()->label_text, "Comet");
  EXPECT_EQ(comet->trail_node()->colors, Value::array({"ff8800", "0088ff"}));
  EXPECT_EQ(comet->sprite()->get("texture"), Value(with + "/icon.png"));
  EXPECT_TRUE(comet->trail && comet->self_col && comet->label);
  EXPECT_EQ(comet->body_mode, 2);
  EXPECT_EQ(comet->categories, Value::array({2}));
  EXPECT_EQ(plain->obj_name, "New Marble");
  EXPECT_EQ(plain->sprite()->get("texture"), Value(""));
}

// Saved layers are 2 for "5", 0 for "6" and 1 for "7". Sorted, that is 6, 7, 5, but "7" is taken
// out of the tree, which leaves 6 and 5 as children 0 and 1.
TEST(MapLoader, WholeMapOrdersLayersAndKeepsSpawnTemplatesAside) {
  MapScene s;
  std::string folder = s.user / "maps/layers";
  auto* a = body("5");
  auto* b = body("6");
  auto* c = body("7");
  a->layer_idx = 2;
  b->layer_idx = 0;
  c->layer_idx = 1;
  // These two values together mark "7" as an object that is loaded but kept out of the scene, in
  // save_del_objs and without a parent.
  c->save_on_del = true;
  c->in_tree = false;
  write_pairs(s, folder, {a, b, c});
  game::MapLoader loader(*s.root, {false});
  loader.load_map(folder);
  ASSERT_EQ(s.root->objects->child_count(), 2u);
  EXPECT_EQ(s.root->objects->child(0)->name(), "6");
  EXPECT_EQ(s.root->objects->child(1)->name(), "5");
  // "5" was saved with layer 2; the gap left by "7" is closed, so its layer is 1 again equal to
  // its place among the children.
  EXPECT_EQ(s.root->objects->child(1)->get("layer_idx"), Value(1));
  ASSERT_EQ(s.root->save_del_objs.size(), 1u);
  auto* kept = dynamic_cast<engine::Node*>(s.root->save_del_objs[0].as_object());
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->name(), "7");
  EXPECT_FALSE(kept->parent());
  EXPECT_EQ(s.root->current_sel_objs.size(), 0u);
}

// The saved links name "99" and "77", which no object in the map carries. They are left out of the
// live lists, yet a save has to write them back, or one load and save would lose them for good.
TEST(MapLoader, UnmatchedNamesAreKeptForTheNextSave) {
  MapScene s;
  std::string folder = s.user / "maps/unmatched";
  auto* a = body("5");
  a->saved_id = "5";
  attach<game::Teleport>(a);
  write_pairs(s, folder, {a});
  // The settings are replaced by hand because a link to an object that does not exist can't be set
  // up through a node.
  write_text(folder + "/obj_5.cfg", "[Settings]\nsaved_id = \"5\"\n[TPSettings]\ntarget_nodes = [\"99\"]\n");
  write_text(folder + "/counter_0.cfg", "[Settings]\nsaved_id = \"0\"\nupdate_labels = [\"5\", \"77\"]\n");
  game::MapLoader loader(*s.root, {false});
  loader.load_map(folder);
  engine::Node* obj = s.root->objects->find_child("5");
  auto* counter = s.root->counters->find_child_of<game::TrackCounter>("0");
  ASSERT_TRUE(obj && counter);
  EXPECT_EQ(counter->update_labels, Value::array({Value(obj)}));
  EXPECT_EQ(obj->find_child("Teleport")->get("target_nodes").size(), 0u);

  // Saving into another folder makes sure that the values read below were written by this save and
  // are not the handmade files.
  std::string again = s.user / "maps/again";
  engine::make_folders(again);
  ASSERT_TRUE(game::save_obj_scene_file(*s.root, again, {obj}));
  ASSERT_TRUE(game::save_counter_config_file(*s.root, again));
  engine::ConfigFile cfg, cc;
  ASSERT_TRUE(cfg.load(again + "/obj_5.cfg"));
  ASSERT_TRUE(cc.load(again + "/counter_0.cfg"));
  EXPECT_EQ(cfg.get_value("TPSettings", "target_nodes"), Value::array({"99"}));
  EXPECT_EQ(cc.get_value("Settings", "update_labels"), Value::array({"5", "77"}));
}

// Names come back sorted by character code, which puts "README" before "icon.png". The dot file is
// left out and the subfolder is listed like a file.
TEST(MapLoader, GetDirFiles) {
  TempFolder f;
  write_text(f / "obj_1.scn", "x");
  write_text(f / "icon.png", "x");
  write_text(f / ".hidden", "x");
  write_text(f / "README", "x");
  engine::make_folders(f / "sub");
  EXPECT_EQ(game::MapLoader::get_dir_files(f.path),
            (std::vector<std::string>{"README", "icon.png", "obj_1.scn", "sub"}));
  // The flag swaps each name for its extension and keeps the order of the names; the file without
  // a dot and the folder give empty strings, so positions still match.
  EXPECT_EQ(game::MapLoader::get_dir_files(f.path, true),
            (std::vector<std::string>{"", "png", "scn", ""}));
  EXPECT_TRUE(game::MapLoader::get_dir_files(f / "none").empty());
}

}  // namespace
