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
  std::shared_ptr<Model> model_;  // wins over `mesh`
  std::string part_;              // one part of the model by name; empty: all of it

 public:
  const std::shared_ptr<Model>& model() const { return model_; }
  // Both throw LoadError when the model has no such part.
  void SetModel(std::shared_ptr<Model> model);
  const std::string& part() const { return part_; }
  void SetPart(std::string part);
  // The triangles it collides with: the model's, else `mesh`.
  std::shared_ptr<const Mesh> Triangles() const { return model_ ? model_->MeshOf(part_) : mesh; }

 private:
  ColliderShape Shape() const override;
  std::shared_ptr<const Mesh> SharedMesh() const override { return Triangles(); }
};

}  // namespace engine
