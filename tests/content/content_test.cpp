// The built data folder: the menu map holds its contract, every map folder loads cleanly and
// writes back the same bytes, and the builder writes the same files twice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "engine/io/folders.h"
#include "engine/render/polygon.h"
#include "engine/render/sprite.h"
#include "engine/text/translation.h"
#include "runtime/map_loader.h"
#include "runtime/map_writer.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/axle.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/obj_tween.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/price_tag.h"
#include "runtime/obj/teleport.h"
#include "runtime/obj/trail.h"
#include "tests/runtime/map_fixture.h"

namespace fs = std::filesystem;
using maptest::LogCapture;
using maptest::TempFolder;

namespace {

// Loads maps and templates from the built data folder and checks that they are complete, load
// without a message and can be written back unchanged. The fixture registers the node kinds, sets
// the roots and puts an empty scene root into the tree; its load() then fills that root with one
// map folder. Log lines are caught during loading because an unexpected message counts as a
// failure in several tests. The last test needs no fixture: it runs the builder program twice and
// compares the two folders through files_under().
struct BuiltData : ::testing::Test {
  TempFolder user;
  engine::NodeTree tree;
  game::SceneRoot* root = nullptr;

  void SetUp() override {
    // The kinds the saved scenes name are registered by their own object files, which a test
    // program links only when it uses them.
    for (engine::Node* n : std::initializer_list<engine::Node*>{
             new game::PlacedObject(), new game::PathObject(), new game::ObjLabel(),
             new game::TweenRot(), new game::Trail(), new game::Teleport(), new engine::Sprite(),
             new engine::Polygon()})
      n->free_now();
    engine::Paths::set_roots(TEST_DATA, user.path);
    root = maptest::MapScene::make_root();
    tree.root()->add_child(root);
  }
  // Asking for the capture makes the caller create it first, so that the loader's messages land in
  // it.
  game::SceneRoot* load(const std::string& folder, LogCapture& log) {
    game::MapLoader loader(*root, {false});
    loader.load_map(std::string(TEST_DATA) + "/" + folder);
    (void)log;
    return root;
  }
};

// Maps each file's path relative to the root to its whole content, so that two folders in
// different places can be compared. Folders themselves are not listed, so an empty one goes
// unnoticed.
std::map<std::string, std::string> files_under(const std::string& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file())
      out[fs::relative(e.path(), root).string()] = maptest::read_text(e.path().string());
  return out;
}

TEST_F(BuiltData, MenuMapHoldsTheContract) {
  LogCapture log;
  load(game::menu::kMenuMapFolder, log);
  // The message is only built when the check fails, so front() is never called on an empty list.
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  std::vector<std::string> missing = game::check_menu_contract(*root);
  EXPECT_TRUE(missing.empty()) << missing.front();
  EXPECT_TRUE(game::log_menu_contract(*root));
}

TEST_F(BuiltData, ContractCheckNamesWhatIsMissing) {
  LogCapture quiet;
  load(game::menu::kMenuMapFolder, quiet);
  // One sliding panel, one counter and one slot id gone.
  root->objects->find_child(game::menu::kNextRound)->free_now();
  root->counters->find_child(game::menu::kSpotsLeftCounter)->free_now();
  // Overwrites the slot's first entry with another id, so the slot keeps its length and only the
  // wanted id is gone.
  root->categories.array_ref()[game::menu::kSlotRacing].array_ref()[0] =
      engine::Value::array({4, "x"});
  // Three removals give six findings: the button also takes its label with it, and the button and
  // the counter each take a run-function.
  std::vector<std::string> missing = game::check_menu_contract(*root);
  // The button and the counter took the only records calling their run-functions with them.
  EXPECT_EQ(missing, (std::vector<std::string>{"object 402", "label 402 (KEY53)", "counter 1",
                                               "slot 7 (id 9)", "run-function load_legs",
                                               "run-function update_elim_label"}));
  // A fresh capture, so that lines from loading the map do not count.
  LogCapture log;
  EXPECT_FALSE(game::log_menu_contract(*root));
  // All the gaps are reported together in one line.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("object 402"), std::string::npos) << log.lines[0];
}

TEST_F(BuiltData, EveryKeyedLabelShowsItsEnglishText) {
  LogCapture log;
  load(game::menu::kMenuMapFolder, log);
  engine::Translations tr;
  ASSERT_TRUE(tr.load_file(std::string(TEST_DATA) + "/translations/en.cfg", "en"));
  for (const game::menu::KeyedLabel& k : game::menu::kKeyedLabels) {
    SCOPED_TRACE(k.key);
    engine::Node* n = root->find_object(k.id);
    // An object on a path is wrapped in a path node, and its label hangs under the rider.
    if (auto* p = dynamic_cast<game::PathObject*>(n)) n = p->rider();
    ASSERT_NE(n, nullptr);
    auto* l = dynamic_cast<game::ObjLabel*>(n->find_child("Label"));
    ASSERT_NE(l, nullptr);
    std::string text = tr.tr_in("en", k.key);
    ASSERT_NE(text, k.key) << "en.cfg lacks it";
    // The switch adds the colon of the elimination and spots-left labels itself.
    if (text == "Eliminated" || text == "SPOTS LEFT") text += ":";
    EXPECT_EQ(l->label_text, text);
  }
}

