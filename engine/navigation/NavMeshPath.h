#pragma once
// The answer of a path query (Navigation.h), made once and reused: its corner
// list keeps its memory between queries, so a warm path object costs no
// allocation per query.
//
//   Complete  the goal's polygon was reached: `corners` holds the route, the
//             start first and the goal last (each the query's own point when
//             it lies over the mesh, else snapped onto it), the corners
//             between on the mesh.
//   Partial   the goal lies on the mesh but cannot be reached from the start:
//             no corners; `end` is the reachable point nearest the goal.
//   Invalid   no mesh, an end farther from the mesh than the search box
//             allows, or no polygon of the areas asked for: no corners.
#include <vector>

#include "engine/math/Math.h"

namespace engine {

enum class NavMeshPathStatus { Complete, Partial, Invalid };

class NavMeshPath {
  std::vector<Vec3> corners_;
  NavMeshPathStatus status_ = NavMeshPathStatus::Invalid;
  Vec3 end_{0.f};

  friend class NavMesh;

 public:
  static constexpr int kReservedCorners = 64;

  NavMeshPath() { corners_.reserve(kReservedCorners); }

  const std::vector<Vec3>& corners() const { return corners_; }
  NavMeshPathStatus status() const { return status_; }
  // The last corner of a complete route, the clamped end of a partial one.
  const Vec3& end() const { return end_; }

  // No corners, Invalid; the memory stays.
  void Clear() {
    corners_.clear();
    status_ = NavMeshPathStatus::Invalid;
    end_ = Vec3(0.f);
  }
};

}  // namespace engine
