// The music's switches on the clock output: which player is current, which songs play and
// how loud, over time, for a switch at start, one after the fades, one during the fade-out
// of the first player and one during the fade-out of the second.
#include <gtest/gtest.h>

#include "engine/audio/mixer.h"
#include "engine/audio/sound_player.h"
#include "menu_scene.h"

namespace {

using engine::SoundPlayer;

struct Music : menutest::MenuScene {
  SoundPlayer* one() const { return dynamic_cast<SoundPlayer*>(root->asp_music1); }
  SoundPlayer* two() const { return dynamic_cast<SoundPlayer*>(root->asp_music2); }
  SoundPlayer* current() const { return engine::Object::get<SoundPlayer>(f->current_audiosp); }
  std::string song(int i) const {
    return "audio/music/" + f->songs[static_cast<size_t>(i)].as_string() + ".ogg";
  }
  void seconds(double s) { tree.step(static_cast<int>(s * 60 + 0.5)); }
  static bool silent(const SoundPlayer* p) { return !p->playing() && !p->has_stream(); }
};

TEST_F(Music, TheFirstSongIsTheListsSecondAtFullVolumeAtOnce) {
  EXPECT_EQ(current(), one());
  EXPECT_EQ(one()->stream(), song(1));
  EXPECT_TRUE(one()->playing());
  EXPECT_TRUE(one()->loop());
  EXPECT_DOUBLE_EQ(one()->volume_db(), 0);
  EXPECT_TRUE(silent(two()));
}

TEST_F(Music, ASwitchAfterTheFadesCrossFadesToTheNextSong) {
  seconds(6);
  f->play_next_song();
  EXPECT_EQ(current(), two());
  EXPECT_EQ(two()->stream(), song(2));
  seconds(0.5);
  // Half way the new song rises while the old one falls.
  EXPECT_GT(two()->volume_db(), -80);
  EXPECT_LT(two()->volume_db(), 0);
  EXPECT_LT(one()->volume_db(), 0);
  EXPECT_GT(one()->volume_db(), -80);
  seconds(0.6);
  EXPECT_DOUBLE_EQ(two()->volume_db(), 0);
  EXPECT_TRUE(one()->playing());
  seconds(4);
  EXPECT_TRUE(silent(one()));
  EXPECT_TRUE(two()->playing());
  EXPECT_DOUBLE_EQ(two()->volume_db(), 0);
}

TEST_F(Music, ASwitchWhileTheOldSongFadesOutFadesTheCurrentOneInAgain) {
  seconds(6);
  f->play_next_song();
  seconds(2);
  const double old_level = one()->volume_db();
  f->play_next_song();
  EXPECT_EQ(current(), two());
  EXPECT_EQ(two()->stream(), song(2));  // no new song
  EXPECT_DOUBLE_EQ(two()->volume_db(), -80);
  seconds(0.1);
  EXPECT_LT(one()->volume_db(), old_level);  // the old one keeps falling
  seconds(1);
  EXPECT_DOUBLE_EQ(two()->volume_db(), 0);
  seconds(2.5);
  EXPECT_TRUE(silent(one()));
  EXPECT_DOUBLE_EQ(two()->volume_db(), 0);
  EXPECT_EQ(f->song_idx, 2);
}

TEST_F(Music, ASwitchDuringTheSecondPlayersFadeOutKeepsTheFirstCurrent) {
  seconds(6);
  f->play_next_song();  // the second player takes over
  seconds(6);
  f->play_next_song();  // back to the first, the list wrapping round
  EXPECT_EQ(current(), one());
  EXPECT_EQ(one()->stream(), song(0));
  seconds(2);
  EXPECT_TRUE(two()->playing());
  f->play_next_song();
  EXPECT_EQ(current(), one());
  EXPECT_EQ(one()->stream(), song(0));
  seconds(1.1);
  EXPECT_DOUBLE_EQ(one()->volume_db(), 0);
  // The second player's fade ends and stops it, and only it.
  seconds(2.5);
  EXPECT_TRUE(silent(two()));
  EXPECT_TRUE(one()->playing());
  EXPECT_DOUBLE_EQ(one()->volume_db(), 0);
  seconds(3);
  EXPECT_DOUBLE_EQ(one()->volume_db(), 0);
}

TEST_F(Music, TheReturnToTheMenusSwitchesTheSong) {
  seconds(6);
  f->return_to_menu(false);
  EXPECT_EQ(current(), two());
  EXPECT_EQ(two()->stream(), song(2));
}

}  // namespace
