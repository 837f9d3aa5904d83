#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fmt/format.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
// A headless engine mixes at the rate the game's clips are made at, so that
// nothing is resampled where no one listens (resampling a music clip as it
// first plays is most of a scene load's sound work).
constexpr int kHeadlessFrequency = 22050;
// Mixer buffers: ~23 ms of latency on a device; headless engines (tests make
// hundreds) take small ones (about 3 ms), since closing waits out about two
// of them.
constexpr int kChunkFrames = 1024;
constexpr int kHeadlessChunkFrames = 64;
constexpr size_t kFirstChannels = 16;
constexpr size_t kMostChannels = 128;

int MixerVolume(float volume) { return static_cast<int>(Clamp01(volume) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

AudioSystem::AudioSystem(const Engine& engine) {
  // A hint of default priority: SDL_AUDIODRIVER in the environment still wins.
  if (engine.options().headless) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_DEFAULT);
  } else {
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
  std::string failure;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failure = SDL_GetError();
  } else {
    Mix_Init(MIX_INIT_OGG);
    const int chunk = engine.options().headless ? kHeadlessChunkFrames : kChunkFrames;
    const int frequency = engine.options().headless ? kHeadlessFrequency : kFrequency;
    if (Mix_OpenAudio(frequency, AUDIO_S16SYS, 2, chunk) != 0) {
      failure = Mix_GetError();
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  if (!failure.empty()) {
    Log::Warning(fmt::format("No sound device ({}); the game plays without sound", failure));
    return;
  }
  open_ = true;
  channels_.resize(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(kFirstChannels))));
}

AudioSystem::~AudioSystem() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  // Clips outlive this system in the resource cache; their chunks belong to
  // the device and go with it.
  for (auto& weak : decoded_) {
    if (auto clip = weak.lock()) {
      Mix_FreeChunk(clip->chunk_);
      clip->chunk_ = nullptr;
    }
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioSystem::Start(AudioSource& source, const std::shared_ptr<AudioClip>& clip, Event event, bool loop) {
  Note(event, clip.get(), source);
  if (!open_) return;
  Mix_Chunk* chunk = Decode(clip);
  if (!chunk) return;
  const int channel = FreeChannel();
  if (channel < 0) {
    Log::Warning(fmt::format("All {} sound channels are busy; '{}' on '{}' is not heard", channels_.size(),
                             clip->path(), source.object().path()));
    return;
  }
  const float volume = Clamp01(source.volume);
  Mix_Volume(channel, MixerVolume(volume));
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    Log::Error(fmt::format("'{}' could not be played: {}", clip->path(), Mix_GetError()));
    return;
  }
  if (suspended_) Mix_Pause(channel);  // heard when the app comes back
  channels_[static_cast<size_t>(channel)] = {source.id_, event == Event::Play, Ref<AudioSource>(source), clip,
                                             volume};
}

int AudioSystem::FreeChannel() {
  int channel = Mix_GroupAvailable(-1);
  if (channel < 0 && channels_.size() < kMostChannels) {
    const int first = static_cast<int>(channels_.size());
    channels_.resize(static_cast<size_t>(Mix_AllocateChannels(first * 2)));
    if (static_cast<int>(channels_.size()) > first) channel = first;
  }
  return channel;
}

void AudioSystem::Halt(const AudioSource& source, bool ownClipOnly) {
  for (size_t i = 0; i < channels_.size(); ++i) {
    Channel& c = channels_[i];
    if (c.source != source.id_ || (ownClipOnly && !c.ownClip)) continue;
    if (open_) Mix_HaltChannel(static_cast<int>(i));
    c = {};
  }
}

void AudioSystem::Note(Event event, const AudioClip* clip, const AudioSource& source) {
  if (record_.size() >= kRecordLength) record_.pop_front();
  record_.push_back({event, clip ? clip->path() : std::string(), source.object().path(),
                     Time::realtimeSinceStartup(), Clamp01(source.volume)});
}

Mix_Chunk* AudioSystem::Decode(const std::shared_ptr<AudioClip>& clip) {
  if (clip->chunk_ || clip->undecodable_) return clip->chunk_;
  SDL_RWops* rw = clip->source_.empty()
                     ? SDL_RWFromConstMem(clip->file_.data(), static_cast<int>(clip->file_.size()))
                     : SDL_RWFromFile(clip->source_.c_str(), "rb");
  clip->chunk_ = Mix_LoadWAV_RW(rw, 1);
  if (!clip->chunk_) {
    clip->undecodable_ = true;
    Log::Error(fmt::format("Audio clip '{}' cannot be decoded: {}", clip->path(), Mix_GetError()));
    return nullptr;
  }
  std::erase_if(decoded_, [](const std::weak_ptr<AudioClip>& w) { return w.expired(); });
  decoded_.push_back(clip);
  return clip->chunk_;
}

double AudioSystem::clock() const {
  return (suspended_ ? suspendedAt_ : Time::realtimeSinceStartup()) - suspendedTotal_;
}

void AudioSystem::AppSuspended(bool suspended) {
  if (suspended == suspended_) return;
  suspended_ = suspended;
  if (suspended) {
    suspendedAt_ = Time::realtimeSinceStartup();
  } else {
    suspendedTotal_ += Time::realtimeSinceStartup() - suspendedAt_;
  }
  if (!open_) return;
  if (suspended) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

int AudioSystem::channelsPlaying() const { return open_ ? Mix_Playing(-1) : 0; }

void AudioSystem::LateUpdate() {
  if (!open_) return;
  for (size_t i = 0; i < channels_.size(); ++i) {
    Channel& c = channels_[i];
    if (c.source == 0) continue;
    const int channel = static_cast<int>(i);
    AudioSource* source = c.owner.get();
    if (!source || !Mix_Playing(channel)) {
      if (source == nullptr) Mix_HaltChannel(channel);
      c = {};
      continue;
    }
    const float volume = Clamp01(source->volume);
    if (volume != c.volume) {
      Mix_Volume(channel, MixerVolume(volume));
      c.volume = volume;
    }
  }
}

}  // namespace engine
