/*
 * Registers the sphere collider's fields and hands centre and radius over as a sphere shape, just
 * as set, before any scaling by the object.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/TypeBuilder.h"

namespace engine {

ENGINE_COMPONENT(engine::SphereCollider, "SphereCollider", engine::Collider) {
  t.Field("center", &SphereCollider::center, "the sphere's middle in the object's frame");
  t.Field("radius", &SphereCollider::radius, "metres before the object's largest scale");
}

ColliderShape SphereCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

}  // namespace engine
