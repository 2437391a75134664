// The language switch: the list the options panel fills, the starting locale, and the apply
// of a fixture list (en, a translated locale with a font row, one without) on the game scene.
#include "menus/language.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>

#include "app/background_load.h"
#include "app/frame_scenes.h"
#include "engine/core/node_tree.h"
#include "engine/core/random.h"
#include "engine/io/config_file.h"
#include "engine/io/paths.h"
#include "engine/os/system.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/item_list.h"
#include "engine/ui/label.h"
#include "menus/menu_lists.h"
#include "menus/options.h"
#include "menus/shop.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace {

namespace m = game::menu;

// The device's full locale is looked for first, then the part before the underscore: "pt_BR" is
// not listed, "pt" is. A sister region does not count, so "zh_TW" finds neither itself nor "zh"
// and gives an empty result although "zh_CN" is there.
TEST(StartLocale, FullLocaleThenLanguageAloneElseTheDefaultStays) {
  const std::vector<std::string> listed = {"en", "de", "pt", "zh_CN"};
  struct Case {
    const char* device;
    std::vector<std::string> locales;
    const char* expected;  // "" keeps the active locale (English at start)
  } cases[] = {
      {"pt_BR", listed, "pt"}, {"de", listed, "de"}, {"zh_CN", listed, "zh_CN"},
      {"af_ZA", listed, ""},   {"en", listed, "en"}, {"zh_TW", listed, ""},
      {"pt_BR", {}, ""},  // no list file
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::start_locale(c.device, c.locales), c.expected) << c.device;
  // The device reading the game takes them from: an encoding and "C" go.
  EXPECT_EQ(game::start_locale(engine::System::normalize_locale("de_DE.UTF-8"), listed), "de");
  // The list leaves out English on purpose of the check: a match would have to be German or
  // Portuguese, and neither may be chosen for "C".
  EXPECT_EQ(game::start_locale(engine::System::normalize_locale("C"), {"de", "pt"}), "");
}

