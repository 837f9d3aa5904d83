#pragma once
// A scene-bound event: an ordered list of calls set in a scene, each a
// registered operation of a component (or of the object itself) with fixed
// arguments:
//   [{"target": "@Level3/Door", "component": "DoorHandler", "operation": "Open"},
//    {"target": "@Ghost", "operation": "SetActive", "args": [true]}]
// Invoke performs the calls in order. An event the scene leaves unset is
// skipped; a call whose target is gone, or that throws, is logged and the
// next call still runs.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class SceneEvent {
 public:
  struct Call {
    Ref<SceneObject> object;
    Ref<Component> component;
    bool onComponent = false;  // false: the call is on the object itself
    std::string description;   // "Door#DoorHandler.Open", for messages
    std::function<void(OpTarget)> invoke;
  };

 private:
  std::vector<Call> calls_;
  bool set_ = false;

 public:
  SceneEvent() = default;
  explicit SceneEvent(std::vector<Call> calls) : calls_(std::move(calls)), set_(true) {}

  bool isSet() const { return set_; }
  size_t size() const { return calls_.size(); }
  const std::vector<Call>& calls() const { return calls_; }
  void Invoke() const;

  // Builds one call the way a scene file would; throws LoadError.
  static Call MakeCall(SceneObject& object, const std::string& componentType,
                       const std::string& operation, const Json& args, Resolver& resolver);
};

}  // namespace engine
