// SDL's default audio device: its callback pulls stereo float frames from the mixer.
#include <SDL2/SDL.h>

#include <string>
#include <utility>

#include "engine/audio/output.h"
#include "engine/core/log.h"

namespace engine {

namespace {

class DeviceOutput : public AudioOutput {
 public:
  explicit DeviceOutput(AudioPull pull) : pull_(std::move(pull)) {}
  ~DeviceOutput() override { stop(); }

  const char* name() const override { return "device"; }
  bool pulls() const override { return true; }

  bool open(int rate) {
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID dev = 0;
    std::string why;
    {
      // The sound library prints pages of device probing to stderr when there is no card;
      // our own line below says it once.
      QuietStderr quiet;
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
      } else {
        dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (dev == 0) {
          why = SDL_GetError();
          SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
      }
    }
    if (dev == 0) {
      log_line("audio: no sound (" + why + "); running silent");
      return false;
    }
    device_ = dev;
    SDL_PauseAudioDevice(dev, 0);
    return true;
  }

  void stop() override {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
  }

 private:
  static void callback(void* user, Uint8* stream, int len) {
    static_cast<DeviceOutput*>(user)->pull_(reinterpret_cast<float*>(stream),
                                            len / static_cast<int>(2 * sizeof(float)));
  }

  AudioPull pull_;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> make_device_output(int rate, AudioPull pull) {
  auto out = std::make_unique<DeviceOutput>(std::move(pull));
  if (!out->open(rate)) return nullptr;
  return out;
}

}  // namespace engine
