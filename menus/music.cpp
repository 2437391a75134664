// The game scene's music: a shuffled playlist on two players that cross-fade at the
// controller's entry, at every race start and at every return to the menus.
//
// Fades never collide. Each player has at most one volume animation (a new fade replaces it).
// A player that is not the current one plays only while it fades out, and is stopped and
// emptied when that fade ends, so it loads the next song when it becomes current again. A
// switch swaps the players only when the other one has gone quiet; while it still fades out,
// the current player stays current, keeps its song and fades in again. Swapping then would
// make the fading player current at full volume and let its old fade silence the new song.
#include "engine/anim/tween.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sound_player.h"
#include "engine/core/log.h"
#include "race/functions.h"
#include "runtime/game_root.h"

namespace game {

namespace {

engine::SoundPlayer* player_of(engine::Node* n) { return dynamic_cast<engine::SoundPlayer*>(n); }

}  // namespace

void Functions::play_next_song(double fade_in, double fade_out) {
  MapEditor* r = game_root();
  if (!r) return;
  engine::SoundPlayer* one = player_of(r->asp_music1);
  engine::SoundPlayer* two = player_of(r->asp_music2);
  auto* tween = dynamic_cast<engine::Tween*>(r->tweenmusic);
  if (!one || !two || !tween) return;
  if (!music_connected) {
    music_connected = true;
    tween->connect("tween_completed", id(), "_on_TweenMusic_tween_completed");
  }
  const int sine = static_cast<int>(engine::Trans::Sine), in = static_cast<int>(engine::Ease::In);
  engine::SoundPlayer* current = engine::Object::get<engine::SoundPlayer>(current_audiosp);
  engine::SoundPlayer* other = current == one ? two : current == two ? one : nullptr;
  if (current && other && other->playing()) {
    // The other still fades out: the current one starts its fade-in over.
    music_fade_in_out(current, fade_in, sine, in);
    return;
  }
  // The first switch makes the first player current.
  engine::SoundPlayer* next = current == one ? two : one;
  engine::SoundPlayer* old = next == one ? two : one;
  current_audiosp = next->id();
  music_fade_in_out(old, fade_out, sine, in, true);
  music_fade_in_out(next, fade_in, sine, in);
}

void Functions::music_fade_in_out(engine::Node* node, double duration, int curve, int easing,
                                  bool fade_out) {
  engine::SoundPlayer* p = player_of(node);
  MapEditor* r = game_root();
  auto* tween = r ? dynamic_cast<engine::Tween*>(r->tweenmusic) : nullptr;
  if (!p || !tween) return;
  const bool current = p->id() == current_audiosp;
  if (!p->has_stream() && current) {
    // Only the current player takes the next song of the list.
    const engine::Array& list = songs.items();
    if (!list.empty()) {
      song_idx = song_idx + 1 >= static_cast<int64_t>(list.size()) ? 0 : song_idx + 1;
      p->set_stream("audio/music/" + list[static_cast<size_t>(song_idx)].as_string() + ".ogg");
      p->set_loop(true);  // a song repeats until the next switch
      p->play();
    }
  }
  // A fade-in always starts from silence; a fade-out leaves from where the player is (full
  // volume, unless it was still fading in).
  const double from = fade_out ? std::min(p->volume_db(), 0.0) : engine::kSilentDb;
  const double to = fade_out ? engine::kSilentDb : 0.0;
  p->set_volume_db(from);
  tween->interpolate_property(p, "volume_db", engine::Value(from), engine::Value(to),
                              std::max(duration, 0.0), static_cast<engine::Trans>(curve),
                              static_cast<engine::Ease>(easing));
  tween->start();
}

void Functions::_on_TweenMusic_tween_completed(engine::Object* obj, const std::string&) {
  engine::SoundPlayer* p = dynamic_cast<engine::SoundPlayer*>(obj);
  if (!p || p->id() == current_audiosp) return;
  MapEditor* r = game_root();
  if (!r || (p != r->asp_music1 && p != r->asp_music2)) return;
  p->stop();
  p->set_stream("");
}

}  // namespace game
