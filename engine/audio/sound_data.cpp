/*
 * Turns WAV or OGG bytes into interleaved stereo floats and keeps one shared copy per path.
 * load_sound looks in the cache, reads the file on a miss and hands the bytes to decode_sound,
 * which picks a decoder by the first four bytes. A null result passes back up to the caller and is
 * not cached. One mutex guards the map, and it is held for the lookup and the insert but not while
 * reading or decoding.
 */
#include "engine/audio/sound_data.h"

#include <SDL2/SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/core/log.h"
#include "engine/io/folders.h"

namespace engine {

namespace {

// A longer file is not a sound of this game; refusing it keeps a bad file from eating memory.
constexpr size_t kMaxFileBytes = 64u << 20;
// Applied in decode_ogg. At 44100 Hz, 900 s would be 79,380,000 samples, so kMaxSamples
// (67,108,864) stops the sound first; at 22050 Hz it is 39,690,000 and this limit decides.
constexpr double kMaxSeconds = 15 * 60;
// Decoded samples (both channels) a sound may hold; checked before the memory is taken, as a
// small compressed file can claim or unpack into far more.
constexpr size_t kMaxSamples = size_t{64} << 20;

std::shared_ptr<SoundData> decode_wav(const std::string& bytes, const std::string& what) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_AudioSpec wav_format;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &wav_format, &buf, &len)) {
    log_line("audio: cannot read WAV " + what + ": " + SDL_GetError());
    return nullptr;
  }
  // Stereo floats out: frames * 2 samples.
  const size_t in_frame =
      size_t(SDL_AUDIO_BITSIZE(wav_format.format) / 8) * std::max<int>(1, wav_format.channels);
  // The zero test must come first, as it guards the division. For 16-bit stereo in_frame is 4, so
  // 400 bytes make 100 frames and 200 output samples.
  if (in_frame == 0 || len / in_frame * 2 > kMaxSamples) {
    log_line("audio: WAV " + what + " is too long");
    SDL_FreeWAV(buf);
    return nullptr;
  }
  SDL_AudioCVT cvt;
  // Source and target rate are the same, so sample format and channel count change but nothing is
  // resampled; the file's rate goes into SoundData.
  if (SDL_BuildAudioCVT(&cvt, wav_format.format, wav_format.channels, wav_format.freq, AUDIO_F32SYS,
                        2, wav_format.freq) < 0) {
    log_line("audio: unsupported WAV format in " + what + ": " + SDL_GetError());
    SDL_FreeWAV(buf);
    return nullptr;
  }
  // SDL converts in place, so the buffer needs room for the largest intermediate step: len_mult
  // times the input.
  std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(cvt.len_mult));
  std::memcpy(work.data(), buf, len);
  SDL_FreeWAV(buf);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(len);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    log_line("audio: cannot convert WAV " + what + ": " + SDL_GetError());
    return nullptr;
  }
  // Without a conversion the bytes are already stereo floats and len_cvt was not filled in, so the
  // input length counts.
  size_t out_bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
  auto s = std::make_shared<SoundData>();
  s->rate = wav_format.freq;
  s->samples.resize(out_bytes / sizeof(float));
  std::memcpy(s->samples.data(), work.data(), s->samples.size() * sizeof(float));
  return s;
}

// Read position over bytes owned by the caller, which must outlive the decoder. pos stays within
// 0..size, so the subtraction in mem_read cannot wrap.
struct MemFile {
  const std::string* bytes;
  size_t pos = 0;
};
// Follows fread: copies what is left at most and returns whole items, 0 at the end.
size_t mem_read(void* ptr, size_t size, size_t n, void* src) {
  auto* f = static_cast<MemFile*>(src);
  size_t want = size * n, left = f->bytes->size() - f->pos;
  size_t got = want < left ? want : left;
  std::memcpy(ptr, f->bytes->data() + f->pos, got);
  f->pos += got;
  return size ? got / size : 0;
}
// A target outside the data returns -1 and leaves pos as it was; seeking exactly to the end is
// allowed.
int mem_seek(void* src, ogg_int64_t off, int whence) {
  auto* f = static_cast<MemFile*>(src);
  ogg_int64_t base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? static_cast<ogg_int64_t>(f->pos)
                                          : static_cast<ogg_int64_t>(f->bytes->size());
  ogg_int64_t p = base + off;
  if (p < 0 || p > static_cast<ogg_int64_t>(f->bytes->size())) return -1;
  f->pos = static_cast<size_t>(p);
  return 0;
}
long mem_tell(void* src) { return static_cast<long>(static_cast<MemFile*>(src)->pos); }

