#pragma once
// A scene's navigation mesh kept on disk, so that loads after the first
// skip Recast: one file per scene in the user data folder
// (navmesh/<scene>.navmesh), holding Detour's packed mesh under the key of
// the exact geometry and settings it was built from. A file whose key
// differs (the scene, its models or the build settings changed) is stale;
// one that is cut short, fails its checksum or is not Detour's layout is
// broken. Either is ignored with one line and the mesh is built again and
// stored over it.
//
// File layout, little-endian: "HNAV", format version (u32), key (u64),
// mesh bytes (u64), checksum of the mesh bytes (u64), the mesh bytes.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/navigation/NavMesh.h"

namespace engine {

class NavMeshCache {
  std::filesystem::path file_;  // empty: nothing is kept

 public:
  // The cache of scene `scene` under `dataDir`; an empty folder keeps none.
  NavMeshCache(const std::filesystem::path& dataDir, const std::string& scene);

  const std::filesystem::path& file() const { return file_; }

  // What the mesh of `geometry` built with `settings` is filed under.
  static std::uint64_t Key(const NavMeshGeometry& geometry, const NavMeshSettings& settings);
  // The mesh filed under `key`, or null: none kept, stale or broken (the
  // last two say so in one line).
  std::unique_ptr<NavMesh> Find(std::uint64_t key, const NavMeshSettings& settings) const;
  // Files `mesh` under `key`, replacing what was there; a folder that cannot
  // be written logs one line.
  void Keep(std::uint64_t key, const NavMesh& mesh) const;
};

}  // namespace engine
