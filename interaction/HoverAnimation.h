#pragma once
// Bobs its object up and down about a centre height taken on the first frame,
// on game time (still while paused).
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace hushaby {

class HoverAnimation : public engine::Component {
 public:
  float hoverSpeed = 2.f;    // radians per second
  float hoverHeight = 0.5f;  // kept for scene compatibility; the bob does not use it
  float minHeight = -0.5f;   // lowest offset of the bob
  float maxHeight = 0.5f;    // highest offset of the bob

 private:
  float baseY = 0.f;  // the bob's centre, world height
  float delay = 0.f;  // phase offset, seconds, random 1..5

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine StartHoverWithDelay();
};

}  // namespace hushaby
