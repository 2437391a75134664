// Synthesised sounds: short effects as 16-bit WAV and three music loops as OGG Vorbis. Every
// sample is computed from fixed formulas and a fixed noise sequence, and the encoder runs
// with a fixed stream serial, so each build writes the same bytes.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tools/content/output.h"

namespace game::content {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSfxRate = 22050;
constexpr int kMusicRate = 22050;

using Samples = std::vector<float>;

// A fixed noise sequence (xorshift), the same in every build.
struct Noise {
  // The state must not be zero: shifts and xors of zero give zero, and the sequence would stay
  // there.
  uint32_t s = 0x9e3779b9u;
  double next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Maps the 32-bit state to the range -1 to 1.
    return (s / 4294967296.0) * 2 - 1;
  }
};

// Multiplies a linear rise by a linear fall, so a note shorter than attack plus release peaks
// below 1. With len 0.22 and release 0.08, t = 0.18 gives 0.04 / 0.08 = 0.5. A zero attack or
// release skips its ramp and the division by it.
double env_adsr(double t, double len, double attack, double release) {
  if (t < 0 || t > len) return 0;
  double a = attack > 0 ? std::min(1.0, t / attack) : 1;
  double r = release > 0 ? std::min(1.0, (len - t) / release) : 1;
  return a * r;
}

// Phase is counted in cycles, not radians, here and in triangle().
double square(double phase) { return std::fmod(phase, 1.0) < 0.5 ? 1 : -1; }
double triangle(double phase) {
  double f = std::fmod(phase, 1.0);
  // Rises from -1 at phase 0 through 0 at 0.25 to 1 at 0.5, then falls back.
  return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
}

enum class Wave { Sine, Square, Triangle };

// One note: `hz` gliding to `glide_to` (0 holds the pitch) over `len` seconds from `at`,
// shaped by a linear attack and release.
struct Tone {
  // Callers fill this by field name, which C++ allows only in declaration order; a field they
  // leave out keeps the default given here.
  double at = 0;
  double len = 0;
  double hz = 0;
  double glide_to = 0;
  double gain = 0;
  Wave wave = Wave::Sine;
  double attack = 0.005;
  double release = 0.05;
};

// Adds the note to what the buffer already holds, so layers are built by calling this repeatedly.
// The buffer grows to fit the note's end and is not shortened.
void tone(Samples& s, int rate, const Tone& t) {
  int from = static_cast<int>(t.at * rate), n = static_cast<int>(t.len * rate);
  if (static_cast<size_t>(from + n) > s.size()) s.resize(from + n, 0);
  const double f0 = t.hz, f1 = t.glide_to != 0 ? t.glide_to : t.hz;
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    double ti = double(i) / rate;
    double f = f0 + (f1 - f0) * (ti / t.len);
    // Phase is summed sample by sample because the pitch may move. Computing it as f * ti would
    // bend a glide past its target. For 900 to 240 Hz the pitch halfway is 570. A zero length
    // gives n = 0, so the division by t.len above is not reached.
    phase += f / rate;
    // The square wave is halved, since at equal amplitude it sounds much louder than a sine.
    double v = t.wave == Wave::Sine     ? std::sin(2 * kPi * phase)
               : t.wave == Wave::Square ? square(phase) * 0.5
                                        : triangle(phase);
    s[from + i] += static_cast<float>(v * t.gain * env_adsr(ti, t.len, t.attack, t.release));
  }
}

// Noise through a one-pole low-pass; `cut` 0..1 (higher is brighter), decaying.
void noise(Samples& s, int rate, double at, double len, double gain, double cut, Noise& rng,
           double decay = 8) {
  int from = static_cast<int>(at * rate), n = static_cast<int>(len * rate);
  if (static_cast<size_t>(from + n) > s.size()) s.resize(from + n, 0);
  double y = 0;
  for (int i = 0; i < n; ++i) {
    double t = double(i) / rate;
    // Moves y a fraction `cut` of the way to the next random value. At 1 the noise passes
    // unchanged; at 0.12, as in boom_sound, only a dull rumble is left. The generator is shared by
    // reference, so successive bursts continue the sequence and do not repeat it.
    y += cut * (rng.next() - y);
    s[from + i] +=
        static_cast<float>(y * gain * std::exp(-decay * t) * env_adsr(t, len, 0.002, 0.02));
  }
}