// A word keeps or gains a capital first letter and the rest is lowered. A hyphen starts a new word
// just as a space does, and letters of several bytes are changed as whole characters. Katakana has
// no case and passes through unchanged.
TEST(TitleCase, LatinGreekAndCyrillicWords) {
  const std::pair<const char*, const char*> cases[] = {
      {"POINTS", "Points"},
      {"PUNKTE PRO RUNDE", "Punkte Pro Runde"},
      {"ÉLÉMENTS", "Éléments"},
      {"ŁAŃCUCH", "Łańcuch"},
      {"ΠΌΝΤΟΙ", "Πόντοι"},
      {"ОЧКИ", "Очки"},
      {"points-total", "Points-Total"},
      {"ポイント", "ポイント"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(game::title_case(in), out) << in;
}

// Texts are looked up whole in the table of forms, and one that is not listed comes back as it is.
// The break is part of the listed form and not worked out from the spaces: "SUSUNOD NA ROUND"
// breaks only after its first word.
TEST(NextRound, TwoLineFormsAndOneLineOtherwise) {
  game::LanguageTables t;
  // These are the tables from the test data, not a fixture, so the counts and sizes below have to
  // be changed together with those files.
  t.load(std::string(TEST_DATA) + "/translations");
  EXPECT_EQ(game::next_round_two_lines(t, "SIGUIENTE RONDA").shown, "SIGUIENTE\nRONDA");
  EXPECT_EQ(game::next_round_two_lines(t, "SUSUNOD NA ROUND").shown, "SUSUNOD\nNA ROUND");
  EXPECT_EQ(game::next_round_two_lines(t, "NÄCHSTE RUNDE").shown, "NÄCHSTE RUNDE");
  // Indonesian: the button and the later rounds take two different words.
  ASSERT_TRUE(t.next_round_forms.count("BABAK SELANJUTNYA"));
  // A form has two texts: shown is written on the button now, kept is the one held for the later
  // rounds.
  EXPECT_EQ(t.next_round_forms.at("BABAK SELANJUTNYA").shown, "BABAK\nSELANJUTNYA");
  EXPECT_EQ(t.next_round_forms.at("BABAK SELANJUTNYA").kept, "RONDE\nBERIKUTNYA");
  // The exact count catches an entry that the loader passes over, which a lookup of a few known
  // forms would miss.
  EXPECT_EQ(t.next_round_forms.size(), 15u);
  EXPECT_EQ(t.final_round_forms.at("ULTIMO ROUND"), "ULTIMO\nROUND");
  EXPECT_EQ(t.final_round_forms.size(), 6u);
  // The size rules of the shop shortcut, the marbles continue button and the loading label.
  EXPECT_EQ(t.shop_shortcut_size.of("it"), 75);
  // Sizes are percentages of the built size, and a locale that no rule names gets the table's
  // fallback, such as 100 for "ja".
  EXPECT_EQ(t.shop_shortcut_size.of("de"), 73);
  EXPECT_EQ(t.shop_shortcut_size.of("sl"), 53);
  EXPECT_EQ(t.shop_shortcut_size.of("ja"), 100);
  EXPECT_EQ(t.marbles_continue_size.of("az_AZ"), 90);
  EXPECT_EQ(t.marbles_continue_size.of("de"), 80);
  EXPECT_EQ(t.marbles_continue_size.of("be"), 75);
  EXPECT_EQ(t.marbles_continue_size.of("en"), 100);
  EXPECT_EQ(t.loading_size.of("it"), 70);
  EXPECT_EQ(t.loading_size.of("fr"), 100);
}

// Loads a small folder of hand-written files in which good and malformed entries stand side by
// side, to show that a bad entry costs only itself and not the rest of its file.
TEST(LanguageTables, ReadsTheFourFilesAndKeepsTheShorterList) {
  testsupport::TempFolder dir{"langs"};
  std::ofstream(dir / "languages.cfg")
      << "[Languages]\nnames = [\"English\", \"Deutsch\", \"Afrikaans\"]\n"
         "locales = [\"en\", \"de\"]\n";
  // The three entries take three ways: a plain target is kept under its number, a "marble/" target
  // goes to the separate button table without its prefix, and a key that is not KEY with a number
  // is dropped.
  std::ofstream(dir / "bindings.cfg")
      << "[Bindings]\nKEY1 = \"hud/378\"\nKEY23 = \"marble/28\"\nnot_a_key = \"x\"\n";
  std::ofstream(dir / "fonts.cfg") << "[en]\nKEY1 = 100\n[de]\nKEY1 = 75\n";
  // Malformed rules and forms are passed over, the good ones kept.
  std::ofstream(dir / "extras.cfg")
      << "[loading_size]\nsizes = [[70, [\"it\"]], [\"x\", [\"de\"]], 5]\notherwise = 90\n"
         "[next_round]\nforms = [[\"A B\", \"A\\nB\"], [\"C\"], [\"D E\", \"D\\nE\", \"F\\nG\"]]\n";
  game::LanguageTables t;
  t.load(dir.path);
  // Names and locales are paired by position, so the third name, which has no locale, is cut.
  // Otherwise a row of the list could be picked that leads to no language.
  EXPECT_EQ(t.names, (std::vector<std::string>{"English", "Deutsch"}));
  EXPECT_EQ(t.locales, (std::vector<std::string>{"en", "de"}));
  EXPECT_EQ(t.bindings, (std::map<int, std::string>{{1, "hud/378"}}));
  EXPECT_EQ(t.marble_buttons, (std::map<int, std::string>{{23, "28"}}));
  EXPECT_EQ(t.fonts.at("de").at(1), 75);
  EXPECT_EQ(t.loading_size.of("it"), 70);
  // The rule naming "de" has a text where its size belongs and is skipped, so German falls to the
  // 90 of otherwise.
  EXPECT_EQ(t.loading_size.of("de"), 90);
  // Of the three forms, the one with a single entry is dropped. Two entries are enough, and a
  // third gives the kept text, "F\nG" for "D E".
  EXPECT_EQ(t.next_round_forms.size(), 2u);
  EXPECT_EQ(game::next_round_two_lines(t, "A B").shown, "A\nB");
  EXPECT_EQ(t.next_round_forms.at("D E").kept, "F\nG");
  // The same object is loaded again, which shows that load() replaces the earlier contents and
  // does not add to them.
  t.load(dir / "none");  // nothing there: an empty list, English sizes, one-line texts
  EXPECT_TRUE(t.names.empty() && t.bindings.empty() && t.fonts.empty() &&
              t.marble_buttons.empty() && t.next_round_forms.empty());
  EXPECT_EQ(t.shop_shortcut_size.of("it"), 100);
}

// Compares every translation with the English key list. Only keys missing from a locale are
// reported; keys it has beyond the English ones are not looked at.
TEST(ShippedTranslations, EveryLocaleFileHoldsEveryEnglishKey) {
  const std::filesystem::path dir = std::filesystem::path(TEST_DATA) / "translations";
  engine::ConfigFile en;
  ASSERT_TRUE(en.load((dir / "en.cfg").string()));
  const std::vector<std::string> keys = en.section_keys("Texts");
  // Without any keys the loop below would find nothing missing and the test would pass for no
  // reason.
  ASSERT_FALSE(keys.empty());
  // Locale files only: the lists and tables beside them are no translations.
  const std::regex locale_name("[a-z]{2,3}(_[A-Za-z]+)?");
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string stem = entry.path().stem().string();
    // The pattern must match the whole stem: "de" and "zh_CN" do, while "languages" or "fonts" are
    // too long for the two or three letters it allows.
    if (entry.path().extension() != ".cfg" || !std::regex_match(stem, locale_name)) continue;
    engine::ConfigFile loc;
    ASSERT_TRUE(loc.load(entry.path().string())) << stem;
    std::vector<std::string> missing;
    // An empty text falls back to English just as a missing one does.
    for (const std::string& k : keys)
      if (const engine::Value v = loc.get_value("Texts", k);
          v.type() != engine::Type::String || v.as_string().empty())
        missing.push_back(k);
    std::string names;
    // At most 20 keys are spelled out so that the message stays readable; the count beside them is
    // the full one.
    for (size_t i = 0; i < missing.size() && i < 20; ++i) names += " " + missing[i];
    EXPECT_TRUE(missing.empty()) << stem << " lacks " << missing.size() << " keys:" << names;
  }
}

// A game scene with its options panel, built anew for each test. The locale, the texts and the
// language tables are global to the process, so a test that changes them relies on the setup and
// teardown around it.
struct LanguageSwitch : ::testing::Test {
  testsupport::TempFolder user{"language"};
  std::unique_ptr<engine::NodeTree> tree;
  // These three point into the tree and go stale with every start(), so anything looked up through
  // them earlier has to be looked up again afterwards.
  game::MapEditor* root = nullptr;
  game::Functions* f = nullptr;
  game::Options* o = nullptr;
  // start() reads this, and SetUp() has already run it with false: a test that needs the frame
  // sets the flag and then calls start() again.
  bool with_app = false;  // the application frame and the editor chooser, as the game has them

  // The data and user folders are set before start(), since the scene reads its files from them
  // while it is built. The fixed seed keeps random choices the same from run to run.
  void SetUp() override {
    engine::Random::seed_randomize(1);
    engine::Paths::set_roots(TEST_DATA, user.path);
    engine::Translations::global().set_locale("en");
    start();
  }
  // Builds the scene from nothing and may be called again within a test, for instance after
  // writing a settings file that the next start should read.
  void start() {
    // The old tree is destroyed first, so two game scenes do not exist side by side while the new
    // one is built.
    tree.reset();
    tree = std::make_unique<engine::NodeTree>();
    if (with_app) tree->root()->add_child(new game::BackgroundLoad());
    root = new game::MapEditor();
    // The editor panel is added before the scene becomes the current one, so it is in place by the
    // time the first step runs.
    if (with_app && root->hud2) root->hud2->add_child(new game::EditorPanel());
    tree->set_current_scene(root);
    f = dynamic_cast<game::Functions*>(root->functions());
    tree->step(12);
    o = f ? f->options_panel() : nullptr;
    // A fatal failure ends only start(). When that was called from SetUp(), googletest then leaves
    // out the test body, so the tests can use o without a check of their own.
    ASSERT_NE(o, nullptr);
  }
  // The scene goes first, while the tables and locale it used are still in place. Then the shipped
  // tables are read again, because most tests put a fixture in their place.
  void TearDown() override {
    tree.reset();
    engine::Translations::global().set_locale("en");
    game::language_tables().load(engine::Paths::data({"translations"}));
  }
  engine::ItemList* list() const {
    return dynamic_cast<engine::ItemList*>(o->get_node("IL_Language"));
  }
  engine::Button* button() const {
    return dynamic_cast<engine::Button*>(o->row_node("Language/OB_Language"));
  }
  game::ObjLabel* label(const char* id) const {
    // The label is looked up by id on each call, so a test that asks again after a switch gets the
    // label as it is then.
    engine::Node* h = game::stand_in(f->hud_object(id));
    return h ? h->find_child_of<game::ObjLabel>("Label") : nullptr;
  }
  // A missing row gives a text no label would hold, which keeps it apart from a label that is
  // there but empty.
  std::string row_text(const char* path) const {
    auto* l = dynamic_cast<engine::Label*>(o->row_node(path));
    return l ? l->text() : "<none>";
  }
  // The fixture list: English, German with a few keys and a font row, Afrikaans without one.
  game::LanguageTables fixture() const {
    // The texts go straight into the global translations, whereas the tables are only returned and
    // have no effect until a test assigns them to game::language_tables().
    engine::Translations& t = engine::Translations::global();
    t.add("de", "KEY1", "SPIELEN");
    t.add("de", "KEY9", "PUNKTE");
    t.add("de", "KEY53", "NÄCHSTE RUNDE");
    t.add("de", "KEY54", "Sprache");
    t.add("de", "KEY55", "Musiklautstärke");
    t.add("de", "KEY38", "FARBEN");
    t.add("de", "KEY40", "ZUBEHÖR");
    t.add("de", "KEY44", "Seite");
    t.add("af", "KEY1", "SPEEL");
    game::LanguageTables tables;
    tables.names = {"English", "Deutsch", "Afrikaans"};
    // A position in this list is the index the item-selected handler takes: 0 is English, 1 German
    // and 2 Afrikaans.
    tables.locales = {"en", "de", "af"};
    tables.bindings = {{1, "hud/378"},
                       {53, "hud/402"},
                       {54, "Options/ScrollContainer/Settings/Language/L_Language"},
                       {60, "Options/ScrollContainer/Settings/TrailLength/L_Hint"}};
    // The English row is what the others are measured against: KEY1 gets 75 / 100 of its built
    // size in German and KEY54 gets 44 / 50. KEY53 and KEY60 have no size in either row, and
    // Afrikaans has no row at all.
    tables.fonts["en"] = {{1, 100}, {54, 50}};
    tables.fonts["de"] = {{1, 75}, {54, 44}};
    return tables;
  }
};

TEST_F(LanguageSwitch, TheShippedListFillsTheRowAndPickingClosesIt) {
  ASSERT_NE(list(), nullptr);
  ASSERT_GE(list()->item_count(), 1);
  EXPECT_EQ(list()->item_text(0), "English");
  EXPECT_EQ(list()->item_metadata(0), engine::Value("en"));
  EXPECT_TRUE(list()->is_selected(0));
  // A file that names no language: the starting locale is stored.
  std::ofstream(user / "settings.cfg") << "[Settings]\nversion = 57\n";
  // A new start is needed because the settings are read while the scene comes up; the file is then
  // loaded again to see what was written back.
  start();
  engine::ConfigFile stored;
  ASSERT_TRUE(stored.load(user / "settings.cfg"));
  EXPECT_EQ(stored.get_value("Settings", "language").to_string(), "en");
  o->_on_OB_Language_button_up();
  EXPECT_TRUE(list()->visible());
  EXPECT_FALSE(button()->visible());
  // The signal is sent instead of calling the handler, so the connection between the list and the
  // panel is tested as well.
  list()->emit("item_selected", {engine::Value(int64_t{0})});
  EXPECT_FALSE(list()->visible());
  EXPECT_TRUE(button()->visible());
  EXPECT_EQ(button()->text(), "English");
  EXPECT_EQ(engine::Translations::global().locale(), "en");
  // The shipped bindings all meet a node of the scene and hold the contract's keyed labels.
  const game::LanguageTables& shipped = game::language_tables();
  EXPECT_TRUE(game::missing_bindings(*f, shipped).empty());
  for (const m::KeyedLabel& k : m::kKeyedLabels) {
    // The contract writes its keys as "KEY1" while the bindings are stored by number, so the first
    // three letters are cut off before the lookup.
    auto at = shipped.bindings.find(std::stoi(std::string(k.key).substr(3)));
    ASSERT_NE(at, shipped.bindings.end()) << k.key;
    EXPECT_EQ(at->second, std::string("hud/") + k.id) << k.key;
  }
}

TEST_F(LanguageSwitch, ALocaleWithARowSetsTextsSizesAndWordsAndEnglishPutsThemBack) {
  // Only the tables are exchanged. The scene stays the one built with the shipped tables, so its
  // nodes still have their built texts and sizes at this point.
  game::language_tables() = fixture();
  const std::string hint = row_text("TrailLength/L_Hint");
  // Sizes follow the table's ratio to the English row, from each node's built size.
  ASSERT_NE(label(m::kPlayButton), nullptr);
  // The built size is read before any switch, since both the German size and the return to English
  // are checked against it.
  const int64_t play_built = label(m::kPlayButton)->label_fsize;
  auto* lang = dynamic_cast<engine::Control*>(o->row_node("Language/L_Language"));
  ASSERT_TRUE(lang);
  // A control drawing with the theme's font has no size of its own: it takes the table's.
  const bool own_font = lang->font() != nullptr;
  // Without a font of its own the label has no built size to scale, and 50, the table's English
  // size, takes that part: 50 * 44 / 50 gives the German 44.
  const int64_t lang_built = own_font ? lang->font()->size() : 50;
  o->_on_IL_Language_item_selected(1);
  EXPECT_EQ(engine::Translations::global().locale(), "de");
  EXPECT_EQ(button()->text(), "Deutsch");
  ASSERT_NE(label(m::kPlayButton), nullptr);
  EXPECT_EQ(label(m::kPlayButton)->text(), "SPIELEN");
  EXPECT_EQ(label(m::kPlayButton)->label_fsize, std::llround(play_built * 0.75));
  // The colon and the two spaces are added by the switch; the translation itself holds only the
  // word.
  EXPECT_EQ(row_text("Language/L_Language"), "Sprache:  ");
  ASSERT_TRUE(lang->font());
  EXPECT_EQ(lang->font()->size(), std::llround(lang_built * 44.0 / 50.0));
  // KEY55 is not among the fixture's bindings. The switch writes this label itself, because the
  // current volume has to follow the words.
  EXPECT_EQ(row_text("MusicVol/L_MusicVol"),
            "Musiklautstärke: " + std::to_string(f->music_volume) + "%");
  // The translation is in capitals, "PUNKTE", and is stored in title case for use during play.
  EXPECT_EQ(f->points_tr, "Punkte");
  EXPECT_EQ(f->next_round_tr, "NÄCHSTE RUNDE");  // not a two-line text: one line
  EXPECT_EQ(label(m::kNextRound)->text(), "NÄCHSTE RUNDE");
  EXPECT_EQ(f->page_tr, "Seite");
  EXPECT_EQ(f->add_marbles_subcats[0], engine::Value("FARBEN"));
  game::ShopButtons* shop = f->shop_panel();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->categories[0], engine::Value("ZUBEHÖR"));
  EXPECT_EQ(shop->categories[1], engine::Value(engine::tr("KEY42")));  // English fallback

  o->_on_IL_Language_item_selected(0);
  EXPECT_EQ(engine::Translations::global().locale(), "en");
  EXPECT_EQ(label(m::kPlayButton)->text(), engine::tr("KEY1"));
  // Each size is worked out from the built one and not from the size before. If ratios were
  // applied to the current size, 0.75 would remain in it after the return to English.
  EXPECT_EQ(label(m::kPlayButton)->label_fsize, play_built);
  EXPECT_EQ(row_text("Language/L_Language"), engine::tr("KEY54") + ":  ");
  EXPECT_EQ(lang->font()->size(), lang_built);
  EXPECT_EQ(row_text("TrailLength/L_Hint"), "* " + engine::tr("KEY60"));
  // Checks that the hint row existed before the switch, so that the comparison above is about a
  // real label.
  EXPECT_NE(hint, "<none>");
  EXPECT_EQ(f->points_tr, "Points");
  EXPECT_EQ(f->page_tr, "Page");
  EXPECT_EQ(f->add_marbles_subcats[0], engine::Value("COLORS"));
}

