// The mixer: its output device, buses, voices, the mix itself and the tree's clock that moves
// voices on without a device.
#include "engine/audio/mixer.h"

#include <algorithm>
#include <string>

#include "engine/audio/output.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"

namespace engine {

// Mixes playing voices into stereo frames through a chain of buses, or just moves their positions
// on when no device asks for frames. With a device, its callback calls mix; without one, the hook
// on each attached tree calls advance with the milliseconds since its last frame. Both go through
// step_voice, which marks a voice as ended, and the hook then calls deliver_finished to run the
// callbacks. The lock guards buses, voices, hooks and the output, and is released where waiting
// for the device or running callbacks could block on it.
struct Mixer::TreeHook : FrameHook {
  Mixer* mixer = nullptr;
  NodeTree* tree = nullptr;
  int users = 0;
  uint64_t last_ms = 0;
  void after_process(double) override {
    uint64_t now = tree->ticks_msec();
    // The times are unsigned, so a clock that went back would give a huge difference; it counts as
    // no time instead. From 1000 to 1016 gives 0.016 seconds.
    double dt = now >= last_ms ? static_cast<double>(now - last_ms) / 1000.0 : 0.0;
    last_ms = now;
    // With a device, mix already moves the voices, and advancing here too would play them too
    // fast. Advancing before delivering reports an ending in the same frame.
    if (!mixer->has_device()) mixer->advance(tree, dt);
    mixer->deliver_finished();
  }
};

Mixer& mixer() {
  static Mixer m;
  return m;
}

Mixer::Mixer() : output_(make_clock_output()) { reset_buses(); }

// The device callback uses the voices and the lock, so it has to be stopped before the members are
// destroyed.
Mixer::~Mixer() { close_device(); }

void Mixer::reset_buses() {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  // The last number is the index of the bus fed: 0 is Master, and -1 ends the chain. Master
  // therefore has to stay first.
  buses_ = {{"Master", 0, false, -1}, {"Music", 0, false, 0}, {"SFX", 0, false, 0}};
}

// ---- device ---------------------------------------------------------------------------------

bool Mixer::open_device() {
  if (has_device()) return true;
  // The callback may already run before output_ is replaced below; mix does not read output_, so
  // that does no harm.
  std::unique_ptr<AudioOutput> dev =
      make_device_output(kRate, [this](float* out, int frames) { mix(out, frames); });
  if (!dev) return false;
  std::lock_guard<std::recursive_mutex> lock(mu_);
  output_ = std::move(dev);
  return true;
}

void Mixer::close_device() {
  AudioOutput* out;
  {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    out = output_.get();
  }
  if (!out->pulls()) return;
  // Closing waits for a running callback, which takes our lock: do it unlocked.
  out->stop();
  std::lock_guard<std::recursive_mutex> lock(mu_);
  // Destroying the old output calls its stop() again, which returns at once because the device is
  // already closed. Nothing waits while the lock is held.
  output_ = make_clock_output();
}

bool Mixer::has_device() const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  return output_->pulls();
}

// ---- buses ----------------------------------------------------------------------------------

int Mixer::bus_count() const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  return static_cast<int>(buses_.size());
}

int Mixer::bus_index(const std::string& name) const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  for (size_t i = 0; i < buses_.size(); ++i)
    if (buses_[i].name == name) return static_cast<int>(i);
  return -1;
}

std::string Mixer::bus_name(int bus) const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  return bus >= 0 && bus < static_cast<int>(buses_.size()) ? buses_[static_cast<size_t>(bus)].name
                                                           : std::string();
}

bool Mixer::set_bus_volume_db(const std::string& bus, double db) {
  int i = bus_index(bus);
  if (i < 0 || std::isnan(db)) {
    log_line("audio: no bus named " + bus);
    return false;
  }
  std::lock_guard<std::recursive_mutex> lock(mu_);
  // The floor keeps a level of minus infinity, as linear_to_db(0) gives, finite: -200 dB is a gain
  // of 1e-10.
  buses_[static_cast<size_t>(i)].volume_db = std::max(db, -200.0);
  return true;
}

double Mixer::bus_volume_db(const std::string& bus) const {
  int i = bus_index(bus);
  std::lock_guard<std::recursive_mutex> lock(mu_);
  return i < 0 ? 0.0 : buses_[static_cast<size_t>(i)].volume_db;
}

