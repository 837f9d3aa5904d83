#pragma once
// The trigger pairs of the physics world (the rules are in PhysicsWorld.h):
// each fixed step finds the colliders of bodies (the movers), tests each
// against what its bounds touch, and tells leaves, then enters, then stays.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Lifecycle.h"
#include "engine/physics/ColliderProxy.h"

namespace engine {

class Body;
class PhysicsWorld;
class Scene;

class TriggerPairs {
 public:
  // A pair that ended: whom to tell of it.
  struct Ending {
    Collider* first;
    Collider* second;
    bool tellFirst;
    bool tellSecond;
  };

  TriggerPairs(btCollisionWorld& world, btBroadphaseInterface& broadphase) : world_(world), broadphase_(broadphase) {}

  // One fixed step, as its steps.
  void Step(const std::vector<Body*>& bodies, PhysicsWorld* world) {
    FindMovers(bodies, world);
    FindOverlaps();
    Deliver();
  }

  // Takes every overlap of `p` out; the leaves are for the caller to tell.
  void EndOverlapsOf(ColliderProxy* p, bool tellOwnSide, std::vector<Ending>& out);
  // Takes every overlap with a side in `scene` out; that side is not told.
  void EndOverlapsIn(const Scene& scene, std::vector<Ending>& out);
  static void TellEndings(const std::vector<Ending>& endings);

 private:
  // A pair by the serials of its two colliders, lower first: the order hooks
  // are delivered in follows the order colliders were enabled, never addresses.
  using PairKey = std::pair<std::uint64_t, std::uint64_t>;

  // A pair found at a step. The trigger side is told first (the earlier
  // enabled one when both or neither are triggers); `told`: that side has
  // had its enter.
  struct Overlap {
    PairKey key;
    ColliderProxy* first = nullptr;
    ColliderProxy* second = nullptr;
    bool toldFirst = false;
    bool toldSecond = false;
  };

  btCollisionWorld& world_;
  btBroadphaseInterface& broadphase_;
  std::vector<Overlap> overlaps_;  // sorted by key
  std::uint64_t steps_ = 0;
  // Scratch, kept to spare allocations per step.
  std::vector<Overlap> found_;
  std::vector<ColliderProxy*> candidates_;
  std::vector<ColliderProxy*> movers_;
  std::vector<SceneObject*> bodyObjects_;

  // The object of the collider's nearest body, found once per step.
  SceneObject* BodyOf(ColliderProxy& p);
  void CollectMovers(SceneObject& object, PhysicsWorld* world);
  // Only colliders of bodies can start a pair, so only their subtrees are
  // walked; the rest learn their body when they turn up as candidates.
  void FindMovers(const std::vector<Body*>& bodies, PhysicsWorld* world);
  bool Touching(ColliderProxy& a, ColliderProxy& b);
  // Every pair overlapping now, into found_, sorted.
  void FindOverlaps();
  Overlap* Find(const PairKey& key);
  // Hooks may switch colliders on and off; every delivery looks its pair up
  // again, and a pair that ended meanwhile has had its leave already.
  void Deliver();
  static void Tell(Collider& self, TriggerPhase phase, Collider& other);
  static Ending EndingOf(const Overlap& o);
};

}  // namespace engine
