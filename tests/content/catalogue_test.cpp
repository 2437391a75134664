// The marble catalogue as the built data holds it: every name key names one marble button,
// every button links its own template, nothing shares an id, and the first start owns what
// it should.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/io/scene_codec.h"
#include "engine/render/sprite.h"
#include "engine/text/translation.h"
#include "engine/ui/text_field.h"
#include "runtime/map_loader.h"
#include "runtime/map_nodes.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/price_tag.h"
#include "runtime/obj/trail.h"
#include "tests/runtime/map_fixture.h"

namespace m = game::menu;
using maptest::LogCapture;

namespace {

// Loads the built menu map afresh for each fixture test and checks the marble catalogue in it
// against the binding file and the English texts. SetUp collects `keys`, and the tests follow the
// chain from there: name key to button id, button to its placed object, the object's click record
// to a marble template, and its shape to the price tag. The four key ranges hold 14 + 42 + 217 +
// 146 = 419 marbles, the total that the checks keep coming back to. The last tests look at single
// saved templates and at the hand-written text file.
struct Catalogue : ::testing::Test {
  // Declared before the tree and so destroyed after it: the user folder outlasts the nodes.
  maptest::TempFolder user;
  engine::NodeTree tree;
  game::SceneRoot* root = nullptr;
  engine::Translations tr;
  // Marble name key -> its button's object id, from the binding file's marble entries.
  std::map<std::string, std::string> keys;

  void SetUp() override {
    // Using each kind here makes the linker keep its object file, which registers the kind for the
    // saved scenes. The instances themselves are not needed.
    for (engine::Node* n : std::initializer_list<engine::Node*>{
             new game::PlacedObject(), new game::PathObject(), new game::ObjLabel(),
             new game::Trail(), new game::PriceTag(), new engine::Sprite()})
      n->free_now();
    // The roots are set before the map is loaded, with the user side in a temporary folder.
    engine::Paths::set_roots(TEST_DATA, user.path);
    root = maptest::MapScene::make_root();
    tree.root()->add_child(root);
    // Keeps the loader's messages out of the test output; these tests do not judge them.
    LogCapture quiet;
    game::MapLoader loader(*root, {false});
    loader.load_map(std::string(TEST_DATA) + "/" + m::kMenuMapFolder);
    ASSERT_TRUE(tr.load_file(std::string(TEST_DATA) + "/translations/en.cfg", "en"));
    engine::ConfigFile binds;
    ASSERT_TRUE(binds.load(std::string(TEST_DATA) + "/" + m::kBindingsFile));
    for (const std::string& key : binds.section_keys(m::kBindingsSection)) {
      const std::string target = binds.get_value(m::kBindingsSection, key).to_string();
      // Bindings to other kinds of target are skipped, and the prefix is cut off so that only the
      // object id remains.
      if (target.starts_with(m::kBindMarble))
        keys[key] = target.substr(std::string(m::kBindMarble).size());
    }
  }

