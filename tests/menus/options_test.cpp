// The options panel: each handler's member, label, bus level and row; the sample sound only
// with the panel open; Save's six keys beside what the file already holds; Reset writes
// nothing; the start-up restore brings the stored options back through the handlers.
#include "menus/options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/audio/mixer.h"
#include "engine/audio/sound_player.h"
#include "engine/core/node_tree.h"
#include "engine/core/random.h"
#include "engine/io/config_file.h"
#include "engine/io/paths.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::Value;

// Fixture for the panel: a test may write settings.cfg first, then calls start(), which builds a
// scene that restores from it. The raw pointers belong to that scene and are valid until the tree
// is reset.
struct OptionsPanel : ::testing::Test {
  testsupport::TempFolder user{"options"};
  std::unique_ptr<engine::NodeTree> tree;
  game::MapEditor* root = nullptr;
  game::Functions* f = nullptr;
  game::Options* o = nullptr;

  void SetUp() override {
    engine::Random::seed_randomize(1);
    engine::Paths::set_roots(TEST_DATA, user.path);
    // The mixer is shared by the whole process, so its buses are reset before and after each test
    // to keep one test's levels out of the next.
    engine::mixer().reset_buses();
  }
  void TearDown() override {
    tree.reset();
    engine::mixer().reset_buses();
  }
  // A game scene over the user folder as it is, past its restore.
  void start() {
    tree.reset();
    tree = std::make_unique<engine::NodeTree>();
    root = new game::MapEditor();
    tree->set_current_scene(root);
    f = dynamic_cast<game::Functions*>(root->functions());
    // The stored options are applied during the first frames; checks made earlier could see the
    // panel before its restore.
    tree->step(12);
    o = f ? f->options_panel() : nullptr;
    ASSERT_NE(o, nullptr);
  }
  // Replaces the whole file and closes it at the end of the statement, so a start() called next
  // reads the full text.
  void write(const std::string& text) const { std::ofstream(user / "settings.cfg") << text; }
  std::string bytes() const {
    std::ifstream in(user / "settings.cfg");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Loads the file afresh on each call, so it shows what was saved and not what the panel holds.
  Value key(const std::string& k) const {
    engine::ConfigFile c;
    c.load(user / "settings.cfg");
    return c.get_value("Settings", k);
  }
  std::string label(const char* row) const {
    auto* l = dynamic_cast<engine::Label*>(o->row_node(std::string(row) + "/L_" + row));
    return l ? l->text() : "<no label>";
  }
  bool width_row_shown() const {
    auto* row = dynamic_cast<engine::Drawable*>(o->row_node("TrailWidth"));
    return row && row->visible();
  }
  engine::SoundPlayer* sfx() const { return dynamic_cast<engine::SoundPlayer*>(root->asp_sfx[0]); }
  engine::BaseButton* collision_toggle() const {
    return dynamic_cast<engine::BaseButton*>(o->row_node("DisableMarblesCol/TB_DisableMarblesCol"));
  }
};

TEST_F(OptionsPanel, EachSliderSetsItsMemberLabelAndBus) {
  start();
  ASSERT_TRUE(game::check_options_panel(o).empty());
  struct Case {
    const char* row;
    double value;
    bool panel_open;
    int64_t member;
    const char* label;
    bool width_row;   // the trail width row afterwards
    const char* bus;  // null for the trail rows
    double db;        // the bus level when not muted
    bool muted, sample;
  };
  // One scene runs all rows in order, so the width row's state carries over: length 0 hides it, 30
  // shows it and it stays shown. The levels are 20 * log10(value), so 0.5 gives -6.0206; at 0
  // there is no finite level and the bus is muted instead. 0.29 * 100 falls just under 29 in
  // floating point, so cutting off the fraction would give 28, not the expected 29.
  const Case cases[] = {
      {"TrailLength", 0, true, 0, "Trail length: 0", false, nullptr, 0, false, false},
      {"TrailLength", 30, true, 30, "Trail length: 30", true, nullptr, 0, false, false},
      {"TrailWidth", 150, false, 150, "Trail width: 150", true, nullptr, 0, false, false},
      {"MusicVol", 0, true, 0, "Music volume: 0%", true, "Music", 0, true, false},
      {"MusicVol", 0.5, true, 50, "Music volume: 50%", true, "Music", -6.0206, false, false},
      {"MusicVol", 0.29, false, 29, "Music volume: 29%", true, "Music", -10.752, false, false},
      {"SFXVol", 0.25, true, 25, "Sound effects volume: 25%", true, "SFX", -12.0412, false, true},
      {"SFXVol", 0.8, false, 80, "Sound effects volume: 80%", true, "SFX", -1.9382, false, false},
      {"SFXVol", 0, true, 0, "Sound effects volume: 0%", true, "SFX", 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + std::to_string(c.value));
    o->set_visible(c.panel_open);
    // Clears a sample left by the case before, which would otherwise count as this case's sound.
    sfx()->stop();
    sfx()->set_stream("");
    engine::Slider* s = o->slider(c.row);
    ASSERT_NE(s, nullptr);
    // If the slider already stands at the value, it is moved one step away first, so that the next
    // call is a change.
    s->set_value(c.value == s->value() ? c.value + s->step() : c.value);  // a real change
    s->set_value(c.value);
    const std::string row = c.row;
    const int64_t member = row == "TrailLength"  ? f->trail_length
                           : row == "TrailWidth" ? f->trail_width
                           : row == "MusicVol"   ? f->music_volume
                                                 : f->sfx_volume;
    EXPECT_EQ(member, c.member);
    EXPECT_EQ(label(c.row), c.label);
    EXPECT_EQ(width_row_shown(), c.width_row);
    if (c.bus) {
      EXPECT_EQ(engine::mixer().is_bus_mute(c.bus), c.muted);
      if (!c.muted) {
        EXPECT_NEAR(engine::mixer().bus_volume_db(c.bus), c.db, 1e-3);
      }
    }
    // The sample is due only for the SFX row with the panel open, even at 0 when the bus is muted;
    // with the panel closed, 0.8 stays quiet.
    EXPECT_EQ(sfx()->playing() && sfx()->stream() == game::menu::kVolumeSample, c.sample);
  }
  // The toggle's state is the member.
  collision_toggle()->click();
  EXPECT_TRUE(f->dis_marbles_col);
  collision_toggle()->click();
  EXPECT_FALSE(f->dis_marbles_col);
}

TEST_F(OptionsPanel, SaveWritesTheSixKeysBesideTheOthersAndResetWritesNothing) {
  write("[Settings]\nversion = 57\ncoins = 321\nsomebody_elses = \"kept\"\n");
  start();
  f->show_options_menu();
  EXPECT_TRUE(o->visible());
  o->slider("TrailLength")->set_value(0);
  o->slider("TrailWidth")->set_value(120);
  o->slider("MusicVol")->set_value(0.3);
  o->slider("SFXVol")->set_value(0.7);
  collision_toggle()->click();
  // Five options now differ from their defaults and none is saved. Equal bytes after the reset
  // show that it changes the panel and the members but not the file.
  const std::string before = bytes();
  o->_on_TB_ResetOptions_button_up();
  EXPECT_EQ(bytes(), before);
  EXPECT_EQ(o->slider("TrailLength")->value(), 50);
  EXPECT_TRUE(width_row_shown());
  EXPECT_EQ(label("MusicVol"), "Music volume: 50%");
  EXPECT_EQ(f->music_volume, 50);
  EXPECT_EQ(f->sfx_volume, 100);
  EXPECT_FALSE(f->dis_marbles_col);
  EXPECT_FALSE(collision_toggle()->pressed());

  // Only three options are changed this time. The saved width 100 and sound volume 100 must
  // therefore be the reset values, not the earlier 120 and 70.
  o->slider("TrailLength")->set_value(0);
  o->slider("MusicVol")->set_value(0.3);
  collision_toggle()->click();
  dynamic_cast<engine::BaseButton*>(o->get_node("Confirmation/TB_SaveOptions"))->click();
  EXPECT_FALSE(o->visible());
  EXPECT_EQ(key("language"), Value("en"));
  EXPECT_EQ(key("trail_length"), Value(int64_t{0}));
  // Slider values are floating point, so the stored type is checked as well as the number.
  EXPECT_EQ(key("trail_length").type(), engine::Type::Int);
  EXPECT_EQ(key("trail_width"), Value(int64_t{100}));
  EXPECT_EQ(key("dis_marbles_col"), Value(true));
  EXPECT_EQ(key("music_volume"), Value(int64_t{30}));
  EXPECT_EQ(key("sfx_volume"), Value(int64_t{100}));
  EXPECT_EQ(key("coins"), Value(int64_t{321}));
  EXPECT_EQ(key("somebody_elses"), Value("kept"));
}

TEST_F(OptionsPanel, TheRestoreBringsTheStoredOptionsBackWithoutASample) {
  // Length 0 hides the width row, yet the stored width of 80 must still reach its slider and
  // label.
  write(
      "[Settings]\nversion = 57\ntrail_length = 0\ntrail_width = 80\nmusic_volume = 0\n"
      "sfx_volume = 40\ndis_marbles_col = true\n");
  start();
  EXPECT_EQ(o->slider("TrailLength")->value(), 0);
  EXPECT_FALSE(width_row_shown());
  EXPECT_EQ(o->slider("TrailWidth")->value(), 80);
  EXPECT_EQ(label("TrailWidth"), "Trail width: 80");
  EXPECT_DOUBLE_EQ(o->slider("MusicVol")->value(), 0);
  EXPECT_TRUE(engine::mixer().is_bus_mute("Music"));
  EXPECT_EQ(label("SFXVol"), "Sound effects volume: 40%");
  EXPECT_NEAR(engine::mixer().bus_volume_db("SFX"), 20 * std::log10(0.4), 1e-9);
  EXPECT_TRUE(collision_toggle()->pressed());
  EXPECT_TRUE(f->dis_marbles_col);
  // The restore sets the sound volume with the panel closed, the case in which no sample plays.
  EXPECT_FALSE(sfx()->playing() && sfx()->stream() == game::menu::kVolumeSample);
}

}  // namespace
