/*
 * Finds which trigger pairs overlap at each fixed step and tells both sides. Movers come from the
 * subtrees of body objects and are tested against whatever their bounds touch; the sorted result
 * is then merged with the pairs kept from before, which sorts them into ended, entered and stayed.
 * A step counter stamped on proxies makes old marks stale without a reset. Kept overlaps hold raw
 * proxy pointers, so they must be ended before a proxy is freed.
 */
#include "engine/physics/TriggerPairs.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"

namespace engine {
namespace {

// A contact test counts a pair as overlapping when its surfaces meet; Bullet
// also reports near misses within its margin, at positive distances.
constexpr float kTouching = 0.f;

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
    // True asks Bullet for further candidates.
    return true;
  }
};

}  // namespace

// Walks up from the collider's own object and stops at the first body. The stamp is set before the
// search, so finding no body is remembered for the step too.
SceneObject* TriggerPairs::BodyOf(ColliderProxy& p) {
  if (p.bodyStep == steps_) return p.body;
  p.bodyStep = steps_;
  p.body = nullptr;
  if (bodyObjects_.empty()) return nullptr;
  for (SceneObject* o = &p.collider->object(); o && !p.body; o = o->parent())
    if (std::find(bodyObjects_.begin(), bodyObjects_.end(), o) != bodyObjects_.end()) p.body = o;
  return p.body;
}

void TriggerPairs::CollectMovers(SceneObject& object, PhysicsWorld* world) {
  if (!object.activeInHierarchy()) return;
  for (Component* component : object.components()) {
    auto* c = dynamic_cast<Collider*>(component);
    if (!c || c->world_ != world || !c->proxy_) continue;
    ColliderProxy& p = *c->proxy_;
    // With nested bodies the inner subtree is walked twice; the stamp keeps a collider from
    // becoming a mover twice. BodyOf also fills the body that FindOverlaps reads from the mover
    // directly.
    if (p.moverStep == steps_ || !BodyOf(p)) continue;
    p.moverStep = steps_;
    movers_.push_back(&p);
  }
  for (SceneObject* child : object.children()) CollectMovers(*child, world);
}

void TriggerPairs::FindMovers(const std::vector<Body*>& bodies, PhysicsWorld* world) {
  // Raised first, so that every stamp from the step before is out of date.
  ++steps_;
  bodyObjects_.clear();
  movers_.clear();
  // The list must be complete before the first walk, as BodyOf caches its answer for the whole
  // step.
  for (Body* b : bodies) bodyObjects_.push_back(&b->object());
  for (SceneObject* o : bodyObjects_) CollectMovers(*o, world);
}

bool TriggerPairs::Touching(ColliderProxy& a, ColliderProxy& b) {
  // Two convex shapes: their cores (the shapes less their margins) within
  // the margins' sum of each other. GJK alone answers that; no contact
  // points are needed.
  if (a.shape->isConvex() && b.shape->isConvex()) {
    const auto* sa = static_cast<const btConvexShape*>(a.shape.get());
    const auto* sb = static_cast<const btConvexShape*>(b.shape.get());
    btGjkEpaSolver2::sResults r;
    // Bullet's margin for a sphere is its radius and its core a point, so two spheres of radius
    // 0.5 touch with centres 0.9 apart: 0.9 is within 1.0.
    if (btGjkEpaSolver2::Distance(sa, a.object.getWorldTransform(), sb, b.object.getWorldTransform(),
                                  btVector3(1, 0, 0), r))
      return r.distance <= sa->getMargin() + sb->getMargin() + kTouching;
    // No distance is found when the cores themselves overlap, which is a touch; any other failure
    // counts as apart.
    return r.status == btGjkEpaSolver2::sResults::Penetrating;
  }
  TouchCallback touch;
  world_.contactPairTest(&a.object, &b.object, touch);
  return touch.touching;
}

