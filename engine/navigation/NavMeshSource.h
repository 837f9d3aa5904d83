#pragma once
// Marks geometry for the scene's navigation mesh (NavMeshSystem.h): the
// floor it may walk on, or an obstacle it must go round. Geometry that no
// source marks is not in the mesh at all, so walls must be marked too.
//
// What it covers: its own object and, with `includeChildren`, the objects
// below it down to the next NavMeshSource, which covers its own part (a
// walkable "House" with an obstacle "House/Furniture"). Of each covered
// object that is active: every enabled collider that is not a trigger (box,
// sphere, mesh; a capsule counts as the cylinder around it); an object
// without colliders gives its MeshRenderer's mesh instead, if it has one
// that is enabled. A disabled source covers nothing.
//
// The mesh is built when the scene loads and again only when asked
// (Navigation::Rebuild), so a moving obstacle stays where it was then.
//
//   { "type": "NavMeshSource", "role": "Obstacle" }
//   { "type": "NavMeshSource", "role": "Walkable", "area": 1, "includeChildren": false }
#include "engine/core/Component.h"

namespace engine {

enum class NavMeshRole { Walkable, Obstacle };

class NavMeshSource : public Component {
 public:
  NavMeshRole role = NavMeshRole::Walkable;
  // The area of walkable geometry, 0..15, which a query's area mask selects.
  int area = 0;
  bool includeChildren = true;
};

}  // namespace engine
