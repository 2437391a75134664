// The scenario player: its parser refuses a malformed line with the line and the reason, and
// the built game playing a scenario exits 2 for such a file (nothing runs), 1 with a line per
// failed check, and 0 with the same dump for two runs of one seed. Its pointer input reaches
// the physics ticks one event at a time however the frames fall.
#include "app/scenario_player.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "app/scenario_script.h"
#include "engine/core/node_tree.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/io/folders.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace game::scenario;

TEST(ScenarioParser, MalformedLinesAreRefusedWithTheirLineAndReason) {
  const struct {
    const char* text;
    int line;
    const char* reason;
  } cases[] = {
      {"wait 5\nfly 378\n", 2, "unknown command 'fly'"},
      {"wait 5\nseed 3\n", 2, "seed must be the first command"},
      {"tap 12,\n", 1, "is no target"},
      {"tap ../up\n", 1, "is no target"},
      {"drag 1,1 2,2 0\n", 1, "at least 1"},
      {"wait\n", 1, "usage: wait"},
      {"expect current_menu =< 2\n", 1, "unknown operator '=<'"},
      {"expect current_menu ==\n", 1, "needs a value"},
      {"expect race_mode == [1,\n", 1, "is no value"},
      {"expect pixel:10,10 == green\n", 1, "#RRGGBB"},
      {"expect pixel:10,10 > #FFFFFF\n", 1, "== or !="},
      {"wait-until slot:x\n", 1, "needs a slot number"},
      {"expect file:settings.cfg\n", 1, "file:NAME:SECTION/KEY"},
      {"expect exists:../../etc/passwd\n", 1, "names no file"},
      {"dump ../state.cfg\n", 1, "plain file name"},
      {"screenshot shot.jpg\n", 1, "ending in .png"},
      {"wait 1\nuser-file settings.cfg fixtures/a.cfg\n", 2, "before frame 0"},
      {"wait 1\n# run: window\n", 2, "before the first command"},
      {"# run: sometimes\nwait 1\n", 1, "headless, window or both"},
      {"# expect-signal: HUP\n", 1, "KILL"},
      {"# env: LANG\n", 1, "NAME=VALUE"},
      {"# env: 1X=de\n", 1, "NAME=VALUE"},
      {"wait 1\n# env: LANG=de\n", 2, "before the first command"},
      {"@x tap 378\n", 1, "needs a frame number"},
      {"key space\n", 1, "is no key"},
      {"speed 0\n", 1, "above 0"},
      {"reload now\n", 1, "usage: reload"},
  };
  for (const auto& c : cases) {
    // Adds the script text to the message of a failed check, as all rows share the same three
    // checks.
    SCOPED_TRACE(c.text);
    // A fresh script and error for each row, so that nothing left by the row before can satisfy a
    // check.
    Script s;
    ParseError err;
    EXPECT_FALSE(parse_script(c.text, s, err));
    EXPECT_EQ(err.line, c.line);
    EXPECT_NE(err.reason.find(c.reason), std::string::npos) << err.reason;
  }
}