// Scales the loudest sample to `peak`, up or down: a maximum of 2.0 with peak 0.7 multiplies
// everything by 0.35. A silent buffer is left alone, which avoids dividing by zero.
void normalise(Samples& s, double peak) {
  double m = 0;
  for (float v : s) m = std::max(m, double(std::abs(v)));
  if (m > 0)
    for (float& v : s) v = static_cast<float>(v * peak / m);
}

std::string wav(const Samples& s, int rate) {
  std::string out;
  auto u32 = [&](uint32_t v) {
    // Bytes go out lowest first, as WAV requires, whatever the byte order of the host.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 255));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<char>(v & 255));
    out.push_back(static_cast<char>(v >> 8));
  };
  uint32_t data = static_cast<uint32_t>(s.size() * 2);
  out += "RIFF";
  // The RIFF size leaves out its own 8 leading bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36.
  u32(36 + data);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  // Bytes per second, then bytes per frame: one channel of two bytes.
  u32(rate * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(data);
  for (float v : s) {
    // Clipping first keeps a sample beyond full scale from wrapping to the opposite sign in the
    // 16-bit cast.
    double c = std::max(-1.0, std::min(1.0, double(v)));
    u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767))));
  }
  return out;
}

// ---- effects ---------------------------------------------------------------------------------

Samples countdown_beep() {  // "3, 2, 1": one beep per second, the sound restarts each second
  Samples s;
  tone(s, kSfxRate,
       {.len = 0.22,
        .hz = 660,
        .gain = 0.6,
        .wave = Wave::Square,
        .attack = 0.004,
        .release = 0.08});
  tone(s, kSfxRate, {.len = 0.22, .hz = 1320, .gain = 0.15, .attack = 0.004, .release = 0.08});
  // Pads the 0.22 s beep with silence to 0.3 s, which is 6615 samples.
  s.resize(kSfxRate * 3 / 10, 0);
  return s;
}

Samples go_sound() {
  Samples s;
  tone(s, kSfxRate,
       {.len = 0.55,
        .hz = 880,
        .gain = 0.5,
        .wave = Wave::Square,
        .attack = 0.004,
        .release = 0.25});
  // One octave above the 880 Hz square; the triangle that follows is a fifth above it.
  tone(s, kSfxRate, {.len = 0.55, .hz = 1760, .gain = 0.2, .attack = 0.004, .release = 0.25});
  tone(s, kSfxRate,
       {.len = 0.55,
        .hz = 1320,
        .gain = 0.2,
        .wave = Wave::Triangle,
        .attack = 0.004,
        .release = 0.25});
  return s;
}

Samples pop_sound() {
  Samples s;
  tone(s, kSfxRate, {.len = 0.09, .hz = 900, .glide_to = 240, .gain = 0.9, .attack = 0.001});
  return s;
}

Samples click_sound() {
  Samples s;
  Noise n;
  noise(s, kSfxRate, 0, 0.03, 0.6, 0.6, n, 60);
  tone(s, kSfxRate,
       {.len = 0.04, .hz = 1500, .glide_to = 1100, .gain = 0.4, .attack = 0.001, .release = 0.02});
  return s;
}

Samples unlock_sound() {
  Samples s;
  Noise n;
  noise(s, kSfxRate, 0, 0.05, 0.6, 0.5, n, 40);
  // Ends at 0.18 s, after the next note starts at 0.14 s, so the two overlap briefly.
  tone(s, kSfxRate, {.at = 0.06, .len = 0.12, .hz = 1046, .gain = 0.4, .wave = Wave::Triangle});
  tone(s, kSfxRate,
       {.at = 0.14,
        .len = 0.22,
        .hz = 1568,
        .gain = 0.4,
        .wave = Wave::Triangle,
        .attack = 0.004,
        .release = 0.15});
  return s;
}

