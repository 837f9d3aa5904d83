#pragma once
// The value codecs: how a scene value (JSON) becomes a field's or an
// argument's C++ value and back, for every kind TypeBuilder.h lists. Read by
// the engine's own readers (the loader, materials, settings, animation
// curves); a component's registration never includes this.
//
// Numbers are JSON numbers; a vector is [x, y(, z(, w))]; a colour is
// [r, g, b(, a)] with channels 0..1 (Color32: 0..255) or "#RRGGBB(AA)"; a
// layer mask a bit mask, a list of layer names and numbers, or "Everything";
// a reference "@Path" (an object or transform) or "@Path#Type" (a component;
// "@Path" alone finds the first component of the field's type); an asset its
// resource path; an enum a member name (or its number); a list an array.
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/TypeBinding.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

template <class T>
T Decode(const Json& value, Resolver& resolver) {
  T out{};
  KindOf<T>::Get().decode(value, resolver, &out);
  return out;
}

template <class T>
Json Encode(const T& value) {
  return KindOf<T>::Get().encode(&value);
}

// A layer by name or number; throws LoadError.
int LayerFromJson(const Json& value);

namespace detail {
// "null", "true", a number as written, a quoted string, "an array", "an object".
std::string JsonKind(const Json& v);
[[noreturn]] void WrongValue(std::string_view expected, const Json& v);
// Numbers of scene files and the console: finite and within kMaxMagnitude
// (a world, a duration or a speed past that is a broken file, and would
// overflow what is computed from it).
inline constexpr double kMaxMagnitude = 1e6;
double BoundedNumber(const Json& v);
float NumberFrom(const Json& v);
struct RefPath {
  std::string object;
  std::string component;  // after '#', may be empty
};
RefPath SplitReference(const Json& v);
}  // namespace detail

}  // namespace engine