// Sixteen lines give twelve commands: the three # lines and the seed are kept apart from the
// command list, so commands[0] is the user-file line and commands[1] the wait-until.
TEST(ScenarioParser, ReadsHeadersCommandsTargetsAndConditions) {
  Script s;
  ParseError err;
  // The literal is split after \xC2\xB1, the UTF-8 bytes of the plus-minus sign, because a hex
  // escape takes in every hex digit that follows and would swallow the 12.
  ASSERT_TRUE(
      parse_script("# a comment\n# run: both\n# user-folder: shared\n"
                   "seed 7\nuser-file settings.cfg fixtures/coins.cfg\n"
                   "wait-until on_screen:214 max 90\n"
                   "@120 tap HUD2/StartRaceOptions/Options/B_SingleRace\n"
                   "tap #B_Individual\ndrag 10,20 30.5,40 6\nkey back\n"
                   "expect file:settings.cfg:Settings/infection == 0\n"
                   "expect pixel:240,930 == #2ECC71 \xC2\xB1"
                   "12\n"
                   "expect len:rem_marbles_ids >= 2\n"
                   "set slot:10 1 2\nset rounds 12\nreload\n",
                   s, err))
      << err.line << ": " << err.reason;
  EXPECT_EQ(s.run, RunMode::Both);
  EXPECT_EQ(s.user_folder, "shared");
  ASSERT_TRUE(s.seed.has_value());
  EXPECT_EQ(*s.seed, 7u);
  EXPECT_TRUE(s.probes_pixels);
  ASSERT_EQ(s.commands.size(), 12u);
  const Command& wait = s.commands[1];
  EXPECT_EQ(wait.kind, Command::Kind::WaitUntil);
  // The bound after max lands in frames, the field that also holds a drag's length.
  EXPECT_EQ(wait.frames, 90);
  EXPECT_EQ(wait.cond.kind, Cond::Kind::OnScreen);
  EXPECT_EQ(wait.cond.op, Op::Truthy);
  // The @120 prefix is no command of its own; it stays with the tap as the frame it is set for.
  EXPECT_EQ(s.commands[2].at_frame, 120);
  EXPECT_EQ(s.commands[2].a.kind, Target::Kind::Path);
  // A leading # makes the target a node name and is dropped from the text, while the slashes in
  // the line before make it a path.
  EXPECT_EQ(s.commands[3].a.kind, Target::Kind::Name);
  EXPECT_EQ(s.commands[3].a.text, "B_Individual");
  // A drag keeps its start in a and its end in b, and coordinates may have fractions.
  EXPECT_EQ(s.commands[4].b.point.x, 30.5);
  EXPECT_EQ(s.commands[4].frames, 6);
  const Cond& file = s.commands[6].cond;
  EXPECT_EQ(file.arg, "settings.cfg");
  // The argument file:settings.cfg:Settings/infection is cut at the colons and then at the slash,
  // into file name, section and key.
  EXPECT_EQ(file.section, "Settings");
  EXPECT_EQ(file.file_key, "infection");
  EXPECT_EQ(file.value, engine::Value(int64_t{0}));
  EXPECT_EQ(s.commands[7].cond.tolerance, 12);
  EXPECT_EQ(s.commands[8].cond.kind, Cond::Kind::Len);
  // Slot values stay strings, even when they look like numbers, and form an array; the plain
  // property set below gets an integer.
  EXPECT_EQ(s.commands[9].value,
            engine::Value(engine::Array{engine::Value("1"), engine::Value("2")}));
  EXPECT_EQ(s.commands[10].value, engine::Value(int64_t{12}));
  EXPECT_EQ(s.commands[11].kind, Command::Kind::Reload);
}

// `kill` ends the game as a crash would; `same:` holds a property against what a file kept.
TEST(ScenarioParser, ReadsKillAndSame) {
  Script s;
  ParseError err;
  ASSERT_TRUE(
      parse_script("expect same:race_results:race-autosave.cfg:Settings/race_results\n"
                   "kill\n",
                   s, err))
      << err.line << ": " << err.reason;
  ASSERT_EQ(s.commands.size(), 2u);
  const Cond& same = s.commands[0].cond;
  EXPECT_EQ(same.kind, Cond::Kind::Same);
  // The property stands before the file part, which is then cut into name, section and key just as
  // for file: conditions.
  EXPECT_EQ(same.property, "race_results");
  EXPECT_EQ(same.arg, "race-autosave.cfg");
  EXPECT_EQ(same.section, "Settings");
  EXPECT_EQ(same.file_key, "race_results");
  EXPECT_EQ(s.commands[1].kind, Command::Kind::Kill);
  // kill takes no argument. same: already is a comparison, so an operator after it is refused, as
  // are an empty property and a file name that climbs out of its folder.
  for (const char* bad : {"kill now\n", "expect same:race_results:a.cfg:S/k == 1\n",
                          "expect same::a.cfg:S/k\n", "expect same:x:../a.cfg:S/k\n"}) {
    Script b;
    EXPECT_FALSE(parse_script(bad, b, err)) << bad;
    EXPECT_EQ(err.line, 1) << bad;
  }
}

