// Buses, mixing and the clock-driven players, with no audio device.
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/sound_player.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/paths.h"
#include "tests/audio/audio_helpers.h"
#include "tests/support/temp_folder.h"

using namespace engine;

namespace {

// Checks the mixer by rendering short blocks straight into float buffers, and the sound players by
// stepping a node tree whose frames serve as the clock. The mixer is one shared object, so the
// fixture resets its buses on both sides of a test and the tests destroy the voices they create. A
// voice is created, given its sound, started and only then mixed. The later tests cover decoding
// and which stream paths a player accepts, catching log lines through a swapped sink that they put
// back afterwards.
class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override { mixer().reset_buses(); }
  void TearDown() override { mixer().reset_buses(); }

  // The first output frame's left sample of one voice playing `s` on `bus`.
  float first_sample(std::shared_ptr<const SoundData> s, const std::string& bus,
                     double vol_db = 0) {
    int v = mixer().create_voice();
    mixer().set_voice_sound(v, std::move(s));
    // An unknown name would give index -1 here, so callers pass the name of an existing bus.
    mixer().set_voice_params(v, vol_db, 1, mixer().bus_index(bus), false);
    mixer().play(v, 0);
    // Sixteen stereo frames, left and right interleaved, so out[0] is the left sample of the first
    // frame.
    float out[2 * 16];
    mixer().mix(out, 16);
    // Without this the voice would still be there at the next call and add to its result.
    mixer().destroy_voice(v);
    return out[0];
  }
};

TEST_F(MixerTest, DecibelConversions) {
  EXPECT_NEAR(linear_to_db(0.5), -6.0206, 1e-4);
  EXPECT_NEAR(linear_to_db(1.0), 0.0, 1e-12);
  // isinf accepts both signs, so the sign is checked as well: silence is minus infinity.
  EXPECT_TRUE(std::isinf(linear_to_db(0.0)) && linear_to_db(0.0) < 0);
  EXPECT_NEAR(db_to_linear(-6.0206), 0.5, 1e-4);
}

TEST_F(MixerTest, BusLevelsAndMutesShapeTheOutput) {
  auto one = audio_test::constant(0.8, 64);
  EXPECT_NEAR(first_sample(one, "Music"), 0.8, 1e-6);
  ASSERT_TRUE(mixer().set_bus_volume_db("Music", linear_to_db(0.5)));
  // 0.8 times the bus level 0.5 is 0.4.
  EXPECT_NEAR(first_sample(one, "Music"), 0.4, 1e-4);
  EXPECT_NEAR(first_sample(one, "SFX"), 0.8, 1e-6);  // the other bus is untouched
  // Player volume and bus level multiply; Master scales every bus.
  EXPECT_NEAR(first_sample(one, "Music", linear_to_db(0.5)), 0.2, 1e-4);
  // Music stays at half from above. SFX still has its own full level, so the 0.4 that follows
  // comes from Master alone.
  mixer().set_bus_volume_db("Master", linear_to_db(0.5));
  EXPECT_NEAR(first_sample(one, "SFX"), 0.4, 1e-4);
  mixer().set_bus_mute("SFX", true);
  // A mute is compared exactly: the output has to be zero, not just very quiet.
  EXPECT_EQ(first_sample(one, "SFX"), 0.0f);
  EXPECT_TRUE(mixer().is_bus_mute("SFX"));
  // Music itself was never muted, so its silence shows that the Master mute reaches the other
  // buses.
  mixer().set_bus_mute("Master", true);
  EXPECT_EQ(first_sample(one, "Music"), 0.0f);
}

TEST_F(MixerTest, UnknownBusIsRefusedWithOneLine) {
  std::vector<std::string> lines;
  // The sink holds a reference to `lines`, so the old one must be back before the test returns.
  auto old = set_log_sink([&](const std::string& l) { lines.push_back(l); });
  EXPECT_FALSE(mixer().set_bus_volume_db("Voice", -3));
  EXPECT_FALSE(mixer().set_bus_mute("Voice", true));
  set_log_sink(old);
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(mixer().bus_index("Voice"), -1);
}

