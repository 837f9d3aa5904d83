#pragma once
// The sound device for the engine's life (engine/platform/AudioDevice.h),
// opened at start and closed at the end, with a fixed set of mixer channels
// that sources take as they play. Headless engines use SDL's dummy driver unless
// SDL_AUDIODRIVER names another (the disk driver writes the mixed samples to
// SDL_DISKAUDIOFILE). Without a device the game runs silently after one
// warning line; sources and the record behave the same.
//
// In the background (Engine::SetSuspended) every channel pauses where it is
// and resumes from there on return; the sound clock (clock()) that tells
// when a source's clip ends stands meanwhile.
//
// The record keeps what was played, one-shot or stopped (the last
// kRecordLength of them), for tests and the QA console.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioClip;
class AudioDevice;
class AudioSource;

class AudioSystem : public Subsystem {
 public:
  enum class Event { Play, OneShot, Stop };
  struct Played {
    Event event;
    std::string clip;    // resource path; empty for a clip made in code
    std::string source;  // object path of the source
    double time;         // real seconds since the engine started
    float volume;
  };
  static constexpr size_t kRecordLength = 4096;

 private:
  struct Channel {
    std::uint64_t source = 0;  // AudioSource::id_, 0 when free
    bool ownClip = false;
    Ref<AudioSource> owner;
    std::shared_ptr<AudioClip> clip;  // kept while it plays: a clip made in code may have no other owner
    float volume = -1.f;              // as last given to the mixer
  };

  std::unique_ptr<AudioDevice> device_;  // null without a sound device
  std::vector<Channel> channels_;        // by mixer channel
  std::vector<std::weak_ptr<AudioClip>> decoded_;
  std::deque<Played> record_;
  bool suspended_ = false;
  double suspendedAt_ = 0.0;     // real time the app went to the background
  double suspendedTotal_ = 0.0;  // real seconds spent in the background before that

  friend class AudioSource;
  void Start(AudioSource& source, const std::shared_ptr<AudioClip>& clip, Event event, bool loop);
  void Halt(const AudioSource& source, bool ownClipOnly);
  void Note(Event event, const AudioClip* clip, const AudioSource& source);
  bool Decode(const std::shared_ptr<AudioClip>& clip);

 public:
  explicit AudioSystem(const Engine& engine);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  bool deviceOpen() const { return device_ != nullptr; }
  // Mixer channels sounding now, paused ones too (0 without a device).
  int channelsPlaying() const;
  // Of those, the ones paused.
  int channelsPaused() const;
  const std::deque<Played>& record() const { return record_; }
  void ClearRecord() { record_.clear(); }
  // Real seconds since start less the time spent in the background.
  double clock() const;

  void AppSuspended(bool suspended) override;

  // Brings volume changes to the sounds playing; frees finished channels.
  void LateUpdate() override;
};

}  // namespace engine
