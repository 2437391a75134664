// The language switch's binding file as the builder writes it: every node row of the key table
// and every marble button of the catalogue meets its key, and every target is a node of the
// game scene made from the built data (with the application's frame and editor chooser).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/background_load.h"
#include "app/frame_scenes.h"
#include "engine/core/node_tree.h"
#include "engine/io/config_file.h"
#include "menus/language.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/placed_object.h"
#include "tests/runtime/map_fixture.h"

namespace m = game::menu;

namespace {

// The rows of the key table that bind an interface node, by key number.
std::set<int> node_rows() {
  std::set<int> rows;
  for (int k = 1; k <= 22; ++k) rows.insert(k);
  for (int k = 46; k <= 66; ++k) rows.insert(k);
  for (int k : {37, 44, 69, 71, 76, 124, 125, 126, 354, 505}) rows.insert(k);
  return rows;
}

TEST(BindingFile, EveryNodeRowAndEveryMarbleButtonMeetsItsKey) {
  engine::ConfigFile f;
  ASSERT_TRUE(f.load(std::string(TEST_DATA) + "/" + m::kBindingsFile));
  std::map<int, std::string> targets;
  for (const std::string& key : f.section_keys(m::kBindingsSection))
    targets[std::stoi(key.substr(3))] = f.get_value(m::kBindingsSection, key).to_string();
  const std::set<int> unbound(std::begin(m::kUnboundKeyRows), std::end(m::kUnboundKeyRows));
  for (int k : node_rows()) {
    SCOPED_TRACE(k);
    if (unbound.count(k)) {
      EXPECT_FALSE(targets.count(k));
      continue;
    }
    ASSERT_TRUE(targets.count(k));
    EXPECT_FALSE(targets[k].starts_with(m::kBindMarble));
  }
  // The marble name keys, each naming one marble button of the menu map.
  std::set<int> marbles;
  std::set<std::string> buttons;
  for (const auto& [k, target] : targets)
    if (target.starts_with(m::kBindMarble)) {
      marbles.insert(k);
      buttons.insert(target.substr(std::string(m::kBindMarble).size()));
    }
  std::set<int> want;
  for (auto [from, to] : {std::pair{23, 36}, {81, 122}, {137, 353}, {359, 504}})
    for (int k = from; k <= to; ++k) want.insert(k);
  EXPECT_EQ(marbles, want);
  EXPECT_EQ(buttons.size(), want.size());
  // Nothing beyond the rows and the marbles.
  EXPECT_EQ(targets.size(), node_rows().size() - unbound.size() + want.size());
}

TEST(BindingFile, EveryTargetIsANodeOfTheGameScene) {
  maptest::TempFolder user;
  engine::Paths::set_roots(TEST_DATA, user.path);
  engine::NodeTree tree;
  tree.root()->add_child(new game::BackgroundLoad());
  auto* root = new game::MapEditor();
  root->hud2->add_child(new game::EditorPanel());
  tree.set_current_scene(root);
  tree.step(12);
  auto* f = dynamic_cast<game::Functions*>(root->functions());
  ASSERT_NE(f, nullptr);
  game::LanguageTables t;
  t.load(std::string(TEST_DATA) + "/translations");
  ASSERT_FALSE(t.bindings.empty());
  EXPECT_EQ(game::missing_bindings(*f, t), std::vector<std::string>{});
  // Each marble button is one, by its display name.
  for (const auto& [k, id] : t.marble_buttons) {
    auto* b = dynamic_cast<game::PlacedObject*>(f->hud_object(id));
    ASSERT_NE(b, nullptr) << id;
    EXPECT_TRUE(b->obj_name.ends_with(" btn")) << id;
  }
}

}  // namespace
