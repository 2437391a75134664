// Hostile map folders: each row puts one bad object or counter file next to two good objects.
// In the game and in the editor the good objects load, the bad part is refused with one log
// line naming its file, 120 frames run, and nothing is written anywhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "map_builders.h"
#include "map_fixture.h"
#include "runtime/map_config.h"
#include "runtime/map_loader.h"
#include "runtime/object_files.h"

using engine::Value;
using namespace maptest;

namespace {

const char* kBad = "obj_9.scn";

std::string scene(int nodes, const std::string& body) {
  return "[scene]\nformat = 1\nnodes = " + std::to_string(nodes) + "\n" + body;
}

std::string node(int i, const std::string& kind, int parent, const std::string& extra = "") {
  std::string s = "[node." + std::to_string(i) + "]\n_name = \"n" + std::to_string(i) +
                  "\"\n_kind = \"" + kind + "\"\n";
  if (i > 0) s += "_parent = " + std::to_string(parent) + "\n";
  return s + extra;
}

// Every node of the tree, for the kinds that must never be made.
std::vector<engine::Node*> all_nodes(engine::NodeTree& tree) {
  std::vector<engine::Node*> out;
  tree.root()->collect(out);
  return out;
}

bool has_kind(engine::NodeTree& tree, const std::string& kind) {
  for (engine::Node* n : all_nodes(tree))
    if (n->class_name() == kind) return true;
  return false;
}

// The object made from `file` of the folder (names may change on load, the file stays).
game::PlacedObject* from_file(MapScene& s, const std::string& file) {
  for (engine::Node* n : all_nodes(s.tree))
    if (auto* o = dynamic_cast<game::PlacedObject*>(n))
      if (o->made_from.size() > file.size() &&
          o->made_from.compare(o->made_from.size() - file.size() - 1, std::string::npos,
                               "/" + file) == 0)
        return o;
  return nullptr;
}

game::PlacedObject* from_bad_file(MapScene& s) { return from_file(s, kBad); }

int depth_below(const engine::Node* n) {
  int d = 0;
  for (const engine::Node* k : n->children()) d = std::max(d, 1 + depth_below(k));
  return d;
}

std::set<std::string> files_under(const std::string& root) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    out.insert(e.path().string() + ":" + std::to_string(e.is_regular_file() ? e.file_size() : 0));
  return out;
}

bool empty_record(const game::PlacedObject& o) {
  Value three =
      Value::array({Value(engine::Array{}), Value(engine::Array{}), Value(engine::Array{})});
  return o.record.objs() == three && o.record.atbs() == three && o.record.values() == three &&
         o.record.rates() == Value::array({0, 0, 0});
}

struct Row {
  const char* name;
  std::function<void(MapScene&, const std::string& folder)> write;
  std::function<void(MapScene&)> refused;  // checks the bad part is gone or defaulted
};

