#pragma once
// Base of every behaviour on a scene object. The hooks and the order in which
// the engine calls them are documented in Lifecycle.h.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
class SceneObject;
class Transform;
struct TypeInfo;

class Component {
  SceneObject* object_ = nullptr;
  std::shared_ptr<Lifeline> lifeline_ = std::make_shared<Lifeline>();
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;         // Awake has run
  bool enableDelivered_ = false;  // OnEnable ran and OnDisable has not yet
  bool started_ = false;        // Start has run
  bool startQueued_ = false;
  unsigned routineEpoch_ = 0;   // routines started before a bump never resume

  friend class Lifecycle;
  friend class RoutineScheduler;
  friend class SceneObject;
  friend const std::shared_ptr<Lifeline>& LifelineOf(const Component*);

 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy of a live scene.
  bool isActiveAndEnabled() const;
  bool destroyed() const { return !lifeline_->alive; }

  // The registered type, or nullptr for an unregistered class.
  const TypeInfo* type() const { return type_; }
  std::string typeName() const;

  template <class T>
  T* GetComponent() const;

  // Starts `routine` with this component as its runner (see Routine.h).
  void StartRoutine(Routine routine);
  // Ends every routine this component runs.
  void StopAllRoutines();
  // Calls the registered operation `operation` of this component after
  // `seconds` of scaled time.
  void Invoke(std::string_view operation, float seconds);
  void CancelInvoke();

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnDestroy() {}
};

}  // namespace engine

#include "engine/core/SceneObject.h"

template <class T>
T* engine::Component::GetComponent() const {
  return object_->GetComponent<T>();
}