bool Mixer::set_bus_mute(const std::string& bus, bool mute) {
  int i = bus_index(bus);
  if (i < 0) {
    log_line("audio: no bus named " + bus);
    return false;
  }
  std::lock_guard<std::recursive_mutex> lock(mu_);
  buses_[static_cast<size_t>(i)].mute = mute;
  return true;
}

bool Mixer::is_bus_mute(const std::string& bus) const {
  int i = bus_index(bus);
  std::lock_guard<std::recursive_mutex> lock(mu_);
  return i >= 0 && buses_[static_cast<size_t>(i)].mute;
}

double Mixer::bus_gain(int bus) const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  return bus_gain_locked(bus);
}

// The caller holds the lock. Gains multiply along the sends: SFX at -6 dB into Master at -6 dB
// gives about 0.501 * 0.501 = 0.251. One muted bus silences the whole chain, and an index outside
// the list gives 1.
double Mixer::bus_gain_locked(int bus) const {
  double g = 1;
  // The send chain is short and acyclic (every bus feeds Master).
  for (int b = bus; b >= 0 && b < static_cast<int>(buses_.size());) {
    const Bus& x = buses_[static_cast<size_t>(b)];
    if (x.mute) return 0;
    g *= db_to_linear(x.volume_db);
    b = x.send;
  }
  return g;
}

// ---- voices ---------------------------------------------------------------------------------

int Mixer::create_voice() {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  // An id is an index into the list, so dead slots are reused and never erased; erasing would
  // shift the ids of other voices.
  for (size_t i = 0; i < voices_.size(); ++i)
    if (!voices_[i].alive) {
      voices_[i] = Voice{};
      voices_[i].alive = true;
      return static_cast<int>(i);
    }
  voices_.push_back(Voice{});
  voices_.back().alive = true;
  return static_cast<int>(voices_.size() - 1);
}

void Mixer::destroy_voice(int id) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  if (Voice* v = voice_locked(id)) *v = Voice{};
}

// Call with the lock held and do not keep the pointer: create_voice may grow the list and move the
// voices.
Mixer::Voice* Mixer::voice_locked(int id) {
  if (id < 0 || id >= static_cast<int>(voices_.size())) return nullptr;
  Voice& v = voices_[static_cast<size_t>(id)];
  return v.alive ? &v : nullptr;
}
const Mixer::Voice* Mixer::voice_locked(int id) const {
  return const_cast<Mixer*>(this)->voice_locked(id);
}

void Mixer::set_voice_sound(int id, std::shared_ptr<const SoundData> data) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  if (Voice* v = voice_locked(id)) {
    v->data = std::move(data);
    v->pos = 0;
    v->playing = false;
    // Drops an ending of the old sound that has not been delivered yet.
    v->ended = false;
  }
}

void Mixer::set_voice_params(int id, double volume_db, double pitch, int bus, bool loop) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  if (Voice* v = voice_locked(id)) {
    v->volume_db = volume_db;
    v->pitch = pitch;
    v->bus = bus;
    v->loop = loop;
  }
}

void Mixer::set_voice_tree(int id, NodeTree* tree) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  if (Voice* v = voice_locked(id)) v->tree = tree;
}

void Mixer::play(int id, double from) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  Voice* v = voice_locked(id);
  if (!v || !v->data) return;
  double len = static_cast<double>(v->data->frames());
  // Seconds become frames of the sound's own rate: 1.5 s at 22050 is frame 33075. Starts before
  // the beginning or past the end are clamped.
  v->pos = std::clamp(from * v->data->rate, 0.0, len);
  v->playing = v->pos < len;
  v->paused = false;
  v->ended = !v->playing;  // playing from the very end just finishes
}

void Mixer::stop(int id) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  if (Voice* v = voice_locked(id)) {
    v->playing = false;
    // A voice that ran out but was not reported yet stays silent about it once stopped.
    v->ended = false;
    v->pos = 0;
  }
}

void Mixer::set_paused(int id, bool paused) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  if (Voice* v = voice_locked(id)) v->paused = paused;
}

bool Mixer::is_playing(int id) const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  const Voice* v = voice_locked(id);
  return v && v->playing;
}

double Mixer::position(int id) const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  const Voice* v = voice_locked(id);
  return v && v->data && v->data->rate > 0 ? v->pos / v->data->rate : 0.0;
}

