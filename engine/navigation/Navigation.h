#pragma once
// What game code asks of the navigation mesh (NavMeshSystem.h): routes as
// corner points. The rules of a query are in NavMesh.h, the answers in
// NavMeshPath.h.
//
//   engine::NavMeshPath path;  // once; reused by every query
//   engine::Navigation::CalculatePath(from, to, engine::Navigation::kAllAreas, path);
//   for (const engine::Vec3& corner : path.corners()) ...
#include <cstdint>

#include "engine/math/Math.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine::Navigation {

inline constexpr std::uint32_t kAllAreas = 0xFFFFFFFFu;

// The route from `start` to `end` over the areas in `areaMask`, into `path`.
// True when it is complete; without a mesh the path is Invalid.
bool CalculatePath(const Vec3& start, const Vec3& end, std::uint32_t areaMask, NavMeshPath& path);

// Builds the active scene's mesh again from its sources as they are now.
void Rebuild();

// Whether the active scene has a navigation mesh.
bool HasMesh();

}  // namespace engine::Navigation
