#pragma once
// Decoded sounds: the whole file as interleaved stereo floats at its own sample rate. Sounds
// are short effects and music loops, so decoding once at load keeps the mixer simple and lets
// any number of players share one decoded copy.
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct SoundData {
  std::vector<float> samples;  // interleaved L, R
  int rate = 44100;            // frames per second of the file
  size_t frames() const { return samples.size() / 2; }
  double length() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0; }
};

// Loads a WAV or OGG Vorbis file (chosen by content, not by name). Null plus one log line on
// failure. Decoded sounds are cached by path, so replaying an effect costs nothing.
std::shared_ptr<const SoundData> load_sound(const std::string& path);
// Decodes bytes already in memory (tests, generated sounds).
std::shared_ptr<const SoundData> decode_sound(const std::string& bytes, const std::string& what);
void clear_sound_cache();

}  // namespace engine
