#pragma once
// The props and effects that belong to one level's baby.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hushaby {

class BabyComponents : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> pamerWearParticle;  // the clean diaper is on
  engine::Ref<engine::SceneObject> hud;                // shown when the bottle is taken
  engine::Ref<engine::SceneObject> dirtyPamperParticle;
  engine::Ref<engine::SceneObject> feeeder;            // the baby's feeding bottle
  engine::Ref<engine::SceneObject> cryParticles;
};

}  // namespace hushaby
