#pragma once
// Lines drawn for developers (a probe's ray, a sweep) with no effect on play.
// A line lasts until the start of the frame after `seconds` of real time
// have passed (0: the next frame); a renderer draws Current() if it wants.
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct DebugLine {
  Vec3 from{0.f};
  Vec3 to{0.f};
  Color color;
  double until = 0.0;  // real time after which it goes
};

namespace DebugLines {

void Line(const Vec3& from, const Vec3& to, const Color& color, float seconds = 0.f);
// From `origin` to `origin + direction` (the direction's length counts).
void Ray(const Vec3& origin, const Vec3& direction, const Color& color, float seconds = 0.f);
// The lines to draw this frame; empty without a physics world.
const std::vector<DebugLine>& Current();

}  // namespace DebugLines

}  // namespace engine
