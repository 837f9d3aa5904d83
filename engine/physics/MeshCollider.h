#pragma once
// A static triangle mesh collider for walls, floors and furniture: the
// triangles of `mesh` in its object's frame, or of a model (geometry/Model.h)
// as its MeshRenderer would draw it: the whole model, or with `part` that
// part alone. Rays hit its triangles from either side.
//   { "type": "MeshCollider", "model": "models/wardrobe" }
#include <memory>
#include <string>

#include "engine/geometry/Mesh.h"
#include "engine/geometry/Model.h"
#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  std::shared_ptr<const Mesh> mesh;

 private:
  ModelPart model_;  // fields "model" and "part"; a model wins over `mesh`

 public:
  const std::shared_ptr<Model>& model() const { return model_.model(); }
  void SetModel(std::shared_ptr<Model> model) { model_.SetModel(std::move(model)); }
  const std::string& part() const { return model_.part(); }
  void SetPart(std::string part) { model_.SetPart(std::move(part)); }
  // The triangles it collides with: the model's, else `mesh`.
  std::shared_ptr<const Mesh> Triangles() const { return model() ? model_.Triangles() : mesh; }

 private:
  ColliderShape Shape() const override;
  std::shared_ptr<const Mesh> SharedMesh() const override { return Triangles(); }
};

}  // namespace engine
