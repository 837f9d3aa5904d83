#pragma once
// Marks its object as the body of the colliders on it and on its children
// (down to the next Body). Bodies are kinematic: they move only as their
// objects are moved. A trigger reports a pair only when at least one side
// has a body; a hit reports the body's object as the hit body object.
#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld;

class Body : public Component {
  PhysicsWorld* world_ = nullptr;

  friend class PhysicsWorld;

 public:
  ~Body() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
