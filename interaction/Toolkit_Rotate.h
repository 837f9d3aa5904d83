#pragma once
// Spins its object at constant rates about its own axes, on game time.
#include "engine/core/Component.h"

namespace hushaby {

class Toolkit_Rotate : public engine::Component {
 public:
  float X = 0.f;  // degrees per second about the object's own X
  float Y = 0.f;
  float Z = 0.f;

 protected:
  void Update() override;
};

}  // namespace hushaby
