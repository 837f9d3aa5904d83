#pragma once
// Switches its own object off a fixed time of real time after each switch-on;
// a pause does not hold it back.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace hushaby {

class ObjectDisabler : public engine::Component {
 public:
  float wait = 0.f;  // seconds of real time

 protected:
  void OnEnable() override;

 private:
  engine::Routine Co_wait();
};

}  // namespace hushaby