std::shared_ptr<SoundData> decode_ogg(const std::string& bytes, const std::string& what) {
  MemFile mf{&bytes};
  OggVorbis_File vf;
  // No close callback: the MemFile lives on this stack frame and has nothing to release.
  ov_callbacks cb{mem_read, mem_seek, nullptr, mem_tell};
  if (ov_open_callbacks(&mf, &vf, nullptr, 0, cb) != 0) {
    log_line("audio: cannot read OGG " + what);
    return nullptr;
  }
  vorbis_info* info = ov_info(&vf, -1);
  if (!info || info->channels < 1 || info->rate < 1000 || info->rate > 192000) {
    log_line("audio: unsupported OGG stream in " + what);
    ov_clear(&vf);
    return nullptr;
  }
  auto s = std::make_shared<SoundData>();
  s->rate = static_cast<int>(info->rate);
  const int ch = info->channels;
  const size_t max_frames = static_cast<size_t>(kMaxSeconds * s->rate);
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    long n = ov_read_float(&vf, &pcm, 4096, &section);
    // A hole is a gap in the data, not the end; decoding picks up after it.
    if (n == OV_HOLE) continue;
    if (n < 0) {
      log_line("audio: damaged OGG data in " + what);
      ov_clear(&vf);
      return nullptr;
    }
    if (n == 0) break;
    // n counts frames per channel, hence the factor 2. Testing before the append keeps the vector
    // from growing past the limit.
    if (s->samples.size() + 2 * static_cast<size_t>(n) > kMaxSamples) {
      log_line("audio: OGG " + what + " is too long");
      ov_clear(&vf);
      return nullptr;
    }
    for (long i = 0; i < n; ++i) {
      // Mono goes to both sides; channels after the second are dropped.
      float l = pcm[0][i], r = ch > 1 ? pcm[1][i] : l;
      s->samples.push_back(l);
      s->samples.push_back(r);
    }
    if (s->frames() > max_frames) {
      log_line("audio: OGG " + what + " is too long");
      ov_clear(&vf);
      return nullptr;
    }
  }
  ov_clear(&vf);
  return s;
}

// Built on first use, so a sound can be loaded even during static initialisation.
std::mutex& cache_mutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::shared_ptr<const SoundData>>& cache() {
  static std::map<std::string, std::shared_ptr<const SoundData>> c;
  return c;
}

}  // namespace

std::shared_ptr<const SoundData> decode_sound(const std::string& bytes, const std::string& what) {
  if (bytes.size() >= 4 && bytes.compare(0, 4, "RIFF") == 0) return decode_wav(bytes, what);
  if (bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0) return decode_ogg(bytes, what);
  log_line("audio: " + what + " is neither WAV nor OGG");
  return nullptr;
}

// Two threads missing on the same path may both decode it. The later insert replaces the entry,
// and the other copy lives on with whoever holds it.
std::shared_ptr<const SoundData> load_sound(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(cache_mutex());
    auto it = cache().find(path);
    if (it != cache().end()) return it->second;
  }
  // Regular files only, size-capped: a FIFO or device named as a sound must not block.
  std::string bytes;
  if (!read_file(path, bytes, kMaxFileBytes)) return nullptr;
  auto s = decode_sound(bytes, path);
  if (s) {
    std::lock_guard<std::mutex> lock(cache_mutex());
    cache()[path] = s;
  }
  return s;
}

// Players keep their own shared pointers, so a sound in use survives this; the next load_sound of
// its path reads the file again.
void clear_sound_cache() {
  std::lock_guard<std::mutex> lock(cache_mutex());
  cache().clear();
}

}  // namespace engine
