#pragma once
// How a scene's navigation mesh is built and searched. A scene file sets its
// own in "settings": {"navigation": {...}}; absent keys keep the defaults:
//   "navigation": {
//     "agentRadius": 0.3,    // metres kept clear of walls and obstacles
//     "agentHeight": 1.8,    // headroom needed under anything overhead
//     "maxClimb": 0.4,       // tallest step walked up or down
//     "maxSlope": 45,        // steepest walkable surface, degrees (0..89)
//     "cellSize": 0.1,       // voxel width: finer follows walls closer, builds slower
//     "cellHeight": 0.05,    // voxel height; half of cellSize when absent
//     "snapDistance": 2      // how far sideways a query end may lie from the mesh
//   }
// A query end is snapped to the mesh within snapDistance across and
// agentHeight up or down. A key with a bad value is logged and keeps its
// default; unknown keys are logged.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct NavMeshSettings {
  float agentRadius = 0.3f;
  float agentHeight = 1.8f;
  float maxClimb = 0.4f;
  float maxSlope = 45.f;
  float cellSize = 0.1f;
  float cellHeight = 0.05f;
  float snapDistance = 2.f;

  // A scene's "navigation" section over the defaults; `where` names the file
  // in error lines.
  static NavMeshSettings FromSection(const nlohmann::json& section, const std::string& where);

  friend bool operator==(const NavMeshSettings&, const NavMeshSettings&) = default;
};

}  // namespace engine
