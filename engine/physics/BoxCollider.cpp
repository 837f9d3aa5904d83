/*
 * Describes a box to the physics world by copying its fields unscaled; ColliderShapes applies the
 * object's scale, drops the sign of the size and enforces a minimum thickness.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/TypeBuilder.h"

namespace engine {

ENGINE_COMPONENT(engine::BoxCollider, "BoxCollider", engine::Collider) {
  t.Field("center", &BoxCollider::center, "the box's middle in the object's frame");
  t.Field("size", &BoxCollider::size, "edge lengths in the object's frame, before its scale");
}

ColliderShape BoxCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

}  // namespace engine
