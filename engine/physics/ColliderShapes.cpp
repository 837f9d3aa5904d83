/*
 * Keeps each collider's Bullet shape in step with its fields and its object. Take compares the
 * current state with what the proxy last stored, then does nothing, moves the object, or removes
 * it, rebuilds the shape and adds it again. Triangle trees are owned by the proxies that use them;
 * the map here holds only weak references.
 */
#include "engine/physics/ColliderShapes.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

std::shared_ptr<TriangleMesh> ColliderShapes::MeshFor(std::shared_ptr<const Mesh> mesh) {
  // A live entry keeps its mesh alive, so no other mesh can have the same address. An expired one
  // fails to lock and is built anew.
  if (auto it = meshes_.find(mesh.get()); it != meshes_.end())
    if (auto shared = it->second.lock()) return shared;
  std::erase_if(meshes_, [](const auto& entry) { return entry.second.expired(); });
  if (mesh->indices.size() < 3) return nullptr;
  // Bullet reads positions straight through these indices, so one past the end would read outside
  // the array.
  for (std::uint32_t i : mesh->indices)
    if (i >= mesh->positions.size()) return nullptr;
  auto data = std::make_shared<TriangleMesh>();
  data->mesh = std::move(mesh);
  // Taken from the stored pointer, as the parameter is empty after the move.
  const Mesh& m = *data->mesh;
  btIndexedMesh part;
  // Division drops an incomplete last triangle: 8 indices give 2.
  part.m_numTriangles = static_cast<int>(m.indices.size() / 3);
  // Bullet keeps these pointers and copies nothing, which is why TriangleMesh holds the mesh as
  // well.
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m.indices.data());
  part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
  part.m_numVertices = static_cast<int>(m.positions.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(m.positions.data());
  part.m_vertexStride = sizeof(Vec3);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  data->triangles.addIndexedMesh(part, PHY_INTEGER);
  data->shape = std::make_unique<btBvhTriangleMeshShape>(&data->triangles, true);
  meshes_[data->mesh.get()] = data;
  return data;
}

bool ColliderShapes::Build(ColliderProxy& p) {
  // The shape goes before the mesh, because a scaled mesh shape points into the shared tree.
  p.shape.reset();
  p.mesh.reset();
  const ColliderShape& s = p.described;
  const Vec3 k = glm::abs(p.scale);
  switch (s.kind) {
    case ColliderShape::Kind::None:
      return false;
    case ColliderShape::Kind::Box: {
      // Bullet wants half extents: size 2 at scale 3 gives 3, and size 0 gives kThinnest.
      Vec3 half = glm::max(glm::abs(s.size) * k * 0.5f, Vec3(kThinnest));
      p.shape = std::make_unique<btBoxShape>(ToBt(half));
      return true;
    }
    case ColliderShape::Kind::Sphere:
      p.shape = std::make_unique<btSphereShape>(std::max(s.radius * std::max({k.x, k.y, k.z}), kThinnest));
      return true;
    case ColliderShape::Kind::Capsule: {
      const int axis = std::clamp(s.axis, 0, 2);
      const float across = MaxAbs(k[(axis + 1) % 3], k[(axis + 2) % 3]);
      const float radius = std::max(s.radius * across, kThinnest);
      // Bullet's capsule height leaves out the caps: height 2 with radius 0.5 gives 1. A height
      // below two radii gives 0, which is a sphere.
      const float cylinder = std::max(0.f, s.height * k[axis] - 2.f * radius);
      if (axis == 0) p.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
      if (axis == 1) p.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
      if (axis == 2) p.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      return true;
    }
    case ColliderShape::Kind::Mesh: {
      std::shared_ptr<const Mesh> mesh = p.collider->SharedMesh();
      if (mesh) p.mesh = MeshFor(std::move(mesh));
      if (!p.mesh) return false;
      // Uses the signed scale, unlike the other shapes, so a mirrored mesh stays mirrored.
      p.shape = std::make_unique<btScaledBvhTriangleMeshShape>(p.mesh->shape.get(), ToBt(p.scale));
      return true;
    }
  }
  return false;
}

void ColliderShapes::Place(ColliderProxy& p) {
  const Transform& t = p.collider->transform();
  // The centre goes through the full matrix, so at scale 2 a centre of 1 lies 2 away; the shape
  // itself already carries the scale.
  btTransform pose(ToBt(t.rotation()), ToBt(Vec3(p.pose * Vec4(p.described.center, 1.f))));
  p.object.setWorldTransform(pose);
}

void ColliderShapes::Take(ColliderProxy& p, bool force) {
  Collider& c = *p.collider;
  const Transform& t = c.transform();
  const ColliderShape described = c.Shape();
  const Mat4& m = t.localToWorld();
  // Set before the early return, so a changed isTrigger is taken up even if nothing moved.
  p.trigger = c.isTrigger;
  // Bitwise: a pose read back unchanged is the common case, and cheap to see.
  const bool moved = force || std::memcmp(&m, &p.pose, sizeof(Mat4)) != 0;
  // An unchanged matrix means an unchanged scale, so the stored one will do.
  const Vec3 scale = moved ? t.lossyScale() : p.scale;
  const bool reshaped = force || described != p.described || scale != p.scale;
  if (!moved && !reshaped) return;
  p.pose = m;
  if (reshaped) {
    // Stored even if the build then fails, so the error is logged once per change and not at every
    // step.
    p.described = described;
    p.scale = scale;
    // Must leave the world before Build frees the shape it still points to.
    if (p.inWorld) world_.removeCollisionObject(&p.object);
    p.inWorld = false;
    if (!Build(p)) {
      if (described.kind == ColliderShape::Kind::Mesh)
        Log::Error(fmt::format("{} on '{}' has no usable triangles; it collides with nothing", c.typeName(),
                               c.object().path()));
      return;
    }
    p.object.setCollisionShape(p.shape.get());
    Place(p);
    world_.addCollisionObject(&p.object);
    p.inWorld = true;
    return;
  }
  if (!p.inWorld) return;
  Place(p);
  // Without this the broadphase would go on testing the old bounds.
  world_.updateSingleAabb(&p.object);
}

}  // namespace engine
