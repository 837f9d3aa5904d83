#pragma once
// A box collider: `size` edge lengths around `center`, in its object's frame.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  Vec3 center{0.f};
  Vec3 size{1.f};

 private:
  ColliderShape Shape() const override;
};

}  // namespace engine
