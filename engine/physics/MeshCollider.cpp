#include "engine/physics/MeshCollider.h"

#include "engine/core/TypeBuilder.h"

namespace engine {

ENGINE_COMPONENT(engine::MeshCollider, "MeshCollider", engine::Collider) {
  t.Field("mesh", &MeshCollider::mesh);
  t.Property("model", &MeshCollider::model, &MeshCollider::SetModel);
  t.Property("part", &MeshCollider::part, &MeshCollider::SetPart);
}

ColliderShape MeshCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.mesh = SharedMesh().get();
  return s;
}

}  // namespace engine
