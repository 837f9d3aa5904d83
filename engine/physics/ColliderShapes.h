#pragma once
// The colliders' shapes in the Bullet world: each collider's shape fields and
// its object's scale made into a Bullet shape, placed at its object's pose;
// taken at every fixed step, rebuilt only when the fields or the scale
// changed. Mesh shapes share one triangle tree per mesh.
#include <map>
#include <memory>

#include "engine/physics/ColliderProxy.h"

namespace engine {

class ColliderShapes {
 public:
  explicit ColliderShapes(btCollisionWorld& world) : world_(world) {}

  // Takes the collider's pose, scale and shape; rebuilds what changed. A
  // shape with nothing to collide with leaves the proxy out of the world.
  void Take(ColliderProxy& p, bool force);

 private:
  btCollisionWorld& world_;
  std::map<const Mesh*, std::weak_ptr<TriangleMesh>> meshes_;

  // Null for a mesh without triangles or with an index past its positions.
  std::shared_ptr<TriangleMesh> MeshFor(std::shared_ptr<const Mesh> mesh);
  // Builds the Bullet shape for the described shape and scale; false when
  // there is nothing to collide with.
  bool Build(ColliderProxy& p);
  void Place(ColliderProxy& p);
};

}  // namespace engine
