#pragma once
// The physics world's side of one collider, and the conversions between our
// vectors and Bullet's. Shared by the world, its shapes and its trigger pairs;
// nothing outside engine/physics includes it.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>

#include "engine/geometry/Mesh.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }

// Shapes thinner than this are given this size, so Bullet never sees a
// degenerate one.
inline constexpr float kThinnest = 1e-4f;

// A mesh's triangles as Bullet reads them, with the tree built over them;
// shared by every collider of that mesh and freed with the last one.
struct TriangleMesh {
  std::shared_ptr<const Mesh> mesh;
  btTriangleIndexVertexArray triangles;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// The world's side of one collider.
struct ColliderProxy {
  Collider* collider = nullptr;
  size_t index = 0;         // in the world's list of proxies
  std::uint64_t serial = 0;  // unique per world, in the order colliders were enabled
  btCollisionObject object;
  std::unique_ptr<btCollisionShape> shape;
  std::shared_ptr<TriangleMesh> mesh;
  ColliderShape described;  // the shape fields it was built from
  Vec3 scale{1.f};
  Mat4 pose{0.f};  // the object's localToWorld when last taken
  bool inWorld = false;
  bool trigger = false;
  SceneObject* body = nullptr;  // found at fixed step `bodyStep`
  std::uint64_t bodyStep = 0;
  std::uint64_t moverStep = 0;  // listed among the movers of that step
};

inline ColliderProxy& ProxyOf(const btCollisionObject* object) {
  return *static_cast<ColliderProxy*>(object->getUserPointer());
}

}  // namespace engine