  // The marble id a button's tap makes the player's: the third value of its click record's
  // first entry, which targets the map.
  static std::string linked_id(const game::PlacedObject& b) {
    // The three lists run in parallel: entry 0 of each describes the same target, and within it
    // value n belongs to attribute n. That is why attribute 2 is checked and value 2 returned.
    const engine::Value& objs = b.record.objs()[2];
    const engine::Value& atbs = b.record.atbs()[2];
    const engine::Value& vals = b.record.values()[2];
    // The sizes are tested before anything is indexed; nine attributes are needed because index 8
    // is read next.
    if (objs.size() < 1 || objs[0].as_string() != "Map" || atbs[0].size() < 9) return {};
    // A click that does something other than select a marble gives an empty id.
    if (atbs[0][2].as_string() != "edit_cat_objs" || atbs[0][8].as_string() != "run_sel_func" ||
        vals[0][8].as_string() != "select_marble")
      return {};
    return vals[0][2].as_string();
  }
  // Null both when the button has no shape and when the shape has no such child or one of another
  // kind, so callers need a single check.
  static const game::PriceTag* tag_of(const game::PlacedObject& b) {
    return b.shape_node() ? dynamic_cast<game::PriceTag*>(b.shape_node()->find_child("S_Locked"))
                          : nullptr;
  }
  // A slot entry is either the node itself or an array with the node first. Anything else gives an
  // empty name.
  static std::string name_of(const engine::Value& item) {
    auto* n = dynamic_cast<engine::Node*>((item.is_array() ? item[0] : item).as_object());
    return n ? n->name() : std::string();
  }
};

TEST_F(Catalogue, EveryNameKeyNamesOneButtonLinkedToItsOwnTemplate) {
  // The four key groups, and nothing else.
  std::set<std::string> want;
  for (auto [from, to] : {std::pair{23, 36}, {81, 122}, {137, 353}, {359, 504}})
    for (int k = from; k <= to; ++k) want.insert("KEY" + std::to_string(k));
  std::vector<std::string> listed;
  for (const auto& [key, id] : keys) listed.push_back(key);
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), want);
  ASSERT_EQ(listed.size(), 419u);

  std::map<std::string, const engine::Node*> templates;
  // Keyed by name, so two templates with the same name would fall together and leave fewer than
  // 419.
  for (const engine::Value& it : *root->category_slot(m::kSlotMarbles))
    templates[name_of(it)] = nullptr;
  EXPECT_EQ(templates.size(), 419u);

  std::set<std::string> buttons, linked;
  std::map<std::string, int> per_subcategory;
  for (const std::string& key : listed) {
    SCOPED_TRACE(key);
    std::string id = keys.at(key);
    auto* b = dynamic_cast<game::PlacedObject*>(root->find_object(id));
    ASSERT_NE(b, nullptr) << "no object " << id;
    buttons.insert(id);
    std::string name = tr.tr_in("en", key);
    // A missing text comes back as the key itself.
    EXPECT_NE(name, key) << "en.cfg lacks it";
    EXPECT_EQ(b->obj_name, name + " btn");
    std::string marble = linked_id(*b);
    EXPECT_TRUE(templates.count(marble)) << id << " links " << marble;
    linked.insert(marble);
    const game::PriceTag* tag = tag_of(*b);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->category, "Marbles");
    ++per_subcategory[tag->subcategory];
  }
  // 419 keys giving 419 different buttons and 419 different templates means that no two keys share
  // a button and no two buttons a template.
  EXPECT_EQ(buttons.size(), 419u);
  EXPECT_EQ(linked.size(), 419u);
  // Colors spans the first two key ranges, 14 + 42 = 56; the other two ranges are one subcategory
  // each.
  EXPECT_EQ(per_subcategory,
            (std::map<std::string, int>{{"Colors", 56}, {"Countries", 217}, {"Emojis", 146}}));
}

