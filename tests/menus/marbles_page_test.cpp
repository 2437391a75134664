// The marbles page: the player's own marbles from their folders (numbered ones only, saved
// places kept, gone ones leaving no gap), the team dropdown's fading while its list is open,
// the team name and the team controls standing in for the title.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/ui/option_list.h"
#include "engine/ui/text_field.h"
#include "menus/item_pages.h"
#include "tests/race/game_scene.h"

namespace {

namespace m = game::menu;
using engine::Array;
using engine::Value;

// An entry that resolves to no node yields an empty string instead of being dropped, so the result
// has the list's length and a broken entry shows up in the comparison.
std::vector<std::string> names(const Value& list) {
  std::vector<std::string> out;
  for (const Value& v : list.items())
    out.push_back(game::item_node(v) ? game::item_node(v)->name() : "");
  return out;
}

// Own-marble folders; a name writes its map.cfg, none leaves the folder without one.
void own_marbles(const std::string& user,
                 std::initializer_list<std::pair<const char*, const char*>> folders) {
  for (auto [folder, name] : folders) {
    std::string dir = user + "/marbles/custom/" + folder;
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before a test loads it.
    if (name) std::ofstream(dir + "/map.cfg") << "[Settings]\nmap_name = \"" << name << "\"\n";
  }
}

using MarblesPage = racetest::GameScene;

TEST_F(MarblesPage, OnlyNumberedFoldersMakeMarblesInNumberOrder) {
  own_marbles(user.path, {{"10", "Ten"},
                          {"0", "Zero"},
                          {"2", nullptr},
                          {"-1", "Work"},
                          {"-2", "Undo"},
                          {"boss", "Boss"},
                          {"zombie", "Zombie"},
                          {"007", "Bond"},
                          {"abc", "Abc"}});
  // Emptied first, so the names compared below can't include entries left from the scene's start.
  f->hidden_custom_marbles = Array{};
  // The slot already holds other marbles, so its size is taken before the call; the three new ones
  // are then found at templates + 0 to templates + 2.
  const size_t templates = root->category_slot(m::kSlotMarbles)->size();
  // Has to exist before the call whose log line it checks.
  testsupport::LogCapture log;
  f->create_custom_marbles(Value(Array{}), Value(Array{}));
  EXPECT_EQ(names(f->hidden_custom_marbles),
            (std::vector<std::string>{"custom_marble_0", "custom_marble_2", "custom_marble_10"}));
  EXPECT_TRUE(log.has("\"007\", \"abc\"")) << "one line names what is skipped";
  EXPECT_FALSE(log.has("boss"));
  auto all = root->category_slot(m::kSlotMarbles);
  ASSERT_EQ(all->size(), templates + 3);
  // Folders 0, 2 and 10 in number order; sorted as text, "10" would come before "2". Folder 2 has
  // no map.cfg, so its marble gets the name "New Marble".
  const char* want[] = {"Zero", "New Marble", "Ten"};
  for (size_t i = 0; i < 3; ++i) {
    // Each folder gives two separate objects under one name: a marble in the category slot with no
    // parent, and a hidden button under the hud. The same index must find both.
    auto* marble = dynamic_cast<game::PlacedObject*>(game::item_node((*all)[templates + i]));
    auto* button = dynamic_cast<game::PlacedObject*>(game::item_node(f->hidden_custom_marbles[i]));
    ASSERT_NE(marble, nullptr);
    ASSERT_NE(button, nullptr);
    SCOPED_TRACE(button->name());
    EXPECT_EQ(marble->name(), button->name());
    EXPECT_EQ(marble->obj_name, want[i]);
    EXPECT_EQ(button->obj_name, want[i]);
    EXPECT_EQ(marble->parent(), nullptr) << "kept out of the scene for spawning";
    EXPECT_EQ(button->parent(), root->hud);
    EXPECT_FALSE(button->is_in_group("spawned_on_test"));
    EXPECT_FALSE(button->visible());
    // Its tap makes its own marble the player's.
    EXPECT_EQ(button->record.values()[2][0][2].as_string(), marble->name());
    EXPECT_EQ(button->record.values()[2][0][8].as_string(), "select_marble");
  }
}

// A first start with a saved list that names own marbles: the restore keeps their places.
struct MarblesRestore : racetest::GameScene {
  void SetUp() override {
    own_marbles(user.path, {{"0", "Zero"}, {"2", "Two"}, {"10", "Ten"}});
    // The hidden list mixes three cases: 2 is also among the added ones, 9 has no folder, and 10
    // is usable. Folder 0 stands in neither list.
    std::ofstream(user / "settings.cfg")
        << "[Settings]\nversion = 57\n"
        << "added_marbles = [\"28\", \"35\", \"custom_marble_2\", \"junk\", \"43\", "
           "\"custom_marble_7\"]\n"
        << "hidden_m_custom = [\"custom_marble_2\", \"custom_marble_9\", \"custom_marble_10\"]\n";
    // Runs last, because the folders and settings must be on disk when the scene starts and
    // restores from them.
    racetest::GameScene::SetUp();
  }
};

TEST_F(MarblesRestore, SavedPlacesAreKeptAndGoneOnesLeaveNoGap) {
  // Of the six saved entries, "junk" and custom_marble_7, which has no folder, drop out; the other
  // four close up in their saved order.
  EXPECT_EQ(names(Value(*root->category_slot(m::kSlotMarbleList))),
            (std::vector<std::string>{"28", "35", "custom_marble_2", "43"}));
  // A saved hidden place first, then the new one nobody saved; the listed one stays listed only.
  EXPECT_EQ(names(f->hidden_custom_marbles),
            (std::vector<std::string>{"custom_marble_10", "custom_marble_0"}));
}

TEST_F(MarblesPage, OpenDropdownFadesWhatItCoversAndClosingBringsItBack) {
  auto* dd = dynamic_cast<engine::OptionList*>(f->marbles_page_node(m::kTeamsDropdown));
  ASSERT_NE(dd, nullptr);
  engine::Node* page_buttons = f->page_buttons(game::PagedScreen::Marbles);
  ASSERT_NE(page_buttons, nullptr);
  auto* pb = dynamic_cast<engine::Drawable*>(page_buttons);
  // Shown beforehand, so the later visibility checks don't depend on whether the page had these
  // buttons showing.
  pb->set_visible(true);
  auto* buttons = dynamic_cast<engine::Drawable*>(f->marbles_page_node(m::kMarblesButtons));
  ASSERT_NE(buttons, nullptr);
  auto alpha = [&](engine::Node* n) { return dynamic_cast<engine::Drawable*>(n)->modulate().a; };
  engine::Node* faded[] = {root->hud2->find_child(m::kSelMarbleName),
                           root->hud2->find_child(m::kSelItem),
                           root->hud->find_child(m::kMarblesContinue), page_buttons};
  dd->add_item("  Team A");
  dd->open_popup();
  // No frame is stepped between opening and this check, so the alpha must be 0 at once, not after
  // a gradual fade.
  for (engine::Node* n : faded) EXPECT_EQ(alpha(n), 0) << n->name();
  // These are switched off through visibility, unlike the nodes above, which only turn
  // transparent.
  EXPECT_FALSE(buttons->visible());
  EXPECT_TRUE(pb->visible()) << "the page buttons keep their visibility";
  dd->close_popup();
  for (engine::Node* n : faded) EXPECT_EQ(alpha(n), 1) << n->name();
  EXPECT_TRUE(buttons->visible());
  EXPECT_TRUE(pb->visible());
}

TEST_F(MarblesPage, RenamingATeamDropsTheSuffixAndKeepsTwentyCharacters) {
  f->teams = Array{Value::array({1, "Team A", Array{}, Array{}, 0, 0}),
                   Value::array({2, "Team B", Array{}, Array{}, 0, 0})};
  auto* dd = dynamic_cast<engine::OptionList*>(f->marbles_page_node(m::kTeamsDropdown));
  ASSERT_NE(dd, nullptr);
  dd->add_item("  Team A (You)");
  // The metadata holds the team's number, the first value of its entry in teams, while the item
  // index counts from 0: item 0 carries 1, item 1 carries 2.
  dd->set_item_metadata(0, 1);
  dd->add_item("  Team B");
  dd->set_item_metadata(1, 2);
  dd->select(0);
  f->_on_LE_TeamName_text_changed("Reds");
  EXPECT_EQ(f->teams[0][1].as_string(), "Reds");
  // The two leading spaces stay and " (You)" goes; the stored team name has neither.
  EXPECT_EQ(dd->item_text(0), "  Reds");
  EXPECT_EQ(f->teams[1][1].as_string(), "Team B");
  // Twenty characters, counted as characters (each "é" is two bytes).
  f->_on_LE_TeamName_text_changed("éééééééééééééééééééééééé");
  // Twenty "é" take 40 bytes, so a cut at 20 bytes would leave only ten of them.
  EXPECT_EQ(f->teams[0][1].as_string(), "éééééééééééééééééééé");
  auto* field = dynamic_cast<engine::TextField*>(f->marbles_page_node(m::kTeamName));
  ASSERT_NE(field, nullptr);
  // The text above went straight to the handler without being typed, so the field's own limit
  // needs its own check.
  EXPECT_EQ(field->max_length(), m::kTeamNameMaxChars);
}

TEST_F(MarblesPage, TeamControlsStandInForTheTitle) {
  game::PlacedObject* menu = rider(m::kMarblesMenu);
  ASSERT_NE(menu, nullptr);
  auto shown = [&](engine::Node* n) { return dynamic_cast<engine::Drawable*>(n)->visible(); };
  // Teams first, then back, so the second pass also proves that the title returns after having
  // been hidden.
  for (bool teams : {true, false}) {
    f->show_team_nodes(teams);
    EXPECT_EQ(shown(f->marbles_page_node(m::kTeamsDropdown)), teams);
    EXPECT_EQ(shown(f->marbles_page_node(m::kTeamName)), teams);
    EXPECT_EQ(shown(menu->sprite()), !teams);
    EXPECT_EQ(shown(menu->find_child("Label")), !teams);
  }
}

}  // namespace
