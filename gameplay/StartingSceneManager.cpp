/*
 * Plays the opening cut scene in two stages. Enabling the component prepares the toy's music, the
 * cot and the light; OnPickBaby then moves the baby to the camera and starts co_ghost, a timed
 * sequence that ends with the ghost. The scene objects are the only shared state, and the sequence
 * relies on the light, baby and cot carrying the components it looks up.
 */
#include "gameplay/StartingSceneManager.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Light.h"
#include "engine/tween/Tween.h"
#include "frontend/SoundManager.h"
#include "interaction/HoverAnimation.h"

namespace hushaby {
namespace {

constexpr float kSettleSeconds = 0.3f;

}  // namespace

void StartingSceneManager::OnEnable() {
  aud_toy->SetEnabled(true);
  babyCoat->SetActive(true);
  // The colour is set while the scene is being prepared, well before co_ghost enables the animator
  // on the same light.
  engine::Required(light->GetComponent<engine::Light>(), "the Light of StartingSceneManager.light").color = lightColour.ToColor();
}

void StartingSceneManager::OnPickBaby() {
  // Parenting comes before the tweens because the scale target is a local value, which counts
  // relative to the parent.
  baby->SetParent(&*cam);
  // The destination is read once, so the baby heads for the place babyPos had when the pick began.
  engine::tween::Move(*baby, babyPos->position(), kSettleSeconds);
  engine::tween::Rotate(*baby, babyPos->eulerAngles(), kSettleSeconds);
  engine::tween::Scale(*baby, babyPos->localScale(), kSettleSeconds);
  hands->BabyPick();
  // The routine runs alongside the tweens and this method returns at once. Each call starts
  // another sequence.
  StartRoutine(co_ghost());
}

engine::Routine StartingSceneManager::co_ghost() {
  // Each wait counts from the step before it, so changing one shifts everything after it. From the
  // pick, the light dims at 4 s, the first particles show at 7 s, the cot and toys move at 8.5 s,
  // the voices start at 10.5 s and the ghost appears at 14.5 s.
  co_await engine::WaitForSeconds(4.0);
  engine::Required(light->GetComponent<engine::Animator>(), "the Animator of StartingSceneManager.light").SetEnabled(true);
  SoundManager& sound = *SoundManager::instance;
  sound.PlayGenericAudio(sound.aud_lightDim);
  // The music is lowered, not stopped, so it goes on faintly under the heartbeat.
  aud_toy->SetVolume(0.05f);
  aud_heartBeat->SetEnabled(true);
  engine::Required(baby->GetComponent<engine::Animator>(), "the Animator of StartingSceneManager.baby").SetTrigger("Scary");

  co_await engine::WaitForSeconds(3.0);
  firstParticle->SetActive(true);

  co_await engine::WaitForSeconds(1.5);
  engine::Required(babyCoat->GetComponent<HoverAnimation>(), "the HoverAnimation of StartingSceneManager.babyCoat")
      .SetEnabled(true);
  toysAnims->SetActive(true);

  co_await engine::WaitForSeconds(2.0);
  aud_ghostVoices->SetEnabled(true);

  co_await engine::WaitForSeconds(4.0);
  secondParticle->SetActive(true);
  ghost->SetActive(true);
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::StartingSceneManager, "StartingSceneManager", engine::Component) {
  using hushaby::StartingSceneManager;
  t.Field("baby", &StartingSceneManager::baby, "the baby of the cut scene; carries an animator");
  t.Field("cam", &StartingSceneManager::cam, "the cut scene's camera; the picked baby is parented to it");
  t.Field("babyPos", &StartingSceneManager::babyPos,
          "the carry pose in front of the camera: position, rotation and scale");
  t.Field("hands", &StartingSceneManager::hands, "the player's hands");
  t.Field("babyCoat", &StartingSceneManager::babyCoat, "the baby's cot; carries a HoverAnimation");
  t.Field("ghost", &StartingSceneManager::ghost, "the ghost, shown at the end of the sequence");
  t.Field("light", &StartingSceneManager::light, "the room light; its animator is enabled when the light dims");
  t.Field("firstParticle", &StartingSceneManager::firstParticle, "the first particle effect");
  t.Field("secondParticle", &StartingSceneManager::secondParticle, "the second particle effect, shown with the ghost");
  t.Field("toysAnims", &StartingSceneManager::toysAnims, "the toys' animations, started during the sequence");
  t.Field("aud_heartBeat", &StartingSceneManager::aud_heartBeat, "the heartbeat, enabled during the sequence");
  t.Field("aud_toy", &StartingSceneManager::aud_toy, "the toy's music");
  t.Field("aud_ghostVoices", &StartingSceneManager::aud_ghostVoices, "ghost voices, enabled during the sequence");
  t.Field("lightColour", &StartingSceneManager::lightColour, "the room light's colour when the cut scene starts");
  t.Op("OnPickBaby", &StartingSceneManager::OnPickBaby);
}
