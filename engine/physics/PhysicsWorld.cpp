/*
 * Keeps a Bullet collision world in step with the engine's colliders and answers rays, capsule
 * sweeps and capsule overlaps from it. Joining gives a collider a proxy, which the Bullet object
 * points back to, so a hit leads straight to its collider. A fixed step refreshes the proxies
 * first and then hands the bodies to the trigger pairs, which test those fresh poses. The queries
 * share one admission rule, and they see the poses of the last refresh, not the objects' present
 * ones.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/ColliderProxy.h"
#include "engine/physics/ColliderShapes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/TriggerPairs.h"

namespace engine {
namespace {

// Set at the end of the constructor and cleared by the destructor of the same world.
PhysicsWorld* current = nullptr;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// An object counts as within itself. A null ancestor gives false, as the walk stops at null before
// comparing.
bool Within(const SceneObject& object, const SceneObject* ancestor) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// The rule every query applies to a candidate collider.
struct Admission {
  LayerMask mask;
  bool triggers;
  const SceneObject* ignore;

  // Stands in for Bullet's own group and mask test. The layer and the trigger flag are read from
  // the collider at query time, so changing them needs no refresh before the next query.
  bool operator()(const btBroadphaseProxy* proxy) const {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Collider& c = *ProxyOf(object).collider;
    if (!mask.Contains(c.object().layer())) return false;
    if (c.isTrigger && !triggers) return false;
    return !ignore || !Within(c.object(), ignore);
  }
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  Admission admit;
  RayCallback(const btVector3& from, const btVector3& to, Admission a)
      : ClosestRayResultCallback(from, to), admit(a) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return admit(proxy); }
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  Admission admit;
  SweepCallback(const btVector3& from, const btVector3& to, Admission a)
      : ClosestConvexResultCallback(from, to), admit(a) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return admit(proxy); }
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
  Admission admit;
  const btCollisionObject* probe;
  std::vector<Penetration>* out;
  PenetrationCallback(Admission a, const btCollisionObject* p, std::vector<Penetration>* o)
      : admit(a), probe(p), out(o) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return admit(proxy); }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // Bullet also reports points that merely touch or come near, at zero or positive distance;
    // those are no penetration.
    if (point.getDistance() >= 0.f) return 0.f;
    // The normal on B points towards A.
    const bool probeIsA = a->getCollisionObject() == probe;
    const btCollisionObject* other = probeIsA ? b->getCollisionObject() : a->getCollisionObject();
    // Bullet may pass the probe as A or as B. As A, the normal already leads it out; as B, it must
    // be turned round. A distance of -0.02 becomes a depth of 0.02.
    Vec3 n = FromBt(point.m_normalWorldOnB);
    out->push_back({Ref<Collider>(ProxyOf(other).collider), probeIsA ? n : -n, -point.getDistance()});
    return 0.f;
  }
};

// An upright capsule as Bullet builds it: the cylinder between the caps.
btCapsuleShape UprightCapsule(const CapsuleShape& c) {
  // Bullet wants the cylinder's length without the caps: radius 0.5 and height 2 give 1. A height
  // of 0.8 with that radius gives 0, a plain sphere 1 high, so a capsule is never shorter than its
  // two caps.
  const float radius = std::max(c.radius, kThinnest);
  return btCapsuleShape(radius, std::max(0.f, c.height - 2.f * radius));
}

// Bullet's default pools hold 4,096 contact manifolds and collision
// algorithms, written through when made (over 3 MiB resident); the engine's
// own queries need a few at a time, and Bullet allocates beyond a pool.
btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 64;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
  return info;
}

}  // namespace

// The order of the members matters: each Bullet part takes pointers to parts declared above it,
// and destruction runs in reverse, so the proxies go before the world and its shapes.
struct PhysicsWorld::Impl {
  Engine& engine;
  btDefaultCollisionConfiguration configuration{SmallPools()};
  btCollisionDispatcher dispatcher{&configuration};
  // Pairs are ours to find (exact tests per step), so the broadphase keeps none.
  btNullPairCache noPairs;
  btDbvtBroadphase broadphase{&noPairs};
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  ColliderShapes shapes{world};
  TriggerPairs pairs{world, broadphase};

  std::vector<std::unique_ptr<ColliderProxy>> proxies;
  std::vector<Body*> bodies;
  // Only ever grows, so a serial is not reused after its collider leaves; trigger pairs use it as
  // their key and delivery order.
  std::uint64_t serials = 0;
  bool raysHitTriggers = true;
  std::vector<DebugLine> lines;

  explicit Impl(Engine& e) : engine(e) {}
};

// ---------------------------------------------------------------- settings

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
  const auto file = engine.options().content / "settings" / "project.json";
  std::error_code ec;
  // With the error code this check does not throw, and a project without the file keeps the
  // defaults.
  if (std::filesystem::is_regular_file(file, ec)) {
    try {
      nlohmann::json doc = ResourceCache::ReadJson(file);
      if (doc.contains("physics")) {
        const auto& section = doc["physics"];
        if (section.contains("raysHitTriggers")) {
          // A value of another type is logged and leaves the default of true standing.
          if (section["raysHitTriggers"].is_boolean())
            impl_->raysHitTriggers = section["raysHitTriggers"].get<bool>();
          else
            Log::Error(fmt::format("{}: physics.raysHitTriggers must be true or false", file.string()));
        }
      }
    } catch (const std::exception& e) {
      // Broken settings cost only a log line; the world still starts.
      Log::Error(fmt::format("Physics settings could not be read: {}", e.what()));
    }
  }
  current = this;
}

PhysicsWorld::~PhysicsWorld() {
  // Colliders and bodies must not keep pointers into a world that is gone, and Bullet must let go
  // of the objects before their proxies are freed.
  for (auto& p : impl_->proxies) {
    if (p->inWorld) impl_->world.removeCollisionObject(&p->object);
    p->collider->world_ = nullptr;
    p->collider->proxy_ = nullptr;
  }
  for (Body* b : impl_->bodies) b->world_ = nullptr;
  // Another world may have become current since; that one stays.
  if (current == this) current = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return current; }

bool PhysicsWorld::raysHitTriggers() const { return impl_->raysHitTriggers; }
void PhysicsWorld::SetRaysHitTriggers(bool hit) { impl_->raysHitTriggers = hit; }
int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->proxies.size()); }

// ---------------------------------------------------------------- membership

void PhysicsWorld::Add(Collider& collider) {
  // A collider that joined early, in SceneLoading, may be added again without getting a second
  // proxy.
  if (collider.proxy_) return;
  auto p = std::make_unique<ColliderProxy>();
  p->collider = &collider;
  p->index = impl_->proxies.size();
  p->serial = ++impl_->serials;
  // The proxy lives on the heap, so this pointer holds when the list of proxies grows or is
  // reordered.
  p->object.setUserPointer(p.get());
  collider.proxy_ = p.get();
  collider.world_ = this;
  // Taken now and not at the next step, so that queries made before it can already find the
  // collider.
  impl_->shapes.Take(*p, true);
  impl_->proxies.push_back(std::move(p));
}

void PhysicsWorld::Remove(Collider& collider, bool deliverLeaves) {
  ColliderProxy* p = collider.proxy_;
  if (!p) return;
  std::vector<TriggerPairs::Ending> endings;
  // Its own object hears of it only when the collider alone was switched off.
  const bool ownSide = !collider.enabled() && collider.object().activeInHierarchy();
  // Must come before the proxy is freed, since overlaps hold raw pointers to it.
  impl_->pairs.EndOverlapsOf(p, ownSide, endings);
  if (p->inWorld) impl_->world.removeCollisionObject(&p->object);
  auto& list = impl_->proxies;
  const size_t at = p->index;
  // Removal without shifting the list: the last proxy moves into the gap and learns its new index.
  // With four proxies, removing index 1 puts the one from index 3 there. If the proxy is itself
  // the last, the swap changes nothing.
  std::swap(list[at], list.back());
  list[at]->index = at;
  list.pop_back();  // frees p
  collider.proxy_ = nullptr;
  collider.world_ = nullptr;
  // Hooks run last, when the list and the collider's pointers are settled, because they may add or
  // remove colliders themselves.
  if (deliverLeaves) TriggerPairs::TellEndings(endings);
}

void PhysicsWorld::AddBody(Body& body) {
  if (body.world_) return;
  body.world_ = this;
  impl_->bodies.push_back(&body);
}

void PhysicsWorld::RemoveBody(Body& body) {
  // Erasing a body that is not in the list does nothing.
  std::erase(impl_->bodies, &body);
  body.world_ = nullptr;
}

// ---------------------------------------------------------------- frame

void PhysicsWorld::PlatformEvents() {
  const double now = impl_->engine.time().unscaledTime;
  // A line whose end is exactly now is kept until a later frame.
  std::erase_if(impl_->lines, [now](const DebugLine& l) { return l.until < now; });
}

void PhysicsWorld::SyncTransforms() {
  for (auto& p : impl_->proxies) impl_->shapes.Take(*p, false);
}

void PhysicsWorld::FixedStep(float) {
  // Poses first: the overlaps are tested against what this writes.
  SyncTransforms();
  impl_->pairs.Step(impl_->bodies, this);
}

void PhysicsWorld::SceneUnloading(Scene& scene) {
  // The unloading scene's own objects get no leaves: they are being torn down.
  std::vector<TriggerPairs::Ending> endings;
  impl_->pairs.EndOverlapsIn(scene, endings);
  TriggerPairs::TellEndings(endings);
}

void PhysicsWorld::SceneLoading(Scene& scene) {
  for (SceneObject* root : scene.roots())
    for (Collider* c : root->GetComponentsInChildren<Collider>())
      if (c->enabled()) Add(*c);
}

// A creation hook may have switched off what joined early; no step has run
// since, so it has no overlaps to end.
void PhysicsWorld::SceneLoaded(Scene& scene) {
  // Gathered before removing, because Remove reorders and shrinks the list being walked.
  std::vector<Collider*> strays;
  for (auto& p : impl_->proxies)
    if (p->collider->object().scene() == &scene && !p->collider->isActiveAndEnabled()) strays.push_back(p->collider);
  for (Collider* c : strays) Remove(*c, false);
}

// ---------------------------------------------------------------- queries

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                LayerMask mask, TriggerQuery triggers) const {
  const float length = glm::length(direction);
  // Written as negated comparisons so that NaN is turned away too. An infinite distance passes and
  // is cut to a finite reach below.
  if (!(length > 0.f) || !std::isfinite(length) || !Finite(origin) || !(maxDistance > 0.f)) return std::nullopt;
  if (impl_->proxies.empty()) return std::nullopt;
  const Vec3 dir = direction / length;
  // Nothing lies beyond the world's bounds, so an unlimited ray ends there.
  btVector3 lo, hi;
  impl_->broadphase.getBroadphaseAabb(lo, hi);
  // Takes, per axis, the distance to the farther bound; the length of that vector is at least the
  // distance to any point within the bounds. With bounds from -3 to 3 on each axis and an origin
  // at (1, 0, 0) it is (4, 3, 3), about 5.83 long, so an unlimited ray gets a reach of 6.83. A
  // finite end point is needed, as Bullet takes a segment.
  const Vec3 far = glm::max(glm::abs(FromBt(lo) - origin), glm::abs(FromBt(hi) - origin));
  const float reach = std::min(maxDistance, glm::length(far) + 1.f);
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  // Only Default consults the world's setting; Collide and Ignore override it for this one ray.
  const bool seeTriggers =
      triggers == TriggerQuery::Default ? impl_->raysHitTriggers : triggers == TriggerQuery::Collide;
  RayCallback ray(from, to, {mask, seeTriggers, nullptr});
  impl_->world.rayTest(from, to, ray);
  if (!ray.hasHit()) return std::nullopt;
  Collider* c = ProxyOf(ray.m_collisionObject).collider;
  RaycastHit hit;
  hit.collider = c;
  hit.object = &c->object();
  hit.body = &c->bodyObject();
  hit.point = FromBt(ray.m_hitPointWorld);
  hit.normal = glm::normalize(FromBt(ray.m_hitNormalWorld));
  // The fraction is of the segment cast, so it is scaled by the reach and not by maxDistance: half
  // of a reach of 6.83 is about 3.4, whatever limit was asked for.
  hit.distance = ray.m_closestHitFraction * reach;
  return hit;
}

std::optional<SweepHit> PhysicsWorld::SweepCapsule(const CapsuleShape& capsule, const Vec3& from, const Vec3& to,
                                                   const QueryFilter& filter) const {
  // A move this short has no usable direction and reports no hit, even when the capsule already
  // touches something.
  if (!Finite(from) || !Finite(to) || glm::length(to - from) < 1e-6f) return std::nullopt;
  btCapsuleShape shape = UprightCapsule(capsule);
  btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(to));
  // Here triggers count only with Collide; the world's raysHitTriggers setting plays no part.
  SweepCallback sweep(a.getOrigin(), b.getOrigin(),
                      {filter.mask, filter.triggers == TriggerQuery::Collide, filter.ignore});
  impl_->world.convexSweepTest(&shape, a, b, sweep);
  if (!sweep.hasHit()) return std::nullopt;
  Collider* c = ProxyOf(sweep.m_hitCollisionObject).collider;
  SweepHit hit;
  hit.collider = c;
  hit.object = &c->object();
  hit.body = &c->bodyObject();
  hit.point = FromBt(sweep.m_hitPointWorld);
  hit.normal = glm::normalize(FromBt(sweep.m_hitNormalWorld));
  hit.fraction = sweep.m_closestHitFraction;
  // The centre's travel up to the hit: a fraction of 0.25 on a move of 4 gives 1.
  hit.distance = hit.fraction * glm::length(to - from);
  return hit;
}

int PhysicsWorld::CapsulePenetrations(const CapsuleShape& capsule, const Vec3& center, const QueryFilter& filter,
                                      std::vector<Penetration>& out) const {
  out.clear();
  if (!Finite(center)) return 0;
  btCapsuleShape shape = UprightCapsule(capsule);
  // The probe is never added to the world, so it cannot be found by a query or outlive this call.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  PenetrationCallback contacts({filter.mask, filter.triggers == TriggerQuery::Collide, filter.ignore}, &probe, &out);
  impl_->world.contactTest(&probe, contacts);
  // Counts contacts, not colliders: one collider may add several.
  return static_cast<int>(out.size());
}

// ---------------------------------------------------------------- debug lines

void PhysicsWorld::AddDebugLine(const DebugLine& line) { impl_->lines.push_back(line); }
const std::vector<DebugLine>& PhysicsWorld::debugLines() const { return impl_->lines; }

}  // namespace engine
