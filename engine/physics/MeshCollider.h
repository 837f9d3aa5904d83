#pragma once
// A static triangle mesh collider for walls and floors: the triangles of
// `mesh` in its object's frame. Rays hit its triangles from either side.
#include <memory>

#include "engine/geometry/Mesh.h"
#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  std::shared_ptr<const Mesh> mesh;

 private:
  ColliderShape Shape() const override;
  std::shared_ptr<const Mesh> SharedMesh() const override { return mesh; }
};

}  // namespace engine
