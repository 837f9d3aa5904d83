/*
 * Turns play and stop calls into end times on the sound clock and requests to AudioSystem, which
 * owns the mixer channels. Whether something is playing is worked out from the stored end times
 * alone, never from the mixer. Both ways of starting a sound first pass Playable, and disabling
 * goes through Stop, which clears the end times together with the channels.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"

namespace engine {

ENGINE_COMPONENT(engine::AudioSource, "AudioSource", engine::Component) {
  t.Field("clip", &AudioSource::clip, "the source's own clip, for Play and playOnEnable");
  t.Field("volume", &AudioSource::volume, "0..1, for its own clip and its one-shots");
  t.Field("loop", &AudioSource::loop, "the own clip starts again when it ends");
  t.Field("playOnEnable", &AudioSource::playOnEnable, "plays the own clip whenever the component is enabled");
  t.Op("Play", &AudioSource::Play);
  t.Op("Stop", &AudioSource::Stop);
  t.Op("PlayOneShot", &AudioSource::PlayOneShot);
  t.Op("SetVolume", &AudioSource::SetVolume);
}

namespace {
AudioSystem& Audio() {
  auto* audio = Engine::Current().Get<AudioSystem>();
  if (!audio) throw std::logic_error("the engine has no audio system");
  return *audio;
}
double Now() { return Audio().clock(); }
}  // namespace

// Counts from 1, because a channel whose source is 0 is free.
std::uint64_t AudioSource::NextId() {
  static std::uint64_t next = 0;
  return ++next;
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Play() {
  if (!clip || !Playable(*clip)) return;
  AudioSystem& audio = Audio();
  // The previous run of the own clip has to go first, or it would sound together with the new one;
  // one-shots go on.
  audio.Halt(*this, /*ownClipOnly=*/true);
  // Started at clock 10, a clip of 2.5 s ends at 12.5. A looping one never passes its end, so it
  // counts as playing until Stop.
  clipEnds_ = loop ? std::numeric_limits<double>::infinity() : Now() + clip->length();
  audio.Start(*this, clip, AudioSystem::Event::Play, loop);
}

void AudioSource::Stop() {
  // With nothing sounding, no Stop enters the record, so disabling an idle source leaves no trace
  // there.
  if (soundsPlaying() == 0) return;
  AudioSystem& audio = Audio();
  audio.Halt(*this, /*ownClipOnly=*/false);
  audio.Note(AudioSystem::Event::Stop, clip.get(), *this);
  clipEnds_ = -1.0;
  oneShotEnds_.clear();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot) {
  if (!oneShot) {
    Log::Error(fmt::format("AudioSource on '{}': PlayOneShot without a clip", object().path()));
    return;
  }
  if (!Playable(*oneShot)) return;
  const double now = Now();
  // Ended one-shots are dropped only here and in Stop, so soundsPlaying has to skip them itself.
  std::erase_if(oneShotEnds_, [now](double end) { return end <= now; });
  oneShotEnds_.push_back(now + oneShot->length());
  Audio().Start(*this, oneShot, AudioSystem::Event::OneShot, false);
}

void AudioSource::SetVolume(float v) { volume = Clamp01(v); }

bool AudioSource::isPlaying() const { return clipEnds_ > Now(); }

int AudioSource::soundsPlaying() const {
  const double now = Now();
  const auto oneShots = std::count_if(oneShotEnds_.begin(), oneShotEnds_.end(), [now](double e) { return e > now; });
  return (isPlaying() ? 1 : 0) + static_cast<int>(oneShots);
}

// Play from OnEnable is tested here too, so enabled() must already be true when OnEnable runs.
bool AudioSource::Playable(const AudioClip& what) const {
  if (enabled() && object().activeInHierarchy()) return true;
  Log::Warning(fmt::format("AudioSource on '{}' is switched off; '{}' not played", object().path(), what.path()));
  return false;
}

}  // namespace engine
