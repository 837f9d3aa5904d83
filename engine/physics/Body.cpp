/*
 * Adds the body to the current physics world when it is enabled and removes it when it is disabled
 * or destroyed.
 */
#include "engine/physics/Body.h"

#include "engine/core/TypeBuilder.h"
#include "engine/physics/PhysicsWorld.h"

ENGINE_COMPONENT(engine::Body, "Body", engine::Component) {}

namespace engine {

Body::~Body() {
  if (world_) world_->RemoveBody(*this);
}

void Body::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->AddBody(*this);
}

void Body::OnDisable() {
  if (world_) world_->RemoveBody(*this);
}

}  // namespace engine
