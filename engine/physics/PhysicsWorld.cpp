#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/geometry/Mesh.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"

namespace engine {
namespace {

PhysicsWorld* current = nullptr;

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// Shapes thinner than this are given this size, so Bullet never sees a
// degenerate one.
constexpr float kThinnest = 1e-4f;
// A contact test counts a pair as overlapping when its surfaces meet; Bullet
// also reports near misses within its margin, at positive distances.
constexpr float kTouching = 0.f;

bool Within(const SceneObject& object, const SceneObject* ancestor) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

}  // namespace

// A mesh's triangles as Bullet reads them, with the tree built over them;
// shared by every collider of that mesh and freed with the last one.
struct TriangleMesh {
  std::shared_ptr<const Mesh> mesh;
  btTriangleIndexVertexArray triangles;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// The world's side of one collider.
struct ColliderProxy {
  Collider* collider = nullptr;
  size_t index = 0;         // in Impl::proxies
  std::uint64_t serial = 0;  // unique per world, in the order colliders were enabled
  btCollisionObject object;
  std::unique_ptr<btCollisionShape> shape;
  std::shared_ptr<TriangleMesh> mesh;
  ColliderShape described;  // the shape fields it was built from
  Vec3 scale{1.f};
  Mat4 pose{0.f};  // the object's localToWorld when last taken
  bool inWorld = false;
  bool trigger = false;
  SceneObject* body = nullptr;  // found at fixed step `bodyStep`
  std::uint64_t bodyStep = 0;
  std::uint64_t moverStep = 0;  // listed among the movers of that step
};

namespace {

// A pair by the serials of its two colliders, lower first: the order hooks
// are delivered in follows the order colliders were enabled, never addresses.
using PairKey = std::pair<std::uint64_t, std::uint64_t>;

ColliderProxy& ProxyOf(const btCollisionObject* object) {
  return *static_cast<ColliderProxy*>(object->getUserPointer());
}

// The rule every query applies to a candidate collider.
struct Admission {
  LayerMask mask;
  bool triggers;
  const SceneObject* ignore;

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
    if (point.getDistance() >= 0.f) return 0.f;
    // The normal on B points towards A.
    const bool probeIsA = a->getCollisionObject() == probe;
    const btCollisionObject* other = probeIsA ? b->getCollisionObject() : a->getCollisionObject();
    Vec3 n = FromBt(point.m_normalWorldOnB);
    out->push_back({Ref<Collider>(ProxyOf(other).collider), probeIsA ? n : -n, -point.getDistance()});
    return 0.f;
  }
};

struct TouchCallback : btCollisionWorld::ContactResultCallback {
  bool touching = false;
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (point.getDistance() <= kTouching) touching = true;
    return 0.f;
  }
};

struct CandidateCallback : btBroadphaseAabbCallback {
  std::vector<ColliderProxy*>* out;
  explicit CandidateCallback(std::vector<ColliderProxy*>* o) : out(o) {}
  bool process(const btBroadphaseProxy* proxy) override {
    out->push_back(&ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    return true;
  }
};

// An upright capsule as Bullet builds it: the cylinder between the caps.
btCapsuleShape UprightCapsule(const CapsuleShape& c) {
  const float radius = std::max(c.radius, kThinnest);
  return btCapsuleShape(radius, std::max(0.f, c.height - 2.f * radius));
}

}  // namespace

struct PhysicsWorld::Impl {
  Engine& engine;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  // Pairs are ours to find (exact tests per step), so the broadphase keeps none.
  btNullPairCache noPairs;
  btDbvtBroadphase broadphase{&noPairs};
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};

  std::vector<std::unique_ptr<ColliderProxy>> proxies;
  std::vector<Body*> bodies;
  std::map<const Mesh*, std::weak_ptr<TriangleMesh>> meshes;
  bool raysHitTriggers = true;
  std::vector<DebugLine> lines;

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
  std::vector<Overlap> overlaps;  // sorted by key
  std::uint64_t serials = 0;

  std::uint64_t steps = 0;

  // Scratch, kept to spare allocations per step.
  std::vector<Overlap> found;
  std::vector<ColliderProxy*> candidates;
  std::vector<ColliderProxy*> movers;
  std::vector<SceneObject*> bodyObjects;

  explicit Impl(Engine& e) : engine(e) {}

  // ------------------------------------------------------------ shapes