TEST_F(MixerTest, TwoVoicesSoundTogetherAndPitchResamples) {
  // A cross-fade: both songs are in the output at once, each at its own level.
  int a = mixer().create_voice(), b = mixer().create_voice();
  mixer().set_voice_sound(a, audio_test::constant(0.5, 1000));
  mixer().set_voice_sound(b, audio_test::constant(0.25, 1000));
  // Voice a gives 0.5 * 0.5 = 0.25 and voice b its full 0.25, which add up to the 0.5 expected
  // below.
  mixer().set_voice_params(a, linear_to_db(0.5), 1, 1, false);
  mixer().set_voice_params(b, 0, 1, 1, false);
  mixer().play(a, 0);
  mixer().play(b, 0);
  float out[8];
  mixer().mix(out, 4);
  EXPECT_NEAR(out[0], 0.5f, 1e-4);
  // A sound at half the output rate and pitch 2 moves one source frame per output frame.
  auto half = std::make_shared<SoundData>(*audio_test::constant(0.1, 4410, 22050));
  int c = mixer().create_voice();
  mixer().set_voice_sound(c, half);
  mixer().set_voice_params(c, 0, 2, 0, false);
  mixer().play(c, 0);
  std::vector<float> buf(2 * 441);
  mixer().mix(buf.data(), 441);
  // 441 source frames at 22050 per second are 0.02 s. The other two voices are mixed in the same
  // call but do not affect this position.
  EXPECT_NEAR(mixer().position(c), 441.0 / 22050, 1e-9);
  for (int v : {a, b, c}) mixer().destroy_voice(v);
}

TEST_F(MixerTest, OutputIsClampedWhenVoicesPileUp) {
  std::vector<int> vs;
  for (int i = 0; i < 4; ++i) {
    vs.push_back(mixer().create_voice());
    mixer().set_voice_sound(vs.back(), audio_test::constant(0.9, 100));
    mixer().play(vs.back(), 0);
  }
  float out[2];
  mixer().mix(out, 1);
  // Four times 0.9 is 3.6, which has to come out as exactly full scale.
  EXPECT_EQ(out[0], 1.0f);
  for (int v : vs) mixer().destroy_voice(v);
}

struct PlayCase {
  const char* what;
  double from, pitch;
  int frames_to_finish;  // 60 frames = 1 s of the virtual clock
};

// Deriving from MixerTest resets the buses around each case as well.
class PlayerClock : public MixerTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayerClock, FinishesAfterItsLengthOnTheVirtualClock) {
  const PlayCase& c = GetParam();
  NodeTree tree;
  auto* p = new SoundPlayer();
  tree.root()->add_child(p);
  p->set_sound(audio_test::constant(0.5, 44100), "one_second");
  p->set_pitch_scale(c.pitch);
  int finished = 0;
  p->connect("finished", [&](const Args&) { ++finished; });
  p->play(c.from);
  EXPECT_TRUE(p->playing());
  // Stopping one frame short pins the ending to an exact frame: an early finish fails here, a late
  // one after the next step.
  tree.step(c.frames_to_finish - 1);
  EXPECT_EQ(finished, 0) << c.what;
  EXPECT_TRUE(p->playing());
  tree.step(1);
  EXPECT_EQ(finished, 1) << c.what;
  EXPECT_FALSE(p->playing());
  // Half a second more shows that the signal is sent once and not on every frame after the end.
  tree.step(30);
  EXPECT_EQ(finished, 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerClock,
                         ::testing::Values(PlayCase{"from start", 0, 1, 60},
                                           PlayCase{"from half way", 0.5, 1, 30},
                                           PlayCase{"double pitch", 0, 2, 30}));

TEST_F(MixerTest, PlayerPositionLoopAndStop) {
  NodeTree tree;
  auto* p = new SoundPlayer();
  tree.root()->add_child(p);
  p->set_sound(audio_test::constant(0.5, 44100), "one_second");
  int finished = 0;
  p->connect("finished", [&](const Args&) { ++finished; });
  p->set_loop(true);
  p->play();
  // 90 frames are 1.5 s; less one full second of sound, that leaves position 0.5.
  tree.step(90);
  EXPECT_TRUE(p->playing());
  EXPECT_NEAR(p->position(), 0.5, 0.002);  // wrapped once
  EXPECT_EQ(finished, 0);
  p->stop();
  // Two full lengths of the sound, so an ending still pending after the stop would show up.
  tree.step(120);
  EXPECT_FALSE(p->playing());
  EXPECT_EQ(finished, 0);  // a stop is not an ending
  // Paused streams hold their place.
  p->set_loop(false);
  p->play(0.25);
  p->set_stream_paused(true);
  // Only 0.75 s were left, so without the pause one second would have run past the end.
  tree.step(60);
  EXPECT_NEAR(p->position(), 0.25, 1e-9);
  // Leaving the scene silences the player.
  p->set_stream_paused(false);
  // Once removed, the player no longer belongs to the tree, which is why the test deletes it
  // below.
  tree.root()->remove_child(p);
  EXPECT_FALSE(p->playing());
  delete p;
}

TEST_F(MixerTest, PlayerPropertiesByName) {
  NodeTree tree;
  auto* p = new SoundPlayer();
  tree.root()->add_child(p);
  EXPECT_TRUE(p->set("volume_db", -80));  // what a fade tween writes
  EXPECT_EQ(p->volume_db(), -80);
  EXPECT_TRUE(p->set("bus", "Music"));
  EXPECT_TRUE(p->set("pitch_scale", 1.7));
  EXPECT_DOUBLE_EQ(p->get("pitch_scale").as_real(), 1.7);
  // A negative pitch is not kept as given; what is read back is above zero.
  p->set_pitch_scale(-1);
  EXPECT_GT(p->pitch_scale(), 0);
  EXPECT_FALSE(p->get("playing").as_bool());
  p->call("play");  // without a sound nothing plays
  EXPECT_FALSE(p->playing());
}

TEST(SoundData, DecodesWavAndOggAndRefusesOthers) {
  auto wav = decode_sound(audio_test::make_wav(22050, 0.5, 440), "tone.wav");
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->rate, 22050);
  // Half a second at 22050 frames per second is 11025 frames.
  EXPECT_EQ(wav->frames(), 11025u);
  EXPECT_NEAR(audio_test::tone_level(wav->samples, 22050, 440), 0.5, 0.01);
  EXPECT_EQ(wav->samples[2], wav->samples[3]);  // mono spread to both sides

