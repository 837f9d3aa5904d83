#include "engine/audio/AudioSystem.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"
#include "engine/platform/AudioDevice.h"
#include "engine/platform/SoundFile.h"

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
constexpr int kBufferFrames = 1024;
constexpr int kHeadlessBufferFrames = 64;
// Sounds at once; past them a new sound is not heard.
constexpr int kChannels = 128;

}  // namespace

AudioSystem::AudioSystem(const Engine& engine) {
  const bool headless = engine.options().headless;
  try {
    device_ = std::make_unique<AudioDevice>(headless ? kHeadlessFrequency : kFrequency,
                                            headless ? kHeadlessBufferFrames : kBufferFrames, kChannels,
                                            headless ? "dummy" : nullptr);
  } catch (const std::runtime_error& e) {
    Log::Warning(fmt::format("No sound device ({}); the game plays without sound", e.what()));
    return;
  }
  channels_.resize(static_cast<size_t>(kChannels));
}

AudioSystem::~AudioSystem() {
  if (!device_) return;
  device_->mixer()->Halt(-1);
  // Clips outlive this system in the resource cache; their samples are in
  // this device's format and go with it.
  for (auto& weak : decoded_) {
    if (auto clip = weak.lock()) clip->decoded_.reset();
  }
}

void AudioSystem::Start(AudioSource& source, const std::shared_ptr<AudioClip>& clip, Event event, bool loop) {
  Note(event, clip.get(), source);
  if (!device_ || !Decode(clip)) return;
  const float volume = Clamp01(source.volume);
  {
    AudioDevice::Locked mixer = device_->mixer();
    const int channel = mixer->FreeChannel();
    if (channel >= 0) {
      // Paused while the app is in the background: heard when it comes back.
      mixer->Play(channel, clip->decoded_, volume, loop, suspended_);
      channels_[static_cast<size_t>(channel)] = {source.id_, event == Event::Play, Ref<AudioSource>(source), clip,
                                                 volume};
      return;
    }
  }
  Log::Warning(fmt::format("All {} sound channels are busy; '{}' on '{}' is not heard", channels_.size(), clip->path(),
                           source.object().path()));
}

void AudioSystem::Halt(const AudioSource& source, bool ownClipOnly) {
  for (size_t i = 0; i < channels_.size(); ++i) {
    Channel& c = channels_[i];
    if (c.source != source.id_ || (ownClipOnly && !c.ownClip)) continue;
    if (device_) device_->mixer()->Halt(static_cast<int>(i));
    c = {};
  }
}

void AudioSystem::Note(Event event, const AudioClip* clip, const AudioSource& source) {
  if (record_.size() >= kRecordLength) record_.pop_front();
  record_.push_back({event, clip ? clip->path() : std::string(), source.object().path(),
                     Time::realtimeSinceStartup(), Clamp01(source.volume)});
}

bool AudioSystem::Decode(const std::shared_ptr<AudioClip>& clip) {
  if (clip->decoded_ || clip->undecodable_) return clip->decoded_ != nullptr;
  const auto decode = [&](const std::vector<std::uint8_t>& file) {
    return std::make_shared<const std::vector<std::int16_t>>(
        sound_file::Decode(file, clip->ogg_, device_->frequency()));
  };
  try {
    clip->decoded_ = clip->source_.empty() ? decode(clip->file_) : decode(ResourceCache::ReadBytes(clip->source_));
  } catch (const std::exception& e) {
    clip->undecodable_ = true;
    Log::Error(fmt::format("Audio clip '{}' cannot be decoded: {}", clip->path(), e.what()));
    return false;
  }
  std::erase_if(decoded_, [](const std::weak_ptr<AudioClip>& w) { return w.expired(); });
  decoded_.push_back(clip);
  return true;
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
  if (device_) device_->mixer()->Pause(-1, suspended);
}

int AudioSystem::channelsPlaying() const { return device_ ? device_->mixer()->playing() : 0; }

int AudioSystem::channelsPaused() const { return device_ ? device_->mixer()->paused() : 0; }

void AudioSystem::LateUpdate() {
  if (!device_) return;
  AudioDevice::Locked mixer = device_->mixer();
  for (size_t i = 0; i < channels_.size(); ++i) {
    Channel& c = channels_[i];
    if (c.source == 0) continue;
    const int channel = static_cast<int>(i);
    AudioSource* source = c.owner.get();
    if (!source || !mixer->Playing(channel)) {
      if (source == nullptr) mixer->Halt(channel);
      c = {};
      continue;
    }
    const float volume = Clamp01(source->volume);
    if (volume != c.volume) {
      mixer->SetVolume(channel, volume);
      c.volume = volume;
    }
  }
}

}  // namespace engine
