// The settings file: what the start-up restore takes from it, what it refuses, how the file
// looks afterwards, and what the writers leave for the next start.
#include "menus/settings_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/node_tree.h"
#include "engine/io/config_file.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/placed_object.h"
#include "runtime/settings_store.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace {

namespace m = game::menu;
using engine::Array;
using engine::Value;

// One run of the game scene over the user folder as it is.
struct Game {
  // The whole scene hangs on this tree. Game keeps only plain pointers into it and deletes none of
  // them itself, so a test must not use root, f or a node taken from a slot after its Game has
  // been replaced.
  engine::NodeTree tree;
  game::MapEditor* root = nullptr;
  game::Functions* f = nullptr;
  // Twelve frames are enough for the restore to finish, so a default start can be checked at once.
  // A test that needs to step in before the restore is over passes a smaller number and steps the
  // tree on itself.
  explicit Game(int frames = 12) {
    root = new game::MapEditor();
    tree.set_current_scene(root);
    f = dynamic_cast<game::Functions*>(root->functions());
    tree.step(frames);  // the start-up, the restore and its wait
  }
  // The reference leads to the scene's own list, so a test that pushes or erases through it
  // changes what the writers will later save.
  engine::Value::ArrayRef slot(int n) const { return root->category_slot(n); }
  // A slot entry is either the node itself or an array with the node in its first place; both
  // forms lead to the node. Anything that holds no node gives nullptr.
  engine::Node* node(const Value& item) const {
    const Value& v = item.is_array() && item.size() > 0 ? item[0] : item;
    return dynamic_cast<engine::Node*>(v.as_object());
  }
  // Track lists hold plain id strings while slots hold nodes, and both come out as a name here. An
  // entry without a node reads "<empty>" so that a comparison shows the hole instead of crashing
  // on it.
  std::string name(const Value& item) const {
    if (item.is_string()) return item.as_string();
    engine::Node* n = node(item);
    return n ? n->name() : std::string("<empty>");
  }
  std::vector<std::string> names(const Value& list) const {
    std::vector<std::string> out;
    for (const Value& v : list.items()) out.push_back(name(v));
    return out;
  }
  std::vector<std::string> names(int s) const { return names(Value(*slot(s))); }
};

// Each test gets a temporary user folder and a log capture of its own. The usual course is to
// write a settings file, start a Game over it, then compare the members, the file read back from
// disk and the logged lines. A second start in the same test plays the next launch, since only the
// folder carries over.
struct SettingsFile : ::testing::Test {
  testsupport::TempFolder user{"settings"};
  testsupport::LogCapture log;
  std::unique_ptr<Game> game;

  // The roots are process-wide, so they are set before each test; otherwise a scene would read the
  // folder of the test before.
  void SetUp() override { engine::Paths::set_roots(TEST_DATA, user.path); }
  // The scene goes here, while the folder and the log capture, which are members of the fixture,
  // still exist.
  void TearDown() override { game.reset(); }

