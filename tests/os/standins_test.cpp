// The local stand-ins of the phone services: rewarded ads, game services, picture picker.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/config_file.h"
#include "engine/os/game_services.h"
#include "engine/os/image_picker.h"
#include "engine/os/rewarded_ads.h"
#include "tests/support/signal_recorder.h"
#include "tests/support/temp_folder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using test_support::Recorder;

// Members are initialised in declaration order, so folder must stay above path, which reads it.
struct TempDir {
  testsupport::TempFolder folder{"standin"};
  fs::path path{folder.path};
};

// ---- rewarded ads ---------------------------------------------------------------------------

class Ads : public ::testing::Test {
 protected:
  // The recorder is attached before a test makes its first call, so no signal is missed. It keeps
  // each one as text, name first and arguments in brackets, in the order of arrival; the currency
  // set here therefore shows up as "user_earned_rewarded(coins,100)".
  void SetUp() override {
    ads = new LocalRewardedAds();
    ads->reward_currency = "coins";
    tree.root()->add_child(ads);
    rec.watch(ads, {"initialization_complete", "rewarded_ad_loaded", "rewarded_ad_failed_to_load",
                    "rewarded_ad_failed_to_show", "rewarded_ad_opened", "rewarded_ad_closed",
                    "user_earned_rewarded"});
  }
  NodeTree tree;
  LocalRewardedAds* ads = nullptr;
  Recorder rec;
};

TEST_F(Ads, LoadThenShowEarnsTheRewardBeforeClosing) {
  ads->initialize();
  EXPECT_FALSE(ads->is_initialized());  // answers later, never inside the call
  tree.step(1);
  EXPECT_TRUE(ads->is_initialized());
  ads->load_rewarded();
  // The tree runs 60 frames a second, so a delay in seconds times 60 gives frames. The extra one
  // makes up for the fraction the cast drops: 0.51 s would be 30.6, cut to 30, plus 1.
  tree.step(static_cast<int>(ads->load_delay * 60) + 1);
  EXPECT_TRUE(ads->is_rewarded_loaded());
  ads->show_rewarded();
  EXPECT_FALSE(ads->is_rewarded_loaded());  // an ad is shown once
  tree.step(static_cast<int>(ads->countdown * 60) + 1);
  EXPECT_TRUE(ads->reward_earned());
  ads->close_ad();
  std::vector<std::string> want = {"initialization_complete(0,local)", "rewarded_ad_loaded",
                                   "rewarded_ad_opened", "user_earned_rewarded(coins,100)",
                                   "rewarded_ad_closed"};
  EXPECT_EQ(rec.events, want);
}

TEST_F(Ads, ClosingEarlyEarnsNothingAndTheCountdownRunsWhilePaused) {
  ads->load_rewarded();
  // 40 frames are about 0.67 s, which must stay longer than load_delay for the ad to be ready
  // here.
  tree.step(40);
  ads->show_rewarded();
  tree.set_paused(true);
  tree.step(60);
  // 60 paused frames should take a full second off the countdown; 0.9 leaves a tenth for rounding.
  EXPECT_LT(ads->seconds_left(), ads->countdown - 0.9);
  ads->close_ad();
  // Over six more seconds pass after the close, so a countdown that went on running would have
  // time to pay out and add an event to the list.
  tree.step(400);
  std::vector<std::string> want = {"rewarded_ad_loaded", "rewarded_ad_opened",
                                   "rewarded_ad_closed"};
  EXPECT_EQ(rec.events, want);
}

TEST_F(Ads, ScriptedNoFillAndFailures) {
  // Each load takes the next entry: a non-zero one is reported as the failure code and 0 loads an
  // ad. The 40 frames in the loop let one load finish before the next begins.
  ads->load_results = Array{Value(kAdNoFill), Value(2), Value(0)};
  for (int i = 0; i < 3; ++i) {
    ads->load_rewarded();
    tree.step(40);
  }
  ads->show_error = 7;
  ads->show_rewarded();
  std::vector<std::string> want = {"rewarded_ad_failed_to_load(3)", "rewarded_ad_failed_to_load(2)",
                                   "rewarded_ad_loaded", "rewarded_ad_failed_to_show(7)"};
  EXPECT_EQ(rec.events, want);
  EXPECT_TRUE(ads->is_rewarded_loaded());  // a failed show keeps the ad
  // Units step down one floor at a time and stop at the lowest.
  std::string u = ads->high_floor_unit();
  EXPECT_EQ(ads->rewarded_unit(), u);
  std::vector<std::string> seen{u};
  // Each unit is fed back in, so seen[i] is the result of i steps down. seen[3] equal to seen[4]
  // means the lowest floor is reached in three steps at most, and seen[0] unlike seen[1] rules out
  // a call that just returns its argument.
  for (int i = 0; i < 5; ++i) seen.push_back(u = ads->unit_below(u));
  EXPECT_EQ(seen[3], seen[4]);
  EXPECT_NE(seen[0], seen[1]);
  // An unknown unit comes back unchanged.
  EXPECT_EQ(ads->call("unit_below", {"no-such-unit"}).as_string(), "no-such-unit");
}

