#pragma once
// A clip: keyframed tracks and named events over a stretch of time. Clips sit
// inline in an animator controller (AnimatorController.h) or in their own file
// of kind "animation" under scenes/resources, so controllers can share them:
//
//   {
//     "kind": "animation",          // only in a file of its own
//     "length": 1.2,                // optional: the last key or event time
//     "loop": true,                 // optional, false by default
//     "tracks": [
//       // "path": a child of the animated object ("Arm/Hand"); absent: the object.
//       // "property": "position", "rotation" (Euler degrees), "scale" (all
//       // local), "active", "<Component>.enabled" or "<Component>.<field>" for
//       // any registered float, colour or bool field ("Light.intensity").
//       // "interpolation": "linear" (default), "smooth" (eased between keys)
//       // or "step" (holds each key); bool tracks always step.
//       {"path": "Bulb", "property": "Light.intensity", "interpolation": "step",
//        "keys": [[0, 1.0], [0.1, 0.2], [0.15, 1.0]]}
//     ],
//     // Each event fires once every time playback passes its time; an
//     // AnimationEvents component on the animated object turns it into calls.
//     "events": [{"time": 1.2, "name": "FlickerDone"}]
//   }
//
// A looping clip repeats every `length` seconds: an event at time 0 fires at
// the start of every pass, one at `length` at the end of every pass.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
#include "engine/math/Math.h"

namespace engine {

struct FieldInfo;
struct TypeInfo;

enum class TrackProperty { Position, Rotation, Scale, Active, Enabled, Float, Color, Bool };
enum class Interpolation { Linear, Smooth, Step };

struct AnimationTrack {
  std::string path;
  std::string property;  // as the file names it, for messages
  TrackProperty kind = TrackProperty::Position;
  const TypeInfo* component = nullptr;  // Enabled, Float, Color, Bool
  const FieldInfo* field = nullptr;     // Float, Color, Bool
  Interpolation interpolation = Interpolation::Linear;
  std::vector<float> times;  // strictly increasing, from 0
  std::vector<Vec4> values;  // x for numbers and flags, xyz for vectors, rgba for colours

  Vec4 Sample(float time) const;
};

struct AnimationEventKey {
  float time = 0.f;
  std::string name;
};

class AnimationClip : public Resource {
  float length_ = 0.f;
  bool loop_ = false;
  std::vector<AnimationTrack> tracks_;
  std::vector<AnimationEventKey> events_;  // by time

 public:
  // Throws std::runtime_error naming what is wrong.
  static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& clip);

  float length() const { return length_; }
  bool loop() const { return loop_; }
  const std::vector<AnimationTrack>& tracks() const { return tracks_; }
  const std::vector<AnimationEventKey>& events() const { return events_; }

  // Appends, in time order, the events met while playback runs from clip time
  // `from` to `to`: those after `from` up to and including `to`, and at `from`
  // too when `includeFrom`. On a looping clip `to` may run past `length`, over
  // as many passes as the step covers.
  void EventsBetween(double from, double to, bool includeFrom, std::vector<std::string>& out) const;
};

// The resource cache reads "animation" files as clips once this has run (RegisterEngineTypes
// runs it).
void RegisterAnimationClipResources();

}  // namespace engine
