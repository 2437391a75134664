/*
 * Ties a scene node to one mixer voice that lives exactly as long as the node. Setters keep their
 * value here for the getters, and the playback settings are sent to the voice together through
 * push_params. Entering the tree links the voice to that tree and attaches the tree to the mixer;
 * leaving stops the sound and undoes both.
 */
#include "engine/audio/sound_player.h"

#include <algorithm>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/paths.h"

namespace engine {

ENGINE_REGISTER_CLASS(SoundPlayer);

void SoundPlayer::bind(ClassInfo& c) {
  c.prop("stream", &SoundPlayer::stream, &SoundPlayer::set_stream);
  c.prop("bus", &SoundPlayer::bus, &SoundPlayer::set_bus);
  c.prop("volume_db", &SoundPlayer::volume_db, &SoundPlayer::set_volume_db);
  c.prop("pitch_scale", &SoundPlayer::pitch_scale, &SoundPlayer::set_pitch_scale);
  c.prop("loop", &SoundPlayer::loop, &SoundPlayer::set_loop);
  c.prop("autoplay", &SoundPlayer::autoplay);
  c.prop("stream_paused", &SoundPlayer::stream_paused, &SoundPlayer::set_stream_paused);
  PropertyInfo playing;
  playing.name = "playing";
  playing.type = Type::Bool;
  // Not stored, so Node::duplicate skips it and a copy of a playing node does not start by itself.
  playing.stored = false;
  playing.get = [](const Object& o) { return Value(static_cast<const SoundPlayer&>(o).playing()); };
  playing.set = [](Object& o, const Value& v) {
    auto& p = static_cast<SoundPlayer&>(o);
    if (v.as_bool())
      p.play();
    else
      p.stop();
  };
  c.add_property(std::move(playing));
  c.method<SoundPlayer>("play", [](SoundPlayer& p, const Args& a) {
    p.play(a.empty() ? 0 : a[0].as_real());
    return Value();
  });
  c.method<SoundPlayer>("stop", [](SoundPlayer& p, const Args&) {
    p.stop();
    return Value();
  });
  c.method<SoundPlayer>("is_playing",
                        [](SoundPlayer& p, const Args&) { return Value(p.playing()); });
  c.method<SoundPlayer>("get_playback_position",
                        [](SoundPlayer& p, const Args&) { return Value(p.position()); });
  c.add_signal("finished");
}

SoundPlayer::SoundPlayer() : voice_(mixer().create_voice()) {
  // The callback holds the id instead of `this`: if the player is gone when it runs, the lookup
  // gives null and nothing is emitted.
  ObjectId me = id();
  mixer().set_finished_callback(voice_, [me] {
    if (auto* p = Object::get<SoundPlayer>(me)) p->emit("finished");
  });
  push_params();
}

SoundPlayer::~SoundPlayer() { mixer().destroy_voice(voice_); }

void SoundPlayer::set_stream(const std::string& path) {
  stream_path_ = path;
  if (path.empty()) {
    set_sound(nullptr, "");
    return;
  }
  // "audio/sfx/pop.wav" of the data folder; each part is checked, so no name escapes it.
  std::string full = Paths::data_file(path);
  // If the path is refused or the load fails, data_ is null and the voice loses its old sound,
  // while stream() still returns the path asked for.
  data_ = full.empty() ? nullptr : load_sound(full);
  mixer().set_voice_sound(voice_, data_);
}

// Takes sound data made elsewhere; the name is kept for stream() and nothing is loaded from it.
void SoundPlayer::set_sound(std::shared_ptr<const SoundData> data, const std::string& name) {
  stream_path_ = name;
  data_ = std::move(data);
  mixer().set_voice_sound(voice_, data_);
}

void SoundPlayer::set_bus(const std::string& b) {
  int i = mixer().bus_index(b);
  if (i < 0) {
    log_line("audio: " + name() + " asks for unknown bus " + b + "; using Master");
    i = 0;
  }
  // The name asked for is kept even when Master (index 0) is used, so bus() may name a bus that
  // does not exist.
  bus_ = b;
  bus_idx_ = i;
  push_params();
}

void SoundPlayer::set_volume_db(double db) {
  // NaN needs its own test, since std::max would return it unchanged. Negative infinity becomes
  // -200; there is no upper limit.
  volume_db_ = std::isnan(db) ? 0 : std::max(db, -200.0);
  push_params();
}

void SoundPlayer::set_pitch_scale(double p) {
  // std::clamp would let NaN through too, so it becomes the normal pitch 1.
  pitch_ = std::isnan(p) ? 1 : std::clamp(p, 0.01, 16.0);
  push_params();
}

void SoundPlayer::set_loop(bool l) {
  loop_ = l;
  push_params();
}

void SoundPlayer::push_params() {
  mixer().set_voice_params(voice_, volume_db_, pitch_, bus_idx_, loop_);
}

// Without a sound this returns before touching any state, so a pause stays set.
void SoundPlayer::play(double from) {
  if (!data_) return;
  paused_ = false;
  mixer().play(voice_, std::isnan(from) ? 0 : from);
}

// Clears the pause on both sides, so it does not linger into the next play.
void SoundPlayer::stop() {
  paused_ = false;
  mixer().set_paused(voice_, false);
  mixer().stop(voice_);
}

bool SoundPlayer::playing() const { return mixer().is_playing(voice_); }
double SoundPlayer::position() const { return mixer().position(voice_); }

void SoundPlayer::set_stream_paused(bool p) {
  paused_ = p;
  mixer().set_paused(voice_, p);
}

void SoundPlayer::on_enter_tree() {
  // Remembered so that on_exit_tree detaches the same tree that was attached here.
  attached_ = tree();
  mixer().set_voice_tree(voice_, attached_);
  mixer().attach(attached_);
}

void SoundPlayer::on_exit_tree() {
  // A player that leaves the scene falls silent, as its scene has gone.
  stop();
  mixer().set_voice_tree(voice_, nullptr);
  mixer().detach(attached_);
  attached_ = nullptr;
}

// propagate_ready skips nodes already marked ready, so autoplay does not fire again each time the
// player re-enters a tree.
void SoundPlayer::on_ready() {
  if (autoplay) play();
}

}  // namespace engine
