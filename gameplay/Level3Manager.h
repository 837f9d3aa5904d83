#pragma once
// Level 3 (level index 2), the feeding and stealth level: the baby throws its
// bottle, the bottle hops through the house, and once the door is opened the
// ghost arrives; moving without stealth then brings its attack.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/player/FirstPersonController.h"

namespace hushaby {

class Level3Manager : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> baby;
  engine::Ref<engine::SceneObject> feeder;  // its first child is the marker
  engine::Ref<engine::SceneObject> stealthTrigger;  // active: the stealth phase
  engine::Ref<engine::SceneObject> feedingCollider;
  engine::Ref<engine::SceneObject> finalFeeding;
  engine::Ref<engine::SceneObject> ghost;  // its animator takes "Attack"
  engine::Ref<engine::SceneObject> fakeFeeder;
  engine::Ref<engine::SceneObject> btn_stealth;
  engine::Ref<engine::Transform> playerPos;
  engine::Ref<engine::Transform> babyChairPos;  // its first child is the chair's marker
  engine::Ref<engine::Transform> door;          // carries a DoorHandler
  std::vector<engine::Ref<engine::Transform>> ary_feederPos;  // the bottle's spots, in hop order

 private:
  int currentPos = 0;

 public:
  engine::Ref<engine::FirstPersonController> player;

  // Not guarded: the gameplay controller's failure runs it once per scene.
  void GhostAttack();

 protected:
  void Start() override;
};

}  // namespace hushaby