const std::vector<Row>& rows() {
  static const std::vector<Row> r = {
      {"collision event of an empty record",
       [](MapScene&, const std::string& f) {
         write_text(f + "/" + kBad,
                    scene(1, node(0, "PlacedObject", 0,
                                  "update_values = [[]]\nexe_rate = [0, 100, 0]\n")));
       },
       [](MapScene& s) {
         auto* o = from_bad_file(s);
         ASSERT_TRUE(o);
         EXPECT_TRUE(empty_record(*o));
       }},
      {"record without events",
       [](MapScene&, const std::string& f) {
         write_text(f + "/" + kBad, scene(1, node(0, "PlacedObject", 0, "update_values = []\n")));
       },
       [](MapScene& s) {
         auto* o = from_bad_file(s);
         ASSERT_TRUE(o);
         EXPECT_TRUE(empty_record(*o));
       }},
      {"settings record whose names and values are not parallel",
       [](MapScene&, const std::string& f) {
         write_text(f + "/" + kBad, scene(1, node(0, "PlacedObject", 0)));
         write_text(
             f + "/obj_9.cfg",
             "[Settings]\nupdate_objs = [[], [\"1\"], []]\nupdate_atbs = [[], [[\"pos_op\"]], []]\n"
             "update_values = [[], [[]], []]\nexe_rate = [0, 100, 0]\n");
       },
       [](MapScene& s) {
         auto* o = from_bad_file(s);
         ASSERT_TRUE(o);
         EXPECT_TRUE(empty_record(*o));
       }},
      {"counter record whose names and values are not parallel",
       [](MapScene&, const std::string& f) {
         write_text(f + "/counter_9.cfg",
                    "[Settings]\nupdate_objs = [[\"1\"]]\nupdate_atbs = [[[\"obj_name\"]]]\n"
                    "update_values = [[[]]]\nexe_rate = [100]\n");
       },
       [](MapScene& s) {
         ASSERT_EQ(s.root->counters->child_count(), 1u);
         auto* c = dynamic_cast<game::TrackCounter*>(s.root->counters->child(0));
         ASSERT_TRUE(c);
         EXPECT_EQ(c->record.values(), Value::array({Value(engine::Array{})}));
         EXPECT_EQ(c->record.rates(), Value::array({0}));
       }},
      {"path points as a text",
       [](MapScene& s, const std::string& f) {
         auto* rider = body("7");
         rider->saved_id = "7";
         auto* p = path("9", rider);
         p->saved_id = "p";
         auto* pt = body("8");
         pt->saved_id = "8";
         pt->path_id = "p";
         pt->path_point_idx = 0;
         attach<engine::Sprite>(pt)->set_name("LeftTan");
         game::SceneRoot* scratch = s.another_root();
         scratch->objects->add_child(owned(p));
         scratch->objects->add_child(owned(pt));
         ASSERT_TRUE(game::save_obj_scene_file(*scratch, f, {p, pt}));
         std::string text = read_text(f + "/" + kBad);
         size_t at = text.find("[node.0]\n");
         ASSERT_NE(at, std::string::npos);
         text.insert(at + 9, "points = \"xxxxxxxx\"\n");
         write_text(f + "/" + kBad, text);
       },
       [](MapScene& s) {
         for (engine::Node* n : all_nodes(s.tree))
           if (auto* p = dynamic_cast<game::PathObject*>(n)) {
             EXPECT_TRUE(p->points.is_array());
           }
       }},
      {"menu map node",
       [](MapScene&, const std::string& f) {
         write_text(f + "/" + kBad, scene(2, node(0, "MapEditor", 0) + node(1, "PlacedObject", 0)));
       },
       [](MapScene& s) { EXPECT_FALSE(has_kind(s.tree, "MapEditor")); }},
      {"request node under an object",
       [](MapScene&, const std::string& f) {
         write_text(f + "/" + kBad, scene(3, node(0, "PlacedObject", 0) + node(1, "HttpGet", 0) +
                                                 node(2, "Sprite", 1)));
       },
       [](MapScene& s) {
         EXPECT_FALSE(has_kind(s.tree, "HttpGet"));
         auto* o = from_bad_file(s);
         ASSERT_TRUE(o);
         EXPECT_EQ(o->child_count(), 0u);
       }},
      {"background load node",
       [](MapScene&, const std::string& f) {
         write_text(f + "/" + kBad, scene(1, node(0, "BackgroundLoad", 0)));
       },
       [](MapScene& s) { EXPECT_FALSE(has_kind(s.tree, "BackgroundLoad")); }},
      {"connection to a request",
       [](MapScene&, const std::string& f) {
         write_text(f + "/" + kBad,
                    scene(2, node(0, "PlacedObject", 0) + node(1, "TrackTimer", 0)) +
                        "[connections]\nc.0 = [\"timeout\", 1, 0, \"request\", 0, "
                        "[\"http://127.0.0.1:9/x\"]]\nc.1 = [\"body_entered\", 0, 0, \"free_now\", "
                        "0, []]\n");
       },
       [](MapScene& s) {
         for (engine::Node* n : all_nodes(s.tree))
           for (const engine::Connection& c : n->connections())
             EXPECT_TRUE(c.method != "request" && c.method != "free_now") << c.method;
       }},
      {"chain 10000 deep",
       [](MapScene&, const std::string& f) {
         std::string body = node(0, "PlacedObject", 0);
         for (int i = 1; i <= 10000; ++i) body += node(i, "Sprite", i - 1);
         write_text(f + "/" + kBad, scene(10001, body));
       },
       [](MapScene& s) {
         auto* o = from_bad_file(s);
         ASSERT_TRUE(o);
         EXPECT_LE(depth_below(o), 64);
       }},
      {"header claiming more nodes than it holds",
       [](MapScene&, const std::string& f) {
         write_text(f + "/" + kBad, scene(100000, node(0, "PlacedObject", 0)));
       },
       [](MapScene& s) { EXPECT_TRUE(from_bad_file(s)); }},
      {"settings file without its scene",
       [](MapScene&, const std::string& f) {
         write_text(f + "/obj_9.cfg", "[Settings]\nobj_name = \"Lost\"\n");
       },
       [](MapScene& s) { EXPECT_FALSE(from_bad_file(s)); }},
  };
  return r;
}

TEST(HostileMapFolders, GoodObjectsLoadAndEachBadPartIsRefusedOnce) {
  for (const Row& row : rows())
    for (bool editor : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (editor ? " (editor)" : " (game)"));
      MapScene s;
      std::string folder = s.user / "tracks/custom/0";
      engine::make_folders(folder);
      {
        auto* a = body("1");
        a->saved_id = "1";
        auto* b = body("2");
        b->saved_id = "2";
        game::SceneRoot* scratch = s.another_root();
        scratch->objects->add_child(owned(a));
        scratch->objects->add_child(owned(b));
        ASSERT_TRUE(game::save_obj_scene_file(*scratch, folder, {a, b}));
        scratch->free_now();
      }
      row.write(s, folder);
      if (HasFatalFailure()) return;
      std::set<std::string> before_user = files_under(s.user.path);
      std::set<std::string> before_data = files_under(s.data.path);

      LogCapture log;
      game::MapLoader(*s.root, {editor}).load_objs(folder);
      game::load_counters(*s.root, folder);
      s.root->set_playing(!editor);
      s.tree.step(120);

      EXPECT_TRUE(from_file(s, "obj_1.scn")) << "good object 1";
      EXPECT_TRUE(from_file(s, "obj_2.scn")) << "good object 2";
      row.refused(s);
      int naming = 0;
      for (const std::string& l : log.lines) naming += l.find("_9.") != std::string::npos;
      EXPECT_EQ(naming, 1) << ::testing::PrintToString(log.lines);
      EXPECT_EQ(files_under(s.user.path), before_user);
      EXPECT_EQ(files_under(s.data.path), before_data);
    }
}

}  // namespace
