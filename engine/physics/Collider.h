#pragma once
// Base of the collision shapes on a scene object. A collider is in the
// physics world while it is enabled on an active object: it then follows its
// object's world pose (taken at every fixed step, and when it is enabled) and
// its object's layer (read at every query). A disabled collider is invisible
// to rays, sweeps and triggers. A trigger collider reports enter / stay /
// leave to the components of both objects of a pair (PhysicsWorld.h).
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Mesh;
class PhysicsWorld;
struct ColliderProxy;

// What a collider asks the world to build, in its object's frame before the
// object's scale.
struct ColliderShape {
  enum class Kind { None, Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::None;
  Vec3 center{0.f};
  Vec3 size{0.f};      // box: edge lengths
  float radius = 0.f;  // sphere, capsule
  float height = 0.f;  // capsule: end to end, caps included
  int axis = 1;        // capsule: 0 X, 1 Y, 2 Z
  const Mesh* mesh = nullptr;

  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

class Collider : public Component {
  PhysicsWorld* world_ = nullptr;
  ColliderProxy* proxy_ = nullptr;

  friend class PhysicsWorld;
  friend class TriggerPairs;
  friend class ColliderShapes;

 public:
  bool isTrigger = false;

  ~Collider() override;

  // The object of the nearest enabled Body on this object or above it, or
  // null when there is none.
  SceneObject* attachedBody() const;
  // What a hit reports as the body object: attachedBody(), or this
  // collider's own object when it has no body.
  SceneObject& bodyObject() const;


 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The shape as the fields describe it now; the world compares it at every
  // fixed step and rebuilds on a change.
  virtual ColliderShape Shape() const = 0;
  // Keeps the mesh of a Mesh shape alive while the world uses it.
  virtual std::shared_ptr<const Mesh> SharedMesh() const { return nullptr; }
};

}  // namespace engine
