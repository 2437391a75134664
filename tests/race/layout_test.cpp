// The menu map on other screens, the two tables, the time label of the timed modes and the
// rainbow buttons.
#include <gtest/gtest.h>

#include "engine/anim/curve.h"
#include "engine/core/timer.h"
#include "engine/ui/rich_text.h"
#include "game_scene.h"
#include "runtime/app_frame.h"

namespace {

using engine::Vec2;
using racetest::GameScene;
namespace m = game::menu;

// A frame that loads no scene. The screen test adds it to the tree for its node name and its
// screen_stretch flag, and sets the game root itself.
struct TestFrame : game::AppFrame {
  ENGINE_CLASS(TestFrame, game::AppFrame)
 public:
  static void bind(engine::ClassInfo&) {}
  bool load_scene(const std::string&) override { return false; }
};
ENGINE_REGISTER_CLASS(TestFrame);

// A game root whose screen has a chosen size, with no map of its own.
struct SizedRoot : game::MapEditor {
  ENGINE_CLASS(SizedRoot, game::MapEditor)
 public:
  static void bind(engine::ClassInfo&) {}
  // The design size by default, which makes the difference to the design zero. Another size has to
  // be set before the root becomes the current scene, because the start-up already lays the screen
  // out.
  Vec2 size{1080, 1920};
  Vec2 viewport_size() const override { return size; }
};
ENGINE_REGISTER_CLASS(SizedRoot);

// A path of two points: where the panel starts and where it comes to rest. The id becomes the node
// name, by which the layout picks a panel's own rule.
struct PathCase {
  const char* id;
  Vec2 first, last;
};
// Panels entering from the right, from above, from below (with and without their own rule),
// starting on screen, and one at the left edge.
const PathCase kPaths[] = {{"223", {1800, 400}, {900, 400}},  {"220", {540, -500}, {540, 110}},
                           {"214", {540, 3000}, {540, 1250}}, {"402", {540, 3000}, {540, 1700}},
                           {"387", {540, 3000}, {540, 1080}}, {"413", {540, 1000}, {540, 1000}},
                           {"999", {540, 960}, {540, 960}},   {"998", {0, 960}, {0, 960}}};

// The two add up to the resting place on screen. Panel 220 on the taller screen moves by -480 and
// ends at 830, so it rests at 350, which is 240 below its designed 110: half of the 480 extra
// pixels.
struct Moved {
  Vec2 by, last;  // the path's move and its last point afterwards
};
struct ScreenCase {
  const char* name;
  Vec2 size;
  bool stretch;
  Moved paths[8];    // in the order of kPaths
  Vec2 price_to;     // prepare_for_tp target of object 1045 at (540, 1650), or unmoved
  bool coins_moved;  // the coins area at (880, 80) moves down by dy
};

// Sizes are compared with the design of 1080 by 1920. A larger screen moves things when stretched;
// the unstretched one and the smaller one leave every path, the price and the coins in place. An
// empty pair of braces is a zero move.
const ScreenCase kScreens[] = {
    {"design",
     {1080, 1920},
     true,
     {{{}, {900, 400}},
      {{}, {540, 110}},
      {{}, {540, 1250}},
      {{}, {540, 1700}},
      {{}, {540, 1080}},
      {{}, {540, 1000}},
      {{}, {540, 960}},
      {{}, {0, 960}}},
     {540, 1650},
     false},
    {"not stretched",
     {1080, 2400},
     false,
     {{{}, {900, 400}},
      {{}, {540, 110}},
      {{}, {540, 1250}},
      {{}, {540, 1700}},
      {{}, {540, 1080}},
      {{}, {540, 1000}},
      {{}, {540, 960}},
      {{}, {0, 960}}},
     {540, 1650},
     false},
    {"taller",
     {1080, 2400},
     true,
     {{{0, 240}, {900, 400}},
      {{0, -480}, {540, 830}},
      {{0, 480}, {540, 1010}},
      {{0, 480}, {540, 1700}},
      {{}, {540, 1080}},
      {{0, 240}, {540, 1000}},
      {{0, 480}, {540, 960}},
      {{0, 480}, {0, 960}}},
     {540, 1890},
     true},
    {"wider",
     {1280, 1920},
     true,
     {{{200, 0}, {800, 400}},
      {{100, 0}, {540, 110}},
      {{100, 0}, {540, 1250}},
      {{100, 0}, {540, 1700}},
      {{100, 0}, {540, 1080}},
      {{100, 0}, {540, 1000}},
      {{100, 0}, {540, 960}},
      {{}, {0, 960}}},
     {640, 1650},
     false},
    {"smaller",
     {1000, 1800},
     true,
     {{{}, {900, 400}},
      {{}, {540, 110}},
      {{}, {540, 1250}},
      {{}, {540, 1700}},
      {{}, {540, 1080}},
      {{}, {540, 1000}},
      {{}, {540, 960}},
      {{}, {0, 960}}},
     {540, 1650},
     false},
};

// Every screen gets its own tree, frame and root, so nothing laid out for one size carries over to
// the next. All nodes must be in place before the root becomes the current scene, since its
// start-up does the layout that is checked here.
TEST(GuiPos, EachPanelMovesByItsEntrySideAndScreen) {
  for (const ScreenCase& sc : kScreens) {
    SCOPED_TRACE(sc.name);
    testsupport::TempFolder user{"gui"};
    engine::Paths::set_roots(TEST_DATA, user.path);
    engine::NodeTree tree;
    auto* frame = new TestFrame();
    // The name and the flag are set before the root starts, because the layout depends on whether
    // the frame stretches the screen.
    frame->set_name(game::AppFrame::kNodeName);
    frame->screen_stretch = sc.stretch;
    tree.root()->add_child(frame);
    auto* root = new SizedRoot();
    root->size = sc.size;
    root->map_folder = user / "no-map";
    std::vector<game::PathObject*> paths;
    for (const PathCase& pc : kPaths) {
      auto* p = new game::PathObject();
      p->set_name(pc.id);
      // The order matters: the resting point has to be index 1, which is the point checked after
      // the layout.
      p->curve()->add_point(pc.first);
      p->curve()->add_point(pc.last);
      root->hud->add_child(p);
      paths.push_back(p);
    }
    auto* price = new game::PlacedObject();
    price->set_name(m::kPriceButton);
    price->set_position({540, 1650});
    root->hud->add_child(price);
    auto* coins = new game::PlacedObject();
    coins->set_name(m::kCoinsArea);
    coins->set_position({880, 80});
    root->hud->add_child(coins);
    testsupport::LogCapture log;   // the missing map says so
    tree.set_current_scene(root);  // the root's start-up lays the screen out once

    auto* fn = dynamic_cast<game::Functions*>(root->functions());
    ASSERT_NE(fn, nullptr);
    // The taller screen gives (0, 480) and the smaller one (-80, -120). Without stretching the
    // difference stays zero, even at 1080 by 2400.
    const Vec2 dif = sc.stretch ? sc.size - Vec2{1080, 1920} : Vec2{};
    EXPECT_EQ(fn->pixel_dif, dif);
    for (size_t i = 0; i < paths.size(); ++i) {
      SCOPED_TRACE(kPaths[i].id);
      EXPECT_EQ(paths[i]->position(), sc.paths[i].by);
      EXPECT_EQ(paths[i]->curve()->point_position(1), sc.paths[i].last);
    }
    // A target equal to the starting place stands for no teleport, and new_pos is then left
    // unchecked. Otherwise the button moves by half the difference: 1650 + 240 = 1890 when taller,
    // 540 + 100 = 640 when wider.
    const bool price_moves = sc.price_to != Vec2{540, 1650};
    EXPECT_EQ(price->teleport_state, price_moves);
    if (price_moves) {
      EXPECT_EQ(price->new_pos, sc.price_to);
    }
    EXPECT_EQ(coins->teleport_state, sc.coins_moved);
    if (sc.coins_moved) {
      // The coins area takes the whole extra height, 80 + 480 = 560 on the taller screen, while
      // extra width alone leaves it where it is.
      EXPECT_EQ(coins->new_pos, (Vec2{880, 80 + dif.y}));
    }
    // The grids shift by half the difference, but just on screens that grew. The taller screen
    // puts the first marble at y 600 + 240 = 840. The smaller one has a difference too, yet moves
    // neither price nor coins, so its grids keep their places.
    const Vec2 grid = price_moves || sc.coins_moved ? dif * 0.5 : Vec2{};
    EXPECT_EQ(fn->first_added_m_pos, (Vec2{150, 600} + grid));
    EXPECT_EQ(fn->first_track_pos, (Vec2{104, 600} + grid));
  }
}

using Tables = GameScene;

// A second call must add nothing: one table belongs to the elimination panel and one to the
// results, so a repeat that built them again would raise the count above two.
TEST_F(Tables, AreMadeOnceAndFollowThePause) {
  f->add_richtextlabels();  // the root made them at start-up already
  game::PlacedObject* elim = rider(m::kElimPanel);
  engine::Node* results = root->hud->find_child(m::kResults);
  ASSERT_TRUE(elim && results);
  int tables = 0;
  // The cast gives both list entries one pointer type, which the braced list needs. Direct
  // children alone are counted.
  for (engine::Node* holder : {static_cast<engine::Node*>(elim), results})
    for (engine::Node* c : holder->children())
      tables += dynamic_cast<engine::RichText*>(c) != nullptr;
  EXPECT_EQ(tables, 2);
  auto* list = elim->find_child_of<engine::RichText>("RichTextLabel");
  auto* table = results->find_child_of<engine::RichText>("RichTextLabel");
  EXPECT_FALSE(table->visible());
  EXPECT_EQ(table->position(), (Vec2{-225, 110}));
  tree.set_paused(true);
  // The steps give the controller frames, even while paused, in which to carry the pause over to
  // the mouse filters.
  tree.step(2);
  EXPECT_EQ(list->mouse_filter(), engine::MouseFilter::Ignore);
  EXPECT_EQ(table->mouse_filter(), engine::MouseFilter::Ignore);
  tree.set_paused(false);
  tree.step(2);
  EXPECT_EQ(table->mouse_filter(), engine::MouseFilter::Pass);
}

TEST(TimeLabel, HundredthsNeverCarry) {
  const std::pair<double, const char*> cases[] = {{65.43, "01:05.43"},
                                                  {0.996, "00:00.00"},
                                                  {0.05, "00:00.05"},
                                                  {59.999, "00:59.00"},
                                                  {0, "00:00.00"}};
  for (const auto& [t, want] : cases) EXPECT_EQ(game::time_left_text(t), want) << t;
}

TEST_F(Tables, TimeLabelTurnsOrangeThenYellowUnderAMinute) {
  auto* label = rider(m::kTimeLeft)->find_child_of<game::ObjLabel>("Label");
  ASSERT_NE(label, nullptr);
  // A colour unlike the three the label takes, so that 61 seconds, where the colour must be left
  // alone, can be told from a reset to white.
  const engine::Color marked{0.1, 0.2, 0.3, 1};
  const struct {
    double t;
    engine::Color want;
  } cases[] = {{2.9, {1, 0.5, 0, 1}}, {9.9, {1, 1, 0, 1}}, {30, {1, 1, 1, 1}}, {61, marked}};
  for (const auto& c : cases) {
    label->set_modulate(marked);
    // The label shows the clock's time left, whatever the mode's full time is.
    f->time_left = 60;
    // No step follows the start, so the clock still has exactly c.t left and the text can be
    // compared in full.
    f->timer("Timer_BeatTheClock")->start(c.t);
    f->update_time_label();
    EXPECT_EQ(label->modulate(), c.want) << c.t;
    EXPECT_EQ(label->text(), game::time_left_text(c.t));
  }
}

TEST_F(Tables, AHiddenRainbowButtonKeepsItsHue) {
  auto* button = dynamic_cast<game::PlacedObject*>(root->hud->find_child(m::kRainbow1));
  ASSERT_TRUE(button && button->sprite());
  button->set_visible(false);
  const engine::Color before = button->sprite()->modulate();
  tree.step(10);
  EXPECT_EQ(button->sprite()->modulate(), before);
  // Read after the hidden steps, so the next ten steps account for the whole difference: 10 x
  // 0.003 = 0.03. The tolerance absorbs the rounding of repeated additions.
  const double hue = f->rainbow_hues[m::kRainbow1];
  button->set_visible(true);
  tree.step(10);
  EXPECT_NE(button->sprite()->modulate(), before);
  EXPECT_NEAR(f->rainbow_hues[m::kRainbow1], hue + 0.03, 1e-9);
}

}  // namespace

