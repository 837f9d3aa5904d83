/*
 * Opens a signed 16-bit stereo SDL output and feeds it from a member mixer. SDL calls Fill on its
 * own thread with the device object as user data, and Fill passes the buffer on to Mixer::Mix.
 * Other threads reach the same mixer through Locked, which holds the device lock for as long as it
 * lives.
 */
#include "engine/platform/AudioDevice.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace engine {

AudioDevice::Locked::Locked(std::uint32_t device, Mixer& mixer) : device_(device), mixer_(&mixer) {
  SDL_LockAudioDevice(device_);
}

AudioDevice::Locked::~Locked() { SDL_UnlockAudioDevice(device_); }

AudioDevice::AudioDevice(int frequency, int bufferFrames, int channels, const char* defaultDriver)
    : frequency_(frequency), mixer_(channels) {
  // A hint of default priority: SDL_AUDIODRIVER in the environment still wins.
  if (defaultDriver) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, defaultDriver, SDL_HINT_DEFAULT);
  } else {
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) throw std::runtime_error(SDL_GetError());
  SDL_AudioSpec want{};
  want.freq = frequency;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(bufferFrames);
  want.callback = Fill;
  want.userdata = this;
  // No changes allowed: SDL converts to whatever the hardware takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) {
    // Copied before the quit, since later SDL calls may change the text. A constructor that throws
    // runs no destructor, so the subsystem has to be quit here.
    const std::string failure = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    throw std::runtime_error(failure);
  }
  SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Fill(void* self, std::uint8_t* stream, int bytes) {
  static_cast<AudioDevice*>(self)->mixer_.Mix(reinterpret_cast<std::int16_t*>(stream),
                                              static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
}

}  // namespace engine
