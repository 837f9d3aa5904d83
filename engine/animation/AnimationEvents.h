#pragma once
// Turns a named clip event of the Animator on this object into scene calls: a
// controller cannot refer to scene objects, so the scene says here what an
// event does. An object may carry several, one per event name (or several for
// one name; each runs, in component order). A disabled one stays silent.
//
//   {"type": "AnimationEvents", "eventName": "CutSceneOver",
//    "onEvent": [{"target": "@CutScene", "operation": "SetActive", "args": [false]},
//                {"target": "@GameManager", "component": "GameManager", "operation": "StartCutScenePref"}]}
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"

namespace engine {

class AnimationEvents : public Component {
 public:
  std::string eventName;
  SceneEvent onEvent;
};

}  // namespace engine
