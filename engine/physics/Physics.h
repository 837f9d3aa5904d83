#pragma once
// What game code asks of the physics world (PhysicsWorld.h): rays, capsule
// sweeps and capsule overlaps against layer masks. Queries see each collider
// where the last fixed step (or its enabling) put it, on its object's layer
// as it is now. With no physics world they find nothing.
//
//   if (auto hit = Physics::Raycast(cam.position(), cam.forward(), 100.f, mask))
//     Log::Info(hit->object->name());
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

// Whether a query counts trigger colliders. Default: as the project's
// "physics.raysHitTriggers" setting says (true unless set otherwise).
enum class TriggerQuery { Default, Collide, Ignore };

struct RaycastHit {
  Ref<Collider> collider;
  Ref<SceneObject> object;  // owns the collider
  Ref<SceneObject> body;    // the collider's body object, or `object` without one
  Vec3 point{0.f};
  Vec3 normal{0.f};
  float distance = 0.f;
};

// An upright capsule (along world Y): height from tip to tip, caps included.
struct CapsuleShape {
  float radius = 0.5f;
  float height = 2.f;
};

// What sweeps and overlaps count. Triggers are ignored unless asked for; so
// are colliders on `ignore` and below it (a mover's own colliders).
struct QueryFilter {
  LayerMask mask = LayerMask::Everything();
  const SceneObject* ignore = nullptr;
  TriggerQuery triggers = TriggerQuery::Ignore;
};

struct SweepHit {
  Ref<Collider> collider;
  Ref<SceneObject> object;
  Ref<SceneObject> body;
  Vec3 point{0.f};
  Vec3 normal{0.f};     // of the surface hit, towards the capsule
  float fraction = 0.f;  // of the way from `from` to `to`; 0 when it starts touching
  float distance = 0.f;
};

// One contact of a capsule placed inside another collider.
struct Penetration {
  Ref<Collider> collider;
  Vec3 normal{0.f};  // the way out for the capsule
  float depth = 0.f;  // how far to move along `normal` to clear this contact
};

namespace Physics {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The nearest collider on a layer in `mask` along the ray, within
// `maxDistance` (kInfinity: no limit). Colliders outside the mask neither hit
// nor block; a ray starting inside a convex collider does not hit it.
std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                  LayerMask mask = LayerMask::Everything(),
                                  TriggerQuery triggers = TriggerQuery::Default);

// The first collider an upright capsule meets moving its centre from `from`
// to `to`. One it already touches counts at fraction 0 when the move goes
// further in; one it starts deep inside may go unreported, which is what
// CapsulePenetrations is for.
std::optional<SweepHit> SweepCapsule(const CapsuleShape& capsule, const Vec3& from, const Vec3& to,
                                     const QueryFilter& filter = {});

// The contacts of an upright capsule centred on `center` that reach into
// other colliders; `out` is cleared first. Returns their count.
int CapsulePenetrations(const CapsuleShape& capsule, const Vec3& center, const QueryFilter& filter,
                        std::vector<Penetration>& out);

// Whether rays count triggers when a query does not say.
bool RaysHitTriggers();
void SetRaysHitTriggers(bool hit);

}  // namespace Physics

}  // namespace engine
