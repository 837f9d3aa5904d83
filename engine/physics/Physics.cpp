/*
 * Forwards free query functions to the current physics world, with a neutral answer when there is
 * none. The world is looked up on every call, so no pointer to it is kept here.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine::Physics {

std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                                  TriggerQuery triggers) {
  PhysicsWorld* world = PhysicsWorld::Current();
  return world ? world->Raycast(origin, direction, maxDistance, mask, triggers) : std::nullopt;
}

std::optional<SweepHit> SweepCapsule(const CapsuleShape& capsule, const Vec3& from, const Vec3& to,
                                     const QueryFilter& filter) {
  PhysicsWorld* world = PhysicsWorld::Current();
  return world ? world->SweepCapsule(capsule, from, to, filter) : std::nullopt;
}

int CapsulePenetrations(const CapsuleShape& capsule, const Vec3& center, const QueryFilter& filter,
                        std::vector<Penetration>& out) {
  // Cleared before the lookup, so a reused vector holds no old contacts even without a world.
  out.clear();
  PhysicsWorld* world = PhysicsWorld::Current();
  return world ? world->CapsulePenetrations(capsule, center, filter, out) : 0;
}

bool RaysHitTriggers() {
  PhysicsWorld* world = PhysicsWorld::Current();
  // True without a world, which is also the value a world starts with.
  return !world || world->raysHitTriggers();
}

void SetRaysHitTriggers(bool hit) {
  // Without a world the value is dropped, not kept for a later one.
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->SetRaysHitTriggers(hit);
}

}  // namespace engine::Physics
