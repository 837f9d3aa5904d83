/*
 * Builds a controller from JSON and answers the lookups an Animator makes while playing it. States
 * are read first, because the default state and the transitions name them and are stored as
 * indices into states_. A transition carries either a trigger or an empty one for the end of the
 * clip, and OnTrigger and AtEnd tell the two apart by that. Errors are thrown with the state or
 * transition they concern. An animator keeps only its position, so one controller can serve
 * several of them.
 */
#include "engine/animation/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Engine.h"

namespace engine {
namespace {

using Json = nlohmann::json;

[[noreturn]] void Fail(const std::string& reason) { throw std::runtime_error(reason); }

void CheckKeys(const Json& j, std::initializer_list<const char*> allowed, const std::string& what) {
  for (auto& [key, value] : j.items()) {
    bool known = false;
    for (const char* a : allowed) known = known || key == a;
    if (!known) Fail(fmt::format("{} has no key '{}'", what, key));
  }
}

std::string Text(const Json& j, const char* key, const std::string& what) {
  if (!j.contains(key) || !j[key].is_string()) Fail(fmt::format("{} needs \"{}\"", what, key));
  return j[key].get<std::string>();
}

// An absent key gives the fallback: 1 for a state's speed, 0 for a transition's duration. Zero
// itself is allowed; a state at speed 0 stands still.
float NonNegative(const Json& j, const char* key, float fallback, const std::string& what) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_number() || j[key].get<float>() < 0.f)
    Fail(fmt::format("{}: \"{}\" is a number of at least 0", what, key));
  return j[key].get<float>();
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, ResourceCache& resources) {
  if (!j.is_object()) Fail("a controller is a JSON object");
  CheckKeys(j, {"kind", "defaultState", "triggers", "states", "transitions"}, "a controller");
  auto c = std::make_shared<AnimatorController>();

  if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
    Fail("a controller needs at least one state in \"states\"");
  for (const Json& s : j["states"]) {
    if (!s.is_object()) Fail("a state is an object {name, clip, speed}");
    State state;
    state.name = Text(s, "name", "a state");
    const std::string what = fmt::format("state '{}'", state.name);
    CheckKeys(s, {"name", "clip", "speed"}, what);
    // Reserved because transitions use it as a `from` that matches every state.
    if (state.name == "*") Fail("'*' means any state and cannot name one");
    // Looks only through the states read so far, so the second of two equal names is the one
    // refused.
    if (c->FindState(state.name) >= 0) Fail(fmt::format("two states are named '{}'", state.name));
    state.speed = NonNegative(s, "speed", 1.f, what);
    if (s.contains("clip")) {
      const Json& clip = s["clip"];
      // A string names a clip shared through the resource cache, while an object is parsed as a
      // clip of this state's own. Neither is required: a state without a clip poses nothing and
      // has length 0.
      if (clip.is_string()) {
        state.clip = resources.Load<AnimationClip>(clip.get<std::string>());
        if (!state.clip) Fail(fmt::format("{}: no animation '{}'", what, clip.get<std::string>()));
      } else {
        try {
          state.clip = AnimationClip::FromJson(clip);
        } catch (const std::exception& e) {
          Fail(fmt::format("{}: {}", what, e.what()));
        }
      }
    }
    c->states_.push_back(std::move(state));
  }

  if (j.contains("defaultState")) {
    const std::string name = Text(j, "defaultState", "a controller");
    c->defaultState_ = c->FindState(name);
    if (c->defaultState_ < 0) Fail(fmt::format("no state '{}' to start in", name));
  }

  if (j.contains("triggers")) {
    if (!j["triggers"].is_array()) Fail("\"triggers\" is a list of names");
    for (const Json& t : j["triggers"]) {
      if (!t.is_string()) Fail("\"triggers\" is a list of names");
      // Names listed here are joined below by those the transitions use, so a trigger need not be
      // declared to be known.
      c->triggers_.insert(t.get<std::string>());
    }
  }

  if (j.contains("transitions")) {
    if (!j["transitions"].is_array()) Fail("\"transitions\" is a list");
    for (size_t i = 0; i < j["transitions"].size(); ++i) {
      const Json& t = j["transitions"][i];
      const std::string what = fmt::format("transition [{}]", i);
      if (!t.is_object()) Fail(what + " is an object {from, to, trigger | atEnd, duration}");
      CheckKeys(t, {"from", "to", "trigger", "atEnd", "duration"}, what);
      Transition tr;
      const std::string from = Text(t, "from", what);
      const std::string to = Text(t, "to", what);
      // -1 stands for any state, but it is also what FindState returns for a miss, so the next
      // line tests the text again to tell them apart.
      tr.from = from == "*" ? -1 : c->FindState(from);
      if (from != "*" && tr.from < 0) Fail(fmt::format("{}: no state '{}'", what, from));
      tr.to = c->FindState(to);
      if (tr.to < 0) Fail(fmt::format("{}: no state '{}'", what, to));
      tr.duration = NonNegative(t, "duration", 0.f, what);
      const bool atEnd = t.contains("atEnd") && t["atEnd"] == true;
      if (t.contains("atEnd") && !t["atEnd"].is_boolean()) Fail(what + ": \"atEnd\" is true or false");
      // Refuses both and neither in one comparison: with both the sides are true and true, with
      // neither false and false. "atEnd": false beside a trigger passes.
      if (atEnd == t.contains("trigger")) Fail(what + " needs either a \"trigger\" or \"atEnd\": true");
      // AtEnd compares `from` with the state exactly, so one leaving any state would never be
      // found.
      if (atEnd && tr.from < 0) Fail(what + ": an atEnd transition leaves one named state");
      if (!atEnd) {
        tr.trigger = Text(t, "trigger", what);
        c->triggers_.insert(tr.trigger);
      }
      c->transitions_.push_back(std::move(tr));
    }
  }
  return c;
}

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

// The first match in file order wins, and "*" has no lower rank: listed ahead of a named state's
// transition for the same trigger, it is the one taken. "*" also matches the state it leads to, so
// a trigger can restart that state.
const AnimatorController::Transition* AnimatorController::OnTrigger(int state, std::string_view trigger) const {
  for (const Transition& t : transitions_)
    if ((t.from == state || t.from < 0) && !t.trigger.empty() && t.trigger == trigger) return &t;
  return nullptr;
}

// If a state has several atEnd transitions, only the first is ever taken.
const AnimatorController::Transition* AnimatorController::AtEnd(int state) const {
  for (const Transition& t : transitions_)
    if (t.from == state && t.trigger.empty()) return &t;
  return nullptr;
}

// True only the first time a name is given; the record lives as long as the controller.
bool AnimatorController::FirstReport(std::string_view trigger) const {
  return reported_.emplace(trigger).second;
}

void RegisterAnimatorControllerResources() {
  ResourceCache::RegisterKind(
      "animator", [](const std::filesystem::path&, const nlohmann::json* doc) -> std::shared_ptr<Resource> {
        // Needs a current Engine at load time, because clips named by its states are loaded
        // through that engine's cache while the controller itself is still being read.
        return AnimatorController::FromJson(*doc, Engine::Current().resources());
      });
}

}  // namespace engine
