#pragma once
// A navigation mesh built with Recast from world-space triangles, searched
// with Detour. The scene's mesh is built by NavMeshSystem; this class serves
// it and anything that builds one of its own (benchmarks, tools).
//
// Building: walkable triangles that face up (the engine's winding, Mesh.h)
// no steeper than maxSlope become floor; obstacle triangles block whatever
// floor they stand on or hang over below agentHeight. The floor is then
// shrunk by agentRadius away from every wall, edge and obstacle, and floor
// reached only by a step taller than maxClimb is kept apart (it is found by
// queries but never reached); such an island smaller than 8 x 8 cells (a
// table top) is dropped. An obstacle lower than maxClimb is a step.
// Before Recast sees the geometry, triangles without area are left out, and
// a corner beyond 100 km of the origin (or not finite), more than 2^21
// triangles or a grid beyond 2048 x 2048 cells fail the build with the
// reason; a walkable floor narrower than one cell is nothing walkable.
//
// Areas: every walkable triangle carries an area, 0..15; a query's area mask
// says which areas it may cross (bit n: area n; bits above 15 mean nothing).
//
// Queries (CalculatePath):
//   1 each end snaps to the nearest point on a polygon of the allowed areas
//     that lies within snapDistance across and agentHeight up or down of
//     it; an end with none is Invalid;
//   2 Detour's A* search runs from the start polygon towards the goal's;
//   3 when it stops short of the goal's polygon (Detour's DT_PARTIAL_RESULT:
//     the goal's polygon cannot be reached), the route is Partial: `end` is
//     the goal clamped onto the last polygon reached, and there are no
//     corners;
//   4 otherwise Detour's funnel gives the corners, both ends included. An
//     end that lies right over or under its polygon (within the search box's
//     height) is the caller's own point, height and all, so a caller that
//     placed its ends (on the ground object's origin, say) finds them there;
//     an end beside the mesh is its snapped point. The corners between lie
//     on the mesh, which sits within a cell or two above the floor it was
//     built from.
// The node pool and polygon buffer cover every polygon of the mesh, so a
// search never stops short for want of room.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/NavMeshSettings.h"

namespace engine {

class Mesh;

// World-space triangles and what each one is.
struct NavMeshGeometry {
  static constexpr int kObstacle = -1;
  static constexpr int kAreaCount = 16;

  std::vector<Vec3> vertices;
  std::vector<int> indices;  // three per triangle
  std::vector<int> areas;    // per triangle: an area 0..kAreaCount-1, or kObstacle

  // `mesh`'s triangles placed by `toWorld`; a mirroring transform keeps the
  // faces facing the way they did.
  void Add(const Mesh& mesh, const Mat4& toWorld, int area);
  int triangleCount() const { return static_cast<int>(areas.size()); }
  bool HasWalkable() const;
};

class NavMesh;

struct NavMeshBuild {
  std::unique_ptr<NavMesh> mesh;
  // Without a mesh: whether only walkable floor was missing (a content
  // matter) rather than Recast failing or the settings being unusable.
  bool nothingWalkable = false;
  std::string why;
};

class NavMesh {
  struct Impl;
  std::unique_ptr<Impl> impl_;

  NavMesh();
  // Takes Detour's packed `data` (dtAlloc'd, freed here on failure); null
  // with the failed step in `why`.
  static std::unique_ptr<NavMesh> Adopt(unsigned char* data, int size, const NavMeshSettings& settings,
                                        std::string& why);

 public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  static NavMeshBuild Build(const NavMeshGeometry& geometry, const NavMeshSettings& settings);
  // The mesh as Detour packs it, which FromData reads back (NavMeshCache
  // keeps it on disk).
  std::vector<unsigned char> Data() const;
  // A mesh from Data()'s bytes, searched with `settings`; null with the
  // reason in `why` when the bytes are not such a mesh.
  static std::unique_ptr<NavMesh> FromData(const std::vector<unsigned char>& bytes, const NavMeshSettings& settings,
                                           std::string& why);

  const NavMeshSettings& settings() const;
  int polygonCount() const;

  // The route from `start` to `end` over the areas in `areaMask`, into
  // `path` (steps above). True when the route is complete.
  bool CalculatePath(const Vec3& start, const Vec3& end, std::uint32_t areaMask, NavMeshPath& path);
};

}  // namespace engine