// The editors' targets, conditions and typing.
TEST(ScenarioParser, ReadsTheEditorsTargetsAndConditions) {
  Script s;
  ParseError err;
  ASSERT_TRUE(
      parse_script("tap world:540,-20.5\ntap Camera/Interface/Maps/IL_Maps[3]\n"
                   "type My track 2\nexpect scene == \"TrackEditor\"\n"
                   "expect root:edit_mode == \"cam\"\nexpect children:Objects == 2\n"
                   "expect pos:Objects/0 == Vector2(540, 960)\n",
                   s, err))
      << err.line << ": " << err.reason;
  ASSERT_EQ(s.commands.size(), 7u);
  EXPECT_EQ(s.commands[0].a.kind, Target::Kind::World);
  // World coordinates may be negative or fractional, as a point in the scene need not lie on the
  // screen.
  EXPECT_EQ(s.commands[0].a.point, engine::Vec2(540, -20.5));
  // The index in brackets is cut off the end, so text is the plain path of the list and index the
  // item.
  EXPECT_EQ(s.commands[1].a.kind, Target::Kind::ListItem);
  EXPECT_EQ(s.commands[1].a.text, "Camera/Interface/Maps/IL_Maps");
  EXPECT_EQ(s.commands[1].a.index, 3);
  EXPECT_EQ(s.commands[2].kind, Command::Kind::Type);
  EXPECT_EQ(s.commands[2].name, "My track 2") << "the rest of the line, blanks kept";
  EXPECT_EQ(s.commands[3].cond.kind, Cond::Kind::Scene);
  EXPECT_EQ(s.commands[4].cond.kind, Cond::Kind::Root);
  EXPECT_EQ(s.commands[4].cond.arg, "edit_mode");
  EXPECT_EQ(s.commands[5].cond.kind, Cond::Kind::Children);
  EXPECT_EQ(s.commands[6].cond.kind, Cond::Kind::Pos);
  EXPECT_EQ(s.commands[6].cond.value, engine::Value(engine::Vec2(540, 960)));
  // The refused forms are an index that is no number, an index with no list before it, a point
  // with one coordinate, type with nothing to type, a path with .. in it and root: with no
  // property.
  for (const char* bad : {"tap L[x]\n", "tap [2]\n", "tap world:5\n", "type\n",
                          "expect children:../x == 1\n", "expect root: == 1\n"}) {
    Script b;
    EXPECT_FALSE(parse_script(bad, b, err)) << bad;
  }
}

TEST(ScenarioParser, TheRaceControllersWizardScenarioReads) {
  Script s;
  ParseError err;
  EXPECT_TRUE(
      parse_script("seed 1\nwait-until on_screen:214\ntap 378\n"
                   "wait-until visible:HUD2/StartRaceOptions/Options\n"
                   "tap HUD2/StartRaceOptions/Options/B_SingleRace\n"
                   "tap HUD2/StartRaceOptions/MarblesOptions/B_Individual\n"
                   "wait-until on_screen:387\nexpect current_menu == 2\ntap 394\nwait 5\n"
                   "expect visible:HUD2/ModeSettings/Settings/Rounds == false\n"
                   "expect counter:0 > 0\ntap HUD2/ModeSettings/Confirmation/TB_FinModeSett\n"
                   "wait 60\nexpect current_menu == 3\n"
                   "expect file:settings.cfg:Settings/infection == 0\ndump wizard_classic.cfg\n",
                   s, err))
      << err.line << ": " << err.reason;
  // Seventeen lines, less the seed line, which sets the script's seed and adds no command.
  EXPECT_EQ(s.commands.size(), 16u);
  EXPECT_EQ(s.commands[0].frames, 3600);  // the default bound of a wait
}

TEST(ScenarioSeed, EveryRandomizeDrawsFromTheOneSeededSource) {
  // Reseeds the source, then takes one number from each of three new generators and one from the
  // global generator. The global one is part of the compared list, so it too must start again from
  // the seed.
  auto draws = [](uint64_t seed) {
    engine::Random::seed_randomize(seed);
    std::vector<uint32_t> out;
    for (int i = 0; i < 3; ++i) {
      engine::Random r;
      r.randomize();
      out.push_back(r.next_u32());
    }
    out.push_back(engine::global_random().next_u32());
    return out;
  };
  std::vector<uint32_t> a = draws(5);
  EXPECT_EQ(draws(5), a);
  EXPECT_NE(draws(6), a);
  EXPECT_NE(a[0], a[1]);  // each randomize() takes a new seed from the source
}

// The built game playing a scenario file.
struct Played {
  // Stays -1 when the game can't be started or is ended by a signal, so it can't be mistaken for
  // an exit code the tests expect.
  int code = -1;
  std::string out;
};