void Mixer::set_finished_callback(int id, std::function<void()> fn) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  if (Voice* v = voice_locked(id)) v->on_finished = std::move(fn);
}

// ---- mixing ---------------------------------------------------------------------------------

void Mixer::step_voice(Voice& v, double frames) {
  double len = static_cast<double>(v.data->frames());
  v.pos += frames;
  // Clock steps add up in floating point: a hair short of the end is the end.
  if (v.pos < len - 1e-6) return;
  if (v.loop && len > 0) {
    // Keeps the overshoot so that loops stay in time: in a sound of 100 frames, 98 + 5 goes to 3.
    // It also holds when one step spans several loops.
    v.pos = std::fmod(v.pos, len);
  } else {
    v.pos = len;
    v.playing = false;
    v.ended = true;
  }
}

void Mixer::mix(float* out, int frames) {
  // Voices add to the buffer, so it must start at zero; with nothing playing it stays silence.
  std::fill(out, out + 2 * frames, 0.0f);
  std::lock_guard<std::recursive_mutex> lock(mu_);
  for (Voice& v : voices_) {
    if (!v.alive || !v.playing || v.paused || !v.data || v.data->frames() == 0) continue;
    // Worked out once per call, so a change of volume is heard from the next block on.
    const float gain = static_cast<float>(db_to_linear(v.volume_db) * bus_gain_locked(v.bus));
    // Source frames per output frame: a 22050 sound at pitch 1 moves 0.5, at pitch 2 it moves 1.
    const double step = static_cast<double>(v.data->rate) / kRate * v.pitch;
    const auto& s = v.data->samples;
    const size_t n = v.data->frames();
    for (int f = 0; f < frames && v.playing; ++f) {
      size_t i = static_cast<size_t>(v.pos);
      // The last frame has no successor: a loop blends into frame 0, other sounds blend the frame
      // with itself, so reading stays inside the samples.
      size_t j = i + 1 < n ? i + 1 : (v.loop ? 0 : i);
      // At position 10.25, frame 10 weighs 0.75 and frame 11 weighs 0.25.
      float t = static_cast<float>(v.pos - static_cast<double>(i));
      out[2 * f] += gain * (s[2 * i] + (s[2 * j] - s[2 * i]) * t);
      out[2 * f + 1] += gain * (s[2 * i + 1] + (s[2 * j + 1] - s[2 * i + 1]) * t);
      step_voice(v, step);
    }
  }
  // Clamped after all voices are summed, so loud voices can still cancel each other out before the
  // limit applies.
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// ---- trees and their clock ------------------------------------------------------------------

void Mixer::advance(NodeTree* tree, double seconds) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  // The tree must match, or with two trees attached a voice would be moved by both clocks. At
  // 44100 and pitch 1, 0.016 s is 705.6 frames.
  for (Voice& v : voices_)
    if (v.alive && v.playing && !v.paused && v.data && v.tree == tree)
      step_voice(v, seconds * v.data->rate * v.pitch);
}

void Mixer::deliver_finished() {
  // The callbacks are copied out and run after the lock is released, so they may create or destroy
  // voices without disturbing the loop. Clearing `ended` first means an ending is reported once.
  std::vector<std::function<void()>> due;
  {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    for (Voice& v : voices_)
      if (v.alive && v.ended) {
        v.ended = false;
        if (v.on_finished) due.push_back(v.on_finished);
      }
  }
  for (auto& fn : due) fn();
}

void Mixer::attach(NodeTree* tree) {
  if (!tree) return;
  std::lock_guard<std::recursive_mutex> lock(mu_);
  auto& h = hooks_[tree];
  if (!h) {
    h = std::make_unique<TreeHook>();
    h->mixer = this;
    h->tree = tree;
    // Starts the clock at the moment of attaching; otherwise the first frame would count all the
    // time the tree had already run.
    h->last_ms = tree->ticks_msec();
    tree->add_hook(h.get());
  }
  // Counts attach calls; the hook stays until detach has been called as often.
  ++h->users;
}

void Mixer::detach(NodeTree* tree) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  auto it = hooks_.find(tree);
  if (it == hooks_.end()) return;
  if (--it->second->users > 0) return;
  // The tree holds a plain pointer to the hook, so it must let go before the erase destroys it.
  tree->remove_hook(it->second.get());
  hooks_.erase(it);
}

}  // namespace engine