  // Null for a mesh without triangles or with an index past its positions.
  std::shared_ptr<TriangleMesh> MeshFor(std::shared_ptr<const Mesh> mesh) {
    if (auto it = meshes.find(mesh.get()); it != meshes.end())
      if (auto shared = it->second.lock()) return shared;
    std::erase_if(meshes, [](const auto& entry) { return entry.second.expired(); });
    if (mesh->indices.size() < 3) return nullptr;
    for (std::uint32_t i : mesh->indices)
      if (i >= mesh->positions.size()) return nullptr;
    auto data = std::make_shared<TriangleMesh>();
    data->mesh = std::move(mesh);
    const Mesh& m = *data->mesh;
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(m.indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m.indices.data());
    part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
    part.m_numVertices = static_cast<int>(m.positions.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(m.positions.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    data->triangles.addIndexedMesh(part, PHY_INTEGER);
    data->shape = std::make_unique<btBvhTriangleMeshShape>(&data->triangles, true);
    meshes[data->mesh.get()] = data;
    return data;
  }

  // Builds the Bullet shape for the described shape and scale; false when
  // there is nothing to collide with.
  bool BuildShape(ColliderProxy& p) {
    p.shape.reset();
    p.mesh.reset();
    const ColliderShape& s = p.described;
    const Vec3 k = glm::abs(p.scale);
    switch (s.kind) {
      case ColliderShape::Kind::None:
        return false;
      case ColliderShape::Kind::Box: {
        Vec3 half = glm::max(glm::abs(s.size) * k * 0.5f, Vec3(kThinnest));
        p.shape = std::make_unique<btBoxShape>(ToBt(half));
        return true;
      }
      case ColliderShape::Kind::Sphere:
        p.shape = std::make_unique<btSphereShape>(std::max(s.radius * std::max({k.x, k.y, k.z}), kThinnest));
        return true;
      case ColliderShape::Kind::Capsule: {
        const int axis = std::clamp(s.axis, 0, 2);
        const float across = MaxAbs(k[(axis + 1) % 3], k[(axis + 2) % 3]);
        const float radius = std::max(s.radius * across, kThinnest);
        const float cylinder = std::max(0.f, s.height * k[axis] - 2.f * radius);
        if (axis == 0) p.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
        if (axis == 1) p.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
        if (axis == 2) p.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        return true;
      }
      case ColliderShape::Kind::Mesh: {
        std::shared_ptr<const Mesh> mesh = p.collider->SharedMesh();
        if (mesh) p.mesh = MeshFor(std::move(mesh));
        if (!p.mesh) return false;
        p.shape = std::make_unique<btScaledBvhTriangleMeshShape>(p.mesh->shape.get(), ToBt(p.scale));
        return true;
      }
    }
    return false;
  }

  void PlaceInBullet(ColliderProxy& p) {
    const Transform& t = p.collider->transform();
    btTransform pose(ToBt(t.rotation()), ToBt(Vec3(p.pose * Vec4(p.described.center, 1.f))));
    p.object.setWorldTransform(pose);
  }

  // Takes the collider's pose, scale and shape; rebuilds what changed.
  void Take(ColliderProxy& p, bool force) {
    Collider& c = *p.collider;
    const Transform& t = c.transform();
    const ColliderShape described = c.Shape();
    const Mat4& m = t.localToWorld();
    p.trigger = c.isTrigger;
    // Bitwise: a pose read back unchanged is the common case, and cheap to see.
    const bool moved = force || std::memcmp(&m, &p.pose, sizeof(Mat4)) != 0;
    const Vec3 scale = moved ? t.lossyScale() : p.scale;
    const bool reshaped = force || described != p.described || scale != p.scale;
    if (!moved && !reshaped) return;
    p.pose = m;
    if (reshaped) {
      p.described = described;
      p.scale = scale;
      if (p.inWorld) world.removeCollisionObject(&p.object);
      p.inWorld = false;
      if (!BuildShape(p)) {
        if (described.kind == ColliderShape::Kind::Mesh)
          Log::Error(fmt::format("{} on '{}' has no usable triangles; it collides with nothing", c.typeName(),
                                 c.object().path()));
        return;
      }
      p.object.setCollisionShape(p.shape.get());
      PlaceInBullet(p);
      world.addCollisionObject(&p.object);
      p.inWorld = true;
      return;
    }
    if (!p.inWorld) return;
    PlaceInBullet(p);
    world.updateSingleAabb(&p.object);
  }

  // ------------------------------------------------------------ triggers

  // The object of the collider's nearest body, found once per step.
  SceneObject* BodyOf(ColliderProxy& p) {
    if (p.bodyStep == steps) return p.body;
    p.bodyStep = steps;
    p.body = nullptr;
    if (bodyObjects.empty()) return nullptr;
    for (SceneObject* o = &p.collider->object(); o && !p.body; o = o->parent())
      if (std::find(bodyObjects.begin(), bodyObjects.end(), o) != bodyObjects.end()) p.body = o;
    return p.body;
  }

  void CollectMovers(SceneObject& object, PhysicsWorld* self) {
    if (!object.activeInHierarchy()) return;
    for (Component* component : object.components()) {
      auto* c = dynamic_cast<Collider*>(component);
      if (!c || c->world_ != self || !c->proxy_) continue;
      ColliderProxy& p = *c->proxy_;
      if (p.moverStep == steps || !BodyOf(p)) continue;
      p.moverStep = steps;
      movers.push_back(&p);
    }
    for (SceneObject* child : object.children()) CollectMovers(*child, self);
  }

  // Only colliders of bodies can start a pair, so only their subtrees are
  // walked; the rest learn their body when they turn up as candidates.
  void FindMovers(PhysicsWorld* self) {
    ++steps;
    bodyObjects.clear();
    movers.clear();
    for (Body* b : bodies) bodyObjects.push_back(&b->object());
    for (SceneObject* o : bodyObjects) CollectMovers(*o, self);
  }

  bool Touching(ColliderProxy& a, ColliderProxy& b) {
    // Two convex shapes: their cores (the shapes less their margins) within
    // the margins' sum of each other. GJK alone answers that; no contact
    // points are needed.
    if (a.shape->isConvex() && b.shape->isConvex()) {
      const auto* sa = static_cast<const btConvexShape*>(a.shape.get());
      const auto* sb = static_cast<const btConvexShape*>(b.shape.get());
      btGjkEpaSolver2::sResults r;
      if (btGjkEpaSolver2::Distance(sa, a.object.getWorldTransform(), sb, b.object.getWorldTransform(),
                                    btVector3(1, 0, 0), r))
        return r.distance <= sa->getMargin() + sb->getMargin() + kTouching;
      return r.status == btGjkEpaSolver2::sResults::Penetrating;
    }
    TouchCallback touch;
    world.contactPairTest(&a.object, &b.object, touch);
    return touch.touching;
  }

  // Every pair overlapping now, sorted.
  void FindOverlaps() {
    found.clear();
    for (ColliderProxy* mover : movers) {
      ColliderProxy& m = *mover;
      if (!m.inWorld) continue;
      btVector3 lo, hi;
      m.shape->getAabb(m.object.getWorldTransform(), lo, hi);
      candidates.clear();
      CandidateCallback collect(&candidates);
      broadphase.aabbTest(lo, hi, collect);
      for (ColliderProxy* c : candidates) {
        if (c == &m || !(m.trigger || c->trigger)) continue;
        SceneObject* body = BodyOf(*c);
        if (body == m.body) continue;
        if (body && c->index < m.index) continue;  // that side's own turn finds it
        if (!Touching(m, *c)) continue;
        ColliderProxy* first = m.serial < c->serial ? &m : c;
        ColliderProxy* second = first == &m ? c : &m;
        if (second->trigger && !first->trigger) std::swap(first, second);
        found.push_back({{std::min(m.serial, c->serial), std::max(m.serial, c->serial)}, first, second});
      }
    }
    std::sort(found.begin(), found.end(), [](const Overlap& a, const Overlap& b) { return a.key < b.key; });
  }

  Overlap* Find(const PairKey& key) {
    auto it = std::lower_bound(overlaps.begin(), overlaps.end(), key,
                               [](const Overlap& o, const PairKey& k) { return o.key < k; });
    return it != overlaps.end() && it->key == key ? &*it : nullptr;
  }

  static void Tell(Collider& self, TriggerPhase phase, Collider& other) {
    SceneObject& o = self.object();
    if (o.destroyed() || !o.activeInHierarchy()) return;
    for (Component* c : o.components().ToVector()) Lifecycle::DeliverTrigger(*c, phase, other);
  }

  struct Ending {
    Collider* first;
    Collider* second;
    bool tellFirst;
    bool tellSecond;
  };

  static void TellEndings(const std::vector<Ending>& endings) {
    for (const Ending& e : endings) {
      if (e.tellFirst) Tell(*e.first, TriggerPhase::Exit, *e.second);
      if (e.tellSecond) Tell(*e.second, TriggerPhase::Exit, *e.first);
    }
  }

  static Ending EndingOf(const Overlap& o) {
    return {o.first->collider, o.second->collider, o.toldFirst, o.toldSecond};
  }

  // Hooks may switch colliders on and off; every delivery looks its pair up
  // again, and a pair that ended meanwhile has had its leave already.
  void Deliver() {
    std::vector<Ending> ended;
    std::vector<PairKey> entered, stayed;
    std::vector<Overlap> next;
    next.reserve(found.size());
    size_t i = 0;
    for (const Overlap& f : found) {
      while (i < overlaps.size() && overlaps[i].key < f.key) ended.push_back(EndingOf(overlaps[i++]));
      if (i < overlaps.size() && overlaps[i].key == f.key) {
        next.push_back(overlaps[i++]);
        stayed.push_back(f.key);
      } else {
        next.push_back(f);
        entered.push_back(f.key);
      }
    }
    for (; i < overlaps.size(); ++i) ended.push_back(EndingOf(overlaps[i]));
    overlaps = std::move(next);

    TellEndings(ended);
    for (const PairKey& key : entered) {
      if (Overlap* o = Find(key)) {
        o->toldFirst = true;
        Tell(*o->first->collider, TriggerPhase::Enter, *o->second->collider);
      }
      if (Overlap* o = Find(key)) {
        o->toldSecond = true;
        Tell(*o->second->collider, TriggerPhase::Enter, *o->first->collider);
      }
    }
    for (const PairKey& key : stayed) {
      if (Overlap* o = Find(key)) Tell(*o->first->collider, TriggerPhase::Stay, *o->second->collider);
      if (Overlap* o = Find(key)) Tell(*o->second->collider, TriggerPhase::Stay, *o->first->collider);
    }
  }

  // Takes every overlap of `p` out; the leaves are for the caller to tell.
  void EndOverlapsOf(ColliderProxy* p, bool tellOwnSide, std::vector<Ending>& out) {
    std::erase_if(overlaps, [&](const Overlap& o) {
      if (o.first != p && o.second != p) return false;
      Ending e = EndingOf(o);
      if (o.first == p) e.tellFirst = e.tellFirst && tellOwnSide;
      if (o.second == p) e.tellSecond = e.tellSecond && tellOwnSide;
      out.push_back(e);
      return true;
    });
  }
};

// ---------------------------------------------------------------- settings

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
  const auto file = engine.options().content / "settings" / "project.json";
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) {
    try {
      nlohmann::json doc = ResourceCache::ReadJson(file);
      if (doc.contains("physics")) {
        const auto& section = doc["physics"];
        if (section.contains("raysHitTriggers")) {
          if (section["raysHitTriggers"].is_boolean())
            impl_->raysHitTriggers = section["raysHitTriggers"].get<bool>();
          else
            Log::Error(fmt::format("{}: physics.raysHitTriggers must be true or false", file.string()));
        }
      }
    } catch (const std::exception& e) {
      Log::Error(fmt::format("Physics settings could not be read: {}", e.what()));
    }
  }
  current = this;
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& p : impl_->proxies) {
    if (p->inWorld) impl_->world.removeCollisionObject(&p->object);
    p->collider->world_ = nullptr;
    p->collider->proxy_ = nullptr;
  }
  for (Body* b : impl_->bodies) b->world_ = nullptr;
  if (current == this) current = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return current; }

