// Real sound through SDL's disk audio driver: what the device gets is read back and measured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/mixer.h"
#include "engine/audio/sound_player.h"
#include "engine/core/node_tree.h"
#include "engine/io/paths.h"
#include "tests/audio/audio_helpers.h"

using namespace engine;

namespace {

std::vector<float> read_floats(const std::string& path, size_t skip_frames, size_t frames) {
  std::ifstream in(path, std::ios::binary);
  std::vector<float> v(frames * 2);
  in.seekg(static_cast<std::streamoff>(skip_frames * 2 * sizeof(float)));
  in.read(reinterpret_cast<char*>(v.data()),
          static_cast<std::streamsize>(v.size() * sizeof(float)));
  v.resize(static_cast<size_t>(in.gcount()) / sizeof(float));
  return v;
}

TEST(AudioDevice, EffectAndCrossFadeReachTheDevice) {
  auto file =
      std::filesystem::temp_directory_path() / ("audio_out_" + std::to_string(getpid()) + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);  // write as fast as the mixer makes it
  mixer().reset_buses();

  NodeTree tree;
  // A cross-fade half way: the old song on its way out, the new one coming in, both on Music.
  auto* old_song = new SoundPlayer();
  auto* new_song = new SoundPlayer();
  auto* effect = new SoundPlayer();
  for (auto* p : {old_song, new_song, effect}) tree.root()->add_child(p);
  old_song->set_sound(decode_sound(audio_test::make_wav(44100, 1, 440), "a"), "a");
  engine::Paths::set_roots(TEST_FIXTURES, "");
  new_song->set_stream("audio/tone_880.ogg");
  effect->set_sound(decode_sound(audio_test::make_wav(22050, 1, 1320), "pop"), "pop");
  old_song->set_bus("Music");
  new_song->set_bus("Music");
  effect->set_bus("SFX");
  old_song->set_volume_db(linear_to_db(0.5));
  new_song->set_volume_db(linear_to_db(0.5));
  for (auto* p : {old_song, new_song, effect}) {
    p->set_loop(true);
    p->play();
  }

  ASSERT_TRUE(mixer().open_device());
  ASSERT_TRUE(mixer().has_device());
  const size_t want = 44100;  // one second of output
  // The driver writes silence until the device is unpaused, as fast as it can with no
  // delay: under load that can be seconds of it. The sound starts at the first loud frame.
  auto lead = [&] {
    const std::vector<float> all = read_floats(file, 0, std::filesystem::file_size(file) / 8);
    size_t i = 0;
    while (i < all.size() && all[i] == 0.0f) ++i;
    return std::pair<size_t, size_t>{i / 2, all.size() / 2};
  };
  for (int i = 0; i < 2000; ++i) {
    auto [start, frames] = lead();
    if (start < frames && frames - start >= want) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  mixer().close_device();
  std::vector<float> out = read_floats(file, lead().first, want);
  std::filesystem::remove(file);
  ASSERT_EQ(out.size(), want * 2);

  EXPECT_GT(audio_test::rms(out), 0.1);
  EXPECT_NEAR(audio_test::tone_level(out, 44100, 440), 0.25, 0.03);
  EXPECT_NEAR(audio_test::tone_level(out, 44100, 880), 0.25, 0.05);
  EXPECT_NEAR(audio_test::tone_level(out, 44100, 1320), 0.5, 0.05);
  EXPECT_LT(audio_test::tone_level(out, 44100, 660), 0.01);
}

}  // namespace
