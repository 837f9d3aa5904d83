#include "engine/physics/MeshCollider.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_COMPONENT(engine::MeshCollider, "MeshCollider", engine::Collider) {
  t.Field("mesh", &MeshCollider::mesh);
  t.Property("model", &MeshCollider::model, &MeshCollider::SetModel);
  t.Property("part", &MeshCollider::part, &MeshCollider::SetPart);
}

void MeshCollider::SetModel(std::shared_ptr<Model> model) {
  if (model) model->CheckPart(part_);
  model_ = std::move(model);
}

void MeshCollider::SetPart(std::string part) {
  if (model_) model_->CheckPart(part);
  part_ = std::move(part);
}

ColliderShape MeshCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.mesh = SharedMesh().get();
  return s;
}

}  // namespace engine
