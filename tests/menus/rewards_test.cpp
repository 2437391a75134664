// The internet probe, the ad plug-in's waterfall and back-off, the daily reward and the free
// coins of the game scene. The probe speaks to a scripted transport; the plug-in is the
// process's desktop stand-in with scripted loads.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/clock.h"
#include "engine/os/http_get.h"
#include "engine/ui/label.h"
#include "runtime/ad_service.h"
#include "runtime/reward_panels.h"
#include "tests/race/game_scene.h"

namespace {

namespace rw = game::rewards;
using engine::Value;

constexpr const char* kProbeUrl = "https://kelvane.example/";

struct Rewards : racetest::GameScene {
  std::shared_ptr<engine::ScriptedTransport> net = std::make_shared<engine::ScriptedTransport>();

  void SetUp() override {
    // No answer yet: the start-up's probe is refused and starts nothing.
    engine::HttpGet::set_default_transport(net);
    GameScene::SetUp();
    tree.step(2);
    ads()->load_delay = 0.1;
    ads()->countdown = 0.5;
  }
  void TearDown() override { engine::HttpGet::set_default_transport(nullptr); }

  game::AdService* ads() { return game::AdService::of(&tree); }
  engine::Control* daily() { return f->panel(rw::kDailyReward); }
  game::GetCoinsPanel* get_coins() {
    return dynamic_cast<game::GetCoinsPanel*>(f->panel(rw::kGetCoins));
  }
  std::string daily_label() {
    auto* l = daily()->node_as<engine::Label>("Reward/Coins/L_Reward");
    return l ? l->text() : "";
  }
  int64_t now() { return static_cast<int64_t>(tree.unix_time()); }
  void answer(int result, int status) {
    engine::HttpResponse r;
    r.result = result;
    r.status = status;
    net->answer(kProbeUrl, r);
  }
  void earn(int64_t amount) {
    ads()->emit("user_earned_rewarded", {Value("coins"), Value(amount)});
  }
  // A new load of the scene as far as the daily check sees it.
  void fresh_load(int64_t last_reward) {
    f->daily_reward_given = false;
    f->daily_reward_time = last_reward;
    daily()->set_visible(false);
  }
};

TEST_F(Rewards, TheProbeCountsOnlyAnOkAnswerToARequestOfItsOwn) {
  ASSERT_EQ(f->http_req_count, 1);  // the start-up's, refused by the network
  EXPECT_EQ(f->http_req_success, 0);
  struct Case {
    const char* name;
    int result, status;
    bool counted;
  } cases[] = {{"200", engine::kHttpSuccess, 200, true},
               {"404", engine::kHttpSuccess, 404, false},
               {"error", engine::kHttpCantConnect, 0, false}};
  for (const Case& c : cases) {
    f->http_req_count = f->http_req_success = 0;
    answer(c.result, c.status);
    f->check_internet();
    tree.step(3);
    EXPECT_EQ(f->http_req_count, 1) << c.name;
    EXPECT_EQ(f->http_req_success, c.counted ? 1 : 0) << c.name;
  }
  // The success started the plug-in.
  EXPECT_TRUE(ads()->is_initialized());
}

TEST_F(Rewards, ABusyProbeAsksNothingAndAnAnswerAfterTheResetCountsNothing) {
  answer(engine::kHttpSuccess, 200);
  f->http_req_count = f->http_req_success = 0;
  f->check_internet();
  f->check_internet();  // the first is still on its way
  EXPECT_EQ(f->http_req_count, 1);
  // The return to the menu resets the counters before the answer arrives.
  f->http_req_count = f->http_req_success = 0;
  tree.step(3);
  EXPECT_EQ(f->http_req_success, 0);
  EXPECT_FALSE(ads()->is_initialized());
  EXPECT_EQ(ads()->loads_asked(), 0);
}

TEST_F(Rewards, NoFillsStepTheFloorsDownAndACloseGoesBackToTheTop) {
  const engine::Array units = ads()->units();
  ASSERT_GE(units.size(), 4u);
  ads()->load_results = engine::Array{Value(3), Value(3), Value(3)};
  f->load_ads();
  f->load_ads();  // one load at a time
  EXPECT_EQ(ads()->loads_asked(), 1);
  wait(9);  // 0.1 s a load, waits of 1, 2 and 4 s between them
  ASSERT_TRUE(ads()->is_rewarded_loaded());
  EXPECT_EQ(ads()->loads_asked(), 4);
  EXPECT_EQ(ads()->rewarded_unit(), units[3].as_string());
  ads()->show_rewarded();
  wait(1);
  ads()->close_ad();
  EXPECT_EQ(ads()->rewarded_unit(), units[0].as_string());
  EXPECT_TRUE(ads()->load_in_flight());  // the next ad, asked for at once
  EXPECT_EQ(ads()->retry_delay(), game::AdService::kFirstRetry);
}

TEST_F(Rewards, FailingLoadsBackOffAndKeepTheirFloor) {
  engine::Array failures;
  for (int i = 0; i < 100; ++i) failures.push_back(Value(2));
  ads()->load_results = failures;
  const std::string unit = ads()->rewarded_unit();
  f->load_ads();
  wait(60);
  EXPECT_LE(ads()->loads_asked(), 7);
  EXPECT_GE(ads()->loads_asked(), 5);
  EXPECT_EQ(ads()->rewarded_unit(), unit);
  EXPECT_FALSE(ads()->is_rewarded_loaded());
  // The wait never grows past a minute.
  wait(300);
  EXPECT_LE(ads()->retry_delay(), game::AdService::kLongestRetry);
}

TEST_F(Rewards, TheDailyRewardComesAFullDayAfterTheLastOnce) {
  struct Case {
    int64_t ago;
    bool paid;
  } cases[] = {{86399, false}, {86400, true}, {-5, false}, {86400 * 3, true}};
  for (const Case& c : cases) {
    fresh_load(now() - c.ago);
    f->coins = 100;
    f->check_daily_reward();
    EXPECT_EQ(daily()->visible(), c.paid) << c.ago;
    EXPECT_EQ(f->coins, c.paid ? 150 : 100) << c.ago;
    if (c.paid) {
      EXPECT_EQ(f->daily_reward_time, now());
      engine::ConfigFile s = read_settings();
      EXPECT_EQ(s.get_value("Settings", "coins"), Value(int64_t{150}));
      EXPECT_EQ(s.get_value("Settings", "daily_reward_time"), Value(now()));
      EXPECT_EQ(daily_label(), "+50");
    }
    // A second check in the same load does nothing, however long ago.
    daily()->set_visible(false);
    f->daily_reward_time = 0;
    f->check_daily_reward();
    EXPECT_FALSE(daily()->visible()) << c.ago;
  }
}

TEST_F(Rewards, AnAdLoadedBeforeTheSceneRunsTheDailyCheck) {
  ads()->load_rewarded();
  wait(0.5);
  ASSERT_TRUE(ads()->is_rewarded_loaded());
  fresh_load(0);
  f->load_ads();  // no load signal comes for an ad already loaded
  EXPECT_TRUE(daily()->visible());
  EXPECT_TRUE(f->daily_reward_given);
}

TEST_F(Rewards, TheDailyBonusIsPaidOnceAndWinsOverTheFreeCoins) {
  f->_on_TB_GetCoins_button_up();  // shop_reward is set from now on
  ASSERT_TRUE(get_coins()->shop_reward);
  get_coins()->set_visible(false);
  fresh_load(0);
  f->coins = 100;
  f->check_daily_reward();
  ASSERT_TRUE(daily()->visible());
  earn(100);
  EXPECT_EQ(f->coins, 200);
  EXPECT_EQ(daily_label(), "+100");
  EXPECT_FALSE(daily()->node_as<engine::Drawable>("Buttons/TB_WatchAd")->visible());
  EXPECT_FALSE(f->panel(game::menu::kRewardPanel)->visible());
  EXPECT_EQ(read_settings().get_value("Settings", "coins"), Value(int64_t{200}));
  // The next ad, the daily panel still open, pays the free coins instead.
  earn(100);
  EXPECT_GE(f->coins, 210);
  EXPECT_LE(f->coins, 300);
  EXPECT_EQ(daily_label(), "+100");
  EXPECT_TRUE(f->panel(game::menu::kRewardPanel)->visible());
}

TEST_F(Rewards, FreeCoinsPayTheirRangeAndNothingWithoutTheirPanel) {
  earn(100);  // never opened: nothing to pay
  EXPECT_EQ(f->coins, 100);
  f->_on_TB_GetCoins_button_up();
  struct Case {
    int64_t amount, lo, hi;
  } cases[] = {{10, 10, 10}, {5, 5, 5}, {0, 0, 0}, {-3, 0, 0}, {40, 10, 40}};
  for (const Case& c : cases) {
    f->panel(game::menu::kRewardPanel)->set_visible(false);
    const int64_t before = f->coins;
    earn(c.amount);
    EXPECT_GE(f->coins - before, c.lo) << c.amount;
    EXPECT_LE(f->coins - before, c.hi) << c.amount;
    EXPECT_EQ(f->panel(game::menu::kRewardPanel)->visible(), c.hi > 0) << c.amount;
  }
  // The balance stops at the most the settings file keeps.
  f->coins = game::kMaxCoins - 3;
  earn(10);
  EXPECT_EQ(f->coins, game::kMaxCoins);
}

}  // namespace

namespace {

TEST_F(Rewards, TheBuiltPanelsCarryTheirNodesAndTheShopButtonOpensFreeCoins) {
  for (const char* n : rw::kDailyNodes) EXPECT_NE(daily()->get_node(n), nullptr) << n;
  for (const char* n : rw::kGetCoinsNodes) EXPECT_NE(get_coins()->get_node(n), nullptr) << n;
  ASSERT_NE(root->tb_get_coins, nullptr);
  EXPECT_EQ(root->tb_get_coins->parent(), root->hud2);
  EXPECT_NE(root->hud2->find_child(rw::kProbe), nullptr);
  // The button shows only with an ad loaded and the coins area on screen.
  f->check_rewarded_ad();
  EXPECT_FALSE(dynamic_cast<engine::Drawable*>(root->tb_get_coins)->visible());
  // Its press opens the panel with the free-coins hint.
  f->_on_TB_GetCoins_button_up();
  EXPECT_TRUE(get_coins()->visible());
  EXPECT_EQ(get_coins()->node_as<engine::Label>("Watch/L_Watch")->text(),
            "Watch an ad video to get a reward!");
}

}  // namespace