TEST_F(Catalogue, NoIdIsShared) {
  std::set<std::string> buttons;
  for (const auto& [key, id] : keys) buttons.insert(id);
  // The controller's objects are not marble buttons (the rainbow and chrome ones are).
  for (const m::ContractObject& o : m::kHudObjects) {
    bool special = std::string(o.id) == m::kRainbow1 || std::string(o.id) == m::kRainbow2 ||
                   std::string(o.id) == m::kRainbow3 || std::string(o.id) == m::kChromeMarble;
    // Checked in both directions: the four specials must be marble buttons and every other
    // controller object must not be.
    EXPECT_EQ(buttons.count(o.id) > 0, special) << o.id;
  }
  for (const m::ContractObject& o : m::kRaceObjects) EXPECT_FALSE(buttons.count(o.id)) << o.id;
  // Every object of the map that calls itself a marble button is one of them, under its own
  // name (a clash would have renamed it), and no template shares a name with a map object.
  size_t seen = 0;
  for (engine::Node* layer : {root->objects, root->hud})
    for (engine::Node* n : layer->children()) {
      auto* b = dynamic_cast<game::PlacedObject*>(n);
      // The suffix is four characters long, so a longer name has something in front of it.
      if (b && b->obj_name.size() > 4 && b->obj_name.ends_with(" btn")) {
        ++seen;
        EXPECT_TRUE(buttons.count(n->name())) << n->name() << " " << b->obj_name;
      }
    }
  // Together with the lookup above, this rules out a marble button in the map that no key names.
  EXPECT_EQ(seen, 419u);
  for (const engine::Value& it : *root->category_slot(m::kSlotMarbles))
    EXPECT_EQ(root->find_object(name_of(it)), nullptr) << name_of(it);
  // The colour cycling knows the specials by their templates' ids.
  for (auto [button, marble] : {std::pair{m::kRainbow1, "666"},
                                {m::kRainbow2, "1857"},
                                {m::kRainbow3, "1858"},
                                {m::kChromeMarble, "832"}}) {
    auto* b = dynamic_cast<game::PlacedObject*>(root->find_object(button));
    ASSERT_NE(b, nullptr);
    // The ids are compared as text, the form in which the click record is read.
    EXPECT_EQ(linked_id(*b), marble);
  }
}

TEST_F(Catalogue, FirstStartOwnsThirtyTwoAndPricesTheRest) {
  // The node names in a slot, in the slot's own order, which the comparisons below depend on.
  auto names = [&](int slot) {
    std::vector<std::string> out;
    for (const engine::Value& it : *root->category_slot(slot)) out.push_back(name_of(it));
    return out;
  };
  // The first group is the marble list, in key order, each marble once in the roster.
  std::vector<std::string> first;
  // Counted by number because `keys` sorts as text, where KEY100 comes before KEY23.
  for (int k = 23; k <= 36; ++k) first.push_back(keys.at("KEY" + std::to_string(k)));
  EXPECT_EQ(names(m::kSlotMarbleList), first);
  std::vector<std::string> roster;
  for (const std::string& id : first)
    roster.push_back(linked_id(*dynamic_cast<game::PlacedObject*>(root->find_object(id))));
  // The marble list holds buttons but the roster holds templates, so each button is followed
  // through its click record first.
  EXPECT_EQ(names(m::kSlotRoster), roster);

  const std::map<int, std::string> hidden = {{m::kSlotHiddenColors, "Colors"},
                                             {m::kSlotHiddenCountries, "Countries"},
                                             {m::kSlotHiddenEmojis, "Emojis"}};
  const std::map<int, std::string> for_sale = {{m::kSlotColorsForSale, "Colors"},
                                               {m::kSlotCountriesForSale, "Countries"},
                                               {m::kSlotEmojisForSale, "Emojis"}};
  const std::map<std::string, int64_t> price = {
      {"Colors", 100}, {"Countries", 150}, {"Emojis", 200}};
  // The first group's 14 already count as owned; the hidden lists have to bring the other 18.
  size_t owned = first.size(), sale = 0;
  auto check = [&](int slot, const std::string& sub, bool selling) {
    for (const std::string& id : names(slot)) {
      SCOPED_TRACE(id);
      auto* b = dynamic_cast<game::PlacedObject*>(root->find_object(id));
      // A failed ASSERT leaves only this lambda, which therefore has to return void. The failure
      // is still recorded and the next slot is checked.
      ASSERT_NE(b, nullptr);
      const game::PriceTag* tag = tag_of(*b);
      ASSERT_NE(tag, nullptr);
      EXPECT_EQ(tag->subcategory, sub);
      // The tag shows only on marbles that are still to be bought.
      EXPECT_EQ(tag->visible(), selling);
      bool special = b->obj_name == "Rainbow btn" || b->obj_name == "Prism btn" ||
                     b->obj_name == "Aurora btn" || b->obj_name == "Chrome btn";
      // The four specials cost 1000 whatever their subcategory; a plain one costs 100, 150 or 200.
      EXPECT_EQ(tag->price, special ? 1000 : price.at(sub));
      // Buttons in these six lists start out hidden, owned or not.
      EXPECT_FALSE(b->visible());
    }
  };
  for (const auto& [slot, sub] : hidden) {
    EXPECT_FALSE(names(slot).empty()) << "every add-screen list has something";
    owned += names(slot).size();
    check(slot, sub, false);
  }
  for (const auto& [slot, sub] : for_sale) {
    sale += names(slot).size();
    check(slot, sub, true);
  }
  EXPECT_EQ(owned, 32u);
  // 32 owned leaves 387 for sale. A marble missing from the lists or counted twice would change
  // the sum.
  EXPECT_EQ(owned + sale, 419u);
}

