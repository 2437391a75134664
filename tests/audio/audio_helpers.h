#pragma once
// Small generated sounds and measurements for the audio tests.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_data.h"

namespace audio_test {

// A 16-bit mono WAV of a sine (amplitude 0.5) or, with freq 0, of a constant level.
inline std::string make_wav(int rate, double seconds, double freq, double level = 0.5) {
  auto n = static_cast<uint32_t>(rate * seconds);
  std::string b;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    for (int i = 0; i < 2; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
  };
  b += "RIFF";
  u32(36 + n * 2);
  b += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  b += "data";
  u32(n * 2);
  for (uint32_t i = 0; i < n; ++i) {
    double v = freq > 0 ? level * std::sin(2 * M_PI * freq * i / rate) : level;
    u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))));
  }
  return b;
}

inline std::shared_ptr<const engine::SoundData> constant(double level, int frames,
                                                         int rate = 44100) {
  auto s = std::make_shared<engine::SoundData>();
  s->rate = rate;
  s->samples.assign(static_cast<size_t>(frames) * 2, static_cast<float>(level));
  return s;
}

// Strength of one frequency in the left channel (Goertzel), normalised to the amplitude.
inline double tone_level(const std::vector<float>& st, int rate, double freq) {
  size_t n = st.size() / 2;
  double w = 2 * M_PI * freq / rate, c = 2 * std::cos(w), s1 = 0, s2 = 0;
  for (size_t i = 0; i < n; ++i) {
    double s = st[2 * i] + c * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  double p = s1 * s1 + s2 * s2 - c * s1 * s2;
  return n ? 2 * std::sqrt(std::max(p, 0.0)) / static_cast<double>(n) : 0;
}

inline double rms(const std::vector<float>& st) {
  double sum = 0;
  for (float v : st) sum += static_cast<double>(v) * v;
  return st.empty() ? 0 : std::sqrt(sum / static_cast<double>(st.size()));
}

}  // namespace audio_test
