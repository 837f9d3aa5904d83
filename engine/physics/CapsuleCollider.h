#pragma once
// A capsule collider: `height` from tip to tip (caps included) along
// `direction`, `radius` around it, centred on `center`.
#include "engine/physics/Collider.h"

namespace engine {

enum class CapsuleDirection { X, Y, Z };

class CapsuleCollider : public Collider {
 public:
  Vec3 center{0.f};
  float radius = 0.5f;
  float height = 2.f;
  CapsuleDirection direction = CapsuleDirection::Y;

 private:
  ColliderShape Shape() const override;
};

}  // namespace engine
