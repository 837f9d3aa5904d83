#include "engine/physics/CapsuleCollider.h"

#include "engine/core/TypeBuilder.h"

namespace engine {
namespace {
const bool directions = RegisterEnum<CapsuleDirection>(
    "CapsuleDirection", {{"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y}, {"Z", CapsuleDirection::Z}});
}  // namespace

ENGINE_COMPONENT(engine::CapsuleCollider, "CapsuleCollider", engine::Collider) {
  t.Field("center", &CapsuleCollider::center);
  t.Field("radius", &CapsuleCollider::radius);
  t.Field("height", &CapsuleCollider::height);
  t.Field("direction", &CapsuleCollider::direction);
}

ColliderShape CapsuleCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.axis = static_cast<int>(direction);
  return s;
}

}  // namespace engine
