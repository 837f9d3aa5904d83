#pragma once
// Tilts its object up or down (about world X) towards a target, within
// limits, easing in at `rotationSpeed`.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace hushaby {

class LookAtTargetX : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;  // unset: no motion
  float minX = -30.f;  // degrees
  float maxX = 30.f;
  float rotationSpeed = 5.f;  // share of the remaining turn per second

 protected:
  void Update() override;
};

}  // namespace hushaby