// Without a font row the switch stops after the locale and the button, even though KEY1 has an
// Afrikaans text. The earlier texts and sizes are taken down first to show that nothing else
// moved.
TEST_F(LanguageSwitch, ALocaleWithoutARowChangesOnlyTheLocaleAndTheButton) {
  game::language_tables() = fixture();
  const std::string play = label(m::kPlayButton)->text();
  const int64_t size = label(m::kPlayButton)->label_fsize;
  const std::string points = f->points_tr, music = row_text("MusicVol/L_MusicVol");
  o->_on_IL_Language_item_selected(2);
  EXPECT_EQ(engine::Translations::global().locale(), "af");
  EXPECT_EQ(button()->text(), "Afrikaans");
  EXPECT_FALSE(list()->visible());
  EXPECT_EQ(label(m::kPlayButton)->text(), play);
  EXPECT_EQ(label(m::kPlayButton)->label_fsize, size);
  EXPECT_EQ(f->points_tr, points);
  EXPECT_EQ(row_text("MusicVol/L_MusicVol"), music);
  // A bound node the scene lacks is named and skipped.
  game::LanguageTables t = fixture();
  // One target names an object id that is not on the HUD, the other a node path that the options
  // panel does not have; the two kinds are looked up in different ways.
  t.bindings[2] = "hud/99999";
  t.bindings[3] = "Options/NoSuchNode";
  // Bindings are kept in a map ordered by key number, which fixes the order of this list.
  EXPECT_EQ(game::missing_bindings(*f, t),
            (std::vector<std::string>{"KEY2 hud/99999", "KEY3 Options/NoSuchNode"}));
  // Marble buttons have a table of their own, and the report is expected to cover it together with
  // the bindings.
  t.marble_buttons[23] = "99998";
  game::language_tables() = t;
  {
    // Reported once, on one line.
    testsupport::LogCapture log;
    game::report_missing_bindings(*f);
    // The next lines index into the captured log, so a different number of lines has to end the
    // test.
    ASSERT_EQ(log.lines.size(), 1u);
    for (const char* part : {"KEY2 hud/99999", "KEY3 Options/NoSuchNode", "KEY23 marble/99998"})
      EXPECT_NE(log.lines[0].find(part), std::string::npos) << log.lines[0];
  }
  // The two missing targets are still in the tables, and the switch has to go on past them to the
  // nodes that exist.
  o->_on_IL_Language_item_selected(1);
  EXPECT_EQ(label(m::kPlayButton)->text(), "SPIELEN");
  // An entry the list does not have changes nothing.
  o->_on_IL_Language_item_selected(7);
  // Index 7 lies beyond the three fixture entries, so the German chosen just before stays.
  EXPECT_EQ(engine::Translations::global().locale(), "de");
}

