/*
 * Runs the state machine of a controller and writes its clips' values into the scene. Step is the
 * hub: it takes the pending triggers, advances time_ through as many states as the frame covers,
 * applies the pose and then delivers the events collected in fired_. Each change of state goes
 * through Enter, which rebinds the new clip's tracks to objects and components and records the
 * starting values of a blend. `controller` is what the scene asks for and running_ what is being
 * played; state_ and the bindings belong to running_, so the two are compared before either is
 * used to play.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/animation/AnimationEvents.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"

namespace engine {

ENGINE_COMPONENT(engine::Animator, "Animator", engine::Component) {
  t.Field("controller", &Animator::controller,
          "the state machine of clips and triggers it plays; none: it stands still");
  t.Field("speed", &Animator::speed, "times the scaled frame time; below 0 counts as 0");
  t.Op("SetTrigger", &Animator::SetTrigger);
  t.Op("Play", &Animator::Play);
}

namespace {

// Zero-length states chained by atEnd transitions could hand over forever.
constexpr int kMaxHandOvers = 16;

// The first live component in component order whose type is the wanted one or derives from it.
Component* FindOfType(const SceneObject& object, const TypeInfo& type) {
  for (Component* c : object.components())
    if (!c->destroyed() && c->type() && c->type()->IsA(type)) return c;
  return nullptr;
}

std::string ControllerName(const AnimatorController& c) { return c.path().empty() ? "(built in code)" : c.path(); }

}  // namespace

void Animator::Awake() { StartController(); }

void Animator::OnEnable() {
  // Without an AnimationSystem in the engine nothing calls Step, and the animator stands still.
  if (auto* system = Engine::Current().Get<AnimationSystem>()) system->Add(*this);
}

void Animator::OnDisable() {
  if (auto* system = Engine::Current().Get<AnimationSystem>()) system->Remove(*this);
}

void Animator::SetTrigger(const std::string& trigger) {
  // Checked against `controller`, not running_, so a trigger set right after a controller is
  // assigned is judged by the new one even though it starts only at the next step.
  const AnimatorController* c = controller.get();
  if (!c) {
    ReportOnce("no controller",
               fmt::format("Animator on '{}' has no controller; trigger '{}' ignored", object().path(), trigger));
    return;
  }
  if (!c->HasTrigger(trigger)) {
    // The controller keeps this record, so animators sharing it log an unknown trigger once
    // between them; ReportOnce counts for each animator.
    if (c->FirstReport(trigger))
      Log::Error(fmt::format("Animator on '{}': controller '{}' has no trigger '{}'; ignored", object().path(),
                             ControllerName(*c), trigger));
    return;
  }
  if (std::find(pending_.begin(), pending_.end(), trigger) == pending_.end()) pending_.push_back(trigger);
}

void Animator::Play(const std::string& state) {
  // A newly assigned controller has to start first, or the name would be looked up among the old
  // one's states.
  if (controller != running_) StartController();
  if (!running_) {
    ReportOnce("no controller", fmt::format("Animator on '{}' has no controller; state '{}' not played",
                                            object().path(), state));
    return;
  }
  const int index = running_->FindState(state);
  if (index < 0) {
    ReportOnce("state " + state, fmt::format("Animator on '{}': controller '{}' has no state '{}'",
                                             object().path(), ControllerName(*running_), state));
    return;
  }
  Enter(index, 0.f);
}

const std::string& Animator::currentState() const {
  static const std::string none;
  return running_ && state_ >= 0 ? running_->states()[static_cast<size_t>(state_)].name : none;
}

float Animator::stateTime() const { return static_cast<float>(time_); }

// pending_ is left alone, so triggers already accepted for a new controller are still taken in the
// step that starts it. The bindings are cleared because they point into the old controller's
// clips.
void Animator::StartController() {
  running_ = controller;
  bindings_.clear();
  state_ = -1;
  if (running_) Enter(running_->defaultState(), 0.f);
}

// One frame: triggers, then time (with the events it passes and the atEnd
// hand-overs it reaches), then the pose, then the events' calls.
void Animator::Step(float deltaTime) {
  if (controller != running_) StartController();
  if (!running_ || deltaTime <= 0.f) return;

  std::vector<std::string> triggers;
  triggers.swap(pending_);
  // Each trigger is looked up from the state the one before it led to, so two set in one frame can
  // take two transitions in a row. One without a match is dropped, as pending_ has already been
  // emptied.
  for (const std::string& t : triggers)
    if (const auto* transition = running_->OnTrigger(state_, t)) Enter(transition->to, transition->duration);

  // A speed of 0 does not skip the step, unlike a frame time of 0: triggers are taken, a newly
  // entered state fires its events at time 0, and the pose is written.
  double remaining = static_cast<double>(deltaTime) * std::max(0.f, speed);
  fired_.clear();
  for (int handOvers = 0;; ++handOvers) {
    const auto& state = running_->states()[static_cast<size_t>(state_)];
    const AnimationClip* clip = state.clip.get();
    const double length = clip ? clip->length() : 0.0;
    const double to = time_ + remaining * state.speed;
    const auto* atEnd = running_->AtEnd(state_);
    // A state without a clip has length 0, so it hands over as soon as it is reached. A looping
    // clip with an atEnd transition leaves at the end of its first pass.
    if (atEnd && to >= length) {
      if (handOvers < kMaxHandOvers) {
        if (clip) clip->EventsBetween(time_, length, entered_, fired_);
        // The frame time it took to reach the end; what is left goes to the next state. At time
        // 0.75 of a clip of length 1 with state speed 2 and 0.5 s remaining, 0.125 s are used and
        // 0.375 s carried over.
        const double used = state.speed > 0.f ? (length - time_) / state.speed : 0.0;
        remaining = std::max(0.0, remaining - used);
        // Added before Apply so that a blend still under way is weighted for the moment the clip
        // ends. Enter then resets it, and it reads the blend's starting values from the pose Apply
        // has just written.
        blendElapsed_ += static_cast<float>(used);
        time_ = length;
        Apply();  // the clip's last pose, which the next state may not touch
        Enter(atEnd->to, atEnd->duration);
        continue;
      }
      // Reached once 16 hand-overs have happened in one step. The current state is then advanced
      // like one without an atEnd transition, which ends the loop.
      ReportOnce("hand-overs", fmt::format("Animator on '{}': controller '{}' hands over between empty states "
                                           "without end; stopped at '{}'",
                                           object().path(), ControllerName(*running_), state.name));
    }
    // `to` is passed unwrapped so a long frame reports the events of every pass it covers. From
    // 1.5 to 4.5 on a looping clip of length 2, time_ then wraps to 0.5.
    if (clip) clip->EventsBetween(time_, to, entered_, fired_);
    // From here on the start of a step is exclusive, so an event exactly where the last step
    // stopped does not fire twice.
    entered_ = false;
    if (!clip) {
      time_ = to;
    } else if (clip->loop() && length > 0.0) {
      time_ = std::fmod(to, length);
    } else {
      time_ = std::min(to, length);
    }
    break;
  }
  // Blends run on the animator's time without the state's own speed, so a transition's duration
  // does not change with the clip's rate.
  blendElapsed_ += static_cast<float>(remaining);
  Apply();
  Deliver();
}

// Entering the current state again restarts it. bindings_ must be rebuilt before the blend values
// are read, as those are stored in the new bindings.
void Animator::Enter(int state, float blendSeconds) {
  state_ = state;
  time_ = 0.0;
  entered_ = true;
  blendDuration_ = blendSeconds;
  blendElapsed_ = 0.f;
  Bind();
  if (blendSeconds <= 0.f) return;
  // Blends start from the pose as it is now, whatever put it there.
  for (Binding& b : bindings_) {
    const SceneObject& o = *b.object;
    // Not null for the field kinds: Bind has just run and leaves out tracks whose component it
    // could not find.
    const Component* c = b.component.get();
    switch (b.track->kind) {
      case TrackProperty::Position: b.from = Vec4(o.transform().localPosition(), 0.f); break;
      // Kept as a quaternion because Apply blends rotations with Slerp, not by mixing Euler
      // angles.
      case TrackProperty::Rotation: b.fromRotation = o.transform().localRotation(); break;
      case TrackProperty::Scale: b.from = Vec4(o.transform().localScale(), 0.f); break;
      case TrackProperty::Float: b.from.x = b.track->field->Get(*c).get<float>(); break;
      case TrackProperty::Color: {
        const Json rgba = b.track->field->Get(*c);
        for (size_t i = 0; i < 4; ++i) b.from[static_cast<int>(i)] = rgba[i].get<float>();
        break;
      }
      case TrackProperty::Active:
      case TrackProperty::Enabled:
      case TrackProperty::Bool: break;  // flags switch at once
    }
  }
}

// The targets of the state's tracks as the hierarchy is now.
void Animator::Bind() {
  bindings_.clear();
  const auto& state = running_->states()[static_cast<size_t>(state_)];
  if (!state.clip) return;
  for (const AnimationTrack& track : state.clip->tracks()) {
    SceneObject* target = track.path.empty() ? &object() : object().Find(track.path);
    if (!target) {
      ReportOnce("path " + track.path,
                 fmt::format("Animator on '{}': state '{}' animates '{}', which is not a child of it",
                             object().path(), state.name, track.path));
      continue;
    }
    // Points into the clip's own track list, so a binding is good only while running_ keeps that
    // clip alive.
    Binding b{&track, target, nullptr};
    if (track.component) {
      Component* c = FindOfType(*target, *track.component);
      if (!c) {
        ReportOnce("component " + track.path + "/" + track.property,
                   fmt::format("Animator on '{}': state '{}' animates {} but '{}' has no {}", object().path(),
                               state.name, track.property, target->path(), track.component->name));
        continue;
      }
      b.component = c;
    }
    bindings_.push_back(std::move(b));
  }
}

// Weight w runs from 0 to 1 over the blend. A float that stood at 2 and samples as 6, 0.125 s into
// a 0.5 s blend, has w = 0.25 and is set to 3.
void Animator::Apply() {
  const float w = blendDuration_ > 0.f ? std::min(1.f, blendElapsed_ / blendDuration_) : 1.f;
  const float t = static_cast<float>(time_);
  for (Binding& b : bindings_) {
    SceneObject* o = b.object.get();
    // The object or component may have been destroyed since Bind; its track is then skipped
    // without a message.
    if (!o) continue;
    const AnimationTrack& track = *b.track;
    const Vec4 sampled = track.Sample(t);
    const Vec4 v = w < 1.f ? glm::mix(b.from, sampled, w) : sampled;
    // Taken from the sample, not the blended value, so flags switch at the start of a transition.
    const bool on = sampled.x > 0.5f;
    Component* c = b.component.get();
    switch (track.kind) {
      case TrackProperty::Position: o->transform().SetLocalPosition(Vec3(v)); break;
      case TrackProperty::Rotation: {
        const Quat q = EulerToQuat(Vec3(sampled));
        o->transform().SetLocalRotation(w < 1.f ? Slerp(b.fromRotation, q, w) : q);
        break;
      }
      case TrackProperty::Scale: o->transform().SetLocalScale(Vec3(v)); break;
      case TrackProperty::Active:
        // Set only on a difference, so an unchanged flag does not go through SetActive on each
        // step.
        if (o->activeSelf() != on) o->SetActive(on);
        break;
      case TrackProperty::Enabled:
        if (c) c->SetEnabled(on);
        break;
      case TrackProperty::Float:
        if (c) track.field->setFloat(*c, v.x);
        break;
      case TrackProperty::Color:
        if (c) track.field->setColor(*c, Color{v.r, v.g, v.b, v.a});
        break;
      case TrackProperty::Bool:
        if (c) track.field->setBool(*c, on);
        break;
    }
  }
}

void Animator::Deliver() {
  if (fired_.empty()) return;
  std::vector<std::string> names;
  names.swap(fired_);
  // Gathered once and held by Ref, because a call may destroy handlers. One added by a call is
  // first asked in a later delivery.
  std::vector<Ref<AnimationEvents>> handlers;
  for (AnimationEvents* h : object().GetComponents<AnimationEvents>()) handlers.emplace_back(h);
  for (const std::string& name : names) {
    bool named = false;
    for (const Ref<AnimationEvents>& ref : handlers) {
      AnimationEvents* h = ref.get();
      if (!h || h->eventName != name) continue;
      // Set before the enabled test, so a handler that is merely switched off does not count as
      // missing.
      named = true;
      if (h->isActiveAndEnabled()) h->onEvent.Invoke();
      // A call may have destroyed this animator; its remaining events are then dropped.
      if (destroyed()) return;
    }
    if (!named)
      ReportOnce("event " + name, fmt::format("Animation event '{}' on '{}' has no AnimationEvents handler", name,
                                              object().path()));
  }
}

// The key, not the message, decides what counts as a repeat. SetTrigger and Play share "no
// controller", so only the first of them to meet that problem logs it.
void Animator::ReportOnce(const std::string& key, const std::string& message) {
  if (reported_.insert(key).second) Log::Error(message);
}

}  // namespace engine
