#pragma once
// Level 2 (level index 1): carry the baby to the changing desk and put a
// clean diaper on it. The interaction table drives the steps; this script
// opens the level and offers the small moves scene bindings call.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace hushaby {

class Level2Manager : public engine::Component {
 public:
  engine::Ref<engine::Transform> playerPos;
  engine::Ref<engine::Transform> babyDeskPos;
  engine::Ref<engine::SceneObject> baby;
  engine::Ref<engine::SceneObject> pamperfake;  // its first child marks the desk
  engine::Ref<engine::SceneObject> pamper;
  engine::Ref<engine::SceneObject> props;
  engine::Ref<engine::SceneObject> catchTrigger;
  engine::Ref<engine::Transform> playerRot;

  // Puts the baby at `target` at once.
  void ChangeBabyPos(engine::Transform& target);
  void BabyInteractable();
  // The interaction table knows the baby by its name; renamed, it is no
  // longer offered. Its layer stays, and BabyInteractable does not rename it.
  void BabyUnInteractable();
  void ChangePlayerRot();

 protected:
  void Start() override;
};

}  // namespace hushaby
