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
  engine::Required(light->GetComponent<engine::Light>(), "the Light of StartingSceneManager.light").color = lightColour.ToColor();
}

void StartingSceneManager::OnPickBaby() {
  baby->SetParent(&*cam);
  engine::tween::Move(*baby, babyPos->position(), kSettleSeconds);
  engine::tween::Rotate(*baby, babyPos->eulerAngles(), kSettleSeconds);
  engine::tween::Scale(*baby, babyPos->localScale(), kSettleSeconds);
  hands->BabyPick();
  StartRoutine(co_ghost());
}

engine::Routine StartingSceneManager::co_ghost() {
  co_await engine::WaitForSeconds(4.0);
  engine::Required(light->GetComponent<engine::Animator>(), "the Animator of StartingSceneManager.light").SetEnabled(true);
  SoundManager& sound = *SoundManager::instance;
  sound.PlayGenericAudio(sound.aud_lightDim);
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
  t.Field("baby", &StartingSceneManager::baby);
  t.Field("cam", &StartingSceneManager::cam);
  t.Field("babyPos", &StartingSceneManager::babyPos);
  t.Field("hands", &StartingSceneManager::hands);
  t.Field("babyCoat", &StartingSceneManager::babyCoat);
  t.Field("ghost", &StartingSceneManager::ghost);
  t.Field("light", &StartingSceneManager::light);
  t.Field("firstParticle", &StartingSceneManager::firstParticle);
  t.Field("secondParticle", &StartingSceneManager::secondParticle);
  t.Field("toysAnims", &StartingSceneManager::toysAnims);
  t.Field("aud_heartBeat", &StartingSceneManager::aud_heartBeat);
  t.Field("aud_toy", &StartingSceneManager::aud_toy);
  t.Field("aud_ghostVoices", &StartingSceneManager::aud_ghostVoices);
  t.Field("lightColour", &StartingSceneManager::lightColour);
  t.Op("OnPickBaby", &StartingSceneManager::OnPickBaby);
}