Samples reward_sound() {  // a rising arpeggio with a sparkle
  Samples s;
  const double notes[] = {523.25, 659.25, 783.99, 1046.5, 1318.5};
  // Notes start 0.08 s apart but last 0.35 s, so they pile up into a chord. The last one ends at
  // 0.67 s; the sparkle from 0.4 s sets the total length of 0.9 s.
  for (int i = 0; i < 5; ++i)
    tone(s, kSfxRate,
         {.at = i * 0.08,
          .len = 0.35,
          .hz = notes[i],
          .gain = 0.35,
          .wave = i % 2 ? Wave::Triangle : Wave::Square,
          .attack = 0.004,
          .release = 0.25});
  tone(s, kSfxRate,
       {.at = 0.4, .len = 0.5, .hz = 2093, .gain = 0.15, .attack = 0.004, .release = 0.4});
  return s;
}

Samples slash_sound() {
  Samples s;
  Noise n;
  int len = kSfxRate * 30 / 100;
  s.resize(len, 0);
  double y = 0;
  for (int i = 0; i < len; ++i) {
    double t = double(i) / kSfxRate;
    double cut = 0.05 + 0.6 * (t / 0.3);  // a sweep upwards: the swish of a blade
    y += cut * (n.next() - y);
    // Half a sine over 0.3 s: silent at both ends and loudest at 0.15 s, so no separate envelope
    // is needed.
    s[i] = static_cast<float>(y * std::sin(kPi * t / 0.3));
  }
  return s;
}

Samples crunch_sound() {
  Samples s;
  Noise n;
  // Six bursts of 60 ms start every 35 ms and so overlap, with gains falling from 0.8 to 0.3.
  for (int i = 0; i < 6; ++i) noise(s, kSfxRate, i * 0.035, 0.06, 0.8 - i * 0.1, 0.35, n, 30);
  tone(s, kSfxRate,
       {.len = 0.2, .hz = 160, .glide_to = 70, .gain = 0.4, .attack = 0.002, .release = 0.1});
  return s;
}

Samples boom_sound() {
  Samples s;
  Noise n;
  noise(s, kSfxRate, 0, 0.9, 1.0, 0.12, n, 4);
  tone(s, kSfxRate,
       {.len = 0.6, .hz = 110, .glide_to = 35, .gain = 0.9, .attack = 0.002, .release = 0.3});
  return s;
}

Samples timer_sound() {  // a clock's tick-tock, one second, looping
  Samples s(kSfxRate, 0);
  Noise n;
  noise(s, kSfxRate, 0, 0.03, 0.5, 0.7, n, 80);
  tone(s, kSfxRate, {.len = 0.03, .hz = 2200, .gain = 0.3, .attack = 0.001, .release = 0.02});
  noise(s, kSfxRate, 0.5, 0.03, 0.4, 0.5, n, 80);
  tone(s, kSfxRate,
       {.at = 0.5, .len = 0.03, .hz = 1700, .gain = 0.25, .attack = 0.001, .release = 0.02});
  // Holds the loop to exactly one second, so that each repeat falls on the beat.
  s.resize(kSfxRate, 0);
  return s;
}

Samples warning_sound() {  // fast beeps that the last three seconds play from 1 s in
  Samples s;
  for (int i = 0; i < 16; ++i)
    tone(s, kSfxRate,
         {.at = i * 0.25,
          .len = 0.1,
          .hz = 1200,
          .gain = 0.4,
          .wave = Wave::Square,
          .attack = 0.002,
          .release = 0.04});
  // The last beep ends at 3.85 s; the padding completes four whole seconds.
  s.resize(kSfxRate * 4, 0);
  return s;
}

Samples bounce_sound() {
  Samples s;
  tone(s, kSfxRate,
       {.len = 0.12,
        .hz = 320,
        .glide_to = 520,
        .gain = 0.6,
        .wave = Wave::Triangle,
        .attack = 0.002,
        .release = 0.08});
  return s;
}

// ---- music -----------------------------------------------------------------------------------

struct Song {
  double bpm;
  int root_midi;            // key
  std::vector<int> chords;  // degrees of the major scale, one per bar
  // Must not be empty, as render_song takes the step index modulo its size.
  std::vector<int> melody;  // scale steps per eighth note; -100 rest
  Wave lead_wave;
};

double midi_hz(double m) { return 440.0 * std::pow(2.0, (m - 69) / 12.0); }
int scale(int step) {
  static const int major[] = {0, 2, 4, 5, 7, 9, 11};
  // Division that rounds down for negative steps too, so k stays within 0 to 6. Step -1 gives
  // octave -1 and k = 6, hence -12 + 11 = -1 semitone; step 8 gives 12 + 2 = 14.
  int oct = step >= 0 ? step / 7 : -((-step + 6) / 7);
  int k = step - oct * 7;
  return oct * 12 + major[k];
}