  std::string path(const std::string& name = "settings.cfg") const { return user / name; }
  // Opening the stream truncates, so each call replaces the whole file. The temporary stream
  // closes at the end of the statement, which puts the text on disk before the next start reads
  // it.
  void write(const std::string& text, const std::string& name = "settings.cfg") const {
    std::ofstream(path(name)) << text;
  }
  // Reads the raw text without the config parser, so that backups of broken files can be compared
  // too. A file that does not exist gives an empty string.
  std::string bytes(const std::string& name) const {
    std::ifstream in(path(name));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  Game& start(int frames = 12) {
    // Without this reset make_unique would build the new scene while the old one still lives,
    // because the assignment drops the old pointer last. Any Game& from an earlier start dangles
    // from here on.
    game.reset();  // the last run leaves first, as a scene change does
    game = std::make_unique<Game>(frames);
    return *game;
  }
  // Loads from disk at every call, so key() and keys() see what was really written and not what a
  // scene holds in memory.
  engine::ConfigFile file() const {
    engine::ConfigFile c;
    c.load(path());
    return c;
  }
  std::vector<std::string> keys() const { return file().section_keys("Settings"); }
  Value key(const std::string& k) const { return file().get_value("Settings", k); }
  // Counts log lines, not occurrences: a line that holds the part twice counts once. The log runs
  // on over several starts of one test, so tests that count per start clear log.lines first.
  int lines(const std::string& part) const {
    int n = 0;
    for (const auto& l : log.lines) n += l.find(part) != std::string::npos;
    return n;
  }
};

// The marble a button's tap moves into the player's slot (what its click record names).
std::string linked_marble(game::Functions& f, const std::string& button) {
  // Without such a button the result is an empty string, the same as for a record that has no
  // matching entry.
  auto* b = dynamic_cast<game::PlacedObject*>(f.hud_object(button));
  if (!b) return {};
  // atbs and values run in parallel: the name at [t][k] in one belongs to the value at [t][k] in
  // the other. Both must be taken from the same index, here 2.
  const Value& atbs = b->record.atbs()[2];
  const Value& vals = b->record.values()[2];
  // The first attribute called "edit_cat_objs" decides; later ones are not looked at.
  for (size_t t = 0; t < atbs.size(); ++t)
    for (size_t k = 0; k < atbs[t].size(); ++k)
      if (atbs[t][k].as_string() == "edit_cat_objs") return vals[t][k].as_string();
  return {};
}

// The keys of a file that was new, erased or set aside: the defaults live in the members only and
// are not written out.
const std::vector<std::string> kVersionOnly = {"version"};

// ---- the file and the store ---------------------------------------------------------------

TEST_F(SettingsFile, AFirstStartRestoresTheDefaultsAndLeavesTheVersionAlone) {
  Game& g = start();
  EXPECT_EQ(g.f->coins, 100);
  // Every built-in track is owned and in the list, in folder order; none is chosen.
  std::vector<std::string> builtin;
  // The ids are built from their numbers, so this checks the order as well as the set.
  for (int n = 0; n < m::kBuiltinTrackCount; ++n)
    builtin.push_back("default_track_" + std::to_string(n));
  EXPECT_EQ(g.names(g.f->added_tracks), builtin);
  EXPECT_EQ(g.names(g.f->unlocked_tracks), builtin);
  EXPECT_EQ(g.f->hidden_tracks.size(), 0u);
  EXPECT_EQ(g.f->sel_tracks_ids.size(), 0u);
  EXPECT_EQ(g.f->current_menu, 1);
  EXPECT_EQ(keys(), kVersionOnly);
  EXPECT_EQ(key("version"), Value(int64_t{57}));
}

// Calls the list rule directly, without a scene or a file, so each combination of inputs can be
// given by hand.
TEST(TrackLists, TheRestoreHandsThePageTheListAndTheOwnedTracks) {
  auto ids = [](std::initializer_list<const char*> l) {
    Array a;
    for (const char* s : l) a.push_back(Value(s));
    return a;
  };
  // The first three arrays go in: the owned tracks inside the list, the owned tracks outside it
  // and the stored list. The last three are what must come out, in the same order of elements.
  struct Case {
    Array in, out, stored;
    Array list, owned_in, owned_out;
  } cases[] = {
      // Nothing owned: every built-in track is owned and listed, in folder order.
      {{},
       {},
       {},
       ids({"default_track_0", "default_track_1", "default_track_2"}),
       ids({"default_track_0", "default_track_1", "default_track_2"}),
       {}},
      // Only track 1 owned, outside the list, and no list: it stands in the list.
      {{}, ids({"default_track_1"}), {}, ids({"default_track_1"}), ids({"default_track_1"}), {}},
      // No list stored: the owned tracks inside are the list.
      {ids({"default_track_2", "default_track_0"}),
       ids({"default_track_1"}),
       {},
       ids({"default_track_2", "default_track_0"}),
       ids({"default_track_2", "default_track_0"}),
       ids({"default_track_1"})},
      // A stored list is the list, own tracks and all.
      {ids({"default_track_0"}),
       {},
       ids({"custom_track_4", "default_track_0"}),
       ids({"custom_track_4", "default_track_0"}),
       ids({"default_track_0"}),
       {}},
  };
  for (const Case& c : cases) {
    // The 3 is the number of built-in tracks, which is why the case with nothing owned expects
    // default_track_0 to default_track_2.
    game::TrackLists t = game::restored_track_lists(c.in, c.out, c.stored, 3);
    EXPECT_EQ(Value(t.list), Value(c.list));
    EXPECT_EQ(Value(t.owned_in), Value(c.owned_in));
    EXPECT_EQ(Value(t.owned_out), Value(c.owned_out));
  }
}

// The border lies between 12 and 13. A missing version, a 0 and the string "57" all count as too
// old, so the type of the value matters and not just its digits.
TEST_F(SettingsFile, TheVersionRuleReadsFrom13AndErasesOlderFiles) {
  struct Case {
    const char* text;
    int64_t coins;
    bool kept;  // the file keeps its keys
  } cases[] = {
      {"[Settings]\nversion = 12\ncoins = 5000\n", 100, false},
      {"[Settings]\ncoins = 5000\n", 100, false},
      {"[Settings]\nversion = 0\ncoins = 5000\n", 100, false},
      {"[Settings]\nversion = \"57\"\ncoins = 5000\n", 100, false},
      {"[Settings]\nversion = 13\ncoins = 250\n", 250, true},
      {"[Settings]\nversion = 57\ncoins = 250\n", 250, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write(c.text);
    Game& g = start();
    EXPECT_EQ(g.f->coins, c.coins);
    // The version is 57 afterwards in every case: a file of version 13 is kept but marked with the
    // new number.
    EXPECT_EQ(key("version"), Value(int64_t{57}));
    if (c.kept) {
      EXPECT_EQ(key("coins"), Value(c.coins));
      // The restore's own writes stay: the marble keys are written anew.
      EXPECT_TRUE(key("added_marbles").is_array());
    } else {
      // Erased means the old coins are gone from the file too, not just left unread.
      EXPECT_EQ(keys(), kVersionOnly);
    }
  }
}

TEST_F(SettingsFile, AnUnreadableFileIsSetAsideNeverOverwritten) {
  // The array in the fourth line is never closed. The log must name that line, and the coins in
  // the intact third line must not be taken over.
  const std::string broken = "[Settings]\nversion = 57\ncoins = 999\nunlocked_m_colors = [\"x\"\n";
  write(broken);
  Game& g = start();
  EXPECT_EQ(g.f->coins, 100);
  // Compared byte for byte, since the backup is the one copy of what the player had.
  EXPECT_EQ(bytes("settings.cfg.bak"), broken);
  EXPECT_EQ(keys(), kVersionOnly);
  EXPECT_EQ(lines(path() + " cannot be read (line 4"), 1);
  EXPECT_EQ(lines("kept as " + path("settings.cfg.bak")), 1);
  // A second broken file finds the first backup taken and goes beside it.
  write("[Settings\n");
  // With settings.cfg.bak taken, the name gets a number at its end, so the first backup keeps its
  // text.
  start();
  EXPECT_EQ(bytes("settings.cfg.bak"), broken);
  EXPECT_EQ(bytes("settings.cfg.bak.1"), "[Settings\n");
  EXPECT_EQ(keys(), kVersionOnly);
}

TEST_F(SettingsFile, ForeignKeysStayAndReachNoMember) {
  write(
      "[Settings]\nversion = 57\ncoins = 250\nfuture_key = [1, 2]\npurchase = true\n"
      "race_loading = true\nage = 30\n");
  // purchase and race_loading are real members of the controller, yet the file must not be able to
  // set them; future_key is no member the test knows of.
  Game& g = start();
  EXPECT_FALSE(g.f->purchase);
  EXPECT_FALSE(g.f->race_loading);
  EXPECT_EQ(lines("keys that are no setting were ignored: future_key, purchase, race_loading"), 1);
  // age is left out of the settings without a message. The search matches anywhere in a line, so a
  // message with "language" in it would be counted here too.
  EXPECT_EQ(lines("age"), 0);
  g.f->coins = 260;
  // The save changes its own keys within the existing file. Writing a new file from the members
  // would lose future_key and age.
  g.f->save_shop_settings();
  EXPECT_EQ(key("future_key"), Value(Array{Value(int64_t{1}), Value(int64_t{2})}));
  EXPECT_EQ(key("age"), Value(int64_t{30}));
  EXPECT_EQ(key("coins"), Value(int64_t{260}));
}

TEST_F(SettingsFile, AFolderThatCannotBeWrittenLosesNothingAndSaysSoOnce) {
  // As root every folder can be written; /proc takes no new files from anyone.
  std::string folder = user / "locked";
  // The folder is made even when /proc is used in its place, because the chmod at the end of the
  // test addresses it by name.
  engine::make_folders(folder);
  if (geteuid() == 0)
    folder = "/proc";
  else
    ::chmod(folder.c_str(), 0555);
  // SetUp pointed the user root at the writable folder, so it has to be moved before the scene
  // starts.
  engine::Paths::set_roots(TEST_DATA, folder);
  Game& g = start();
  EXPECT_EQ(g.f->coins, 100);
  // The start-up may have logged failed writes of its own; clearing leaves only what the one save
  // says.
  log.lines.clear();
  g.f->coins = 150;
  g.f->save_shop_settings();
  EXPECT_EQ(log.lines.size(), 1u) << (log.lines.empty() ? "" : log.lines[0]);
  // The failed write must not roll back the balance in memory.
  EXPECT_EQ(g.f->coins, 150);
  ::chmod((user / "locked").c_str(), 0755);
}

TEST_F(SettingsFile, AWriteDuringTheWaitSurvivesAFirstStart) {
  // Two frames start the restore but do not finish it. The write below therefore lands between the
  // restore's look at the empty folder and its end, where a first start leaves just the version.
  Game& g = start(2);  // the restore now waits its 0.1 s
  ASSERT_TRUE(game::SettingsStore::write_keys(
      {{"coins", Value(int64_t{150})}, {"daily_reward_time", Value(int64_t{77})}}));
  g.tree.step(12);
  // Without the note taken of the write, this list would be the version alone and the coins of an
  // early reward would be lost.
  EXPECT_EQ(keys(), (std::vector<std::string>{"coins", "daily_reward_time", "version"}));
  EXPECT_EQ(key("coins"), Value(int64_t{150}));
  EXPECT_EQ(key("daily_reward_time"), Value(int64_t{77}));
  EXPECT_EQ(key("version"), Value(int64_t{57}));
  // A write after the restore is over is no longer noted: the next start keeps the file.
  game::SettingsStore::write_keys({{"coins", Value(int64_t{160})}});
  EXPECT_EQ(start().f->coins, 160);
}

// ---- what reaches the members ---------------------------------------------------------------

TEST_F(SettingsFile, OnlyTheListedKeysReachMembersTypedAndInRange) {
  // One stored line, the member it could reach and the value that must be there after the start.
  // Numbers out of range go to the nearest limit (40 teams become 16), while a wrong type leaves
  // the default ("7" and 7.5 leave 10 rounds, though 7.0 counts as 7). logged says whether the
  // change is reported.
  struct Case {
    const char* line;
    const char* member;
    Value expected;
    bool logged;
  } cases[] = {
      {"num_teams = 0", "num_teams", Value(int64_t{2}), true},
      {"num_teams = 40", "num_teams", Value(int64_t{16}), true},
      {"rounds = 7", "rounds", Value(int64_t{7}), false},
      {"rounds = 7.0", "rounds", Value(int64_t{7}), false},
      {"rounds = \"7\"", "rounds", Value(int64_t{10}), true},
      {"rounds = 7.5", "rounds", Value(int64_t{10}), true},
      {"rounds = 500", "rounds", Value(int64_t{20}), true},  // the slider's top
      {"infection = 1", "infection", Value(true), false},
      {"infection = 3", "infection", Value(true), true},
      {"infection = 0", "infection", Value(false), false},
      {"cam_mode = 9", "cam_mode", Value(int64_t{4}), true},
      {"coins = -5", "coins", Value(int64_t{0}), true},
      {"coins = 1e300", "coins", Value(int64_t{1000000000000}), true},
      {"pts_multiplier = 2", "pts_multiplier", Value(2.0), false},
      {"time_left = 90", "time_left", Value(90.0), false},
      {"dontexplode = 1", "dontexplode", Value(false), true},
      {"music_volume = 150", "music_volume", Value(int64_t{100}), true},
      {"daily_reward_time = -1", "daily_reward_time", Value(int64_t{0}), true},
      {"purchase = true", "purchase", Value(false), true},
      {"age = 30", "coins", Value(int64_t{100}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each file holds just one key besides the version, so a message or a changed member can come
    // from nothing else.
    write(std::string("[Settings]\nversion = 57\n") + c.line + "\n");
    // The count below is per case, and the messages of the cases before would add to it.
    log.lines.clear();
    Game& g = start();
    EXPECT_EQ(g.f->get(c.member), c.expected);
    // The key is the text before the first space, so each line in the table needs a space in front
    // of its equals sign.
    const std::string key_name = std::string(c.line).substr(0, std::string(c.line).find(' '));
    // A corrected value is reported as "settings: key" and a refused key as "ignored: key". The
    // sum must be exactly 1 or 0, so a double report fails as well.
    EXPECT_EQ(lines("settings: " + key_name) + lines("ignored: " + key_name), c.logged ? 1 : 0);
  }
}

TEST_F(SettingsFile, KeysThatActWhenRead) {
  write(
      "[Settings]\nversion = 13\nrounds = 7\ncam_zoom = 0.8\ncam_mode = 2\n"
      "show_race_btns = false\nshow_marbles_names = true\n");
  // These keys do more than fill a member: reading them must also bring labels, sliders, icons and
  // buttons into line, or the menu would show something other than what the game uses.
  Game& g = start();
  EXPECT_EQ(g.f->rounds, 7);
  auto* label =
      dynamic_cast<engine::Label*>(g.f->control(m::kModeSettings, "Settings/Rounds/L_Rounds"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Rounds: 7");
  auto* rounds =
      dynamic_cast<engine::Slider*>(g.f->control(m::kModeSettings, "Settings/Rounds/HS_Rounds"));
  ASSERT_NE(rounds, nullptr);
  // The slider is checked apart from the label, as each could be updated without the other.
  EXPECT_EQ(rounds->value(), 7);
  EXPECT_DOUBLE_EQ(g.f->cam_zoom, 0.8);
  auto* zoom = dynamic_cast<engine::Slider*>(g.f->panel(m::kZoomSlider));
  ASSERT_NE(zoom, nullptr);
  EXPECT_DOUBLE_EQ(zoom->value(), 0.8);
  // The race takes the zoom when it starts; the menus stay at 1.
  for (engine::Node* c : {g.root->cam, g.root->camfollow}) {
    auto* cam = dynamic_cast<engine::Camera*>(c);
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->zoom(), engine::Vec2(1, 1));
  }
  // One false setting hides three separate objects, so each is looked up and checked by itself.
  EXPECT_FALSE(g.f->show_race_btns);
  for (const char* id : {m::kRaceButtons, m::kCamButton, m::kZoomButton}) {
    auto* d = dynamic_cast<engine::Drawable*>(g.f->hud_object(id));
    ASSERT_NE(d, nullptr) << id;
    EXPECT_FALSE(d->visible()) << id;
  }
  EXPECT_TRUE(g.f->show_marbles_names);
  auto* names = dynamic_cast<game::PlacedObject*>(g.f->hud_object(m::kNamesToggle));
  ASSERT_NE(names, nullptr);
  auto* names_icon = names->shape_node()->find_child_of<engine::Drawable>("Sprite2");
  ASSERT_NE(names_icon, nullptr);
  EXPECT_DOUBLE_EQ(names_icon->modulate().a, 1);
  auto* cam = dynamic_cast<game::PlacedObject*>(g.f->hud_object(m::kCamButton));
  ASSERT_NE(cam, nullptr);
  // The icon stands for the stored cam_mode of 2; the texture path shows that the mode was applied
  // to the button and not just stored.
  auto* icon = cam->shape_node()->find_child_of<engine::Sprite>("S_Icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->texture().path(), "textures/camfol-1st.png");
}

TEST_F(SettingsFile, TheStoredLanguageIsActiveAtOnceAndAnUnstoredOneIsWritten) {
  // The translations are shared by the whole process and outlive the scene, so a locale set here
  // would reach later tests; the last line of the test puts "en" back.
  engine::Translations& t = engine::Translations::global();
  write("[Settings]\nversion = 57\nlanguage = \"de\"\n");
  start();
  EXPECT_EQ(t.locale(), "de");
  EXPECT_EQ(key("language"), Value("de"));
  write("[Settings]\nversion = 57\nlanguage = \"../x\"\n");
  // The first half leaves "de" active. Switching to another locale shows that the key written
  // below comes from the running game and not from the earlier file.
  t.set_locale("fr");
  start();
  EXPECT_EQ(lines("language = \"../x\" is no locale"), 1);
  EXPECT_EQ(key("language"), Value("fr"));  // the locale the game runs in is kept
  t.set_locale("en");
}

// ---- stored ids -------------------------------------------------------------------------------

TEST_F(SettingsFile, StoredIdsAreTakenOnlyForObjectsOfTheirKind) {
  // A start over the empty folder supplies real ids from the menu map, so the test does not depend
  // on fixed names for them.
  Game& first = start();
  // Names are copied as strings because the next start destroys this scene and its nodes.
  const std::string for_sale = first.names(m::kSlotColorsForSale).at(0);
  const std::string country = first.names(m::kSlotHiddenCountries).at(0);
  const std::vector<std::string> list = first.names(m::kSlotMarbleList);
  write("[Settings]\nversion = 57\nunlocked_m_colors = [\"" + for_sale + "\", \"nope\", \"" +
        country + "\", 7]\nhidden_m_colors = [\"" + country + "\"]\nsel_outline = \"99999\"\n" +
        "sel_trail = \"trail_x\"\nadded_marbles = [\"nobody\", \"1039\"]\n" +
        "unlocked_tracks = [\"default_track_999\", \"default_track_01\"]\n");
  log.lines.clear();
  Game& g = start();
  EXPECT_EQ(g.names(m::kSlotColorsBought), std::vector<std::string>{for_sale});
  for (const std::string& n : g.names(m::kSlotColorsForSale)) EXPECT_NE(n, for_sale);
  // Three of the four entries fall out: "nope" names nothing, the country is a button of another
  // kind and 7 is not a string. They are reported in one line with their count.
  EXPECT_EQ(lines("unlocked_m_colors: 3 id(s)"), 1);
  for (const std::string& n : g.names(m::kSlotHiddenColors)) EXPECT_NE(n, country);
  EXPECT_EQ(lines("hidden_m_colors: 1 id(s) name no colour marble button"), 1);
  EXPECT_EQ(lines("sel_outline = \"99999\""), 1);
  // The member holds an object id, so the node is looked up through it; the refused "99999" must
  // leave the default outline chosen.
  auto* outline = engine::Object::get<engine::Node>(g.f->sel_outline);
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(outline->name(), m::kDefaultOutline);
  EXPECT_EQ(lines("sel_trail = \"trail_x\""), 1);
  // No id of the marble list is left, so the menu map's list stays.
  EXPECT_EQ(g.names(m::kSlotMarbleList), list);
  EXPECT_EQ(lines("added_marbles: 2 id(s)"), 1);
  // "default_track_01" is refused like the number 999, although its digits read as 1: an id must
  // be spelled exactly, or one track could stand under two names.
  EXPECT_EQ(lines("unlocked_tracks: 2 id(s) name no track"), 1);
}

TEST_F(SettingsFile, AButtonStandsInOneListOnly) {
  Game& first = start();
  // Copied before the second start for the same reason as the ids in the test above: the nodes do
  // not outlive their scene.
  const std::vector<std::string> countries = first.names(m::kSlotHiddenCountries);
  const std::vector<std::string> colours = first.names(m::kSlotMarbleList);
  ASSERT_GE(countries.size(), 2u);
  ASSERT_GE(colours.size(), 3u);
  // The list holds two colours and a country; the third colour is hidden.
  write("[Settings]\nversion = 57\nadded_marbles = [\"" + colours[1] + "\", \"" + countries[0] +
        "\", \"" + colours[0] + "\", \"" + colours[1] + "\"]\nhidden_m_colors = [\"" + colours[2] +
        "\", \"" + colours[0] + "\"]\nhidden_m_countries = [\"" + countries[0] + "\", \"" +
        countries[1] + "\"]\nhidden_m_custom = [\"custom_marble_4\"]\n" + "sel_marble = \"" +
        colours[0] + "\"\n");
  Game& g = start();
  // The second colours[1] is dropped and the first keeps its place, so four stored ids give three
  // buttons in the order of their first appearance.
  EXPECT_EQ(g.names(m::kSlotMarbleList),
            (std::vector<std::string>{colours[1], countries[0], colours[0]}));
  const std::vector<std::string> hidden = g.names(m::kSlotHiddenColors);
  EXPECT_EQ(std::count(hidden.begin(), hidden.end(), colours[2]), 1);
  // colours[0] is stored both as listed and as hidden; the marble list wins. The same holds for
  // countries[0] below.
  EXPECT_EQ(std::count(hidden.begin(), hidden.end(), colours[0]), 0);
  for (const std::string& n : g.names(m::kSlotHiddenCountries)) EXPECT_NE(n, countries[0]);
  // No folder holds the player's marble 4, so its place is gone.
  EXPECT_EQ(g.f->hidden_custom_marbles.size(), 0u);
  // The roster is the marbles of the list, in its order.
  auto roster = g.slot(m::kSlotRoster);
  // The roster holds marbles, not buttons, so its entries are compared with the marble that each
  // button's click record names.
  ASSERT_EQ(roster->size(), 3u);
  auto linked = [&](const std::string& button) { return linked_marble(*g.f, button); };
  EXPECT_EQ(g.name((*roster)[0]), linked(colours[1]));
  EXPECT_EQ(g.name((*roster)[1]), linked(countries[0]));
  // The stored marble is the player's.
  EXPECT_EQ(g.name((*g.slot(m::kSlotPlayer))[0]), linked(colours[0]));
  // What the restore saved names each button once.
  EXPECT_EQ(g.names(key("hidden_m_countries")), g.names(m::kSlotHiddenCountries));
}

// ---- the writers, read back --------------------------------------------------------------------

TEST_F(SettingsFile, WhatTheWritersSaveAFreshControllerRestores) {
  Game& g = start();
  auto list = g.slot(m::kSlotMarbleList);
  auto hidden = g.slot(m::kSlotHiddenColors);
  auto bought = g.slot(m::kSlotColorsBought), sale = g.slot(m::kSlotColorsForSale);
  // A colour is bought, the last of the list is hidden, another is chosen.
  bought->push_back(sale->front());
  // Erased only after the push above has taken the entry; the other way round front() would
  // already be the next colour.
  sale->erase(sale->begin());
  hidden->push_back(list->back());
  list->pop_back();
  g.f->coins = 777;
  // Chosen after the last entry was moved away, so the selection is a button that is still in the
  // list.
  g.f->sel_marble_btn = (*list)[1];
  // Track 1 alone is listed (twice, by mistake); track 0 is owned outside the list.
  Array listed_tracks;
  // Takes the entry from the game's own list instead of building one, so it has the form the
  // writer meets in play.
  for (const Value& t : g.f->added_tracks.items())
    if (g.name(t) == "default_track_1") listed_tracks.push_back(t);
  ASSERT_EQ(listed_tracks.size(), 1u);
  g.f->added_tracks = Value(listed_tracks);
  // The repeat is there to be dropped by the save. The chosen tracks two lines down are repeated
  // as well, but that list keeps both, since it is read back with two entries.
  g.f->unlocked_tracks = Value(Array{Value("default_track_1"), Value("default_track_1")});
  g.f->hidden_tracks = Value(Array{Value("default_track_0")});
  g.f->sel_tracks_ids = Value(Array{Value("default_track_1"), Value("default_track_1")});
  g.f->current_menu = 1;
  g.f->save_tracks_settings();  // outside the tracks list it writes nothing
  EXPECT_FALSE(key("hidden_tracks").is_array());
  // Menu 5 is the tracks list, where the same call does write. The current_menu must be set before
  // it.
  g.f->current_menu = 5;
  g.f->save_tracks_settings();
  g.f->save_shop_settings();
  g.f->save_marbles_settings();
  // Taken before the next start destroys this scene; they are what the new one is compared with,
  // order included.
  const auto want_list = g.names(m::kSlotMarbleList), want_hidden = g.names(m::kSlotHiddenColors);
  const auto want_bought = g.names(m::kSlotColorsBought),
             want_sale = g.names(m::kSlotColorsForSale);
  const std::string chosen = g.name((*list)[1]);
  EXPECT_EQ(key("coins"), Value(int64_t{777}));
  EXPECT_EQ(key("unlocked_tracks"), Value(Array{Value("default_track_1")}));  // repeats dropped
  EXPECT_EQ(key("sel_marble"), Value(chosen));

  // Nothing but the file links the two runs, so whatever matches from here on was both written and
  // read correctly.
  Game& again = start();
  EXPECT_EQ(again.f->coins, 777);
  EXPECT_EQ(again.names(m::kSlotMarbleList), want_list);
  EXPECT_EQ(again.names(m::kSlotHiddenColors), want_hidden);
  EXPECT_EQ(again.names(m::kSlotColorsBought), want_bought);
  EXPECT_EQ(again.names(m::kSlotColorsForSale), want_sale);
  EXPECT_EQ(again.names(again.f->unlocked_tracks), std::vector<std::string>{"default_track_1"});
  EXPECT_EQ(again.names(again.f->hidden_tracks), std::vector<std::string>{"default_track_0"});
  EXPECT_EQ(again.names(again.f->sel_tracks_ids),
            (std::vector<std::string>{"default_track_1", "default_track_1"}));
  auto linked = [&](const std::string& button) { return linked_marble(*again.f, button); };
  // The file stores the button's name, while the player's slot holds the marble that belongs to
  // it; linked_marble leads from one to the other.
  EXPECT_EQ(again.name((*again.slot(m::kSlotPlayer))[0]), linked(chosen));
}

TEST_F(SettingsFile, TheModeSettingsAndTheTeamCountComeBackAsSaved) {
  Game& g = start();
  // The rounds differ from the 10 a start without a stored value gives, so a key that was not
  // saved would show up as a mismatch.
  g.f->rounds = 12;
  g.f->elim_per_round = 3;
  g.f->pts_multiplier = 1.5;
  g.f->time_left = 90;
  g.f->rel_time_left = 25;
  g.f->infection = true;
  g.f->random_tracks = true;
  g.f->num_teams = 5;
  ASSERT_TRUE(g.f->save_mode_settings());
  // The team count goes to the file by a write of its own, beside the mode settings, and both must
  // survive in the same file.
  ASSERT_TRUE(game::SettingsStore::write_keys({{"num_teams", Value(g.f->num_teams)}}));
  Game& again = start();
  EXPECT_EQ(again.f->rounds, 12);
  EXPECT_EQ(again.f->elim_per_round, 3);
  EXPECT_DOUBLE_EQ(again.f->pts_multiplier, 1.5);
  EXPECT_DOUBLE_EQ(again.f->time_left, 90);
  EXPECT_DOUBLE_EQ(again.f->rel_time_left, 25);
  EXPECT_TRUE(again.f->infection);
  EXPECT_TRUE(again.f->random_tracks);
  EXPECT_EQ(again.f->num_teams, 5);
  EXPECT_EQ(again.f->min_marbles, 5);  // the handler ran with the restored value
  auto* toggle = dynamic_cast<engine::BaseButton*>(
      again.f->control(m::kModeSettings, "Settings/Infection/TB_Infection"));
  ASSERT_NE(toggle, nullptr);
  // The switch in the panel has to follow the restored member, or the next tap would turn the
  // wrong way.
  EXPECT_TRUE(toggle->pressed());
}

TEST_F(SettingsFile, TeamsAreSavedAloneWithTheirRepetitions) {
  Game& g = start();
  // After a first start the file holds only the version, so this is the value of a missing key. If
  // the individual list were written after all, an array would stand there.
  const Value before = key("added_marbles");
  auto list = g.slot(m::kSlotMarbleList);
  // The repeat count is kept as the text of a child label of the button, not in the team's data,
  // so the writer has to read it from there.
  auto* repeat = new engine::Label();
  repeat->set_name("L_Repeat");
  repeat->set_text("3");
  g.node((*list)[1])->add_child(repeat);
  g.f->is_teams = true;
  // A team is its id, its name and its marbles, followed by an array and two numbers that start
  // empty and at 0.
  g.f->teams = Value(
      Array{Value(Array{Value(int64_t{1}), Value("Team A"), Value(Array{(*list)[0], (*list)[1]}),
                        Value(Array{}), Value(int64_t{0}), Value(int64_t{0})})});
  g.f->hidden_custom_marbles = Value(Array{});
  list->clear();  // what individual mode would write changes, but it is not written
  g.f->save_marbles_settings();
  EXPECT_EQ(key("added_marbles"), before);
  const Value teams = key("teams_data");
  ASSERT_EQ(teams.size(), 1u);
  EXPECT_EQ(teams[0][0], Value(int64_t{1}));
  EXPECT_EQ(teams[0][1], Value("Team A"));
  EXPECT_EQ(teams[0][2].size(), 2u);
  // The counts run parallel to the marbles of the team: the first button has no repeat label and
  // counts 1, the second carries "3".
  EXPECT_EQ(teams[0][3], Value(Array{Value(int64_t{1}), Value(int64_t{3})}));
}

TEST_F(SettingsFile, TheShopMergesTheHiddenListsAndDropsListedNames) {
  Game& g = start();
  auto countries = g.slot(m::kSlotHiddenCountries);
  ASSERT_GE(countries->size(), 3u);
  // Taken by name before the lists are changed below, since the positions no longer fit
  // afterwards.
  const std::string c0 = g.name((*countries)[0]), c1 = g.name((*countries)[1]),
                    c2 = g.name((*countries)[2]);
  // The stored list is the base of the merge. "old" names no button of the scene and still has to
  // stay; c0 is stored as hidden but is about to be listed.
  game::SettingsStore::write_keys({{"hidden_m_countries", Value(Array{Value("old"), Value(c0)})}});
  // c0 joins the marble list; c1 stands twice in the hidden list.
  g.slot(m::kSlotMarbleList)->push_back((*countries)[0]);
  *countries = Array{(*countries)[1], (*countries)[2], (*countries)[1]};
  auto bought = g.slot(m::kSlotColorsBought);
  auto sale = g.slot(m::kSlotColorsForSale);
  // The same colour is pushed twice and stays for sale, so two entries must shrink to a single
  // saved id.
  bought->push_back(sale->front());
  bought->push_back(sale->front());
  g.f->save_shop_settings();
  // From the stored [old, c0] and the live [c1, c2, c1]: c0 falls out because it is listed, the
  // stored rest comes first and the second c1 is dropped.
  EXPECT_EQ(key("hidden_m_countries"), Value(Array{Value("old"), Value(c1), Value(c2)}));
  EXPECT_EQ(key("unlocked_m_colors").size(), 1u);
  // Nothing was chosen in this run, so the save writes the names of the default choices rather
  // than leaving the keys out.
  EXPECT_EQ(key("sel_outline"), Value(m::kDefaultOutline));
  EXPECT_EQ(key("sel_bg_color"), Value(m::kDefaultBgColor));
  EXPECT_EQ(key("sel_bg_objs_color"), Value(m::kDefaultObstacleColor));
}

}  // namespace