TEST_F(Ads, ShowWithoutALoadedAdFails) {
  ads->show_rewarded();
  ASSERT_EQ(rec.events.size(), 1u);
  // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
  // error code open.
  EXPECT_EQ(rec.events[0].rfind("rewarded_ad_failed_to_show", 0), 0u);
  EXPECT_FALSE(ads->showing());
}

// ---- game services --------------------------------------------------------------------------

TEST(LocalGameServices, AchievementsPersistInTheUserFile) {
  TempDir dir;
  std::string file = (dir.path / "achievements.cfg").string();
  {
    // This tree ends with the inner scope, before the file is read back. The second
    // LocalGameServices below is a new object, so what it knows of the achievements has to come
    // from the file.
    NodeTree tree;
    auto* g = new LocalGameServices();
    // Set before the first call that touches achievements, so that the test works on its own file.
    g->path_override = file;
    tree.root()->add_child(g);
    Recorder rec;
    rec.watch(g, {"sign_in_success", "sign_in_failed"});
    g->call("initialize", {true, false, false, ""});
    g->sign_in();
    tree.step(1);
    EXPECT_TRUE(g->is_signed_in());
    EXPECT_EQ(rec.events, std::vector<std::string>{"sign_in_success(local)"});
    g->unlock_achievement("a_kvn");
    // One step through call, by name, and ten through the method directly add up to the 11
    // expected in the file.
    g->call("increment_achievement", {"a_race_m", 1});
    g->increment_achievement("a_race_m", 10);
    // An id with a space, dots and a slash must not spoil the file: the load and the two good
    // entries are checked after it.
    g->unlock_achievement("bad id/../x");
  }
  ConfigFile f;
  ASSERT_TRUE(f.load(file));
  EXPECT_EQ(f.get_value("Unlocked", "a_kvn"), Value(true));
  EXPECT_EQ(f.get_value("Steps", "a_race_m"), Value(11));
  NodeTree tree;
  auto* g = new LocalGameServices();
  g->path_override = file;
  tree.root()->add_child(g);
  // There is no sign_in this time; initialize alone is enough for the saved state to be readable.
  g->initialize(true, false, false, "");
  EXPECT_TRUE(g->is_unlocked("a_kvn"));
  EXPECT_EQ(g->steps("a_race_m"), 11);
  EXPECT_FALSE(g->is_unlocked("a_pts_w"));
}

TEST(LocalGameServices, AnUnreadableFileIsLeftAlone) {
  TempDir dir;
  std::string file = (dir.path / "achievements.cfg").string();
  std::ofstream(file) << "[Unlocked\nbroken";
  std::vector<std::string> lines;
  // set_log_sink returns the sink it replaces, which is put back before the checks so that later
  // tests log as before.
  auto old = set_log_sink([&](const std::string& l) { lines.push_back(l); });
  LocalGameServices g;
  g.path_override = file;
  // The node is in no tree and initialize was not called, so the unlock itself has to notice the
  // broken file and leave it as it is.
  g.unlock_achievement("a_kvn");
  set_log_sink(old);
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "[Unlocked\nbroken");
  EXPECT_FALSE(lines.empty());
}

