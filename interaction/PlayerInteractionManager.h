#pragma once
// The player's aim: every frame a ray from this object (the camera) along its
// forward axis offers the nearest interactable object: the action button is
// shown and the info label names it. A press of the action button acts on the
// object under the ray at the next frame with a hit, by its name, through the
// interaction table (InteractionTable.h).
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace hushaby {

class Level1Manager;
class Level2Manager;
class Level3Manager;
class Level4Manager;

class PlayerInteractionManager : public engine::Component {
 public:
  float rayDistance = 100.f;         // reach of the probe, world units
  engine::LayerMask interactLayers;  // only colliders on these layers are offered or block the ray

 private:
  bool isButtonPressed = false;  // a press waiting for a frame with a hit

 public:
  engine::Ref<engine::Transform> babyPos;       // carry pose of the baby; its position only without the torch
  engine::Ref<engine::Transform> babyPosRight;  // carry position of the baby while the torch is held
  engine::Ref<engine::Transform> pamperPos;     // carry position and rotation of the diaper
  engine::Ref<engine::SceneObject> feeder;      // the bottle in the player's hands

 private:
  // The scripts of level roots 0 to 3, found on the first frame.
  engine::Ref<Level1Manager> level1Manager;
  engine::Ref<Level2Manager> level2Manager;
  engine::Ref<Level3Manager> level3Manager;
  engine::Ref<Level4Manager> level4Manager;

 public:
  void IsButtonPressed();
  void buttonUnPressed();

 protected:
  void Start() override;
  void Update() override;

 private:
  void RayCastCheck();
};

}  // namespace hushaby
