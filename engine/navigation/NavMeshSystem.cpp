/*
 * Collects the triangles a scene marks for navigation and turns them into the mesh that path
 * queries use. A build walks the hierarchy from the roots, handing down the nearest source, and
 * gathers the covered objects' geometry into one set tagged by area. That set and the settings
 * form the cache key, so a kept mesh is tried before a new one is built. Loading a scene reads its
 * settings first; a rebuild reuses the ones already held.
 */
#include "engine/navigation/NavMeshSystem.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

NavMeshSystem* current = nullptr;

float MaxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

// A primitive placed as the physics world places a collider's shape: the
// centre through the object's whole transform, turned with the object,
// sized in world units (so a scaled object scales the shape, never shears it).
Mat4 ShapePose(const Transform& t, const Vec3& center, const Vec3& size) {
  // Applied right to left: size along the primitive's own axes, then rotation, then the move to
  // the centre.
  return glm::translate(Mat4(1.f), t.TransformPoint(center)) * glm::mat4_cast(t.rotation()) *
         glm::scale(Mat4(1.f), size);
}

// The triangles of one collider; false when it has none to give.
bool AddCollider(const Collider& c, int area, NavMeshGeometry& out) {
  const Transform& t = c.transform();
  // Absolute values, so a mirrored object still gives positive sizes.
  const Vec3 k = glm::abs(t.lossyScale());
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    out.Add(*Mesh::Primitive(PrimitiveShape::Box), ShapePose(t, box->center, glm::abs(box->size) * k), area);
  } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    // The largest axis wins, as a sphere cannot stretch: radius 0.5 under scale (1, 2, 1) gives a
    // diameter of 2.
    const float d = 2.f * std::abs(sphere->radius) * std::max({k.x, k.y, k.z});
    out.Add(*Mesh::Primitive(PrimitiveShape::Sphere), ShapePose(t, sphere->center, Vec3(d)), area);
  } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    const int axis = static_cast<int>(capsule->direction);
    // The two axes across the capsule follow by wrapping: for Y (1) they are 2 and 0, that is Z
    // and X.
    const float radius = std::abs(capsule->radius) * MaxAbs(k[(axis + 1) % 3], k[(axis + 2) % 3]);
    // The caps alone take up two radii, so a radius of 0.5 with height 0.6 gives length 1.
    // ColliderShapes::Build applies the same floor.
    const float length = std::max(2.f * radius, std::abs(capsule->height) * k[axis]);
    // The cylinder primitive stands along Y, 2 tall and 1 across.
    Mat4 along(1.f);
    // Lays the Y cylinder along X. Which end points which way does not matter, since the cylinder
    // is symmetric.
    if (axis == 0) along = glm::rotate(Mat4(1.f), glm::radians(90.f), Vec3(0, 0, 1));
    if (axis == 2) along = glm::rotate(Mat4(1.f), glm::radians(90.f), Vec3(1, 0, 0));
    // The pose gets size 1 because radius and length already include the object's scale. Length is
    // halved since the primitive is 2 tall: length 3 needs a factor of 1.5.
    out.Add(*Mesh::Primitive(PrimitiveShape::Cylinder),
            ShapePose(t, capsule->center, Vec3(1.f)) * along * glm::scale(Mat4(1.f), {2 * radius, length / 2, 2 * radius}),
            area);
  } else if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
    const std::shared_ptr<const Mesh> triangles = mesh->Triangles();
    if (!triangles) return false;
    out.Add(*triangles, t.localToWorld(), area);
  } else {
    return false;
  }
  return true;
}

// The geometry of one covered object (NavMeshSource.h says which).
void AddObject(const SceneObject& o, int area, NavMeshGeometry& out) {
  const std::vector<Collider*> colliders = o.GetComponents<Collider>();
  for (const Collider* c : colliders)
    if (c->enabled() && !c->isTrigger) AddCollider(*c, area, out);
  // Tests for colliders of any state, so an object whose colliders are all disabled or triggers
  // adds nothing and does not fall back to its rendered mesh.
  if (!colliders.empty()) return;
  const MeshRenderer* renderer = o.GetComponent<MeshRenderer>();
  if (renderer && renderer->enabled()) out.Add(*renderer->DrawnMesh(), o.transform().localToWorld(), area);
}