  auto ogg = load_sound(std::string(TEST_FIXTURES) + "/audio/tone_880.ogg");
  ASSERT_TRUE(ogg);
  EXPECT_NEAR(ogg->length(), 1.0, 0.01);
  EXPECT_GT(audio_test::tone_level(ogg->samples, ogg->rate, 880), 0.3);

  std::vector<std::string> lines;
  auto old = set_log_sink([&](const std::string& l) { lines.push_back(l); });
  EXPECT_FALSE(decode_sound("RIFF\x10\0\0\0WAVEjunk", "bad.wav"));
  EXPECT_FALSE(decode_sound("OggS and then nothing", "bad.ogg"));
  EXPECT_FALSE(decode_sound("plain text", "notes.txt"));
  EXPECT_FALSE(load_sound("/nonexistent/x.wav"));
  set_log_sink(old);
  // One line for each refusal: two broken files, one of neither format and one that does not
  // exist.
  EXPECT_EQ(lines.size(), 4u);
}

}  // namespace

namespace {
TEST(SoundPlayerFiles, RelativeStreamsComeFromTheDataFolderOnly) {
  engine::Paths::set_roots(TEST_FIXTURES, "");
  auto* p = new SoundPlayer();
  p->set_stream("audio/tone_880.ogg");
  EXPECT_TRUE(p->has_stream());
  EXPECT_NEAR(p->stream_length(), 1.0, 0.01);
  std::vector<std::string> lines;
  auto old = set_log_sink([&](const std::string& l) { lines.push_back(l); });
  // This path leads to the very file that loaded a moment ago. It is refused for its form, and the
  // refusal also drops the stream already set.
  p->set_stream("audio/../audio/tone_880.ogg");
  EXPECT_FALSE(p->has_stream());
  set_log_sink(old);
  EXPECT_FALSE(lines.empty());
  delete p;
}

// A named stream outside the data folder, or one that is not a regular file, is refused at
// once: a FIFO must not block the load.
TEST(SoundPlayerFiles, StreamsOutsideTheDataFolderOrNotFilesAreRefused) {
  testsupport::TempFolder data("data");
  std::filesystem::create_directories(data / "audio");
  std::filesystem::copy_file(std::string(TEST_FIXTURES) + "/audio/tone_880.ogg",
                             data / "audio/ok.ogg");
  // Opening a FIFO for reading waits for a writer, and none exists here, so a load that simply
  // opened it would hang the test.
  ASSERT_EQ(mkfifo((data / "audio/pipe.ogg").c_str(), 0600), 0);
  // A folder with a sound's extension shows that the name alone is not enough.
  std::filesystem::create_directories(data / "audio/folder.ogg");
  // With the root moved here, the fixture sound is a valid file that lies outside the data folder,
  // so only its place can get it refused.
  engine::Paths::set_roots(data.path, "");
  auto* p = new SoundPlayer();
  for (std::string bad :
       {std::string("/etc/passwd"), std::string(TEST_FIXTURES) + "/audio/tone_880.ogg",
        std::string("audio/pipe.ogg"), std::string("audio/folder.ogg"), std::string("/dev/zero")}) {
    // A good stream is loaded before each bad one, so has_stream() turning false proves that the
    // refusal cleared it.
    p->set_stream("audio/ok.ogg");
    ASSERT_TRUE(p->has_stream());
    std::vector<std::string> lines;
    auto old = set_log_sink([&](const std::string& l) { lines.push_back(l); });
    p->set_stream(bad);
    set_log_sink(old);
    EXPECT_FALSE(p->has_stream()) << bad;
    EXPECT_EQ(lines.size(), 1u) << bad;
  }
  delete p;
  // The roots outlive this test, so they must not keep pointing at its temporary folder.
  engine::Paths::set_roots("", "");
}
}  // namespace
