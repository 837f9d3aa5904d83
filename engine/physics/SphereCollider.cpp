#include "engine/physics/SphereCollider.h"

#include "engine/core/TypeBuilder.h"

namespace engine {

ENGINE_COMPONENT(engine::SphereCollider, "SphereCollider", engine::Collider) {
  t.Field("center", &SphereCollider::center);
  t.Field("radius", &SphereCollider::radius);
}

ColliderShape SphereCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

}  // namespace engine
