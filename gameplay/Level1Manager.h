#pragma once
// Level 1 (level index 0): find the torch, then the crying baby on the sofa,
// and lay it in its cot. The interaction table drives the steps; this script
// opens the level and holds its scene references.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace hushaby {

class Level1Manager : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> baby;
  engine::Ref<engine::SceneObject> babyCryParticles;
  engine::Ref<engine::SceneObject> babyCourt;  // the cot; its first child is the marker
  engine::Ref<engine::Transform> babyCoatPos;
  engine::Ref<engine::Transform> playerPos;
  engine::Ref<engine::Transform> playerRot;  // where the view turns when the baby starts crying
  engine::Ref<engine::SceneObject> cutScene;
  engine::Ref<engine::SceneObject> door;  // carries a DoorHandler

  // Turns the door to its closed pose; its open flag is the player's, not this.
  void CloseDoor();

 protected:
  void Start() override;
};

}  // namespace hushaby
