// The music's cross-fade as the sound device gets it: three tone songs played by the real
// controller through SDL's disk audio driver, the output read back in 50 ms windows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "engine/audio/mixer.h"
#include "engine/audio/sound_player.h"
#include "engine/core/node_tree.h"
#include "engine/core/random.h"
#include "engine/io/paths.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "tests/audio/audio_helpers.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::vector<float> read_floats(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<float> v(fs::file_size(path) / sizeof(float));
  in.read(reinterpret_cast<char*>(v.data()),
          static_cast<std::streamsize>(v.size() * sizeof(float)));
  v.resize(static_cast<size_t>(in.gcount()) / sizeof(float));
  return v;
}

// The built data folder with its songs replaced by steady tones a whole number of 50 ms
// windows long, so each song reads as one frequency.
std::map<std::string, double> tone_data(const fs::path& root) {
  const std::map<std::string, double> tones = {
      {"casual_arcade_track1", 400}, {"casual_arcade_track2", 600}, {"casual_arcade_track3", 900}};
  fs::create_directories(root / "audio" / "music");
  for (const auto& e : fs::directory_iterator(TEST_DATA))
    if (e.path().filename() != "audio") fs::create_symlink(e.path(), root / e.path().filename());
  for (const auto& e : fs::directory_iterator(fs::path(TEST_DATA) / "audio"))
    if (e.path().filename() != "music")
      fs::create_symlink(e.path(), root / "audio" / e.path().filename());
  for (const auto& [name, hz] : tones)
    std::ofstream(root / "audio" / "music" / (name + ".ogg"), std::ios::binary)
        << audio_test::make_wav(22050, 1, hz);
  return tones;
}

TEST(MusicDevice, TheOldSongFallsAsTheNewOneRisesThenTheNewOnePlaysAlone) {
  testsupport::TempFolder data{"music-data"}, user{"music-user"};
  const std::map<std::string, double> tones = tone_data(data.path);
  const fs::path file = fs::temp_directory_path() / ("music_out_" + std::to_string(getpid()));
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  unsetenv("SDL_DISKAUDIODELAY");  // the driver writes at the pace of a real device
  engine::mixer().reset_buses();
  engine::Random::seed_randomize(1);
  engine::Paths::set_roots(data.path, user.path);

  engine::NodeTree tree;
  auto* root = new game::MapEditor();
  tree.set_current_scene(root);
  auto* f = dynamic_cast<game::Functions*>(root->functions());
  ASSERT_NE(f, nullptr);
  tree.step(12);  // the first song at full volume, the options' levels restored
  auto hz = [&](int i) { return tones.at(f->songs[static_cast<size_t>(i)].as_string()); };
  const double old_hz = hz(1), new_hz = hz(2);

  ASSERT_TRUE(engine::mixer().open_device());
  // The game's frames at their real pace, so the fades move as the device plays.
  auto run = [&](double seconds) {
    const auto frame = std::chrono::microseconds(16667);
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      tree.step(1);
      next += frame;
      std::this_thread::sleep_until(next);
    }
  };
  run(0.4);
  // The game's own proportion of the two fades (1 s in, 5 s out), faster.
  f->play_next_song(0.4, 2.0);
  run(2.5);
  engine::mixer().close_device();
  std::vector<float> out = read_floats(file.string());
  fs::remove(file);
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  // The device writes silence until it starts; the sound begins at the first loud frame.
  size_t start = 0;
  while (start < out.size() && out[start] == 0.0f) ++start;
  start -= start % 2;
  const size_t window = 2205 * 2;                 // 50 ms of stereo frames
  std::vector<std::pair<double, double>> levels;  // (old, new) per window
  for (size_t at = start; at + window <= out.size(); at += window) {
    std::vector<float> w(out.begin() + static_cast<long>(at),
                         out.begin() + static_cast<long>(at + window));
    levels.push_back(
        {audio_test::tone_level(w, 44100, old_hz), audio_test::tone_level(w, 44100, new_hz)});
  }
  ASSERT_GE(levels.size(), 20u);
  double full = 0;  // the old song alone, before the switch
  for (size_t i = 0; i < 4; ++i) full = std::max(full, levels[i].first);
  ASSERT_GT(full, 0.05);
  EXPECT_LT(levels.front().second, 0.02 * full);
  // Both mid-way in some window, the old falling while the new rises, and never back.
  bool both = false;
  size_t old_gone = levels.size(), new_full = levels.size();
  for (size_t i = 0; i < levels.size(); ++i) {
    const auto [o, n] = levels[i];
    both = both || (o > 0.1 * full && o < 0.9 * full && n > 0.1 * full && n < 0.9 * full);
    if (old_gone == levels.size() && o < 0.02 * full) old_gone = i;
    if (new_full == levels.size() && n > 0.9 * full) new_full = i;
    if (i > 0) {
      EXPECT_LE(o, levels[i - 1].first + 0.05 * full) << "window " << i;
      EXPECT_GE(n, levels[i - 1].second - 0.05 * full) << "window " << i;
    }
  }
  EXPECT_TRUE(both);
  ASSERT_LT(new_full, levels.size());
  ASSERT_LT(old_gone, levels.size());
  // The new song reaches full volume first, then the old one is gone and it plays alone.
  EXPECT_LE(new_full, old_gone);
  for (size_t i = old_gone; i < levels.size(); ++i) {
    EXPECT_LT(levels[i].first, 0.02 * full) << "window " << i;
    EXPECT_NEAR(levels[i].second, full, 0.1 * full) << "window " << i;
  }
}

}  // namespace