struct Gathered {
  NavMeshGeometry geometry;
  bool anySource = false;
};

// Walks the hierarchy with the nearest source above each object. Only the
// flags themselves are read: the scene may not be live yet.
void Gather(const SceneObject& o, const NavMeshSource* source, Gathered& out) {
  // Returning here skips the whole subtree, not just this object.
  if (o.destroyed() || !o.activeInHierarchy()) return;
  if (const NavMeshSource* own = o.GetComponent<NavMeshSource>()) {
    // A disabled source also takes over from the one above, so its part of the hierarchy stays
    // uncovered instead of joining the parent's.
    source = own;
    out.anySource = true;
  }
  // With includeChildren off the source is still handed down, but it matches only its own object.
  if (source && source->enabled() && (&source->object() == &o || source->includeChildren)) {
    int area = NavMeshGeometry::kObstacle;
    if (source->role == NavMeshRole::Walkable) {
      area = source->area;
      if (area < 0 || area >= NavMeshGeometry::kAreaCount) {
        // Logged only at the source's own object, so one bad area does not repeat for each child
        // it covers.
        if (&source->object() == &o)
          Log::Error(fmt::format("NavMeshSource on '{}': area {} is not 0..{}; area 0 is used", o.path(), area,
                                 NavMeshGeometry::kAreaCount - 1));
        area = 0;
      }
    }
    AddObject(o, area, out.geometry);
  }
  for (const SceneObject* child : o.children()) Gather(*child, source, out);
}

}  // namespace

NavMeshSystem::NavMeshSystem(Engine& engine) : engine_(engine) { current = this; }

NavMeshSystem::~NavMeshSystem() {
  // Leaves a newer system in place if one was constructed before this one is destroyed.
  if (current == this) current = nullptr;
}

NavMeshSystem* NavMeshSystem::Current() { return current; }

void NavMeshSystem::Rebuild() { Build(engine_.scenes().active()); }

void NavMeshSystem::SceneLoading(Scene& scene) {
  const nlohmann::json& all = scene.settings();
  settings_ = all.contains("navigation") ? NavMeshSettings::FromSection(all["navigation"], scene.file().string())
                                         : NavMeshSettings{};
  Build(scene);
}

void NavMeshSystem::Build(Scene& scene) {
  // Dropped first, so that each early return leaves no mesh instead of the previous scene's.
  mesh_.reset();
  Gathered gathered;
  for (const SceneObject* root : scene.roots()) Gather(*root, nullptr, gathered);
  if (!gathered.anySource && !scene.settings().contains("navigation")) return;

  const std::string name = scene.name().empty() ? scene.file().string() : scene.name();
  if (!gathered.geometry.HasWalkable()) {
    Log::Warning(fmt::format("Scene '{}' has no walkable navigation geometry (no active NavMeshSource marks any); "
                             "path queries find no route",
                             name));
    return;
  }
  const NavMeshCache cache(engine_.options().dataDir, name);
  const std::uint64_t key = NavMeshCache::Key(gathered.geometry, settings_);
  // Assigns and tests at once: a hit ends the build, a miss leaves the mesh null.
  if ((mesh_ = cache.Find(key, settings_))) return;
  NavMeshBuild built = NavMesh::Build(gathered.geometry, settings_);
  // Has to come before the move below. A failed build is not kept, so the next load tries again.
  if (built.mesh) cache.Keep(key, *built.mesh);
  if (built.nothingWalkable) {
    Log::Warning(fmt::format("Scene '{}' has no walkable navigation geometry ({}); path queries find no route", name,
                             built.why));
  } else if (!built.mesh) {
    Log::Error(fmt::format("Scene '{}': the navigation mesh could not be built: {}; path queries find no route", name,
                           built.why));
  }
  mesh_ = std::move(built.mesh);
}

}  // namespace engine
