#pragma once
// The gameplay scene's sound effects: clips played once on the manager's own
// source, the background and baby-crying sources, and the stored sound
// setting applied when the scene starts.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hushaby {

class SoundManager : public engine::Component {
 public:
  static engine::Ref<SoundManager> instance;

 private:
  engine::Ref<engine::AudioSource> m_AudioSource;

 public:
  std::shared_ptr<engine::AudioClip> aud_doorOpen;
  std::shared_ptr<engine::AudioClip> aud_doorClose;
  std::shared_ptr<engine::AudioClip> aud_cabinOpen;
  std::shared_ptr<engine::AudioClip> aud_cabinClose;
  std::shared_ptr<engine::AudioClip> aud_lightDim;
  std::shared_ptr<engine::AudioClip> aud_ghostVoices;
  engine::Ref<engine::AudioSource> aud_babyCry;
  engine::Ref<engine::AudioSource> aud_bg;
  std::shared_ptr<engine::AudioClip> aud_babyHappy;
  std::shared_ptr<engine::AudioClip> aud_pick;
  std::shared_ptr<engine::AudioClip> aud_ghostAppear;
  std::shared_ptr<engine::AudioClip> aud_ghostAttack;
  std::shared_ptr<engine::AudioClip> aud_buttonClick;
  std::vector<std::shared_ptr<engine::AudioClip>> ary_dropSounds;

  void PlayGenericAudio(const std::shared_ptr<engine::AudioClip>& clip);
  void PlayButtonSound();
  // One of the drop sounds, half a second of game time later.
  void PlayRandomDropSound();

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine delay();
};

}  // namespace hushaby
