/*
 * Stamps developer lines with an expiry time and keeps them in the current physics world; without
 * a world or an engine they are dropped.
 */
#include "engine/physics/DebugLines.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::DebugLines {

void Line(const Vec3& from, const Vec3& to, const Color& color, float seconds) {
  PhysicsWorld* world = PhysicsWorld::Current();
  Engine* engine = Engine::TryCurrent();
  if (!world || !engine) return;
  // Unscaled time lets lines expire whatever the game's time scale, and negative seconds count as
  // 0.
  world->AddDebugLine({from, to, color, engine->time().unscaledTime + std::max(0.f, seconds)});
}

void Ray(const Vec3& origin, const Vec3& direction, const Color& color, float seconds) {
  Line(origin, origin + direction, color, seconds);
}

const std::vector<DebugLine>& Current() {
  // Static, so the returned reference stays valid after the call.
  static const std::vector<DebugLine> none;
  PhysicsWorld* world = PhysicsWorld::Current();
  return world ? world->debugLines() : none;
}

}  // namespace engine::DebugLines
