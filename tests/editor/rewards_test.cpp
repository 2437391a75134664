// The track editor's free coins in the built interface: the watch button releases the toggle,
// shows the process's ad and hides the panel; an earned ad pays into the balance the editor
// was handed and the settings file, and counts "+N" up over a second.
#include <gtest/gtest.h>

#include "app/background_load.h"
#include "app/frame_scenes.h"
#include "editor/track_editor.h"
#include "engine/core/node_tree.h"
#include "engine/io/config_file.h"
#include "engine/io/paths.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "runtime/ad_service.h"
#include "runtime/editor_rewards.h"
#include "tests/editor/editor_scene.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(EditorRewards, WatchShowsTheAdAndTheRewardPaysIntoTheBalanceAndTheFile) {
  testsupport::TempFolder user{"editor-rewards-user"};
  testsupport::LogCapture log;
  engine::Paths::set_roots(TEST_DATA, user.path);
  engine::NodeTree tree;
  game::TrackEditor* r = edtest::open_through_splash(tree);
  ASSERT_NE(r, nullptr);
  auto* bl = game::BackgroundLoad::of(&tree);
  auto* get_coins = dynamic_cast<game::GetCoinsEditor*>(r->ui("GetCoins"));
  auto* reward = dynamic_cast<game::RewardEditor*>(r->ui("Reward"));
  auto* toggle = dynamic_cast<engine::BaseButton*>(r->ui("Buttons/EditorOptions/TB_GetCoins"));
  ASSERT_TRUE(get_coins && reward && toggle);

  game::AdService* ads = game::AdService::of(&tree);
  ASSERT_NE(ads, nullptr);
  ads->load_delay = 0.1;
  ads->load_rewarded();
  tree.step(10);
  ASSERT_TRUE(ads->is_rewarded_loaded());
  // The toggle opens the panel.
  toggle->set_pressed_no_signal(true);
  toggle->emit("button_up");
  ASSERT_TRUE(get_coins->visible()) << "the free-coins button is a toggle that opens the panel";
  get_coins->_on_TB_WatchAd_button_up();
  EXPECT_FALSE(toggle->pressed());
  EXPECT_FALSE(get_coins->visible());
  EXPECT_TRUE(ads->showing()) << "the editor shows the process's ad, not one of its own";

  bl->coins = 300;
  ads->emit("user_earned_rewarded", {engine::Value("coins"), engine::Value(int64_t{100})});
  const int64_t paid = bl->coins - 300;
  EXPECT_GE(paid, 10);
  EXPECT_LE(paid, 100);
  engine::ConfigFile c;
  c.load(user / "settings.cfg");
  EXPECT_EQ(c.get_value("Settings", "coins").as_int(-1), bl->coins);
  EXPECT_TRUE(reward->visible());
  tree.step(65);  // a little over the second
  auto* l = reward->node_as<engine::Label>("Reward/Coins/L_Reward");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->text(), "+" + std::to_string(paid));
  engine::Paths::set_roots("", "");
}

}  // namespace
