/*
 * Registers the mesh collider's fields and describes its shape as a triangle mesh. Model and part
 * go through their setters, so a change reaches the model part that picks the triangles.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/TypeBuilder.h"

namespace engine {

ENGINE_COMPONENT(engine::MeshCollider, "MeshCollider", engine::Collider) {
  t.Field("mesh", &MeshCollider::mesh, "the triangles it collides with when no model is set");
  t.Property("model", &MeshCollider::model, &MeshCollider::SetModel,
             "a glTF model whose triangles it collides with; wins over mesh");
  t.Property("part", &MeshCollider::part, &MeshCollider::SetPart,
             "the model's node to take, with its children; empty: the whole model");
}

ColliderShape MeshCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  // Borrowed, not owned; null when neither a model nor a mesh is set.
  s.mesh = SharedMesh().get();
  return s;
}

}  // namespace engine