TEST_F(Catalogue, RosterTemplatesAndTheMarblesPageCarryTheirNodes) {
  auto load = [](const std::string& rel) {
    return engine::SceneCodec::load(std::string(TEST_DATA) + "/" + rel);
  };
  engine::Node* page = load(std::string(m::kPanelFolder) + "/Marbles.scn");
  ASSERT_NE(page, nullptr);
  for (const char* path : m::kMarblesPageNodes) EXPECT_NE(page->get_node(path), nullptr) << path;
  auto* name = dynamic_cast<engine::TextField*>(page->get_node(m::kTeamName));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->max_length(), m::kTeamNameMaxChars);
  // Loaded scenes are not put into the tree, so each one is freed by hand.
  page->free_now();

  auto* track = dynamic_cast<game::PlacedObject*>(
      load(std::string(m::kTrackButtonTemplate) + game::kSceneExt));
  ASSERT_NE(track, nullptr);
  auto* frame = dynamic_cast<engine::Sprite*>(track->find_child("S_Outline"));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->modulate(), engine::Color(0, 0, 0, 1));
  auto* rep = dynamic_cast<game::ObjLabel*>(track->find_child("L_Repeat"));
  ASSERT_NE(rep, nullptr);
  EXPECT_EQ(rep->label_text, "0");
  EXPECT_FALSE(rep->visible());
  // It fits a place of the track grid, frame and all.
  engine::Vec2 size = frame->texture().size() * frame->scale();
  // The drawn size is the texture's size times the sprite's scale, so either one can break the
  // fit.
  EXPECT_LE(size.x, 145);
  EXPECT_LE(size.y, 230);
  // A track is selected by the second entry of the click record, where a marble uses the first.
  EXPECT_EQ(track->record.values()[2][1][1].as_string(), "select_track");
  track->free_now();

  auto* own = dynamic_cast<game::PlacedObject*>(
      load(std::string(m::kMarbleButtonTemplate) + game::kSceneExt));
  ASSERT_NE(own, nullptr);
  const game::PriceTag* tag = tag_of(*own);
  ASSERT_NE(tag, nullptr);
  // The template for a player's own marble is free and belongs to none of the three priced
  // subcategories.
  EXPECT_EQ(tag->price, 0);
  EXPECT_EQ(tag->subcategory, "Custom");
  EXPECT_EQ(own->record.atbs()[2][0][2].as_string(), "edit_cat_objs");
  own->free_now();
}

TEST(CatalogueSource, HandWrittenEnglishLeavesTheMarbleNamesToTheCatalogue) {
  engine::ConfigFile en;
  ASSERT_TRUE(en.load(std::string(TEST_FIXTURES) + "/../../data/translations/en.cfg"));
  for (const std::string& key : en.section_keys("Texts")) {
    // Skips the three letters of "KEY". atoi gives 0 when no number follows, and 0 is in none of
    // the ranges.
    int n = std::atoi(key.c_str() + 3);
    bool marble = (n >= 23 && n <= 36) || (n >= 81 && n <= 122) || (n >= 137 && n <= 353) ||
                  (n >= 359 && n <= 504);
    EXPECT_FALSE(marble) << key << " is written from the catalogue";
  }
}

}  // namespace
