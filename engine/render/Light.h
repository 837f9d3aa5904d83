#pragma once
// A light source on its object: directional lights shine along the object's
// +Z, spot lights from its position along +Z within `spotAngle`, point lights
// in every direction out to `range`. Switching the component off puts the
// light out. `color` and `intensity` are plain fields, so animations may
// drive them.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
 public:
  LightType lightType = LightType::Point;  // "type" in a scene file names the component
  Color color;
  float intensity = 1.f;
  float range = 10.f;      // metres; point and spot lights
  float spotAngle = 30.f;  // full cone angle, degrees
  bool shadows = false;
};

}  // namespace engine