bool PhysicsWorld::raysHitTriggers() const { return impl_->raysHitTriggers; }
void PhysicsWorld::SetRaysHitTriggers(bool hit) { impl_->raysHitTriggers = hit; }
int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->proxies.size()); }

// ---------------------------------------------------------------- membership

void PhysicsWorld::Add(Collider& collider) {
  if (collider.proxy_) return;
  auto p = std::make_unique<ColliderProxy>();
  p->collider = &collider;
  p->index = impl_->proxies.size();
  p->serial = ++impl_->serials;
  p->object.setUserPointer(p.get());
  collider.proxy_ = p.get();
  collider.world_ = this;
  impl_->Take(*p, true);
  impl_->proxies.push_back(std::move(p));
}

void PhysicsWorld::Remove(Collider& collider, bool deliverLeaves) {
  ColliderProxy* p = collider.proxy_;
  if (!p) return;
  std::vector<Impl::Ending> endings;
  // Its own object hears of it only when the collider alone was switched off.
  const bool ownSide = !collider.enabled() && collider.object().activeInHierarchy();
  impl_->EndOverlapsOf(p, ownSide, endings);
  if (p->inWorld) impl_->world.removeCollisionObject(&p->object);
  auto& list = impl_->proxies;
  const size_t at = p->index;
  std::swap(list[at], list.back());
  list[at]->index = at;
  list.pop_back();  // frees p
  collider.proxy_ = nullptr;
  collider.world_ = nullptr;
  if (deliverLeaves) Impl::TellEndings(endings);
}

