#pragma once
// A sphere collider around `center`; a scaled object scales the radius by its
// largest axis.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  Vec3 center{0.f};
  float radius = 0.5f;

 private:
  ColliderShape Shape() const override;
};

}  // namespace engine