// Writes the text to a .play file, runs the game on it without a window and gathers its standard
// output and exit code. The name also forms the user and output folders, so runs sharing one
// temporary folder must have different names or they would see each other's files.
Played play(const testsupport::TempFolder& tmp, const std::string& name, const std::string& text,
            const std::string& extra = "") {
  std::string file = tmp / (name + ".play");
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
  // Played.
  EXPECT_TRUE(engine::write_file_atomic(file, text));
  std::string cmd = std::string(TEST_DATA) + "/../marbles --headless --play " + file + " --data " +
                    TEST_DATA + " --user-dir " + (tmp / (name + "-user")) + " --out " +
                    (tmp / (name + "-out")) + " " + extra + " 2>/dev/null";
  Played p;
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return p;
  // A line longer than the buffer arrives in pieces that are joined again in out. Reading goes on
  // to the end before pclose, so that the game isn't cut off while it still writes.
  char buf[512];
  while (fgets(buf, sizeof buf, f)) p.out += buf;
  int st = pclose(f);
  // The status from pclose is a wait status and not the exit code, which has to be taken out of
  // it.
  p.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return p;
}

TEST(ScenarioPlayer, AMalformedFileExitsTwoNamingItsLineAndRunsNothing) {
  testsupport::TempFolder tmp;
  Played p = play(tmp, "bad", "seed 1\ndump early.cfg\nwait 5\ntap 378 379\n");
  EXPECT_EQ(p.code, 2);
  EXPECT_NE(p.out.find("bad.play:4: usage: tap"), std::string::npos) << p.out;
  EXPECT_FALSE(engine::path_exists(tmp / "bad-out/early.cfg"));  // line 2 never ran
}

TEST(ScenarioPlayer, AFalseExpectExitsOneWithALineEachAndTheRunGoesOn) {
  testsupport::TempFolder tmp;
  Played p = play(tmp, "false",
                  "seed 1\nwait-until on_screen:214 max 600\nexpect on_screen:387\n"
                  "expect no_such_member == 3\nexpect frame < 0\ndump after.cfg\n");
  EXPECT_EQ(p.code, 1);
  EXPECT_NE(p.out.find("false.play:3: expect on_screen:387: got false"), std::string::npos)
      << p.out;
  EXPECT_NE(p.out.find("false.play:4: expect no_such_member == 3: got no"), std::string::npos)
      << p.out;
  // The text stops after got because the frame number reached by then is not fixed here.
  EXPECT_NE(p.out.find("false.play:5: expect frame < 0: got "), std::string::npos) << p.out;
  EXPECT_TRUE(engine::path_exists(tmp / "false-out/after.cfg"));

  // The first wait passes, so the failure is the second one's, which gives up after its own bound
  // of 3 frames.
  Played t = play(tmp, "timeout",
                  "wait-until on_screen:214 max 600\nwait-until visible:HUD2/NoSuchPanel max 3\n");
  EXPECT_EQ(t.code, 1);
  EXPECT_NE(t.out.find("timeout.play:2: wait-until visible:HUD2/NoSuchPanel timed out after 3 "
                       "frames: got no node"),
            std::string::npos)
      << t.out;

  // Two back requests quit the game: the lines it never reached fail the run.
  Played quit =
      play(tmp, "quit",
           "wait-until on_screen:214 max 600\nkey back\nkey back\nwait 5\nexpect frame > 0\n");
  EXPECT_EQ(quit.code, 1);
  EXPECT_NE(quit.out.find("quit.play:3: the game quit here, before the scenario's end: got exit 0"),
            std::string::npos)
      << quit.out;

  // Item 387 isn't on screen yet once 214 is, so the tap has no place to land and fails the run,
  // where a tap that quietly did nothing would hide a broken script.
  Played hidden = play(tmp, "hidden", "wait-until on_screen:214 max 600\ntap 387\n");
  EXPECT_EQ(hidden.code, 1);
  EXPECT_NE(hidden.out.find("hidden.play:2: tap 387: got 387 is off screen"), std::string::npos)
      << hidden.out;
}

TEST(ScenarioPlayer, TwoRunsOfOneSeedDumpAlike) {
  testsupport::TempFolder tmp;
  const std::string text =
      "wait-until on_screen:214 max 600\ntap 378\nwait 30\nexpect frame > 30\ndump state.cfg\n";
  std::string dumps[2];
  for (int i = 0; i < 2; ++i) {
    // The seed comes from the command line, as the text has no seed line. The names run0 and run1
    // give each run a new user folder, so settings saved by the first can't change the second.
    Played p = play(tmp, "run" + std::to_string(i), text, "--seed 11");
    ASSERT_EQ(p.code, 0) << p.out;
    ASSERT_TRUE(engine::read_file(tmp / ("run" + std::to_string(i) + "-out/state.cfg"), dumps[i]));
  }
  EXPECT_EQ(dumps[0], dumps[1]);
  // Two empty dumps would also be equal, so the content is checked as well.
  EXPECT_NE(dumps[0].find("[State]\nframe = "), std::string::npos) << dumps[0];
  EXPECT_NE(dumps[0].find("on_screen = [\"214\"]"), std::string::npos) << dumps[0];
}