// A translated name has to travel from the HUD button to the marble it stands for and on to any
// roster copy of that marble. The orange pair shows what happens when the link between button and
// marble is broken.
TEST_F(LanguageSwitch, MarbleNamesReachTheButtonsTheMarblesAndTheRoster) {
  game::LanguageTables t = fixture();
  const game::LanguageTables& shipped = game::language_tables();
  ASSERT_EQ(shipped.marble_buttons.count(23) + shipped.marble_buttons.count(24), 2u);
  // The real button ids are copied while the shipped tables are still in place: shipped is a
  // reference to the global tables and will read as the fixture once that is assigned.
  t.marble_buttons = {{23, shipped.marble_buttons.at(23)}, {24, shipped.marble_buttons.at(24)}};
  engine::Translations::global().add("de", "KEY23", "Rot");
  engine::Translations::global().add("de", "KEY24", "Orangefarben");
  auto* red = dynamic_cast<game::PlacedObject*>(f->hud_object(t.marble_buttons.at(23)));
  auto* orange = dynamic_cast<game::PlacedObject*>(f->hud_object(t.marble_buttons.at(24)));
  ASSERT_TRUE(red && orange);
  // The marble is found through the button's click record, so both are fetched before the orange
  // button's record is altered.
  auto* red_marble = dynamic_cast<game::PlacedObject*>(f->marble_for_button(red));
  auto* orange_marble = dynamic_cast<game::PlacedObject*>(f->marble_for_button(orange));
  ASSERT_TRUE(red_marble && orange_marble);
  // A roster copy of the red marble, first in the roster.
  auto* copy = new game::PlacedObject();
  // The copy needs the id by which the original is known: its saved id when that is a text,
  // otherwise its node name. The renaming has nothing else to tell which marble this is a copy of.
  copy->saved_id = red_marble->saved_id.type() == engine::Type::String
                       ? red_marble->saved_id
                       : engine::Value(red_marble->name());
  copy->obj_name = red_marble->obj_name;
  auto* copy_label = new game::ObjLabel();  // roster marbles show their names
  copy_label->set_name("Label");
  copy->add_child(copy_label);
  root->add_child(copy);
  // This is a reference to the game's own roster, so the insertion below changes the list that the
  // switch goes through.
  engine::Array& roster = f->roster_list();
  roster.insert(roster.begin(), game::lists::item_of(copy));
  // The orange button's click record loses its shape: its marble keeps its name.
  const std::string orange_name = orange_marble->obj_name;
  // The id is read before the record is overwritten, because it is needed later to restore the
  // link.
  const std::string orange_id = game::Functions::linked_marble_id(orange);
  // Builds a click record in which only the marble id varies. With the right id the button leads
  // to its marble again; with the number 7 in its place no marble is found.
  auto click_values = [](engine::Value id) {
    using engine::Array, engine::Value;
    return Value::array({Array{Value(Array{})}, Array{Value(Array{}), Value(Array{})},
                         Array{Value::array({true, m::kCatAllMarbles, id, "add", m::kCatPlayer,
                                             true, false, true, "select_marble"}),
                               Value(Array{})}});
  };
  orange->record.set_values(click_values(engine::Value(int64_t{7})));

  game::language_tables() = t;
  // The capture has to be in place before the switch, which is when the unlinked button is
  // reported.
  testsupport::LogCapture log;
  o->_on_IL_Language_item_selected(1);
  // A button is named after its marble with " btn" added, while the marble and its copy take the
  // bare word.
  EXPECT_EQ(red->obj_name, "Rot btn");
  EXPECT_EQ(orange->obj_name, "Orangefarben btn");
  EXPECT_EQ(red_marble->obj_name, "Rot");
  EXPECT_EQ(copy->obj_name, "Rot");
  EXPECT_EQ(copy_label->label_text, "Rot");
  // The stored text and the text as shown are both checked, since changing the first alone would
  // leave the old name on screen.
  EXPECT_EQ(copy_label->text(), "Rot");
  // The button took its new name all the same; only the step from the button to the marble fails,
  // and the marble is left as it was.
  EXPECT_EQ(orange_marble->obj_name, orange_name);
  EXPECT_TRUE(log.has("marble buttons without a marble to name: " + orange->name()));

  // English puts the catalogue's names back.
  orange->record.set_values(click_values(engine::Value(orange_id)));
  o->_on_IL_Language_item_selected(0);
  EXPECT_EQ(red->obj_name, "Red btn");
  EXPECT_EQ(red_marble->obj_name, "Red");
  EXPECT_EQ(copy->obj_name, "Red");
  EXPECT_EQ(orange_marble->obj_name, "Orange");
}

