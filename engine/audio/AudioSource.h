#pragma once
// Plays clips on its object: its own clip (Play, looping if asked, started on
// enable when playOnEnable is set) and any number of one-shots on top, which
// overlap each other and leave the own clip playing. Disabling the source, or
// switching its object off, stops all of its sounds. Volume is 0..1, read
// every frame, so changing it (or animating it) reaches sounds already
// playing; at 0 a sound is silent but still counts as played.
//
// Whether a sound is playing follows the clip's length on the sound clock
// (real time less the time in the background), the same with and without a
// sound device.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1.f;
  bool loop = false;
  bool playOnEnable = false;

  // Starts the own clip from its beginning (again, if it was playing).
  void Play();
  // Stops the own clip and every one-shot of this source.
  void Stop();
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip);
  void SetVolume(float volume);
  // The own clip.
  bool isPlaying() const;
  // The own clip and the one-shots still sounding.
  int soundsPlaying() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::uint64_t id_ = NextId();  // names this source's mixer channels
  double clipEnds_ = -1.0;  // on the sound clock (AudioSystem::clock); infinity while looping
  std::vector<double> oneShotEnds_;

  friend class AudioSystem;
  static std::uint64_t NextId();
  bool Playable(const AudioClip& clip) const;
};

}  // namespace engine
