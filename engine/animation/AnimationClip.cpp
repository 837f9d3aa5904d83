/*
 * Parses animation clips from JSON and answers two questions about them during playback: a track's
 * value at a time and the events met between two times. FromJson hands each track to ParseTrack,
 * which resolves the property to a target kind before decoding keys, because the kind decides how
 * a key value is read. Every kind is packed into a Vec4, so Sample can interpolate without knowing
 * what it animates. Parsing keeps each track non-empty with rising times, and the events sorted;
 * Sample and EventsBetween depend on that and check nothing again.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Codecs.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Decode takes a resolver for references to objects and assets. Key values must be plain data, so
// either lookup throws a LoadError, to which ParseTrack adds the time of the key.
struct NoReferences : Resolver {
  SceneObject& Object(std::string_view path) override {
    throw LoadError(fmt::format("a clip cannot refer to '@{}'", path));
  }
  std::shared_ptr<Resource> Asset(std::string_view path) override {
    throw LoadError(fmt::format("a clip cannot refer to '{}'", path));
  }
};

// Each level catches and prefixes the message from below, so a bad value reads like "track [2]:
// key at 0.5: ...".
[[noreturn]] void Fail(const std::string& reason) { throw std::runtime_error(reason); }

// An unknown key is an error, so a misspelt optional one cannot silently fall back to its default.
void CheckKeys(const Json& j, std::initializer_list<const char*> allowed, const char* what) {
  for (auto& [key, value] : j.items()) {
    if (std::none_of(allowed.begin(), allowed.end(), [&k = key](const char* a) { return k == a; }))
      Fail(fmt::format("{} has no key '{}'", what, key));
  }
}

// Tried before the dotted form. None of these names holds a dot, so they cannot hide a component's
// field.
const struct {
  const char* name;
  TrackProperty kind;
} kTransformProperties[] = {
    {"position", TrackProperty::Position},
    {"rotation", TrackProperty::Rotation},
    {"scale", TrackProperty::Scale},
    {"active", TrackProperty::Active},
};

const struct {
  const char* name;
  Interpolation interpolation;
} kInterpolations[] = {
    {"linear", Interpolation::Linear},
    {"smooth", Interpolation::Smooth},
    {"step", Interpolation::Step},
};

// "position", ..., or "<Component>.<field>" against the type registry.
void ResolveProperty(AnimationTrack& track) {
  for (auto& p : kTransformProperties) {
    if (track.property == p.name) {
      track.kind = p.kind;
      return;
    }
  }
  // Split at the first dot: "Light.intensity" gives the type "Light" and the field "intensity".
  // Any later dot stays in the field name.
  const auto dot = track.property.find('.');
  if (dot == std::string::npos)
    Fail(fmt::format("'{}' is not position, rotation, scale, active or <Component>.<field>", track.property));
  const std::string typeName = track.property.substr(0, dot);
  const std::string fieldName = track.property.substr(dot + 1);
  track.component = TypeRegistry::Find(typeName);
  if (!track.component) Fail(fmt::format("no component type is named '{}'", typeName));
  // Tested before the registered fields, so a field that is itself named "enabled" is not reached
  // through a track. The field pointer stays null for this kind.
  if (fieldName == "enabled") {
    track.kind = TrackProperty::Enabled;
    return;
  }
  track.field = track.component->FindField(fieldName);
  if (!track.field) Fail(fmt::format("{} has no field '{}'", typeName, fieldName));
  // The setter a field offers decides the kind, and Animator::Apply later calls that same setter
  // without testing it.
  if (track.field->setFloat) {
    track.kind = TrackProperty::Float;
  } else if (track.field->setColor) {
    track.kind = TrackProperty::Color;
  } else if (track.field->setBool) {
    track.kind = TrackProperty::Bool;
  } else {
    Fail(fmt::format("{}.{} is a {}, not a float, colour or bool", typeName, fieldName, track.field->typeName()));
  }
}

// Needs track.kind to be resolved. Numbers and flags go into x, so true becomes (1, 0, 0, 0);
// rotations stay Euler degrees here and become quaternions only when a pose is applied.
Vec4 KeyValue(const AnimationTrack& track, const Json& v) {
  NoReferences none;
  switch (track.kind) {
    case TrackProperty::Position:
    case TrackProperty::Rotation:
    case TrackProperty::Scale:
      return Vec4(Decode<Vec3>(v, none), 0.f);
    case TrackProperty::Float:
      return Vec4(Decode<float>(v, none), 0.f, 0.f, 0.f);
    case TrackProperty::Color:
      return Decode<Color>(v, none).ToVec4();
    case TrackProperty::Active:
    case TrackProperty::Enabled:
    case TrackProperty::Bool:
      return Vec4(Decode<bool>(v, none) ? 1.f : 0.f, 0.f, 0.f, 0.f);
  }
  return {};
}

AnimationTrack ParseTrack(const Json& j) {
  if (!j.is_object()) Fail("a track is an object {path, property, interpolation, keys}");
  CheckKeys(j, {"path", "property", "interpolation", "keys"}, "a track");
  AnimationTrack track;
  if (j.contains("path")) {
    if (!j["path"].is_string()) Fail("a track's \"path\" is a child path");
    track.path = j["path"].get<std::string>();
  }
  if (!j.contains("property") || !j["property"].is_string()) Fail("a track needs a \"property\"");
  track.property = j["property"].get<std::string>();
  ResolveProperty(track);
  if (j.contains("interpolation")) {
    const Json& name = j["interpolation"];
    // A value that is not a string matches no entry and ends in the same error as an unknown name.
    auto it = std::find_if(std::begin(kInterpolations), std::end(kInterpolations),
                           [&](auto& i) { return name.is_string() && name.get<std::string>() == i.name; });
    if (it == std::end(kInterpolations)) Fail("\"interpolation\" is linear, smooth or step");
    track.interpolation = it->interpolation;
  }
  const bool flag = track.kind == TrackProperty::Active || track.kind == TrackProperty::Enabled ||
                    track.kind == TrackProperty::Bool;
  // Set after the file's choice has been read, so "linear" on a bool track is accepted but has no
  // effect.
  if (flag) track.interpolation = Interpolation::Step;
  // Sample and FromJson use the first and last key without a test, so an empty list must stop
  // here.
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) Fail("a track needs \"keys\"");
  for (const Json& key : j["keys"]) {
    if (!key.is_array() || key.size() != 2 || !key[0].is_number())
      Fail("a key is [time, value]");
    const float time = key[0].get<float>();
    // Equal times are refused as well, since Sample divides by the gap between neighbouring keys.
    // The first key may come later than 0; Sample holds its value until then.
    if (time < 0.f || (!track.times.empty() && time <= track.times.back()))
      Fail(fmt::format("key times must rise from 0 (found {} after {})", time,
                       track.times.empty() ? 0.f : track.times.back()));
    try {
      track.values.push_back(KeyValue(track, key[1]));
    } catch (const LoadError& e) {
      Fail(fmt::format("key at {}: {}", time, e.what()));
    }
    track.times.push_back(time);
  }
  return track;
}

}  // namespace

Vec4 AnimationTrack::Sample(float time) const {
  if (time <= times.front()) return values.front();
  if (time >= times.back()) return values.back();
  // The first key later than `time`. The two returns above keep it between 1 and the last index,
  // so next - 1 exists. At exactly a key's time that key becomes prev, so a Step track switches on
  // the key itself.
  const size_t next = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
  const size_t prev = next - 1;
  if (interpolation == Interpolation::Step) return values[prev];
  float t = (time - times[prev]) / (times[next] - times[prev]);
  if (interpolation == Interpolation::Smooth) t = t * t * (3.f - 2.f * t);
  return glm::mix(values[prev], values[next], t);
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& j) {
  if (!j.is_object()) Fail("a clip is an object {length, loop, tracks, events}");
  CheckKeys(j, {"kind", "length", "loop", "tracks", "events"}, "a clip");
  auto clip = std::make_shared<AnimationClip>();
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) Fail("\"loop\" is true or false");
    clip->loop_ = j["loop"].get<bool>();
  }
  // The latest key or event time, which becomes the default length and the lower bound for a given
  // one.
  float last = 0.f;
  if (j.contains("tracks")) {
    if (!j["tracks"].is_array()) Fail("\"tracks\" is a list");
    for (size_t i = 0; i < j["tracks"].size(); ++i) {
      try {
        clip->tracks_.push_back(ParseTrack(j["tracks"][i]));
      } catch (const std::exception& e) {
        Fail(fmt::format("track [{}]: {}", i, e.what()));
      }
      last = std::max(last, clip->tracks_.back().times.back());
    }
  }
  if (j.contains("events")) {
    if (!j["events"].is_array()) Fail("\"events\" is a list");
    for (const Json& e : j["events"]) {
      if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("name") ||
          !e["name"].is_string() || e.size() != 2)
        Fail("an event is {\"time\": seconds, \"name\": text}");
      AnimationEventKey key{e["time"].get<float>(), e["name"].get<std::string>()};
      if (key.time < 0.f) Fail(fmt::format("event '{}' has a negative time", key.name));
      last = std::max(last, key.time);
      clip->events_.push_back(std::move(key));
    }
    // Stable, so events sharing a time keep the order of the file and are delivered in it.
    std::stable_sort(clip->events_.begin(), clip->events_.end(),
                     [](const AnimationEventKey& a, const AnimationEventKey& b) { return a.time < b.time; });
  }
  clip->length_ = last;
  if (j.contains("length")) {
    if (!j["length"].is_number()) Fail("\"length\" is a number of seconds");
    clip->length_ = j["length"].get<float>();
    // `last` is at least 0, so this refuses negative lengths too. A longer length is fine: the
    // tracks hold their last values until the end.
    if (clip->length_ < last)
      Fail(fmt::format("\"length\" {} ends before the last key or event at {}", clip->length_, last));
  }
  return clip;
}

void AnimationClip::EventsBetween(double from, double to, bool includeFrom, std::vector<std::string>& out) const {
  auto within = [&](double at) { return (at > from || (includeFrom && at == from)) && at <= to; };
  // A looping clip of length 0 is treated as one that plays once, which also keeps the divisions
  // below from dividing by zero.
  if (!loop_ || length_ <= 0.f) {
    for (const auto& e : events_)
      if (within(e.time)) out.push_back(e.name);
    return;
  }
  // Pass k plays its event at k * length + time; an event at `length` closes
  // pass k as the one at 0 opens pass k + 1.
  const double length = length_;
  // Starts one pass early because the closing event of the previous pass may lie exactly at
  // `from`. With length 2, events at 0 and 2, and a run from 1.5 to 2.5, passes 0 and 1 are
  // searched: the closing event of pass 0 and the opening one of pass 1 both fall at 2 and are
  // appended in that order.
  const long first = std::max(0L, static_cast<long>(std::floor(from / length)) - 1);
  const long last = static_cast<long>(std::floor(to / length));
  for (long k = first; k <= last; ++k)
    for (const auto& e : events_)
      if (within(k * length + e.time)) out.push_back(e.name);
}

void RegisterAnimationClipResources() {
  ResourceCache::RegisterKind(
      "animation", [](const std::filesystem::path&, const nlohmann::json* doc) -> std::shared_ptr<Resource> {
        // The clip comes wholly from the document, so the path is not used. A parse error leaves
        // as an exception through whoever asked for the load.
        return AnimationClip::FromJson(*doc);
      });
}

}  // namespace engine