// The panels whose texts the shipped bindings and the apply's own steps write, in the real
// built data: German after choosing it, English again after choosing English.
TEST_F(LanguageSwitch, ThePanelsTakeTheChosenLanguageAndEnglishPutsThemBack) {
  // SetUp() has already built a scene without the application frame, so it is built once more with
  // it.
  with_app = true;
  start();
  const game::LanguageTables& shipped = game::language_tables();
  EXPECT_TRUE(game::missing_bindings(*f, shipped).empty());
  // Shipped positions are looked up by locale code, so the test does not depend on the order of
  // the list. A locale that is not there gives -1, which the checks below refuse.
  auto index_of = [&](const char* loc) {
    auto at = std::find(shipped.locales.begin(), shipped.locales.end(), loc);
    return at == shipped.locales.end() ? int64_t{-1} : int64_t(at - shipped.locales.begin());
  };
  ASSERT_GE(index_of("de"), 0);
  ASSERT_GE(index_of("it"), 0);
  engine::Node* hud2 = root->hud2;
  engine::Label* loading = game::BackgroundLoad::of(tree.get())->loading_label();
  // One node and the translation key it should show. Several nodes may share a key, as the three
  // buttons with KEY70 do.
  struct Row {
    const char* path;  // under HUD2; "" for the loading label
    int key;
    bool value = false;  // a slider's label: the words, then ": " and its value
  };
  const Row rows[] = {
      {"ModeSettings/L_Settings", 11},
      {"ModeSettings/Settings/RandomTracks/L_RandomTracks", 12},
      {"ModeSettings/Settings/NumTracks/L_NumTracks", 13, true},
      {"ModeSettings/Settings/DontBeFirst/L_DontBeFirst", 15},
      {"ModeSettings/Settings/Rounds/L_Rounds", 18, true},
      {"ModeSettings/Settings/PointsElim/L_PointsElim", 20},
      {"ModeSettings/Settings/ReleaseTime/L_ReleaseTime", 125, true},
      {"ModeSettings/Settings/Infection/L_Infection", 126},
      {"ModeSettings/Settings/DontExplode/L_DontExplode", 505},
      {"ModeSettings/Confirmation/TB_FinModeSett", 16},
      {"Reward/L_RewardTitle", 63},
      {"Reward/Reward/L_Finished", 64},
      {"Reward/NoInternet/L_NoInternet", 65},
      {"Reward/NoInternet/L_Message", 66},
      {"Reward/Confirmation/TB_Menu", 50},
      {"GetCoins/Confirmation/TB_WatchAd", 69},
      {"GetCoins/Confirmation/TB_Close", 70},
      {"GetCoins/L_Title", 873},
      {"DailyReward/L_Title", 870},
      {"DailyReward/Reward/L_Watch", 871},
      {"DailyReward/Buttons/TB_WatchAd", 872},
      {"DailyReward/Buttons/TB_Close", 70},
      {"EditorPanel/l_editor", 354},
      {"EditorPanel/TB_Marbles", 22},
      {"EditorPanel/TB_Tracks", 46},
      {"EditorPanel/TB_CancelEditor", 50},
      {"Credits/CloseCredits/TB_CloseCredits", 70},
      {"", 76},
  };
  // The same table covers labels and buttons, so the node's type decides how its text is read. A
  // node that is neither, or is not there, gives a text that matches no translation.
  auto text_of = [&](const Row& r) -> std::string {
    engine::Node* n = *r.path ? hud2->get_node(r.path) : loading;
    if (auto* l = dynamic_cast<engine::Label*>(n)) return l->text();
    if (auto* b = dynamic_cast<engine::Button*>(n)) return b->text();
    return "<none>";
  };
  const engine::Translations& tr = engine::Translations::global();
  // Compares every row with the text of the named locale. It asks for that locale by name, so a
  // switch that failed to change the active one is noticed.
  auto check = [&](const char* loc) {
    for (const Row& r : rows) {
      const std::string key = "KEY" + std::to_string(r.key);
      const std::string want = tr.tr_in(loc, key);
      // A key without a text comes back as the key itself, so this stops before a missing
      // translation is compared with the screen.
      ASSERT_NE(want, key) << loc << " lacks " << key;
      const std::string shown = text_of(r);
      // The value behind the colon depends on the settings, so only the words and the colon are
      // compared: for a text of six bytes, the first seven.
      if (r.value)
        EXPECT_EQ(shown.substr(0, want.size() + 1), want + ":") << loc << " " << r.path;
      else
        EXPECT_EQ(shown, want) << loc << " " << (*r.path ? r.path : "L_Loading");
    }
  };
  // Taken before the first switch, as the reference for the three sizes checked below.
  const int64_t loading_built = loading->font()->size();
  o->_on_IL_Language_item_selected(index_of("de"));
  check("de");
  // The note after adding marbles keeps saying so, in German (it is no loading label).
  ASSERT_NE(label(m::kNoteHolder), nullptr);
  EXPECT_EQ(label(m::kNoteHolder)->label_text, tr.tr_in("de", "KEY800"));
  // German texts indeed: not one of them reads as the English one.
  for (const Row& r : rows)
    EXPECT_NE(tr.tr_in("de", "KEY" + std::to_string(r.key)),
              tr.tr_in("en", "KEY" + std::to_string(r.key)))
        << r.key;
  // German leaves the loading label at its built size, while Italian takes 70 percent of it, and
  // English then brings back the full size.
  EXPECT_EQ(loading->font()->size(), loading_built);
  o->_on_IL_Language_item_selected(index_of("it"));
  EXPECT_EQ(loading->font()->size(), std::llround(loading_built * 0.7));
  o->_on_IL_Language_item_selected(0);
  check("en");
  EXPECT_EQ(label(m::kNoteHolder)->label_text, "Added!");
  EXPECT_EQ(loading->font()->size(), loading_built);
}

