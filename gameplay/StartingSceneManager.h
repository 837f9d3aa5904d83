#pragma once
// The opening cut scene, on the first run only (the gameplay controller's
// gate): the player picks up the baby, and light, sound and particles build
// up to the ghost's entrance 14.5 s later.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "gameplay/HandsAnimsController.h"

namespace hushaby {

class StartingSceneManager : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> baby;  // carries an animator
  engine::Ref<engine::SceneObject> cam;   // the picked baby is parented to it
  engine::Ref<engine::Transform> babyPos;  // carry pose: position, rotation, local scale
  engine::Ref<HandsAnimsController> hands;
  engine::Ref<engine::SceneObject> babyCoat;  // the cot; carries a HoverAnimation
  engine::Ref<engine::SceneObject> ghost;
  engine::Ref<engine::SceneObject> light;  // a Light, and an Animator enabled when the light dims
  engine::Ref<engine::SceneObject> firstParticle;
  engine::Ref<engine::SceneObject> secondParticle;  // shown with the ghost
  engine::Ref<engine::SceneObject> toysAnims;
  engine::Ref<engine::AudioSource> aud_heartBeat;
  engine::Ref<engine::AudioSource> aud_toy;
  engine::Ref<engine::AudioSource> aud_ghostVoices;
  engine::Color32 lightColour;  // the room light's colour when the cut scene starts

  void OnPickBaby();

 protected:
  void OnEnable() override;

 private:
  engine::Routine co_ghost();
};

}  // namespace hushaby
