// The editors' reward panel in a root without the game's controller: an earned ad pays into
// the cross-scene balance and the settings file and counts "+N" up over a second.
#include "runtime/editor_rewards.h"

#include <gtest/gtest.h>

#include "engine/core/node_tree.h"
#include "engine/io/config_file.h"
#include "engine/io/paths.h"
#include "engine/ui/label.h"
#include "runtime/ad_service.h"
#include "runtime/app_frame.h"
#include "runtime/scene_root.h"
#include "tests/support/temp_folder.h"

namespace {

struct RewardFrame : game::AppFrame {
  ENGINE_CLASS(RewardFrame, game::AppFrame)
 public:
  static void bind(engine::ClassInfo&) {}
  bool load_scene(const std::string&) override { return false; }
};
ENGINE_REGISTER_CLASS(RewardFrame);

struct EditorRewards : ::testing::Test {
  testsupport::TempFolder user{"editor-rewards"};
  engine::NodeTree tree;
  RewardFrame* frame = nullptr;
  game::SceneRoot* root = nullptr;
  game::RewardEditor* panel = nullptr;
  game::GetCoinsEditor* get_coins = nullptr;

  void SetUp() override {
    engine::Paths::set_roots(TEST_DATA, user.path);
    frame = new RewardFrame();
    frame->set_name(game::AppFrame::kNodeName);
    frame->coins = 300;
    tree.root()->add_child(frame);
    root = new game::SceneRoot();
    root->rng.set_seed(3);
    panel = new game::RewardEditor();
    panel->set_rect({{90, 600}, {900, 700}});
    panel->set_visible(false);
    root->add_child(panel);
    get_coins = new game::GetCoinsEditor();
    get_coins->set_rect({{90, 600}, {900, 700}});
    root->add_child(get_coins);
    tree.set_current_scene(root);
    tree.step(2);
  }
  int64_t file_coins() {
    engine::ConfigFile c;
    c.load(user / "settings.cfg");
    return c.get_value("Settings", "coins").as_int(-1);
  }
  std::string label() {
    auto* l = panel->node_as<engine::Label>("Reward/Coins/L_Reward");
    return l ? l->text() : "";
  }
};

TEST_F(EditorRewards, AnEarnedAdPaysTenToItsAmountAndCountsItUp) {
  game::AdService* ads = game::AdService::of(&tree);
  ASSERT_NE(ads, nullptr);
  ads->emit("user_earned_rewarded", {engine::Value("coins"), engine::Value(int64_t{100})});
  const int64_t paid = frame->coins - 300;
  EXPECT_GE(paid, 10);
  EXPECT_LE(paid, 100);
  EXPECT_EQ(file_coins(), frame->coins);
  EXPECT_TRUE(panel->visible());
  EXPECT_EQ(panel->reward, 0);
  EXPECT_EQ(label(), "+0");
  tree.step(65);  // a little over the second
  EXPECT_EQ(label(), "+" + std::to_string(paid));
  EXPECT_DOUBLE_EQ(panel->tween_val, static_cast<double>(paid));
  // Nothing for an ad that reports no coins; the close hides the panel.
  panel->_on_TB_Menu_button_up();
  ads->emit("user_earned_rewarded", {engine::Value("coins"), engine::Value(int64_t{0})});
  EXPECT_EQ(frame->coins, 300 + paid);
  EXPECT_FALSE(panel->visible());
}

TEST_F(EditorRewards, TheWatchButtonShowsTheAdAndHidesThePanel) {
  game::AdService* ads = game::AdService::of(&tree);
  ads->load_delay = 0.1;
  ads->load_rewarded();
  tree.step(10);
  ASSERT_TRUE(ads->is_rewarded_loaded());
  get_coins->set_visible(true);
  get_coins->_on_TB_WatchAd_button_up();
  EXPECT_FALSE(get_coins->visible());
  EXPECT_TRUE(ads->showing());
}

}  // namespace
