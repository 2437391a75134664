// The loader: naming on load, links by saved id, damaged folders, custom marbles, layers,
// axles and path parents, the editor-only steps, track parts.
#include "runtime/map_loader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/io/image.h"
#include "map_builders.h"
#include "map_fixture.h"
#include "runtime/map_config.h"
#include "runtime/map_nodes.h"
#include "runtime/obj/axle.h"
#include "runtime/object_files.h"

using engine::Array;
using engine::Value;
using engine::Vec2;
using namespace maptest;

namespace {

// Writes the pairs of `objs` into `folder` from a scratch root.
void write_pairs(MapScene& s, const std::string& folder, std::vector<engine::Node*> objs) {
  engine::make_folders(folder);
  // The objects go under a scratch root, not `s.root`, so their names are still free when a test
  // loads the files into its own scene.
  game::SceneRoot* scratch = s.another_root();
  for (engine::Node* o : objs) scratch->objects->add_child(owned(o));
  // An ASSERT in a void helper returns from the helper alone. A failed save is reported, but the
  // calling test runs on.
  ASSERT_TRUE(game::save_obj_scene_file(*scratch, folder, objs));
}

// "12" with a teleport to "14", and "14", saved with those ids.
void linked_pair(MapScene& s, const std::string& folder) {
  auto* a = body("12");
  auto* b = body("14");
  a->saved_id = "12";
  b->saved_id = "14";
  // The link is set as a live object here; the file holds it as a saved id, which the loader has
  // to turn back into an object.
  attach<game::Teleport>(a)->target_nodes = Value::array({Value(b)});
  write_pairs(s, folder, {a, b});
}

// ---- naming ---------------------------------------------------------------------------------

TEST(MapLoaderNaming, TakenIdGetsAFreshNameAndLinksStillResolve) {
  MapScene s;
  std::string folder = s.user / "maps/pair";
  linked_pair(s, folder);
  // This object already holds the name "12", so the loaded "12" must take the next id: 20 from the
  // counter, which then moves to 21. "14" is free and stays.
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
  // The link was saved as "14" and must lead to the loaded object, even though the teleport's own
  // object now has another name.
  EXPECT_EQ(tp->target_nodes, Value::array({Value(made[1])}));
  EXPECT_EQ(s.root->objects->find_child("12"), existing);
}

TEST(MapLoaderNaming, NumericSavedIdRaisesTheCounterAndTracksAlwaysGetFreshIds) {
  MapScene s;
  auto* a = body("250");
  a->saved_id = "250";
  write_pairs(s, s.user / "maps/one", {a});
  s.root->obj_id_count = 100;
  game::MapLoader loader(*s.root, {false});
  // "250" is free and kept. It lies above the counter's 100, so the counter jumps to 251;
  // otherwise a later fresh id could run into the loaded object.
  EXPECT_EQ(loader.load_objs(s.user / "maps/one")[0]->name(), "250");
  EXPECT_EQ(s.root->obj_id_count, 251);

  std::string track = s.user / "tracks/custom/0";
  linked_pair(s, track);
  // "12" and "14" are both free in this root, yet a track's objects are numbered from the counter,
  // 251 and 252, so that names do not depend on what is already in the scene.
  std::vector<engine::Node*> legs = loader.load_objs(track);
  ASSERT_EQ(legs.size(), 2u);
  EXPECT_EQ(legs[0]->name(), "251");
  EXPECT_EQ(legs[1]->name(), "252");
  EXPECT_TRUE(legs[0]->get("part_of_track").as_bool());
  // Both ends of the link were renamed, so it can only be resolved through the saved ids and not
  // through the current names.
  EXPECT_EQ(legs[0]->find_child("Teleport")->get("target_nodes"), Value::array({Value(legs[1])}));

  // The editor keeps free saved ids even from a track folder.
  game::SceneRoot* ed = s.another_root();
  game::MapLoader editor(*ed, {true});
  std::vector<engine::Node*> kept = editor.load_objs(track);
  EXPECT_EQ(kept[0]->name(), "12");
  EXPECT_EQ(kept[1]->name(), "14");
}

// ---- loading --------------------------------------------------------------------------------

TEST(MapLoader, DamagedFilesAreLoggedAndSkipped) {
  MapScene s;
  std::string folder = s.user / "maps/damaged";
  auto* good = body("1");
  good->saved_id = "1";
  good->obj_name = "Good";
  auto* odd = body("3");
  odd->saved_id = "3";
  // Valid pairs for 1 and 3 are written first, and the text below then replaces or adds single
  // files. This leaves each object with one particular kind of damage.
  write_pairs(s, folder, {good, odd});
  write_text(folder + "/obj_1.cfg", "[Settings]\nobj_name = \"Tru");  // cut short
  write_text(folder + "/obj_2.scn", "\x01\x02 not a scene at all [[[");
  // The text is well formed, but its node kind does not exist, so the failure comes when the node
  // is made and not while reading the text as with `obj_2.scn`.
  write_text(folder + "/obj_4.scn",
             "[scene]\nformat = 1\nnodes = 1\n[node.0]\n_kind = \"NoSuchKind\"\n");
  write_text(folder + "/obj_3.cfg", "[Settings]\nobj_name = \"Odd\"\n[Mystery]\nx = 1\n");

  LogCapture log;
  game::MapLoader loader(*s.root, {false});
  loader.load_objs(folder);
  // Files asked for by name go through the same care: a file that is not there and a name that
  // leaves the folder both give a log line and no object.
  std::vector<engine::Node*> missing = loader.load_objs(folder, "", {"obj_9.scn", "../obj_1.scn"});
  EXPECT_TRUE(missing.empty());
  // Of the four scenes, 1 and 3 are loaded. Unreadable settings or an unknown section do not cost
  // an object its place; an unreadable scene does.
  ASSERT_EQ(s.root->objects->child_count(), 2u);
  auto* g = s.root->objects->find_child_of<game::PlacedObject>("1");
  auto* o = s.root->objects->find_child_of<game::PlacedObject>("3");
  ASSERT_TRUE(g && o);
  EXPECT_EQ(g->obj_name, "Good");  // the scene's values stand when the settings are unreadable
  EXPECT_EQ(o->obj_name, "Odd");
  for (const char* part :
       {"obj_1.cfg", "obj_2.scn", "obj_4.scn", "Mystery", "obj_9.scn", "../obj_1.scn"})
    EXPECT_TRUE(log.has(part)) << part;
}

TEST(MapLoader, CustomMarbleEntry) {
  MapScene s;
  // The marble template carries a label and a trail because the custom entry below fills both: its
  // name goes to the label and its colours to the trail.
  auto* marble = body("marble");
  attach<game::ObjLabel>(marble);
  attach<game::Trail>(marble);
  save_template(s.data.path, "assets/testmarble", owned(marble));
  std::string with = s.user / "marbles/custom/0";
  write_text(with + "/map.cfg", "[Settings]\nmap_name = \"Comet\"\n");
  write_text(with + "/obj_0.cfg", "[TSettings]\ncolors = [\"ff8800\", \"0088ff\"]\n");
  ASSERT_TRUE(engine::Image::create(4, 4, engine::Color(1, 0, 0, 1)).save_png(with + "/icon.png"));
  // Marble 1 has an empty folder and shows the result without any files: it is still made, under
  // the name "New Marble".
  engine::make_folders(s.user / "marbles/custom/1");

  game::MapLoader loader(*s.root, {false});
  // The entries are marble ids, not file names, and their files come from the user folder's
  // `marbles/custom`, not from the map folder passed here. "custom_marble_.." is no valid id, so
  // three entries make two objects.
  std::vector<engine::Node*> made = loader.load_objs(
      s.data / "map", "custom", {"custom_marble_0", "custom_marble_1", "custom_marble_.."});
  ASSERT_EQ(made.size(), 2u);
  auto* comet = dynamic_cast<game::PlacedObject*>(made[0]);
  auto* plain = dynamic_cast<game::PlacedObject*>(made[1]);
  EXPECT_EQ(comet->name(), "custom_marble_0");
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

TEST(MapLoader, WholeMapOrdersLayersAndKeepsSpawnTemplatesAside) {
  MapScene s;
  std::string folder = s.user / "maps/layers";
  auto* a = body("5");
  auto* b = body("6");
  auto* c = body("7");
  // By layer the order is 6 (0), 7 (1), 5 (2), which differs from the order of saving. Object 7 is
  // marked to be kept out of the tree.
  a->layer_idx = 2;
  b->layer_idx = 0;
  c->layer_idx = 1;
  c->save_on_del = true;
  c->in_tree = false;
  write_pairs(s, folder, {a, b, c});
  game::MapLoader loader(*s.root, {false});
  loader.load_map(folder);
  ASSERT_EQ(s.root->objects->child_count(), 2u);
  EXPECT_EQ(s.root->objects->child(0)->name(), "6");
  EXPECT_EQ(s.root->objects->child(1)->name(), "5");
  // With 7 taken out, the layers close up: 5 was saved with layer 2 and now has 1, matching its
  // place among the children.
  EXPECT_EQ(s.root->objects->child(1)->get("layer_idx"), Value(1));
  ASSERT_EQ(s.root->save_del_objs.size(), 1u);
  auto* kept = dynamic_cast<engine::Node*>(s.root->save_del_objs[0].as_object());
  ASSERT_TRUE(kept);
  // The object set aside keeps its name but has no parent, so it can be reached through
  // `save_del_objs` and not through the tree.
  EXPECT_EQ(kept->name(), "7");
  EXPECT_FALSE(kept->parent());
  EXPECT_EQ(s.root->current_sel_objs.size(), 0u);
}

TEST(MapLoader, UnmatchedNamesAreKeptForTheNextSave) {
  MapScene s;
  std::string folder = s.user / "maps/unmatched";
  auto* a = body("5");
  a->saved_id = "5";
  attach<game::Teleport>(a);
  write_pairs(s, folder, {a});
  // The settings are replaced by hand so that the teleport names "99", an object that does not
  // exist. The counter below mixes a name that resolves, "5", with one that does not, "77".
  write_text(folder + "/obj_5.cfg",
             "[Settings]\nsaved_id = \"5\"\n[TPSettings]\ntarget_nodes = [\"99\"]\n");
  write_text(folder + "/counter_0.cfg",
             "[Settings]\nsaved_id = \"0\"\nupdate_labels = [\"5\", \"77\"]\n");
  game::MapLoader loader(*s.root, {false});
  loader.load_map(folder);
  engine::Node* obj = s.root->objects->find_child("5");
  auto* counter = s.root->counters->find_child_of<game::TrackCounter>("0");
  ASSERT_TRUE(obj && counter);
  // The live lists hold the objects that were found and nothing in place of the others, so code
  // going through them meets no empty entries.
  EXPECT_EQ(counter->update_labels, Value::array({Value(obj)}));
  EXPECT_EQ(obj->find_child("Teleport")->get("target_nodes").size(), 0u);

  std::string again = s.user / "maps/again";
  engine::make_folders(again);
  ASSERT_TRUE(game::save_obj_scene_file(*s.root, again, {obj}));
  ASSERT_TRUE(game::save_counter_config_file(*s.root, again));
  engine::ConfigFile cfg, cc;
  ASSERT_TRUE(cfg.load(again + "/obj_5.cfg"));
  ASSERT_TRUE(cc.load(again + "/counter_0.cfg"));
  EXPECT_EQ(cfg.get_value("TPSettings", "target_nodes"), Value::array({"99"}));
  // The save joins the linked object's name and the unmatched one again, so loading and saving a
  // map does not shorten its lists.
  EXPECT_EQ(cc.get_value("Settings", "update_labels"), Value::array({"5", "77"}));
}

TEST(MapLoader, GetDirFiles) {
  TempFolder f;
  write_text(f / "obj_1.scn", "x");
  write_text(f / "icon.png", "x");
  write_text(f / ".hidden", "x");
  write_text(f / "README", "x");
  engine::make_folders(f / "sub");
  // Hidden files are left out, subfolders are listed, and capitals sort before small letters,
  // which puts "README" first.
  EXPECT_EQ(game::MapLoader::get_dir_files(f.path),
            (std::vector<std::string>{"README", "icon.png", "obj_1.scn", "sub"}));
  // With the flag set, the same entries in the same order give their extensions, so the two lists
  // can be matched by index. Names without a dot give an empty text.
  EXPECT_EQ(game::MapLoader::get_dir_files(f.path, true),
            (std::vector<std::string>{"", "png", "scn", ""}));
  EXPECT_TRUE(game::MapLoader::get_dir_files(f / "none").empty());
}

// ---- links ----------------------------------------------------------------------------------

// Axles take the bodies named in `pjoint_ids`: joints renamed with their partner, made when
// missing, stray ones freed; a body hangs on the axle, an axle learns its driver's name.
TEST(MapLoaderLinks, AxlesPinTheirBodiesBySavedId) {
  MapScene s;
  std::string folder = s.user / "maps/axles";
  auto* axle = new game::Axle();
  axle->set_name("10");
  // Three ids against two joints: "11" has its joint, "12" and "13" have none, and the joint "99"
  // belongs to no id.
  axle->pjoint_ids = Value::array({"11", "12", "13"});
  attach<engine::PinJoint>(axle)->set_name("11");
  attach<engine::PinJoint>(axle)->set_name("99");
  auto* driven = new game::Axle();
  driven->set_name("12");
  write_pairs(s, folder, {axle, body("11"), driven});
  // This object occupies "11", so the loaded body becomes "30", and the id list and the joint name
  // of the axle have to follow.
  auto* taken = body("11");
  s.root->objects->add_child(taken);
  s.root->obj_id_count = 30;

  game::MapLoader(*s.root, {false}).load_objs(folder, "custom");
  auto* a = s.root->objects->find_child_of<game::Axle>("10");
  auto* b = s.root->objects->find_child_of<game::PlacedObject>("30");
  auto* d = s.root->objects->find_child_of<game::Axle>("12");
  ASSERT_TRUE(a && b && d);
  // "13" has no partner in the folder but stays in the list, so the id is not lost.
  EXPECT_EQ(a->pjoint_ids, Value::array({"30", "12", "13"}));
  std::vector<std::string> joints;
  for (engine::PinJoint* j : a->pin_joints()) joints.push_back(j->name());
  // Sorted because the test is about which joints exist, not about their order on the axle.
  std::sort(joints.begin(), joints.end());
  EXPECT_EQ(joints, (std::vector<std::string>{"12", "13", "30"}));
  auto* to_body = a->find_child_of<engine::PinJoint>("30");
  EXPECT_EQ(to_body->get_node(to_body->node_a()), a);
  EXPECT_EQ(to_body->get_node(to_body->node_b()), b);
  EXPECT_EQ(a->find_child_of<engine::PinJoint>("13")->node_b(), "") << "no partner, no joint";
  EXPECT_EQ(b->axle_nodes, Value::array({Value(a)}));
  EXPECT_EQ(d->axle_id, "10");
  EXPECT_TRUE(taken->axle_nodes.size() == 0) << "the object that held the name is not touched";
}

// A pinned object's joints are named after their partners' saved ids; a partner renamed on
// load takes its joint's name with it, so the joint never lands on the object that holds
// the old name.
TEST(MapLoaderLinks, PinsFollowAPartnerRenamedOnLoad) {
  MapScene s;
  std::string folder = s.user / "maps/pinned";
  auto* pinned = body("1");
  pinned->is_pinned = true;
  attach<engine::PinJoint>(pinned)->set_name("2");
  write_pairs(s, folder, {pinned, body("2")});
  auto* taken = body("2");
  s.root->objects->add_child(taken);
  // The loaded "2" finds its name taken and becomes "30". A joint matched by its old name would
  // pin the object to `taken` instead.
  s.root->obj_id_count = 30;

  game::MapLoader(*s.root, {false}).load_objs(folder, "custom");
  auto* a = s.root->objects->find_child_of<game::PlacedObject>("1");
  auto* b = s.root->objects->find_child_of<game::PlacedObject>("30");
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->pin_joints().size(), 1u);
  engine::PinJoint* j = a->pin_joints()[0];
  EXPECT_EQ(j->name(), "30");
  EXPECT_EQ(j->get_node(j->node_a()), a);
  EXPECT_EQ(j->get_node(j->node_b()), b);
}

// What only the editor does on load: palette shapes in black, the copy offset of listed
// files, riders at the start of their path.
TEST(MapLoaderLinks, EditorColoursPalettePicksAndOffsetsCopies) {
  MapScene s;
  std::string folder = s.user / "maps/palette";
  auto* rider = body("21", {40, 50});
  write_pairs(s, folder, {body("5", {100, 200}), path("20", rider)});
  // `own` is the colour `body()` gives its sprite, so it stands for an object whose colour the
  // loader left alone.
  const engine::Color black{0, 0, 0, 1}, own{0.2, 0.4, 0.6, 1};
  // Listed files are shifted by (128, 128) in the editor: the body goes from (100, 200) to (228,
  // 328), and the path's first point from (0, 0) to (128, 128) with the rider on it. The game
  // applies neither shift nor snap, so the rider keeps (40, 50). The "custom" row shows that
  // blackening depends on the kind, not on the listing.
  struct Case {
    bool editor;
    std::string kind;
    bool listed;
    engine::Color colour;
    Vec2 body_at, rider_at, first_point;
  } cases[] = {
      {true, "shapes", false, black, {100, 200}, {0, 0}, {0, 0}},
      {true, "spinners", true, black, {228, 328}, {128, 128}, {128, 128}},
      {true, "custom", true, own, {228, 328}, {128, 128}, {128, 128}},
      {false, "shapes", true, own, {100, 200}, {40, 50}, {0, 0}},
  };
  for (const Case& c : cases) {
    // A new root for each case keeps "5" and "20" free, so the lookups by name below find this
    // case's objects.
    game::SceneRoot* r = s.another_root();
    std::vector<std::string> files;
    if (c.listed) files = {"obj_5.scn", "obj_20.scn"};
    std::vector<engine::Node*> made =
        game::MapLoader(*r, {c.editor}).load_objs(folder, c.kind, files);
    ASSERT_EQ(made.size(), 2u);
    auto* o = r->objects->find_child_of<game::PlacedObject>("5");
    auto* p = r->objects->find_child_of<game::PathObject>("20");
    ASSERT_TRUE(o && p);
    std::string what =
        std::string(c.editor ? "editor " : "game ") + c.kind + (c.listed ? ", listed" : "");
    EXPECT_EQ(o->sprite()->modulate(), c.colour) << what;
    EXPECT_EQ(o->position(), c.body_at) << what;
    EXPECT_EQ(p->rider()->position(), c.rider_at) << what;
    EXPECT_EQ(p->curve()->point_position(0), c.first_point) << what;
  }
}

// In the game a path shares the curve of a parent from its own track only; the editor
// matches by saved id alone.
TEST(MapLoaderLinks, PathParentsComeFromTheSameTrack) {
  MapScene s;
  std::string own = s.data / "tracks/1", other = s.data / "tracks/2";
  auto* child = path("21", body("31"));
  child->path_parent_id = "20";
  write_pairs(s, own, {child});
  write_pairs(s, other, {path("20", body("30"))});
  for (bool editor : {false, true}) {
    game::SceneRoot* r = s.another_root();
    game::MapLoader loader(*r, {editor});
    // The parent is loaded first, so it is already in the scene when the child looks for it.
    // `at(0)` throws if nothing was loaded, where `[0]` would be undefined behaviour.
    engine::Node* parent = loader.load_objs(other, "custom").at(0);
    r->current_sel_objs = Array{};
    engine::Node* kid = loader.load_objs(own, "custom").at(0);
    auto* p = dynamic_cast<game::PathObject*>(parent);
    auto* k = dynamic_cast<game::PathObject*>(kid);
    // This asks whether both paths hold the same curve object. Their points are equal in any case,
    // since `path()` builds the same curve for each.
    EXPECT_EQ(k->curve() == p->curve(), editor) << (editor ? "editor" : "game");
    EXPECT_EQ(p->path_children.size(), editor ? 1u : 0u) << (editor ? "editor" : "game");
  }
  // A parent of the same track is found in the game too.
  auto* parent = path("20", body("30"));
  // Here both paths are saved into one track folder, which is what the game requires before it
  // shares the curve.
  auto* kid = path("21", body("31"));
  kid->path_parent_id = "20";
  std::string both = s.data / "tracks/3";
  write_pairs(s, both, {parent, kid});
  game::SceneRoot* r = s.another_root();
  std::vector<engine::Node*> made = game::MapLoader(*r, {false}).load_objs(both, "custom");
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(dynamic_cast<game::PathObject*>(made[1])->curve(),
            dynamic_cast<game::PathObject*>(made[0])->curve());
}

TEST(MapLoaderLinks, TrackPartsNeverCollideWithTheMixerNorTheDragBody) {
  MapScene s;
  // The mixer and the drag body are in the scene before the load, since the track part is checked
  // for its exceptions to them as soon as it is loaded.
  auto* mixer = body("47");
  s.root->objects->add_child(mixer);
  auto* drag = new engine::RigidBody();
  drag->set_name("DragMarble");
  s.root->add_child(drag);
  write_pairs(s, s.data / "tracks/1", {body("5")});
  write_pairs(s, s.user / "maps/plain", {body("6")});
  game::MapLoader loader(*s.root, {false});
  auto* part = dynamic_cast<game::PlacedObject*>(loader.load_objs(s.data / "tracks/1").at(0));
  auto* plain = dynamic_cast<game::PlacedObject*>(loader.load_objs(s.user / "maps/plain").at(0));
  EXPECT_TRUE(part->part_of_track);
  EXPECT_TRUE(part->has_collision_exception(mixer));
  EXPECT_TRUE(part->has_collision_exception(drag));
  EXPECT_FALSE(plain->part_of_track);
  // The object from an ordinary map folder is loaded by the same loader into the same scene and
  // gets no exceptions, so it is the folder that decides.
  EXPECT_TRUE(plain->collision_exceptions().empty());
}

}  // namespace

// Only a track's own folder makes its objects part of the course, wherever the game lives.
TEST(MapLoader, TrackFoldersAreKnownByTheirOwnPlace) {
  // The path has to end in `tracks/<id>` or `tracks/custom/<id>`, with or without a closing slash.
  // A `tracks` folder higher up, a folder name that merely contains the word, and `tracks/custom`
  // without an id do not count.
  const std::pair<const char*, bool> cases[] = {
      {"/home/p/data/tracks/3", true},
      {"/home/p/data/tracks/3/", true},
      {"/u/marbles/tracks/custom/12", true},
      {"/u/marbles/tracks/custom/-1", true},
      {"/work/wt/e2-tracks/build/data/map", false},
      {"/srv/tracks/data/map", false},
      {"/u/marbles/tracks/custom", false},
      {"tracks", false},
  };
  for (const auto& [folder, track] : cases)
    EXPECT_EQ(game::is_track_folder(folder), track) << folder;
}