TEST_F(BuiltData, EveryMapFolderLoadsCleanlyAndWritesBackTheSameBytes) {
  std::vector<std::string> folders = {"map", "assets/emptymarble"};
  for (int i = 0; i < game::menu::kBuiltinTrackCount; ++i)
    folders.push_back("tracks/" + std::to_string(i));
  for (const std::string& f : folders) {
    SCOPED_TRACE(f);
    // Each folder gets a root of its own, so objects of the map before it cannot end up in what is
    // written.
    game::SceneRoot* r = maptest::MapScene::make_root();
    tree.root()->add_child(r);
    LogCapture log;
    game::MapLoader loader(*r, {true});
    loader.load_map(std::string(TEST_DATA) + "/" + f);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_GT(r->objects->child_count(), 0u);
    // The same target is used for each map, so the file count at the end also fails if the writer
    // leaves files of the previous one behind.
    std::string again = user / "again";
    std::string name = f == "map" ? "Menu" : "";
    ASSERT_TRUE(game::write_map_folder(*r, again, fs::path(f).filename().string(), {}));
    auto built = files_under(std::string(TEST_DATA) + "/" + f), written = files_under(again);
    // The writer is not expected to produce the icon, so it is left out of the comparison.
    built.erase("icon.png");
    for (const auto& [file, bytes] : built) {
      if (file == "map.cfg") continue;  // the name field is the editor's
      // A file the writer did not produce compares as empty bytes and so fails for any file with
      // content.
      EXPECT_EQ(written[file], bytes) << file;
    }
    // The loop only covers built files; the count catches extra ones. map.cfg still counts,
    // although its bytes were not compared.
    EXPECT_EQ(written.size(), built.size());
  }
}

TEST_F(BuiltData, MapsAndTemplatesCarryWhatTheEditorReads) {
  std::vector<std::string> folders = {"map", "assets/emptymarble"};
  for (int i = 0; i < game::menu::kBuiltinTrackCount; ++i)
    folders.push_back("tracks/" + std::to_string(i));
  for (const std::string& f : folders) {
    engine::ConfigFile cfg;
    ASSERT_TRUE(cfg.load(std::string(TEST_DATA) + "/" + f + "/map.cfg")) << f;
    for (const char* key : {"cam_pos", "cam_zoom", "camfol_limits"})
      EXPECT_TRUE(cfg.has_section_key("Settings", key)) << f << " lacks " << key;
  }
  // The kinds the editor tells templates apart by.
  struct Case {
    // Path under the data folder without its extension, which is added when the scene is loaded.
    const char* file;
    std::function<bool(engine::Node*)> ok;
  };
  const std::vector<Case> cases = {
      // The handles are bodies: the loader gives them layers above their point's.
      {"assets/objects/path_point",
       [](engine::Node* n) {
         // Both lookups are checked before use, so a missing handle fails the case instead of
         // crashing.
         engine::Node *l = n->find_child("LeftTan"), *r = n->find_child("RightTan");
         return l && r && l->has_property("layer_idx") && r->has_property("layer_idx");
       }},
      {"assets/objects/axle",
       [](engine::Node* n) { return dynamic_cast<game::Axle*>(n) != nullptr; }},
      {"assets/locked_item",
       [](engine::Node* n) { return dynamic_cast<game::PriceTag*>(n) != nullptr; }},
  };
  for (const Case& c : cases) {
    engine::Node* n = engine::SceneCodec::load(std::string(TEST_DATA) + "/" + c.file + ".scn");
    ASSERT_TRUE(n) << c.file;
    EXPECT_TRUE(c.ok(n)) << c.file;
    n->free_now();
  }
}

TEST(ContentBuilder, TwoRunsWriteIdenticalFiles) {
  TempFolder a, b;
  // The builder is found relative to the data folder, so this test depends on the layout of the
  // build tree.
  std::string builder = std::string(TEST_DATA) + "/../tools/content/content_builder";
  // Two separate processes with two target folders, so output that depended on the run or on the
  // target path would differ. Zero means that the builder ran and succeeded.
  ASSERT_EQ(std::system((builder + " " + a.path + " >/dev/null 2>&1").c_str()), 0);
  ASSERT_EQ(std::system((builder + " " + b.path + " >/dev/null 2>&1").c_str()), 0);
  auto fa = files_under(a.path), fb = files_under(b.path);
  // Guards against two empty or nearly empty folders passing as identical.
  ASSERT_GT(fa.size(), 300u);
  EXPECT_EQ(fa.size(), fb.size());
  // Compared inside EXPECT_TRUE so that a failure prints the file's name and not its bytes.
  for (const auto& [file, bytes] : fa) EXPECT_TRUE(fb[file] == bytes) << file;
}

}  // namespace
