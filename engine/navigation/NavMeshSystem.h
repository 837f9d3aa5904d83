#pragma once
// The navigation subsystem (order 250): each scene's navigation mesh, built
// from its NavMeshSource geometry with its "navigation" settings
// (NavMeshSettings.h) when the scene loads, before any of its components
// wakes, and again only when asked (Rebuild). With a user data folder the
// mesh is kept there (NavMeshCache.h), so a load whose geometry and settings
// match the kept mesh's skips the build.
//
// A scene that marks no geometry and has no "navigation" section has no
// mesh and says nothing; one that asks for navigation but leaves nothing
// walkable has no mesh and logs one warning. Either way queries find no
// route.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSettings.h"

namespace engine {

class NavMeshSystem : public Subsystem {
  Engine& engine_;
  NavMeshSettings settings_;
  std::unique_ptr<NavMesh> mesh_;

 public:
  explicit NavMeshSystem(Engine& engine);
  ~NavMeshSystem() override;

  // The system of the current engine, or null.
  static NavMeshSystem* Current();

  const NavMeshSettings& settings() const { return settings_; }
  // The active scene's mesh, or null.
  NavMesh* mesh() const { return mesh_.get(); }

  // Builds the active scene's mesh again from its sources as they are now.
  void Rebuild();

  void SceneLoading(Scene& scene) override;

 private:
  void Build(Scene& scene);
};

}  // namespace engine