// A file of the wrong types or beyond the small-file cap is unreadable: it is neither coerced
// in memory nor rewritten, and the unlock is not saved over it.
TEST(LocalGameServices, AnUnusableFileIsKeptByteForByte) {
  // A case uses either fixture or text, and a non-empty fixture wins. The oversized text is well
  // formed, but its last line alone holds kMaxSmallTextBytes of padding, which puts the whole file
  // over the cap.
  struct Case {
    const char* what;
    std::string fixture;  // copied in; empty: `text` is written
    std::string text;
    const char* logged;
  } cases[] = {
      {"wrong types", std::string(TEST_FIXTURES) + "/achievements/wrong_types.cfg", "",
       "wrong type"},
      {"oversized", "",
       "[Unlocked]\na_kvn = true\n;" + std::string(ConfigFile::kMaxSmallTextBytes, 'x') + "\n",
       "too large"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string file = (dir.path / "achievements.cfg").string();
    if (!c.fixture.empty())
      fs::copy_file(c.fixture, file);
    else
      std::ofstream(file, std::ios::binary) << c.text;
    // Reads the file afresh on each call, in binary mode, so the comparison covers the exact bytes
    // on disk. The first copy is taken before the object under test exists.
    auto bytes = [&] {
      std::ifstream in(file, std::ios::binary);
      return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    const std::string before = bytes();
    std::vector<std::string> lines;
    auto old = set_log_sink([&](const std::string& l) { lines.push_back(l); });
    LocalGameServices g;
    g.path_override = file;
    g.initialize(false, false, false, "");
    // The oversized text does contain a_kvn = true ahead of its padding, so false here shows that
    // no part of a refused file is taken over.
    EXPECT_FALSE(g.is_unlocked("a_kvn")) << c.what;
    g.unlock_achievement("a_new");
    g.increment_achievement("a_race_m", 1);
    set_log_sink(old);
    EXPECT_EQ(bytes(), before) << c.what;
    ASSERT_FALSE(lines.empty()) << c.what;
    EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
  }
}

// The stored count is INT64_MAX - 1, so adding 5 would overflow a signed 64-bit number. The first
// increment stops at INT64_MAX and the second stays there. steps() returns an int, so it is
// limited once more, to INT_MAX, instead of being cut down to the low bits.
TEST(LocalGameServices, CountersSaturate) {
  TempDir dir;
  std::string file = (dir.path / "achievements.cfg").string();
  std::ofstream(file) << "[Steps]\na_race_m = 9223372036854775806\n";
  LocalGameServices g;
  g.path_override = file;
  g.increment_achievement("a_race_m", 5);
  g.increment_achievement("a_race_m", 5);
  ConfigFile f;
  ASSERT_TRUE(f.load(file));
  EXPECT_EQ(f.get_value("Steps", "a_race_m"), Value(INT64_MAX));
  EXPECT_EQ(g.steps("a_race_m"), INT_MAX);
}

// ---- picture picker -------------------------------------------------------------------------

std::string write_picture(const fs::path& p, int w, int h, bool jpeg = false) {
  // The jpeg flag, not the extension of the name, picks the encoder, so a caller has to keep the
  // two in line. The path comes back as a string that can be passed straight to the code under
  // test.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 30, 30, 255));
  if (jpeg)
    IMG_SaveJPG(s, p.c_str(), 90);
  else
    IMG_SavePNG(s, p.c_str());
  SDL_FreeSurface(s);
  return p.string();
}

// Returns through references because ASSERT_NE needs a void function: it returns from this helper
// only, so on a failed decode w and h keep the caller's values. The 1 tells SDL_image to close the
// memory stream, which reads from bytes directly.
void png_size(const std::string& bytes, int& w, int& h) {
  SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  ASSERT_NE(s, nullptr);
  w = s->w;
  h = s->h;
  SDL_FreeSurface(s);
}

TEST(LocalImagePicker, PicturesAreScaledToFitAndSentAsPng) {
  TempDir dir;
  // One factor serves both sides, set by the longer one: 1024x600 is scaled by 512/1024 = 0.5 to
  // 512x300, and 300x2048 by 0.25 to 75x512. A picture that already fits is not enlarged.
  struct Case {
    const char* name;
    int w, h;
    bool jpeg;
    int want_w, want_h;
  } cases[] = {{"wide.png", 1024, 600, false, 512, 300},
               {"tall.jpg", 300, 2048, true, 75, 512},
               {"small.png", 100, 80, false, 100, 80}};
  for (const Case& c : cases) {
    std::string png =
        picture_to_png(write_picture(dir.path / c.name, c.w, c.h, c.jpeg), 512, 512, true);
    ASSERT_FALSE(png.empty()) << c.name;
    // These are the first four bytes of the PNG signature; the JPEG case has to show them too, so
    // it was really encoded again.
    EXPECT_EQ(png.compare(0, 4, "\x89PNG"), 0);
    int w = 0, h = 0;
    png_size(png, w, h);
    EXPECT_EQ(w, c.want_w) << c.name;
    EXPECT_EQ(h, c.want_h) << c.name;
  }
  // The extension passes for a picture but the content does not decode. The result is an empty
  // string and exactly one log line.
  std::ofstream(dir.path / "notes.png") << "not a picture";
  std::vector<std::string> lines;
  auto old = set_log_sink([&](const std::string& l) { lines.push_back(l); });
  EXPECT_TRUE(picture_to_png((dir.path / "notes.png").string(), 512, 512, true).empty());
  set_log_sink(old);
  EXPECT_EQ(lines.size(), 1u);
}

TEST(LocalImagePicker, ListsTheFolderAndTakesADroppedFile) {
  TempDir dir;
  // The files are written out of order, one with an upper-case extension and one that is no
  // picture, so the expected list shows sorting, case-blind matching and filtering at once.
  write_picture(dir.path / "b.JPG", 8, 8, true);
  write_picture(dir.path / "a.png", 8, 8);
  std::ofstream(dir.path / "c.txt") << "x";
  NodeTree tree;
  auto* p = new LocalImagePicker();
  tree.root()->add_child(p);
  p->folder = dir.path.string();
  std::vector<std::string> names;
  ASSERT_TRUE(p->list_pictures(names));
  EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.JPG"}));

  Array got;
  p->connect("image_request_completed", [&](const Args& a) { got = *a[0].as_array(); });
  p->open_gallery();
  EXPECT_TRUE(p->is_open());
  // A dropped file arrives as an input event with its path in text, and is handled when the tree
  // steps. The 600 px picture comes back 512 wide without a limit being passed here, and taking it
  // closes the picker.
  InputEvent drop;
  drop.kind = InputKind::FileDrop;
  drop.text = write_picture(dir.path / "dropped.png", 600, 600);
  tree.push_input(drop);
  tree.step(1);
  ASSERT_EQ(got.size(), 1u);
  int w = 0, h = 0;
  png_size(got[0].as_string(), w, h);
  EXPECT_EQ(w, 512);
  EXPECT_FALSE(p->is_open());
}

TEST(LocalImagePicker, AnUnreadableFolderRefusesOnceThenOpensAfterAskingAgain) {
  NodeTree tree;
  auto* p = new LocalImagePicker();
  tree.root()->add_child(p);
  p->folder = "/nonexistent/pictures";
  int refused = 0;
  // The handler calls back into the picker from inside its own signal. If the second open_gallery
  // refused again, the signal would fire again and the two would chase each other without end.
  p->connect("permission_not_granted_by_user", [&](const Args&) {
    ++refused;
    p->request_permission();  // what the game does: ask again, open again
    p->open_gallery();
  });
  // An empty sink keeps the expected complaints about the folder out of the test output.
  auto old = set_log_sink([](const std::string&) {});
  p->open_gallery();
  tree.step(3);
  set_log_sink(old);
  EXPECT_EQ(refused, 1);
  EXPECT_TRUE(p->is_open());  // open for a dropped file, so the loop ends
}

}  // namespace

#include "engine/ui/button.h"
#include "engine/ui/gui_input.h"

// ---- overlays -------------------------------------------------------------------------------

namespace {

// Searches depth first, the node itself before its children, and returns the first Button named
// "Close", or nullptr if the subtree has none. The test relies on the nullptr to see that the
// overlay was removed.
Button* find_close(Node* n) {
  if (auto* b = dynamic_cast<Button*>(n); b && b->name() == "Close") return b;
  for (Node* c : n->children())
    if (Button* b = find_close(c)) return b;
  return nullptr;
}

TEST(StandInOverlays, TheAdAndAchievementPanelsCloseByTheirButton) {
  NodeTree tree;
  GuiInput gui(tree);
  auto* ads = new LocalRewardedAds();
  tree.root()->add_child(ads);
  ads->load_rewarded();
  tree.step(40);
  int closed = 0;
  ads->connect("rewarded_ad_closed", [&](const Args&) { ++closed; });
  ads->show_rewarded();
  Button* close = find_close(ads);
  ASSERT_NE(close, nullptr);
  InputEvent e;
  e.kind = InputKind::PointerButton;
  // The centre of the button in its own space, taken through its global transform, so the click
  // lands wherever the layout has put the overlay.
  e.position = close->global_transform().xform(close->size() * 0.5);
  e.pressed = true;
  // A press and a release at the same spot make up one click; both are queued before the tree
  // steps.
  tree.push_input(e);
  e.pressed = false;
  tree.push_input(e);
  tree.step(2);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(find_close(ads), nullptr);  // the overlay is gone

  TempDir dir;
  auto* g = new LocalGameServices();
  g->path_override = (dir.path / "achievements.cfg").string();
  tree.root()->add_child(g);
  g->unlock_achievement("a_kvn");
  g->show_achievements();
  EXPECT_TRUE(g->panel_shown());
  g->hide_panel();
  tree.step(1);
  EXPECT_FALSE(g->panel_shown());
}

}  // namespace
