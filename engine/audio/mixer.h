#pragma once
// The process-wide mixer: buses, voices and the output they are mixed to.
//
// We mix every voice ourselves (linear resampling gives each voice its own pitch, and any
// number of songs can sound at once during a cross-fade). The output is a back-end of
// engine/audio/output.h: an SDL audio device, whose callback pulls `mix`, or the clock: then
// voices advance on the tree's clock, so positions, states and `finished` behave the same in
// headless runs and tests.
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/sound_data.h"

namespace engine {

class AudioOutput;
class NodeTree;

inline double db_to_linear(double db) { return std::pow(10.0, db / 20.0); }
// 0 (or less) gives -inf: a silent level; callers that store it mute the bus instead.
inline double linear_to_db(double v) { return v > 0 ? 20.0 * std::log10(v) : -INFINITY; }

// Below this a level counts as silent (what a fade-out to -80 dB reaches).
constexpr double kSilentDb = -80.0;

class Mixer {
 public:
  static constexpr int kRate = 44100;  // output frames per second, stereo floats

  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Output. `open_device` tries SDL's default device; on failure it logs one line and the
  // mixer stays on the clock output.
  bool open_device();
  void close_device();
  bool has_device() const;

  // Buses: "Master", "Music" and "SFX" exist from the start; the other two feed Master.
  int bus_count() const;
  int bus_index(const std::string& name) const;  // -1 for an unknown bus
  std::string bus_name(int bus) const;
  bool set_bus_volume_db(const std::string& bus, double db);  // false for an unknown bus
  double bus_volume_db(const std::string& bus) const;
  bool set_bus_mute(const std::string& bus, bool mute);
  bool is_bus_mute(const std::string& bus) const;
  double bus_gain(int bus) const;  // linear, through the sends up to Master

  // Voices (one per player). Ids are never reused while alive.
  int create_voice();
  void destroy_voice(int voice);
  void set_voice_sound(int voice, std::shared_ptr<const SoundData> data);
  void set_voice_params(int voice, double volume_db, double pitch, int bus, bool loop);
  void set_voice_tree(int voice, NodeTree* tree);  // whose clock moves it without a device
  void play(int voice, double from_seconds);
  void stop(int voice);
  void set_paused(int voice, bool paused);
  bool is_playing(int voice) const;
  double position(int voice) const;  // seconds into the sound
  // Called on the main thread when a voice ran to its end (not for stop or loops).
  void set_finished_callback(int voice, std::function<void()> fn);

  // Mixes `frames` stereo frames into `out` (overwrites). The device callback calls it; tests
  // call it directly to hear what the mixer makes.
  void mix(float* out, int frames);
  // Moves voices of `tree` on by `seconds` of real time, as a device would have played them.
  void advance(NodeTree* tree, double seconds);
  // Delivers the `finished` of voices that ended (main thread).
  void deliver_finished();

  // Keeps a frame hook on each tree that has players, so the clock moves voices (no device)
  // and endings are delivered once a frame.
  void attach(NodeTree* tree);
  void detach(NodeTree* tree);

  // Back to the start state: unit levels, no mutes (tests).
  void reset_buses();

 private:
  struct Bus {
    std::string name;
    double volume_db = 0;
    bool mute = false;
    int send = -1;
  };
  struct Voice {
    bool alive = false;
    std::shared_ptr<const SoundData> data;
    double pos = 0;  // frames into the sound
    double volume_db = 0, pitch = 1;
    int bus = 0;
    bool loop = false, playing = false, paused = false, ended = false;
    NodeTree* tree = nullptr;
    std::function<void()> on_finished;
  };
  struct TreeHook;

  Voice* voice_locked(int id);
  const Voice* voice_locked(int id) const;
  double bus_gain_locked(int bus) const;
  // Moves one voice on by `frames` of its own sound; ends or wraps it at the end.
  static void step_voice(Voice& v, double frames);

  mutable std::recursive_mutex mu_;
  std::vector<Bus> buses_;
  std::vector<Voice> voices_;
  std::map<NodeTree*, std::unique_ptr<TreeHook>> hooks_;
  std::unique_ptr<AudioOutput> output_;  // never null
};

// The mixer of this process: one output device per process, which every tree's players share.
Mixer& mixer();

}  // namespace engine