void PhysicsWorld::AddBody(Body& body) {
  if (body.world_) return;
  body.world_ = this;
  impl_->bodies.push_back(&body);
}

void PhysicsWorld::RemoveBody(Body& body) {
  std::erase(impl_->bodies, &body);
  body.world_ = nullptr;
}

// ---------------------------------------------------------------- frame

void PhysicsWorld::PlatformEvents() {
  const double now = impl_->engine.time().unscaledTime;
  std::erase_if(impl_->lines, [now](const DebugLine& l) { return l.until < now; });
}

void PhysicsWorld::SyncTransforms() {
  for (auto& p : impl_->proxies) impl_->Take(*p, false);
}

void PhysicsWorld::FixedStep(float) {
  SyncTransforms();
  impl_->FindMovers(this);
  impl_->FindOverlaps();
  impl_->Deliver();
}

void PhysicsWorld::SceneUnloading(Scene& scene) {
  // The unloading scene's own objects get no leaves: they are being torn down.
  std::vector<Impl::Ending> endings;
  std::erase_if(impl_->overlaps, [&](const Impl::Overlap& o) {
    const bool firstGoes = o.first->collider->object().scene() == &scene;
    const bool secondGoes = o.second->collider->object().scene() == &scene;
    if (!firstGoes && !secondGoes) return false;
    Impl::Ending e = Impl::EndingOf(o);
    e.tellFirst = e.tellFirst && !firstGoes;
    e.tellSecond = e.tellSecond && !secondGoes;
    endings.push_back(e);
    return true;
  });
  Impl::TellEndings(endings);
}

