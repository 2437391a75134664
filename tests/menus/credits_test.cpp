// The credits and the achievements: the text is built at each opening in the language active
// then, its link opens the store page of the platform (and no other target does anything);
// without game services nothing is granted, and signed out the achievements screen waits for
// a sign-in.
#include "menus/credits.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/os/game_services.h"
#include "engine/os/system.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/rich_text.h"
#include "menu_scene.h"
#include "menus/language.h"
#include "menus/options.h"
#include "menus/shop.h"
#include "runtime/game_services.h"
#include "runtime/obj/price_tag.h"
#include "tests/support/log_capture.h"

namespace {

// The fixture for the credits. Opened addresses are recorded so that the tests can read them back,
// and the active language is restored afterwards.
struct CreditsPanel : menutest::MenuScene {
  void SetUp() override {
    engine::System::record_urls(true);
    menutest::MenuScene::SetUp();
  }
  void TearDown() override {
    // The translations are one global object, so a language left at German would carry over into
    // the tests that run next.
    engine::Translations::global().set_locale("en");
    engine::System::record_urls(false);
  }
  // Null is returned when the panel is absent or its node is no RichText, and the first test
  // asserts on that.
  engine::RichText* text() const {
    game::Credits* c = f->credits_panel();
    return c ? dynamic_cast<engine::RichText*>(c->get_node("RTL_Credits")) : nullptr;
  }
};

// The credits are opened in English, the language changes while they are open, and they are closed
// and opened again. Only the second opening may bring German; neither the change nor the closing
// touches the text.
TEST_F(CreditsPanel, TheTextIsBuiltAtEachOpeningInTheActiveLanguage) {
  ASSERT_NE(text(), nullptr);
  // The check returns the problems it finds in the panel, so empty means that it is complete.
  EXPECT_TRUE(game::check_credits_panel(f->credits_panel()).empty());
  f->show_credits();
  std::string shown = text()->plain_text();
  EXPECT_NE(shown.find(engine::tr("KEY71")), std::string::npos);
  EXPECT_NE(shown.find("Box2D"), std::string::npos);
  EXPECT_NE(shown.find("(English)"), std::string::npos);
  // The version line comes last but for the copyright and the closing words.
  EXPECT_NE(shown.find("Kelvane v3.2.8\n"), std::string::npos);
  EXPECT_GT(shown.find("Kelvane v3.2.8"), shown.find(engine::tr("KEY123")));

  // These words replace whatever German texts are loaded, so the test does not depend on the
  // shipped translation.
  engine::Translations& texts = engine::Translations::global();
  for (auto [key, word] : {std::pair{"KEY71", "Gemacht von"},
                           {"KEY72", "Schriften"},
                           {"KEY73", "Klänge"},
                           {"KEY123", "Übersetzungen"},
                           {"KEY136", "Bibliotheken"},
                           {"KEY528", "Bewerte uns"}})
    texts.add("de", key, word);
  texts.set_locale("de");
  dynamic_cast<engine::BaseButton*>(f->credits_panel()->get_node("CloseCredits/TB_CloseCredits"))
      ->click();
  EXPECT_FALSE(f->credits_panel()->visible());
  EXPECT_EQ(text()->plain_text(), shown);  // closing builds nothing
  f->show_credits();
  shown = text()->plain_text();
  for (const char* word :
       {"Gemacht von", "Schriften", "Klänge", "Übersetzungen", "Bibliotheken", "» Bewerte uns «"})
    EXPECT_NE(shown.find(word), std::string::npos) << word;
  // tr_in reads the English heading without switching the active language, which is German at this
  // point.
  EXPECT_EQ(shown.find(engine::Translations::global().tr_in("en", "KEY71")), std::string::npos);
}

// Unlike the test above, this one uses the shipped texts and goes through the options panel, so it
// covers the whole way from the player's choice to the headings.
TEST_F(CreditsPanel, AfterGermanIsChosenTheCreditsShowTheShippedGermanHeadings) {
  const game::LanguageTables& t = game::language_tables();
  const auto de = std::find(t.locales.begin(), t.locales.end(), "de");
  ASSERT_NE(de, t.locales.end());
  f->show_options_menu();
  // The panel expects a position in its list of languages, which has the same order as the
  // locales; the distance from the beginning is that position.
  f->options_panel()->_on_IL_Language_item_selected(de - t.locales.begin());
  f->show_credits();
  const std::string shown = text()->plain_text();
  const engine::Translations& texts = engine::Translations::global();
  for (const char* key : {"KEY71", "KEY72", "KEY73", "KEY123", "KEY136", "KEY74"}) {
    const std::string word = texts.tr_in("de", key);
    // A key without a translation comes back as the key itself, so equality here means that the
    // German text is missing.
    EXPECT_NE(word, key) << key << " has no German text";
    EXPECT_NE(shown.find(word), std::string::npos) << key << " " << word;
  }
  EXPECT_NE(shown.find("» " + texts.tr_in("de", "KEY528") + " «"), std::string::npos);
  // The English headings are gone where German differs.
  EXPECT_EQ(shown.find(texts.tr_in("en", "KEY71") + "\n"), std::string::npos);
  EXPECT_EQ(shown.find(texts.tr_in("en", "KEY123")), std::string::npos);
  auto* close =
      dynamic_cast<engine::Button*>(f->credits_panel()->get_node("CloseCredits/TB_CloseCredits"));
  ASSERT_NE(close, nullptr);
  // The close button is not part of the built text, so its language is checked separately.
  EXPECT_EQ(close->text(), texts.tr_in("de", "KEY70"));
  // This platform is no Apple one: the link gives the other store's address.
  ASSERT_EQ(engine::System::platform_name(), "Linux");
  text()->emit("link_clicked", {engine::Value("open_link")});
  EXPECT_EQ(engine::System::opened_urls(),
            std::vector<std::string>{"https://kelvane.example/store/android"});
}

// Both Apple platform names lead to one address and Android to the other. A click on an unknown
// target opens nothing and leaves exactly one log line; the click after it shows that the real
// link still works.
TEST_F(CreditsPanel, TheLinkOpensThePlatformsStorePageAndNoOtherTargetDoesAnything) {
  EXPECT_EQ(game::store_address("iOS"), "https://kelvane.example/store/apple");
  EXPECT_EQ(game::store_address("OSX"), "https://kelvane.example/store/apple");
  EXPECT_EQ(game::store_address("Android"), "https://kelvane.example/store/android");
  f->show_credits();
  testsupport::LogCapture log;
  text()->emit("link_clicked", {engine::Value("show_options_menu")});
  EXPECT_TRUE(engine::System::opened_urls().empty());
  EXPECT_EQ(log.lines.size(), 1u);
  text()->emit("link_clicked", {engine::Value("open_link")});
  EXPECT_EQ(engine::System::opened_urls(),
            std::vector<std::string>{"https://kelvane.example/store/android"});
}

// A theme bought in the shop, as the shop offers it.
void buy_a_theme(menutest::MenuScene& s) {
  // 1000 coins pay for one theme and leave 500, the amount that both purchase tests expect.
  s.f->coins = 1000;
  auto* t = new game::PlacedObject();
  t->set_name("theme_2");
  auto* tag = new game::PriceTag();
  // The tag needs this name, as it is the one under which an item's price tag is looked up.
  tag->set_name("S_Locked");
  tag->price = game::menu::kThemePrice;
  tag->category = "Background";
  tag->subcategory = "Theme";
  t->add_child(tag);
  s.root->hud->add_child(t);
  // The item also has to be in the list of locked themes, because being a child of the hud does
  // not make it an offer of the shop.
  s.f->locked_bg_themes.array_ref().push_back(engine::Value(static_cast<engine::Object*>(t)));
  s.f->shop_btn_clicked();
  // The frames let the shop finish opening before its panel is used.
  s.settle(80);
  // The order matters: the category comes first, then the subcategory within it, then the item,
  // and only a selected item can be bought.
  s.f->shop_panel()->_on_OB_Categories_item_selected(1);
  s.f->shop_panel()->_on_OB_Subcategories_item_selected(1);
  s.f->shop_item_selected(t);
  s.f->shop_buy_item();
  s.settle(60);
}

struct WithGameServices : menutest::MenuScene {};

// One purchase has two effects: a plain achievement is unlocked at once, and a second one that
// counts purchases moves forward by a single step.
TEST_F(WithGameServices, APurchaseUnlocksOneAchievementAndStepsTheOther) {
  auto* local = dynamic_cast<engine::LocalGameServices*>(game::game_services_of(root)->services());
  ASSERT_NE(local, nullptr);
  buy_a_theme(*this);
  EXPECT_EQ(f->coins, 500);
  EXPECT_TRUE(local->is_unlocked("a_shopping"));
  EXPECT_EQ(local->steps("a_shopping_m"), 1);
}

// Without game services on the platform, nothing a race or a purchase grants reaches a file.
struct NoGameServices : menutest::MenuScene {
  void SetUp() override {
    // The provider has to be replaced before the scene is built, since the services are asked for
    // during its start.
    game::GameServices::set_provider([]() -> engine::GameServices* { return nullptr; });
    menutest::MenuScene::SetUp();
  }
  // The provider outlives the test, so without this reset the tests that follow would run without
  // game services too.
  void TearDown() override { game::GameServices::reset_provider(); }
};

// The purchase itself must still succeed: the coins are spent as usual, and only the achievements
// file is absent.
TEST_F(NoGameServices, APurchaseGrantsNothing) {
  buy_a_theme(*this);
  EXPECT_EQ(f->coins, 500);
  EXPECT_FALSE(engine::path_exists(user_file("achievements.cfg")));
}

// Each way of granting or showing achievements is called with no services behind it. The calls
// must return quietly, with neither a file nor a log line.
TEST_F(NoGameServices, AchievementsDoNothing) {
  game::GameServices* gs = game::game_services_of(root);
  ASSERT_NE(gs, nullptr);
  EXPECT_EQ(gs->services(), nullptr);
  testsupport::LogCapture log;
  f->unlock_achievement("a_classic_w");
  gs->unlock_achievement(gs->a_shopping);
  gs->increment_achievement(gs->a_shopping_m, 1);
  f->show_achievements();
  settle(10);
  EXPECT_FALSE(engine::path_exists(user_file("achievements.cfg")));
  EXPECT_TRUE(log.lines.empty());
}

// A bare tree with only this node lets the test choose the moment of the first frame. Signing in
// starts when the node enters the tree and is answered in a later step, so the signed-out state
// can be observed in between.
TEST(GameServicesNode, SignedOutTheScreenWaitsForASignIn) {
  testsupport::TempFolder user{"services"};
  // The roots are set before the node exists, because it takes its achievement ids from the data
  // folder.
  engine::Paths::set_roots(TEST_DATA, user.path);
  engine::NodeTree tree;
  auto* gs = new game::GameServices();
  testsupport::LogCapture log;
  tree.root()->add_child(gs);
  auto* local = dynamic_cast<engine::LocalGameServices*>(gs->services());
  ASSERT_NE(local, nullptr);
  EXPECT_FALSE(local->is_signed_in());  // the sign-in answers later
  // While signed out, the request starts another sign-in and does not open the screen.
  gs->show_achievements();
  EXPECT_FALSE(local->panel_shown());
  EXPECT_TRUE(log.has("Retrying to sign in"));
  // One frame is enough for the answer to arrive.
  tree.step(1);
  EXPECT_TRUE(local->is_signed_in());
  EXPECT_TRUE(log.has("Successful sign in"));
  gs->show_achievements();
  EXPECT_TRUE(local->panel_shown());
  // The ids are the data folder's.
  gs->unlock_achievement(gs->a_kvn);
  EXPECT_TRUE(local->is_unlocked("a_kvn"));
}

}  // namespace
