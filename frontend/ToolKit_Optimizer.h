#pragma once
// Keeps the screen awake and, waitTime seconds of game time after it is
// created, fixes 60 frames a second with vertical sync off and picks the
// quality level from the device's memory (stored as "Quality").
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace hushaby {

class ToolKit_Optimizer : public engine::Component {
 public:
  float waitTime = 0.f;

 protected:
  void Awake() override;

 private:
  engine::Routine Optimize();
};

}  // namespace hushaby
