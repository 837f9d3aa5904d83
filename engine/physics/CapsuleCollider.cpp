/*
 * Describes a capsule to the physics world by copying its fields unscaled, and registers the
 * direction names. ColliderShapes later applies the object's scale and splits the height into caps
 * and cylinder.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/TypeBuilder.h"

namespace engine {
namespace {
const bool directions = RegisterEnum<CapsuleDirection>(
    "CapsuleDirection", {{"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y}, {"Z", CapsuleDirection::Z}});
}  // namespace

ENGINE_COMPONENT(engine::CapsuleCollider, "CapsuleCollider", engine::Collider) {
  t.Field("center", &CapsuleCollider::center, "the capsule's middle in the object's frame");
  t.Field("radius", &CapsuleCollider::radius, "metres before the object's scale");
  t.Field("height", &CapsuleCollider::height, "end to end, caps included, before the object's scale");
  t.Field("direction", &CapsuleCollider::direction, "the object's axis the capsule lies along");
}

ColliderShape CapsuleCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  // Relies on the enum's order: X, Y, Z become 0, 1, 2, which the shape builder uses to index the
  // scale.
  s.axis = static_cast<int>(direction);
  return s;
}

}  // namespace engine