void TriggerPairs::FindOverlaps() {
  found_.clear();
  for (ColliderProxy* mover : movers_) {
    ColliderProxy& m = *mover;
    if (!m.inWorld) continue;
    btVector3 lo, hi;
    m.shape->getAabb(m.object.getWorldTransform(), lo, hi);
    candidates_.clear();
    CandidateCallback collect(&candidates_);
    broadphase_.aabbTest(lo, hi, collect);
    for (ColliderProxy* c : candidates_) {
      if (c == &m || !(m.trigger || c->trigger)) continue;
      SceneObject* body = BodyOf(*c);
      // A mover always has a body, so a candidate without one passes this test.
      if (body == m.body) continue;
      // When both sides have bodies the pair would turn up twice. For proxies at 2 and 5, the turn
      // of 2 keeps it and the turn of 5 skips it.
      if (body && c->index < m.index) continue;  // that side's own turn finds it
      if (!Touching(m, *c)) continue;
      ColliderProxy* first = m.serial < c->serial ? &m : c;
      ColliderProxy* second = first == &m ? c : &m;
      // Changes only who is told first, not the key: a solid with serial 3 and a trigger with
      // serial 7 have the key (3, 7), yet the trigger is first.
      if (second->trigger && !first->trigger) std::swap(first, second);
      found_.push_back({{std::min(m.serial, c->serial), std::max(m.serial, c->serial)}, first, second});
    }
  }
  // Both the merge in Deliver and the binary search in Find rely on this order.
  std::sort(found_.begin(), found_.end(), [](const Overlap& a, const Overlap& b) { return a.key < b.key; });
}

// The pointer holds only until the overlaps change, so it must not be kept across a hook.
TriggerPairs::Overlap* TriggerPairs::Find(const PairKey& key) {
  auto it = std::lower_bound(overlaps_.begin(), overlaps_.end(), key,
                             [](const Overlap& o, const PairKey& k) { return o.key < k; });
  return it != overlaps_.end() && it->key == key ? &*it : nullptr;
}

void TriggerPairs::Tell(Collider& self, TriggerPhase phase, Collider& other) {
  SceneObject& o = self.object();
  if (o.destroyed() || !o.activeInHierarchy()) return;
  for (Component* c : o.components().ToVector()) Lifecycle::DeliverTrigger(*c, phase, other);
}


void TriggerPairs::TellEndings(const std::vector<Ending>& endings) {
  for (const Ending& e : endings) {
    if (e.tellFirst) Tell(*e.first, TriggerPhase::Exit, *e.second);
    if (e.tellSecond) Tell(*e.second, TriggerPhase::Exit, *e.first);
  }
}

TriggerPairs::Ending TriggerPairs::EndingOf(const Overlap& o) {
  return {o.first->collider, o.second->collider, o.toldFirst, o.toldSecond};
}

// Walks two sorted lists side by side. With (1, 2) and (1, 4) kept and (1, 4) and (2, 3) found,
// (1, 2) has ended, (1, 4) stays and (2, 3) enters.
void TriggerPairs::Deliver() {
  std::vector<Ending> ended;
  std::vector<PairKey> entered, stayed;
  std::vector<Overlap> next;
  next.reserve(found_.size());
  size_t i = 0;
  for (const Overlap& f : found_) {
    while (i < overlaps_.size() && overlaps_[i].key < f.key) ended.push_back(EndingOf(overlaps_[i++]));
    if (i < overlaps_.size() && overlaps_[i].key == f.key) {
      // The old record is carried over, not the new one, because it knows which sides have had
      // their enter.
      next.push_back(overlaps_[i++]);
      stayed.push_back(f.key);
    } else {
      next.push_back(f);
      entered.push_back(f.key);
    }
  }
  for (; i < overlaps_.size(); ++i) ended.push_back(EndingOf(overlaps_[i]));
  // In place before any hook runs, so a hook that removes a collider edits the new list.
  overlaps_ = std::move(next);

  TellEndings(ended);
  for (const PairKey& key : entered) {
    if (Overlap* o = Find(key)) {
      // Marked before the call: if the hook ends the pair, this side is still owed its leave,
      // while a side not yet told gets neither enter nor leave.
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

void TriggerPairs::EndOverlapsOf(ColliderProxy* p, bool tellOwnSide, std::vector<Ending>& out) {
  std::erase_if(overlaps_, [&](const Overlap& o) {
    if (o.first != p && o.second != p) return false;
    Ending e = EndingOf(o);
    // Can only withhold a leave, never add one for a side that had no enter. The other side's flag
    // is left as it was.
    if (o.first == p) e.tellFirst = e.tellFirst && tellOwnSide;
    if (o.second == p) e.tellSecond = e.tellSecond && tellOwnSide;
    out.push_back(e);
    return true;
  });
}

void TriggerPairs::EndOverlapsIn(const Scene& scene, std::vector<Ending>& out) {
  std::erase_if(overlaps_, [&](const Overlap& o) {
    const bool firstGoes = o.first->collider->object().scene() == &scene;
    const bool secondGoes = o.second->collider->object().scene() == &scene;
    if (!firstGoes && !secondGoes) return false;
    Ending e = EndingOf(o);
    // When both sides are in the scene, neither is told.
    e.tellFirst = e.tellFirst && !firstGoes;
    e.tellSecond = e.tellSecond && !secondGoes;
    out.push_back(e);
    return true;
  });
}

}  // namespace engine
