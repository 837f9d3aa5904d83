/*
 * Puts a collider in the physics world while it is enabled, and finds the body it belongs to by
 * climbing the hierarchy from its own object.
 */
#include "engine/physics/Collider.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/Body.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

ENGINE_COMPONENT(engine::Collider, "Collider", engine::Component) {
  t.Field("isTrigger", &Collider::isTrigger, "reports overlaps to trigger handlers instead of blocking");
}

Collider::~Collider() {
  if (world_) world_->Remove(*this, false);
}

void Collider::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->Add(*this);
}

void Collider::OnDisable() {
  if (world_) world_->Remove(*this, true);
}

// A disabled Body does not stop the climb, so a collider below one belongs to the next enabled
// Body above it.
SceneObject* Collider::attachedBody() const {
  for (SceneObject* o = &object(); o; o = o->parent())
    for (Body* b : o->GetComponents<Body>())
      if (b->isActiveAndEnabled()) return o;
  return nullptr;
}

SceneObject& Collider::bodyObject() const {
  SceneObject* body = attachedBody();
  return body ? *body : object();
}

}  // namespace engine
