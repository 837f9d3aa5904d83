/*
 * Plays one-shot clips through a single audio source fetched from the manager's own object. Awake
 * publishes the static instance and Start fetches the source and applies the stored sound setting,
 * so the play methods may be called only once Start has run. Two of them play at once, while the
 * random drop sound goes through a routine that waits first and picks its clip afterwards.
 */
#include "frontend/SoundManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/math/Random.h"
#include "gameplay/SharedPrefs.h"

namespace hushaby {

engine::Ref<SoundManager> SoundManager::instance;

void SoundManager::Awake() {
  instance = this;
  m_AudioSource.SetLabel("SoundManager.m_AudioSource");
}

void SoundManager::Start() {
  m_AudioSource = GetComponent<engine::AudioSource>();
  // Only the manager's own one-shots and the background follow the setting;
  // the baby keeps crying with the sound off.
  const bool on = engine::Prefs().GetInt(SharedPrefs::sound) == 1;
  // The play methods never look at the setting: with the sound off they still call PlayOneShot,
  // and this zero volume is what silences them. The setting is read here alone, so a later change
  // to it does not reach a manager that has already started.
  m_AudioSource->SetVolume(on ? 1.f : 0.f);
  aud_bg->SetEnabled(on);
}

void SoundManager::PlayGenericAudio(const std::shared_ptr<engine::AudioClip>& clip) {
  m_AudioSource->PlayOneShot(clip);
}

void SoundManager::PlayButtonSound() { m_AudioSource->PlayOneShot(aud_buttonClick); }

// Returns at once. Each call starts a routine of its own, so two quick calls give two sounds,
// which may be the same clip.
void SoundManager::PlayRandomDropSound() { StartRoutine(delay()); }

engine::Routine SoundManager::delay() {
  co_await engine::WaitForSeconds(0.5);
  if (ary_dropSounds.empty()) {
    engine::Log::Info("SoundManager: no drop sounds to play");
    co_return;
  }
  // The result is used directly as an index, so with 4 clips it has to lie in 0 to 3; an empty
  // list has no valid index and has already returned above.
  const int index = engine::Random::Shared().Range(0, static_cast<int>(ary_dropSounds.size()));
  m_AudioSource->PlayOneShot(ary_dropSounds[static_cast<size_t>(index)]);
}

}  // namespace hushaby

// The source and the static instance are not registered, since Start and Awake fill them at run
// time.
ENGINE_COMPONENT(hushaby::SoundManager, "SoundManager", engine::Component) {
  using hushaby::SoundManager;
  t.Field("aud_doorOpen", &SoundManager::aud_doorOpen, "a door opens");
  t.Field("aud_doorClose", &SoundManager::aud_doorClose, "a door closes");
  t.Field("aud_cabinOpen", &SoundManager::aud_cabinOpen, "a cabinet opens");
  t.Field("aud_cabinClose", &SoundManager::aud_cabinClose, "a cabinet closes");
  t.Field("aud_lightDim", &SoundManager::aud_lightDim, "the light dims, in the opening cut scene");
  t.Field("aud_ghostVoices", &SoundManager::aud_ghostVoices, "ghost voices");
  t.Field("aud_babyCry", &SoundManager::aud_babyCry, "the baby's crying, started and stopped by enabling the source");
  t.Field("aud_bg", &SoundManager::aud_bg, "the background sound, on while the sound setting is on");
  t.Field("aud_babyHappy", &SoundManager::aud_babyHappy, "the baby is happy");
  t.Field("aud_pick", &SoundManager::aud_pick, "something is picked up");
  t.Field("aud_ghostAppear", &SoundManager::aud_ghostAppear, "the ghost comes into view");
  t.Field("aud_ghostAttack", &SoundManager::aud_ghostAttack, "the ghost attacks");
  t.Field("aud_buttonClick", &SoundManager::aud_buttonClick, "the click of the gameplay buttons");
  t.Field("ary_dropSounds", &SoundManager::ary_dropSounds, "something falls; PlayRandomDropSound picks one");
  t.Op("PlayGenericAudio", &SoundManager::PlayGenericAudio);
  t.Op("PlayButtonSound", &SoundManager::PlayButtonSound);
  t.Op("PlayRandomDropSound", &SoundManager::PlayRandomDropSound);
}
