#pragma once
// Plays an animator controller (AnimatorController.h) on its object: one state
// at a time, moved on by named triggers, its clip driving the object's and its
// children's transforms, active flags and component fields. Animators advance
// after the frame's tweens (AnimationSystem), on scaled time: at time scale 0
// nothing moves and triggers wait. A disabled animator holds its pose and
// state and goes on from there when enabled again. Another controller put in
// `controller` starts from its default state at the next step.
//
// Triggers are taken at the animator's next step, in the order they were set;
// one the current state has no transition for is dropped then. A trigger the
// controller does not know is logged once and ignored.
//
// Clip events are delivered to the AnimationEvents components of this object
// whose eventName matches, after the step's pose has been applied.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

class Animator : public Component {
 public:
  std::shared_ptr<AnimatorController> controller;
  float speed = 1.f;  // multiplies scaled time; below 0 counts as 0

  void SetTrigger(const std::string& trigger);
  // Jumps to `state` at its start, without blending.
  void Play(const std::string& state);
  // The current state's name; empty before the controller has started.
  const std::string& currentState() const;
  // Seconds into the current state's clip (wrapped for a looping clip).
  float stateTime() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Binding {
    const AnimationTrack* track;
    Ref<SceneObject> object;
    Ref<Component> component;
    Vec4 from{0.f};  // the value when a blended transition began
    Quat fromRotation{1.f, 0.f, 0.f, 0.f};
  };

  std::shared_ptr<AnimatorController> running_;  // what state_ indexes into
  int state_ = -1;
  double time_ = 0.0;
  bool entered_ = false;  // the next step plays from time 0 inclusive
  float blendDuration_ = 0.f;
  float blendElapsed_ = 0.f;
  std::vector<Binding> bindings_;
  std::vector<std::string> pending_;  // triggers, each once, in order
  std::vector<std::string> fired_;
  std::set<std::string> reported_;    // problems of this animator already logged

  friend class AnimationSystem;
  void Step(float deltaTime);
  void StartController();
  void Enter(int state, float blendSeconds);
  void Bind();
  void Apply();
  void Deliver();
  void ReportOnce(const std::string& key, const std::string& message);
};

}  // namespace engine