namespace {

// A sliding panel counts as shown or moving and not as below and still, so of the two tests
// exactly one holds for a panel at each stage here. An unknown id is not shown.
TEST_F(Tables, PanelTestsTellRestingPanelsFromSlidingOnes) {
  tree.step(90);  // the home menu has slid in
  EXPECT_TRUE(f->panel_shown_or_moving(m::kHomeMenu));
  EXPECT_FALSE(f->panel_below_and_still(m::kHomeMenu));
  EXPECT_TRUE(f->panel_below_and_still(m::kModeMenu));
  EXPECT_FALSE(f->panel_shown_or_moving(m::kModeMenu));
  f->slide_in(m::kModeMenu);
  // Few enough steps to catch the panel in mid-slide.
  tree.step(5);
  EXPECT_TRUE(f->panel_shown_or_moving(m::kModeMenu));
  EXPECT_FALSE(f->panel_below_and_still(m::kModeMenu));
  f->slide_out(m::kHomeMenu);
  // Long enough for the home menu to leave and come to rest below, and for the mode menu to
  // arrive.
  tree.step(120);
  EXPECT_TRUE(f->panel_below_and_still(m::kHomeMenu));
  EXPECT_TRUE(f->panel_shown_or_moving(m::kModeMenu));
  EXPECT_FALSE(f->panel_shown_or_moving("12345"));  // no such panel
}

}  // namespace