// ---------------------------------------------------------------- queries

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                LayerMask mask, TriggerQuery triggers) const {
  const float length = glm::length(direction);
  if (!(length > 0.f) || !std::isfinite(length) || !Finite(origin) || !(maxDistance > 0.f)) return std::nullopt;
  if (impl_->proxies.empty()) return std::nullopt;
  const Vec3 dir = direction / length;
  // Nothing lies beyond the world's bounds, so an unlimited ray ends there.
  btVector3 lo, hi;
  impl_->broadphase.getBroadphaseAabb(lo, hi);
  const Vec3 far = glm::max(glm::abs(FromBt(lo) - origin), glm::abs(FromBt(hi) - origin));
  const float reach = std::min(maxDistance, glm::length(far) + 1.f);
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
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
  hit.distance = ray.m_closestHitFraction * reach;
  return hit;
}

std::optional<SweepHit> PhysicsWorld::SweepCapsule(const CapsuleShape& capsule, const Vec3& from, const Vec3& to,
                                                   const QueryFilter& filter) const {
  if (!Finite(from) || !Finite(to) || glm::length(to - from) < 1e-6f) return std::nullopt;
  btCapsuleShape shape = UprightCapsule(capsule);
  btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(to));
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
  hit.distance = hit.fraction * glm::length(to - from);
  return hit;
}

int PhysicsWorld::CapsulePenetrations(const CapsuleShape& capsule, const Vec3& center, const QueryFilter& filter,
                                      std::vector<Penetration>& out) const {
  out.clear();
  if (!Finite(center)) return 0;
  btCapsuleShape shape = UprightCapsule(capsule);
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  PenetrationCallback contacts({filter.mask, filter.triggers == TriggerQuery::Collide, filter.ignore}, &probe, &out);
  impl_->world.contactTest(&probe, contacts);
  return static_cast<int>(out.size());
}

// ---------------------------------------------------------------- debug lines

void PhysicsWorld::AddDebugLine(const DebugLine& line) { impl_->lines.push_back(line); }
const std::vector<DebugLine>& PhysicsWorld::debugLines() const { return impl_->lines; }

static const bool registered = RegisterSubsystem(
    200, [](Engine& e) -> std::unique_ptr<Subsystem> { return std::make_unique<PhysicsWorld>(e); });

}  // namespace engine