// Mixes bass, chords, drums and lead into one buffer, then closes it into a loop. At 128 bpm, 8
// bars last 8 * 4 * 60 / 128 = 15 s, or 330750 samples.
Samples render_song(const Song& song) {
  double beat = 60.0 / song.bpm, eighth = beat / 2;
  int bars = static_cast<int>(song.chords.size());
  double length = bars * 4 * beat;
  Samples s(static_cast<size_t>(length * kMusicRate), 0);
  Noise n;
  for (int b = 0; b < bars; ++b) {
    double t0 = b * 4 * beat;
    int deg = song.chords[b];
    // Bass on every beat, the chord's root and fifth.
    for (int k = 0; k < 4; ++k) {
      // Two octaves below the key, with the fifth on odd beats: root 60 and degree 0 alternate
      // between notes 36 and 43.
      int note = song.root_midi - 24 + scale(deg) + (k % 2 ? 7 : 0);
      tone(s, kMusicRate,
           {.at = t0 + k * beat,
            .len = beat * 0.9,
            .hz = midi_hz(note),
            .gain = 0.30,
            .wave = Wave::Triangle,
            .release = 0.06});
    }
    // Off-beat chord stabs.
    for (int k = 0; k < 4; ++k)
      for (int third : {0, 2, 4}) {
        // Stacking every other scale step makes the chord major or minor by itself: degree 0 gives
        // 0, 4, 7 and degree 5 gives 9, 12, 16.
        int note = song.root_midi + scale(deg + third);
        tone(s, kMusicRate,
             {.at = t0 + k * beat + eighth,
              .len = eighth * 0.8,
              .hz = midi_hz(note),
              .gain = 0.06,
              .wave = Wave::Square,
              .attack = 0.004});
      }
    // Drums: kick on 1 and 3, snare on 2 and 4, hats on every eighth.
    for (int k = 0; k < 4; ++k) {
      double t = t0 + k * beat;
      if (k % 2 == 0)
        tone(s, kMusicRate,
             {.at = t,
              .len = 0.18,
              .hz = 140,
              .glide_to = 45,
              .gain = 0.55,
              .attack = 0.001,
              .release = 0.08});
      else
        noise(s, kMusicRate, t, 0.16, 0.30, 0.45, n, 18);
      noise(s, kMusicRate, t, 0.04, 0.08, 0.9, n, 70);
      noise(s, kMusicRate, t + eighth, 0.04, 0.06, 0.9, n, 70);
    }
  }
  // The lead, looping over the bars.
  int steps = bars * 8;
  for (int i = 0; i < steps; ++i) {
    // The melody wraps round when it is shorter than the song: 32 steps over 8 bars of eight play
    // twice.
    int m = song.melody[i % song.melody.size()];
    if (m == -100) continue;
    int note = song.root_midi + 12 + scale(m);
    tone(s, kMusicRate,
         {.at = i * eighth,
          .len = eighth * 0.95,
          .hz = midi_hz(note),
          .gain = 0.16,
          .wave = song.lead_wave});
  }
  // Anything ringing past the end folds back onto the start, so the loop has no seam.
  size_t len = static_cast<size_t>(length * kMusicRate);
  // Works for a tail no longer than the loop itself; samples folded past `len` would be cut by the
  // resize.
  for (size_t i = len; i < s.size(); ++i) s[i - len] += s[i];
  s.resize(len);
  // Comes after the fold, because the added tail can raise the peak.
  normalise(s, 0.8);
  return s;
}

