#include "engine/physics/MeshCollider.h"

#include "engine/core/TypeBuilder.h"

namespace engine {

ENGINE_COMPONENT(engine::MeshCollider, "MeshCollider", engine::Collider) {
  t.Field("mesh", &MeshCollider::mesh);
}

ColliderShape MeshCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.mesh = mesh.get();
  return s;
}

}  // namespace engine