// What every physics tick of the tree sees of the pointer.
struct TickProbe : engine::Node {
  struct Seen {
    bool held, pressed, released;
    engine::Vec2 at;
  };
  std::vector<Seen> ticks;
  // The probe asks for physics callbacks itself, so adding it to the tree is all a test has to do.
  TickProbe() { set_physics_processing(true); }
  void on_physics_process(double) override {
    const engine::Input* in = engine::Input::find(*tree());
    // Copies the state as it stands in this tick; the checks run after the loop, when the input
    // has moved on.
    ticks.push_back({in->is_action_pressed(engine::Action::Click),
                     in->is_action_just_pressed(engine::Action::Click),
                     in->is_action_just_released(engine::Action::Click), in->pointer_position()});
  }
};

// Plays two taps and a drag through a tree in this process, with uneven frame times, and checks
// from the probe's record that no tick saw two pointer events folded together.
TEST(ScenarioPlayer, FramesWithoutATickHoldBackTheNextPointerEvent) {
  // A window's frames: now and then one runs no tick, now and then one runs two.
  testsupport::TempFolder tmp;
  const std::string file = tmp / "pace.play";
  ASSERT_TRUE(engine::write_file_atomic(file, "tap 100,100\ndrag 100,100 400,100 3\ntap 50,50\n"));
  std::string out = tmp / "out";
  const char* argv[] = {"marbles", "--play", file.c_str(), "--out", out.c_str()};
  int code = 0;
  // Starts at 1, past the program name. The cast is there because the array holds const char
  // pointers.
  for (int i = 1; i < 5; ++i)
    ASSERT_TRUE(game::take_play_option(5, const_cast<char**>(argv), i, code));
  engine::NodeTree tree;
  // Called before the first tick, as the probe uses the result of Input::find without a null
  // check.
  engine::Input::of(tree);
  auto* probe = new TickProbe();
  tree.root()->add_child(probe);
  engine::LoopOptions loop;
  // The test goes on only on -1 and then drives the frames itself through tree.iteration.
  ASSERT_EQ(game::start_scenario(tree, loop), -1);
  // Frame times in physics steps: 0 adds no time, 2 is enough for two ticks in one frame, and the
  // two halves make up one tick between them. Ten frames add up to 6 steps, so the 400 frames
  // below cover at most about 240 ticks.
  const double steps[] = {1, 0, 1, 0, 0, 2, 0.5, 0.5, 1, 0};
  // The limit of 400 frames keeps a scenario that doesn't finish from hanging the test; the check
  // after the loop then fails.
  for (int f = 0; f < 400 && !tree.quit_requested(); ++f)
    tree.iteration(steps[f % 10] * tree.physics_step());
  ASSERT_TRUE(tree.quit_requested());
  EXPECT_EQ(tree.exit_code(), 0);
  int presses = 0, releases = 0;
  for (size_t i = 0; i < probe->ticks.size(); ++i) {
    const TickProbe::Seen& t = probe->ticks[i];
    presses += t.pressed;
    releases += t.released;
    // If press and lift reached the same tick, it would show pressed with held already false, and
    // game code that polls held would miss the tap.
    EXPECT_FALSE(t.pressed && !t.held) << "tick " << i << ": a press released in its own tick";
    // The lift comes after a tick that saw the pointer held where it lifts.
    if (t.released) {
      // Must come before the use of i - 1, which would wrap around for an unsigned 0.
      ASSERT_GT(i, 0u);
      EXPECT_TRUE(probe->ticks[i - 1].held) << "tick " << i;
      // For the drag this means a tick saw the pointer held at 400,100 before the lift there.
      EXPECT_EQ(probe->ticks[i - 1].at, t.at)
          << "tick " << i << ": the last move came with the lift";
    }
  }
  // One press and one lift for each of the two taps and the drag; events merged or lost in a frame
  // without a tick would lower the counts.
  EXPECT_EQ(presses, 3);
  EXPECT_EQ(releases, 3);
}

}  // namespace
