#pragma once
// The sound device, over SDL's audio: opened for 16-bit stereo at a given
// rate and buffer size, with a callback that has the Mixer fill each buffer.
// SDL_AUDIODRIVER in the environment picks the driver (the disk driver writes
// the mixed samples to SDL_DISKAUDIOFILE); without it, `defaultDriver`, or
// SDL's own choice when that is null.
#include <cstdint>

#include "engine/platform/Mixer.h"

namespace engine {

class AudioDevice {
 public:
  // The mixer, locked against the sound thread while this lives.
  class Locked {
    std::uint32_t device_;
    Mixer* mixer_;

   public:
    Locked(std::uint32_t device, Mixer& mixer);
    ~Locked();
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    Mixer* operator->() const { return mixer_; }
  };

 private:
  std::uint32_t device_ = 0;
  int frequency_ = 0;
  Mixer mixer_;

  static void Fill(void* self, std::uint8_t* stream, int bytes);

 public:
  // Throws std::runtime_error saying why no device opened.
  AudioDevice(int frequency, int bufferFrames, int channels, const char* defaultDriver);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  int frequency() const { return frequency_; }
  Locked mixer() { return {device_, mixer_}; }
};

}  // namespace engine
