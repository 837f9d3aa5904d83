#pragma once
// Level 4 (level index 3): find the baby and settle it on the bed. The
// player starts where the scene put the rig.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace hushaby {

class Level4Manager : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> baby;
  engine::Ref<engine::Transform> babyBedPos;  // its first child is the bed's marker

 protected:
  void Start() override;
};

}  // namespace hushaby
