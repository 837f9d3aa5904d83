/*
 * Mixes the sounds of a fixed set of channels into one 16-bit buffer. Play, Halt, Pause and
 * SetVolume change a channel's state; Mix reads it, adds the samples and advances the position.
 * Whether a channel plays is not stored but worked out from its sound and position, so a sound
 * that runs out frees its channel with no further step.
 */
#include "engine/platform/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// Adding 0.5 rounds to the nearest step: with SDL's maximum of 128, 0.7 gives 89.6 and so 90.
int MixerVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.f, 1.f) * SDL_MIX_MAXVOLUME + 0.5f); }

}  // namespace

Mixer::Mixer(int channels) : channels_(static_cast<std::size_t>(std::max(channels, 0))) {}

bool Mixer::Sounding(const Channel& c) { return c.sound && c.at < c.sound->size(); }

void Mixer::Play(int channel, std::shared_ptr<const Sound> sound, float volume, bool loop, bool paused) {
  // A negative channel turns into a huge index here, so at() throws std::out_of_range.
  channels_.at(static_cast<std::size_t>(channel)) = {std::move(sound), 0, MixerVolume(volume), loop, paused};
}

void Mixer::Halt(int channel) {
  if (channel < 0) {
    for (Channel& c : channels_) c = {};
  } else {
    channels_.at(static_cast<std::size_t>(channel)) = {};
  }
}

void Mixer::Pause(int channel, bool paused) {
  if (channel < 0) {
    for (Channel& c : channels_) c.paused = paused;
  } else {
    channels_.at(static_cast<std::size_t>(channel)).paused = paused;
  }
}

void Mixer::SetVolume(int channel, float volume) {
  channels_.at(static_cast<std::size_t>(channel)).volume = MixerVolume(volume);
}

bool Mixer::Playing(int channel) const { return Sounding(channels_.at(static_cast<std::size_t>(channel))); }

int Mixer::playing() const {
  return static_cast<int>(std::count_if(channels_.begin(), channels_.end(), Sounding));
}

int Mixer::paused() const {
  return static_cast<int>(
      std::count_if(channels_.begin(), channels_.end(), [](const Channel& c) { return Sounding(c) && c.paused; }));
}

int Mixer::FreeChannel() const {
  const auto free = std::find_if_not(channels_.begin(), channels_.end(), Sounding);
  return free == channels_.end() ? -1 : static_cast<int>(free - channels_.begin());
}

void Mixer::Mix(std::int16_t* out, std::size_t samples) {
  std::memset(out, 0, samples * sizeof(std::int16_t));
  for (Channel& c : channels_) {
    std::size_t done = 0;
    // A looping sound of 300 samples with 100 left fills a buffer of 512 in passes of 100, 300 and
    // 112. An empty sound never counts as sounding, so looping it cannot spin here.
    while (!c.paused && Sounding(c) && done < samples) {
      const std::size_t n = std::min(samples - done, c.sound->size() - c.at);
      // SDL's mix adds nothing at volume 0; the sound still moves on.
      SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out + done), reinterpret_cast<const Uint8*>(c.sound->data() + c.at),
                         AUDIO_S16SYS, static_cast<Uint32>(n * sizeof(std::int16_t)), c.volume);
      done += n;
      c.at += n;
      if (c.loop && c.at == c.sound->size()) c.at = 0;
    }
  }
}

}  // namespace engine