// Appends a complete mono Ogg Vorbis stream to `out`. Returns false only if the encoder rejects
// the settings, before anything is written.
bool encode_ogg(const Samples& s, int rate, int serial, std::string& out) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, rate, 0.1f) != 0) {
    vorbis_info_clear(&vi);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  ogg_packet hdr, hdr_comm, hdr_code;
  // The three headers must come before any audio. Flushing them below closes their page early,
  // since Vorbis wants audio to begin on a new page.
  vorbis_analysis_headerout(&vd, &vc, &hdr, &hdr_comm, &hdr_code);
  ogg_stream_packetin(&os, &hdr);
  ogg_stream_packetin(&os, &hdr_comm);
  ogg_stream_packetin(&os, &hdr_code);
  ogg_page og;
  auto put = [&](const ogg_page& p) {
    out.append(reinterpret_cast<const char*>(p.header), p.header_len);
    out.append(reinterpret_cast<const char*>(p.body), p.body_len);
  };
  while (ogg_stream_flush(&os, &og)) put(og);
  size_t pos = 0;
  bool eos = false;
  while (!eos) {
    size_t chunk = std::min<size_t>(1024, s.size() - pos);
    if (chunk == 0) {
      // Writing zero samples tells the encoder that the input has ended. It then marks the final
      // packet, which is what lets the loop finish.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
      std::memcpy(buf[0], s.data() + pos, chunk * sizeof(float));
      vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
      pos += chunk;
    }
    // One chunk may yield no block or several, so each stage is drained before more samples go in.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (!eos && ogg_stream_pageout(&os, &og)) {
          put(og);
          // The end flag on the page stops both this loop and the outer one.
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  // Released in reverse order of use; the info goes last because the encoder state refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return true;
}

}  // namespace

bool write_sounds(Output& out) {
  out.fresh_folder("audio/sfx");
  struct Fx {
    const char* name;
    Samples (*make)();
    double peak;
  };
  const Fx fx[] = {
      {"321.wav", countdown_beep, 0.7},    {"go.wav", go_sound, 0.75},
      {"pop.wav", pop_sound, 0.7},         {"click.wav", click_sound, 0.6},
      {"unlock.wav", unlock_sound, 0.7},   {"reward.wav", reward_sound, 0.7},
      {"slash.wav", slash_sound, 0.7},     {"crunch.wav", crunch_sound, 0.75},
      {"boom.wav", boom_sound, 0.85},      {"timer.wav", timer_sound, 0.6},
      {"warning.wav", warning_sound, 0.6}, {"bounce.wav", bounce_sound, 0.6},
  };
  for (const Fx& f : fx) {
    Samples s = f.make();
    // Levels are set per effect here, so the gains inside a maker only balance its own layers.
    normalise(s, f.peak);
    out.bytes(std::string("audio/sfx/") + f.name, wav(s, kSfxRate));
  }
  // The flag belongs to the whole Output, so a failure in an earlier writer also makes this false.
  return out.ok();
}

bool write_music(Output& out) {
  out.fresh_folder("audio/music");
  const Song songs[] = {
      {128,
       60,
       {0, 4, 5, 3, 0, 4, 3, 4},
       {0, 2, 4, 2, 4, 5, 4, -100, 4, 2, 1, 2, 4, -100, 2,  -100,
        5, 4, 2, 4, 5, 7, 5, -100, 3, 2, 1, 2, 1, -100, -1, -100},
       Wave::Square},
      {116,
       62,
       {0, 5, 3, 4, 0, 5, 1, 4},
       {4, -100, 4, 5, 7, -100, 5, 4,  2, -100, 2, 4, 5, -100, 4,    2,
        0, -100, 0, 2, 4, 2,    0, -1, 1, -100, 2, 1, 0, -100, -100, -100},
       Wave::Triangle},
      {140,
       57,
       {0, 3, 4, 0, 5, 3, 4, 4},
       {7, 6, 4, 6, 7, -100, 4, -100, 5, 4, 3, 4, 5, -100, 2, -100,
        4, 3, 2, 3, 4, 5,    6, 7,    8, 7, 6, 4, 2, -100, 0, -100},
       Wave::Square},
  };
  int serial = 1;
  for (const Song& song : songs) {
    // A fresh string for each song, as encode_ogg appends to what it is given.
    std::string bytes;
    std::string name = "audio/music/casual_arcade_track" + std::to_string(serial) + ".ogg";
    // The number in the file name also serves as the stream serial.
    if (!encode_ogg(render_song(song), kMusicRate, serial, bytes)) {
      engine::log_line("content: the encoder refused " + name);
      out.fail();
      continue;
    }
    out.bytes(name, bytes);
    ++serial;
  }
  return out.ok();
}

}  // namespace game::content
