#pragma once
// An animator controller: the states an Animator moves between and the named
// triggers that move it. A JSON resource of kind "animator" under
// scenes/resources (conventionally animators/), referred to by path:
//
//   {
//     "kind": "animator",
//     "defaultState": "Idle",          // optional: the first state
//     "triggers": ["idle"],            // optional: triggers no transition uses
//     "states": [
//       {"name": "Idle"},                                  // no clip: holds the pose
//       {"name": "Pick", "clip": {...}, "speed": 1.5},     // an inline clip
//       {"name": "Cry", "clip": "animations/baby_cry"}     // a clip file
//     ],
//     "transitions": [
//       // On a trigger, from one state or from any ("*"), blending from the
//       // pose at that moment over `duration` seconds (0 by default).
//       {"from": "*", "to": "Pick", "trigger": "pick", "duration": 0.2},
//       // When the state's clip has played once through; time left over in
//       // that step goes on in the next state.
//       {"from": "Pick", "to": "Idle", "atEnd": true}
//     ]
//   }
//
// Clips are described in AnimationClip.h. Transitions are tried in file order;
// a trigger transition into the current state restarts it.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Resources.h"

namespace engine {

class AnimatorController : public Resource {
 public:
  struct State {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // null: an empty state
    float speed = 1.f;
  };
  struct Transition {
    int from = -1;  // -1: any state
    int to = 0;
    std::string trigger;  // empty: taken at the end of the clip
    float duration = 0.f;
  };

 private:
  std::vector<State> states_;
  std::vector<Transition> transitions_;
  std::set<std::string, std::less<>> triggers_;
  int defaultState_ = 0;
  mutable std::set<std::string, std::less<>> reported_;  // unknown triggers already logged

 public:
  // Throws std::runtime_error naming what is wrong. Clip files are loaded
  // through `resources`.
  static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& controller, ResourceCache& resources);

  const std::vector<State>& states() const { return states_; }
  int defaultState() const { return defaultState_; }
  int FindState(std::string_view name) const;  // -1 when absent
  bool HasTrigger(std::string_view trigger) const { return triggers_.count(trigger) > 0; }
  const Transition* OnTrigger(int state, std::string_view trigger) const;
  const Transition* AtEnd(int state) const;
  // True the first time `trigger` is reported for this controller.
  bool FirstReport(std::string_view trigger) const;
};

// The resource cache reads "animator" files as controllers once this has run (RegisterEngineTypes
// runs it).
void RegisterAnimatorControllerResources();

}  // namespace engine
