#pragma once
// The physics subsystem (order 200): a Bullet collision world (no dynamics)
// holding every enabled collider of a live scene, the queries of Physics.h,
// and triggers.
//
// Each fixed step:
//   1 every collider takes its object's world pose, scale and shape fields;
//   2 the overlaps of every pair of colliders in which one side is a trigger
//     and at least one side has a Body (two colliders of one body never pair)
//     are found with exact contact tests, not with cached contacts, so a
//     teleported collider enters and leaves at the step it moved;
//   3 leaves, then enters, then stays are delivered to the enabled components
//     of both objects of each pair, the trigger's object first, pairs in the
//     order their colliders were enabled; each hook gets the other collider. An
//     enter comes at the first step of an overlap, a stay at every later step,
//     a leave at the first step without it.
// A collider that is disabled, switched off with its object or destroyed
// ends its overlaps at once: the other side gets the leave, and its own
// object too when only the collider was switched off. When a scene unloads,
// its pairs end quietly for its own objects; objects of the other scene get
// their leaves.
//
// A scene's colliders join the world before any of its creation hooks runs:
// every enabled collider on an object active at load, whatever the order of
// declaration, so a query made while the scene is created sees all of it.
// Colliders under inactive objects join when they are switched on.
//
// The shapes live in ColliderShapes, the pairs in TriggerPairs; this file
// holds membership, the step and the queries.
//
// Project settings (scenes/settings/project.json), read when the engine
// starts:  "physics": { "raysHitTriggers": true }
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/DebugLines.h"
#include "engine/physics/Physics.h"

namespace engine {

class Body;
class Collider;

class PhysicsWorld : public Subsystem {
  struct Impl;
  std::unique_ptr<Impl> impl_;

  friend class Body;
  friend class Collider;

 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  // The world of the current engine, or null.
  static PhysicsWorld* Current();

  bool raysHitTriggers() const;
  void SetRaysHitTriggers(bool hit);

  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                    LayerMask mask, TriggerQuery triggers = TriggerQuery::Default) const;
  std::optional<SweepHit> SweepCapsule(const CapsuleShape& capsule, const Vec3& from, const Vec3& to,
                                       const QueryFilter& filter) const;
  int CapsulePenetrations(const CapsuleShape& capsule, const Vec3& center, const QueryFilter& filter,
                          std::vector<Penetration>& out) const;

  // Brings every collider to its object's pose now, between fixed steps.
  void SyncTransforms();
  // Colliders in the world, for tests and the console.
  int colliderCount() const;

  void AddDebugLine(const DebugLine& line);
  const std::vector<DebugLine>& debugLines() const;

  void PlatformEvents() override;
  void FixedStep(float seconds) override;
  void SceneUnloading(Scene& scene) override;
  void SceneLoading(Scene& scene) override;
  void SceneLoaded(Scene& scene) override;

 private:
  void Add(Collider& collider);
  void Remove(Collider& collider, bool deliverLeaves);
  void AddBody(Body& body);
  void RemoveBody(Body& body);
};

}  // namespace engine
