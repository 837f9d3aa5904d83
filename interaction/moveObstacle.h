#pragma once
// Keeps an obstacle turning about its own vertical axis.
#include "engine/core/Component.h"

namespace hushaby {

class moveObstacle : public engine::Component {
 public:
  float speed = 5.f;  // degrees per second of game time

 protected:
  void Update() override;
};

}  // namespace hushaby
