#pragma once
// Pulses the scene's ambient light between two colours while enabled;
// switching it off leaves the last colour.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace hushaby {

class BlinkingLightEffect : public engine::Component {
 public:
  float blinkSpeed = 1.f;  // radians per second
  engine::Color startColor{1.f, 1.f, 1.f, 1.f};  // the bright end
  engine::Color dimColor{0.f, 0.f, 0.f, 1.f};

 private:
  [[maybe_unused]] bool isDimmed = false;  // nothing reads it

 protected:
  void Update() override;
};

}  // namespace hushaby
