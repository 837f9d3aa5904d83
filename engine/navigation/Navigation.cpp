/*
 * Forwards each call to the current navigation system, looked up afresh each time, so callers hold
 * no pointer and may call when there is none.
 */
#include "engine/navigation/Navigation.h"

#include "engine/navigation/NavMeshSystem.h"

namespace engine::Navigation {

bool CalculatePath(const Vec3& start, const Vec3& end, std::uint32_t areaMask, NavMeshPath& path) {
  NavMeshSystem* system = NavMeshSystem::Current();
  if (NavMesh* mesh = system ? system->mesh() : nullptr) return mesh->CalculatePath(start, end, areaMask, path);
  // A reused path would otherwise still hold the previous query's answer.
  path.Clear();
  return false;
}

void Rebuild() {
  if (NavMeshSystem* system = NavMeshSystem::Current()) system->Rebuild();
}

bool HasMesh() {
  NavMeshSystem* system = NavMeshSystem::Current();
  return system && system->mesh();
}

}  // namespace engine::Navigation