// The shop's lists start again on the first category; closed, it shows none of its items (the
// handler would put them over the options), open, it shows the first category's.
TEST_F(LanguageSwitch, TheShopStartsOverOnItsFirstCategoryAndShowsItemsOnlyWhenOpen) {
  game::ShopButtons* shop = f->shop_panel();
  ASSERT_NE(shop, nullptr);
  // Counts the visible items of one category list. An entry whose node cannot be drawn counts as
  // not shown.
  auto shown_items = [&](int slot) {
    int n = 0;
    for (const engine::Value& it : *root->category_slot(slot))
      if (auto* d = dynamic_cast<engine::Drawable*>(game::lists::node_of(it)); d && d->visible())
        ++n;
    return n;
  };
  auto* marker = dynamic_cast<engine::Drawable*>(f->hud2_node(m::kSelItem));
  ASSERT_NE(marker, nullptr);
  // The marker is made visible by hand, so that finding it hidden afterwards is the work of the
  // switch and not the state it began in.
  marker->set_visible(true);
  // The first half is only meaningful with the shop closed, so this is made certain before the
  // switch.
  ASSERT_FALSE(f->shop_open());
  o->_on_IL_Language_item_selected(1);
  EXPECT_EQ(shop->chosen_category(), 0);
  // Owned and locked outlines are added up, so the result does not depend on which of them the
  // player has.
  EXPECT_EQ(shown_items(m::kSlotOutlinesOwned) + shown_items(m::kSlotOutlinesLocked), 0);
  EXPECT_FALSE(marker->visible());

  f->current_menu = 6;
  f->show_shop();
  // Another category is chosen first, since the return to the first one could not be seen if it
  // were already selected.
  shop->_on_OB_Categories_item_selected(2);
  ASSERT_EQ(shop->chosen_category(), 2);
  o->_on_IL_Language_item_selected(0);
  EXPECT_EQ(shop->chosen_category(), 0);
  // At least one item must be visible: with the shop open, clearing the lists without filling them
  // again would leave it empty.
  EXPECT_GT(shown_items(m::kSlotOutlinesOwned) + shown_items(m::kSlotOutlinesLocked), 0);
  EXPECT_FALSE(marker->visible());
}

}  // namespace
