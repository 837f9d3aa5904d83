/*
 * Converts field values between JSON and C++ types. Each type gets a ValueKind, which bundles a
 * name, a decoder and an encoder working on untyped pointers; it is built once, kept in one shared
 * store and handed out by reference. Plain values use a pair of free functions, while component
 * references, resources, enums and lists get their typed access passed in as an access object.
 * Decoders that name objects or assets look them up through the Resolver. Values of the wrong
 * shape are refused with a LoadError, to which lists add the index of the element.
 */
#include "engine/core/Codecs.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

// -1 marks a character that is no hex digit, which ParseHex takes as failure.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" or "#RRGGBBAA" as 0..255 channels.
bool ParseHex(const std::string& s, int out[4]) {
  // Only 7 or 9 characters pass, so the digits come in whole pairs and s[i + 1] below stays inside
  // the string. "#FF8000" gives 255, 128, 0 and the default alpha 255.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  out[3] = 255;
  for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
    int hi = HexDigit(s[i]);
    int lo = HexDigit(s[i + 1]);
    // out may be partly written by now, so callers must not use it after false.
    if (hi < 0 || lo < 0) return false;
    out[k] = hi * 16 + lo;
  }
  return true;
}

// ---------------------------------------------------------------- plain values

bool DecodeBool(const Json& v) {
  // Numbers and the strings "true" and "false" are refused too; nothing is converted.
  if (!v.is_boolean()) detail::WrongValue("true or false", v);
  return v.get<bool>();
}

int DecodeInt(const Json& v) {
  if (v.is_number()) {
    // Compared as a double: a value past int must not wrap into range.
    double d = v.get<double>();
    // 3.0 is taken as 3, while 3.5 and 3000000000 are refused.
    if (std::floor(d) == d && d >= INT_MIN && d <= INT_MAX) return static_cast<int>(d);
  }
  detail::WrongValue("a whole number within int", v);
}

double DecodeDouble(const Json& v) { return detail::BoundedNumber(v); }

std::string DecodeString(const Json& v) {
  if (!v.is_string()) detail::WrongValue("a string", v);
  return v.get<std::string>();
}

template <class V, int N>
V DecodeVector(const Json& v) {
  // The length must match exactly: missing components are not filled with zeros and extra ones are
  // not ignored.
  if (!v.is_array() || v.size() != N) detail::WrongValue(fmt::format("an array of {} numbers", N), v);
  V out{};
  for (int i = 0; i < N; ++i) out[i] = detail::NumberFrom(v[static_cast<size_t>(i)]);
  return out;
}

template <class V, int N>
Json EncodeVector(const V& v) {
  Json out = Json::array();
  for (int i = 0; i < N; ++i) out.push_back(v[i]);
  return out;
}

// [r, g, b] or [r, g, b, a] with channels 0..1, or "#RRGGBB" / "#RRGGBBAA".
Color DecodeColor(const Json& v) {
  if (v.is_string()) {
    int c[4];
    if (!ParseHex(v.get<std::string>(), c)) detail::WrongValue("a colour \"#RRGGBB\"", v);
    // Bytes are scaled to 0..1, so 128 becomes about 0.502.
    return {c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, c[3] / 255.f};
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) detail::WrongValue("[r, g, b] or [r, g, b, a]", v);
  Color c;
  c.r = detail::NumberFrom(v[0]);
  c.g = detail::NumberFrom(v[1]);
  c.b = detail::NumberFrom(v[2]);
  // A colour of three channels is opaque.
  c.a = v.size() == 4 ? detail::NumberFrom(v[3]) : 1.f;
  return c;
}

// [r, g, b] or [r, g, b, a] with channels 0..255, or "#RRGGBB" / "#RRGGBBAA".
Color32 DecodeColor32(const Json& v) {
  // Starts at 255 so that an array of three channels leaves alpha opaque.
  int c[4] = {255, 255, 255, 255};
  if (v.is_string()) {
    if (!ParseHex(v.get<std::string>(), c)) detail::WrongValue("a colour \"#RRGGBB\"", v);
  } else {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
      detail::WrongValue("[r, g, b] or [r, g, b, a] in 0..255", v);
    for (size_t i = 0; i < v.size(); ++i) {
      c[i] = DecodeInt(v[i]);
      // Checked while still an int: narrowed to unsigned char first, 256 would turn into 0.
      // DecodeInt has already refused fractions such as 0.5.
      if (c[i] < 0 || c[i] > 255) detail::WrongValue("a channel in 0..255", v[i]);
    }
  }
  return {static_cast<unsigned char>(c[0]), static_cast<unsigned char>(c[1]), static_cast<unsigned char>(c[2]),
          static_cast<unsigned char>(c[3])};
}

// A bit mask, or a list of layer names and numbers, or "Everything".
LayerMask DecodeLayerMask(const Json& v) {
  // A bare number is the mask itself, while a number inside a list is a layer: 5 selects layers 0
  // and 2, [5] only layer 5. -1 sets all 32 bits.
  if (v.is_number_integer()) return {static_cast<std::uint32_t>(v.get<long long>())};
  if (v.is_string() && v.get<std::string>() == "Everything") return LayerMask::Everything();
  if (!v.is_array()) detail::WrongValue("a list of layer names", v);
  LayerMask m;
  // LayerFromJson throws for a layer out of range, which keeps the shift valid. A layer listed
  // twice changes nothing.
  for (auto& e : v) m.bits |= 1u << LayerFromJson(e);
  return m;
}

// Writes a list even for a full mask, never "Everything" or a bare number.
Json EncodeLayerMask(const LayerMask& m) {
  Json out = Json::array();
  for (int i = 0; i < Layers::kCount; ++i) {
    if (!m.Contains(i)) continue;
    std::string name = Layers::LayerToName(i);
    if (name.empty()) {
      // A layer without a name is written by its number, which DecodeLayerMask accepts in a list
      // as well.
      out.push_back(i);
    } else {
      out.push_back(name);
    }
  }
  return out;
}

Ref<SceneObject> DecodeObject(const Json& v, Resolver& r) {
  if (v.is_null()) return {};
  detail::RefPath p = detail::SplitReference(v);
  // A component part is refused rather than ignored, so a reference meant for a component field is
  // noticed here.
  if (!p.component.empty()) throw LoadError("an object reference names no component");
  return Ref<SceneObject>(r.Object(p.object));
}

Json EncodeObject(const Ref<SceneObject>& v) {
  // Null stands for an unset reference both ways: DecodeObject turns it back into an empty one.
  if (!v) return nullptr;
  return "@" + v->path();
}

Ref<Transform> DecodeTransform(const Json& v, Resolver& r) {
  if (v.is_null()) return {};
  detail::RefPath p = detail::SplitReference(v);
  if (!p.component.empty()) throw LoadError("a transform reference names no component");
  return Ref<Transform>(r.Object(p.object).transform());
}

// Written as the path of its object, with no component part, since DecodeTransform refuses one.
Json EncodeTransform(const Ref<Transform>& v) {
  if (!v) return nullptr;
  return "@" + v->object().path();
}

// Kinds live as long as the program; references to them are handed out.
std::deque<ValueKind>& Kinds() {
  static std::deque<ValueKind> kinds;
  return kinds;
}

const ValueKind& Keep(ValueKind kind) {
  // Appending to a deque leaves references to its earlier elements valid; a vector would move them
  // as it grows. Nothing may be erased from it either, as callers hold these references for good.
  Kinds().push_back(std::move(kind));
  return Kinds().back();
}

// The kind of a plain value from its name and its two conversions.
template <class T, class D, class E>
const ValueKind& PlainKind(std::string name, D decode, E encode) {
  // The decoder may take the Resolver or not; which call is made is settled at compile time from
  // its signature. `out` must point to a live T, because the result is assigned to it and not
  // constructed there.
  return Keep({[name] { return name; },
               [decode](const Json& v, Resolver& r, void* out) {
                 if constexpr (std::is_invocable_v<D, const Json&, Resolver&>) {
                   *static_cast<T*>(out) = decode(v, r);
                 } else {
                   *static_cast<T*>(out) = decode(v);
                 }
               },
               [encode](const void* in) -> Json { return encode(*static_cast<const T*>(in)); }});
}

// The encoder for types that Json can be built from directly; the return converts.
template <class T>
Json Same(const T& v) {
  return v;
}

}  // namespace

// ---------------------------------------------------------------- helpers

namespace detail {

// Describes a value for error messages: scalars are shown in full, while arrays and objects are
// only named so that the message stays short.
std::string JsonKind(const Json& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number()) return v.dump();
  if (v.is_string()) return "\"" + v.get<std::string>() + "\"";
  if (v.is_array()) return "an array";
  return "an object";
}

// Never returns, so callers use the value after their check without a branch of their own, and
// some end on this call without a return.
void WrongValue(std::string_view expected, const Json& v) {
  throw LoadError(fmt::format("expected {}, found {}", expected, JsonKind(v)));
}

double BoundedNumber(const Json& v) {
  if (!v.is_number()) WrongValue("a number", v);
  const double d = v.get<double>();
  // The comparison is on the absolute value, so the limit itself is still accepted on both sides.
  if (!std::isfinite(d) || std::abs(d) > kMaxMagnitude)
    throw LoadError(fmt::format("expected a number from -{0:g} to {0:g}, found {1}", kMaxMagnitude, v.dump()));
  return d;
}

// The bound is checked on the double, before the narrowing to float can change the value.
float NumberFrom(const Json& v) { return static_cast<float>(BoundedNumber(v)); }

// Splits at the first '#': "@Room/Door#Light" gives object "Room/Door" and component "Light".
// Without a '#' the component stays empty, which callers read as none named.
RefPath SplitReference(const Json& v) {
  if (!v.is_string()) WrongValue("a reference \"@Path\"", v);
  const std::string s = v.get<std::string>();
  if (s.empty() || s[0] != '@') WrongValue("a reference starting with '@'", v);
  RefPath p;
  auto hash = s.find('#');
  // The text starts after '@', so its length is one less than the position of '#': in
  // "@Door#Light" that is at 5, and 4 characters are taken.
  p.object = s.substr(1, hash == std::string::npos ? std::string::npos : hash - 1);
  if (hash != std::string::npos) p.component = s.substr(hash + 1);
  return p;
}

}  // namespace detail

// Returns a layer that is in range or throws, so callers can index or shift by it.
int LayerFromJson(const Json& v) {
  if (v.is_number_integer()) {
    int layer = v.get<int>();
    if (layer < 0 || layer >= Layers::kCount) detail::WrongValue("a layer 0..31", v);
    return layer;
  }
  if (v.is_string()) {
    int layer = Layers::NameToLayer(v.get<std::string>());
    // NameToLayer answers an unknown name with a negative number, which must not get out as a
    // layer.
    if (layer < 0) throw LoadError(fmt::format("no layer is named '{}'", v.get<std::string>()));
    return layer;
  }
  detail::WrongValue("a layer name or number", v);
}

// ---------------------------------------------------------------- plain kinds

const ValueKind& KindOf<bool>::Get() {
  // The static makes PlainKind run once, so every call returns the same kind; without it each call
  // would add another to the store. The other Get functions here work alike.
  static const ValueKind& kind = PlainKind<bool>("bool", DecodeBool, Same<bool>);
  return kind;
}
const ValueKind& KindOf<int>::Get() {
  static const ValueKind& kind = PlainKind<int>("int", DecodeInt, Same<int>);
  return kind;
}
const ValueKind& KindOf<float>::Get() {
  // Whole numbers are fine for a float field, as NumberFrom asks only for a number within bounds.
  static const ValueKind& kind = PlainKind<float>("float", detail::NumberFrom, Same<float>);
  return kind;
}
const ValueKind& KindOf<double>::Get() {
  static const ValueKind& kind = PlainKind<double>("double", DecodeDouble, Same<double>);
  return kind;
}
const ValueKind& KindOf<std::string>::Get() {
  static const ValueKind& kind = PlainKind<std::string>("string", DecodeString, Same<std::string>);
  return kind;
}
const ValueKind& KindOf<Vec2>::Get() {
  static const ValueKind& kind = PlainKind<Vec2>("vec2", DecodeVector<Vec2, 2>, EncodeVector<Vec2, 2>);
  return kind;
}
const ValueKind& KindOf<Vec3>::Get() {
  static const ValueKind& kind = PlainKind<Vec3>("vec3", DecodeVector<Vec3, 3>, EncodeVector<Vec3, 3>);
  return kind;
}
const ValueKind& KindOf<Vec4>::Get() {
  static const ValueKind& kind = PlainKind<Vec4>("vec4", DecodeVector<Vec4, 4>, EncodeVector<Vec4, 4>);
  return kind;
}
const ValueKind& KindOf<Color>::Get() {
  // Alpha is always written, even when the source had three channels or a hex string.
  static const ValueKind& kind =
      PlainKind<Color>("color", DecodeColor, [](const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); });
  return kind;
}
const ValueKind& KindOf<Color32>::Get() {
  // The channels go out as whole numbers 0..255, the scale DecodeColor32 reads, and not as 0..1
  // like those of Color.
  static const ValueKind& kind =
      PlainKind<Color32>("color32", DecodeColor32, [](const Color32& c) { return Json::array({c.r, c.g, c.b, c.a}); });
  return kind;
}
const ValueKind& KindOf<LayerMask>::Get() {
  static const ValueKind& kind = PlainKind<LayerMask>("layer mask", DecodeLayerMask, EncodeLayerMask);
  return kind;
}
const ValueKind& KindOf<Ref<SceneObject>>::Get() {
  static const ValueKind& kind = PlainKind<Ref<SceneObject>>("object", DecodeObject, EncodeObject);
  return kind;
}
const ValueKind& KindOf<Ref<Transform>>::Get() {
  static const ValueKind& kind = PlainKind<Ref<Transform>>("transform", DecodeTransform, EncodeTransform);
  return kind;
}

// ---------------------------------------------------------------- families

namespace detail {

const ValueKind& ComponentRefKind(std::type_index type, ComponentRefAccess access) {
  // The name is looked up when it is needed and not while the kind is built, so building the kind
  // does not depend on the type's name being known yet.
  auto name = [type] { return TypeNameOf(type); };
  return Keep({[name] { return "component " + name(); },
               [access, name](const Json& v, Resolver& r, void* out) {
                 if (v.is_null()) return access.assign(out, nullptr);
                 RefPath p = SplitReference(v);
                 SceneObject& object = r.Object(p.object);
                 Component* found = nullptr;
                 if (!p.component.empty()) {
                   // A named component is first found by its name and then checked against the
                   // field's type, so a wrong name and a wrong type give different errors.
                   found = FindComponentByTypeName(object, p.component);
                   if (!found) throw LoadError(fmt::format("'{}' has no {}", object.path(), p.component));
                   if (!access.is(*found)) throw LoadError(fmt::format("{} is not a {}", p.component, name()));
                 } else {
                   // With no component named, the first live one of a fitting type in the object's
                   // order is taken. An object with several of them needs the '#' form to reach
                   // the others.
                   for (Component* c : object.components())
                     if (!found && !c->destroyed() && access.is(*c)) found = c;
                   if (!found) throw LoadError(fmt::format("'{}' has no {}", object.path(), name()));
                 }
                 access.assign(out, found);
               },
               [access](const void* in) -> Json {
                 const Component* c = access.read(in);
                 if (!c) return nullptr;
                 // The component's own type name is written, which may be more specific than the
                 // field's type; reading it back takes the named branch above.
                 return "@" + c->object().path() + "#" + c->typeName();
               }});
}

const ValueKind& ResourceKind(std::type_index type, ResourceAccess access) {
  const std::string name = DemangledName(type.name());
  return Keep({[name] { return "asset " + name; },
               [access, name](const Json& v, Resolver& r, void* out) {
                 if (v.is_null()) return access.assign(out, nullptr);
                 if (!v.is_string()) WrongValue("a resource path", v);
                 auto path = v.get<std::string>();
                 std::shared_ptr<Resource> asset = r.Asset(path);
                 // A missing asset and one of another type end in the same error. The check has to
                 // come before assign, which is handed the asset as a plain Resource.
                 if (!asset || !access.is(*asset))
                   throw LoadError(fmt::format("resource '{}' is not a {}", path, name));
                 access.assign(out, std::move(asset));
               },
               [access](const void* in) -> Json {
                 const Resource* asset = access.read(in);
                 if (!asset) return nullptr;
                 return asset->path();
               }});
}

const ValueKind& EnumKind(std::type_index type, EnumAccess access) {
  // The table is looked up at each use, so an enum can be registered after its kind is built.
  // Converting a value of an unregistered enum throws.
  auto table = [type]() -> const EnumTable& {
    const EnumTable* t = TypeRegistry::FindEnum(type);
    if (!t) throw LoadError(fmt::format("enum {} is not registered", DemangledName(type.name())));
    return *t;
  };
  return Keep({[type] {
                 const EnumTable* t = TypeRegistry::FindEnum(type);
                 // Falls back to the C++ name instead of throwing, so the kind can be named even
                 // when the enum is not registered.
                 return "enum " + (t ? t->typeName : DemangledName(type.name()));
               },
               [access, table](const Json& v, Resolver&, void* out) {
                 const EnumTable& t = table();
                 if (v.is_number_integer()) {
                   // The range is tested on the JSON value before it is narrowed, so 4294967297 is
                   // not mistaken for 1. Enums without anyNumber accept a number only when a
                   // member has it.
                   if (t.anyNumber && v >= INT32_MIN && v <= INT32_MAX) return access.assign(out, v.get<int>());
                   // Only a member: a number past the table would index past it.
                   for (auto& [n, value] : t.members)
                     if (v == value) return access.assign(out, value);
                   throw LoadError(fmt::format("{} has no member {}", t.typeName, v.dump()));
                 }
                 if (v.is_string()) {
                   // Names must match exactly, upper and lower case included.
                   for (auto& [n, value] : t.members)
                     if (n == v.get<std::string>()) return access.assign(out, value);
                   throw LoadError(fmt::format("{} has no member '{}'", t.typeName, v.get<std::string>()));
                 }
                 WrongValue("a member name of " + t.typeName, v);
               },
               [access, table](const void* in) -> Json {
                 const int e = access.read(in);
                 // Where two members share a value, the first in the table gives the name.
                 for (auto& [n, value] : table().members)
                   if (value == e) return n;
                 // A value without a member is written as a number, which can be read back only if
                 // the enum allows any number.
                 return e;
               }});
}

const ValueKind& ListKind(std::type_index, const ValueKind& element, ListAccess access) {
  // Only the address is kept, so the element kind must live at least as long as this one; kinds in
  // the store do.
  const ValueKind* e = &element;
  return Keep({[e] { return e->name() + "[]"; },
               [e, access](const Json& v, Resolver& r, void* out) {
                 if (!v.is_array()) WrongValue("an array", v);
                 // Sized before the loop, because each element is decoded into the address that
                 // at() gives. If an element fails, the ones before it have already been written.
                 access.resize(out, v.size());
                 for (size_t i = 0; i < v.size(); ++i) {
                   try {
                     e->decode(v[i], r, access.at(out, i));
                   } catch (const LoadError& error) {
                     // Each level of nesting puts its index in front, so a null inside a list of
                     // float lists reads "[2]: [0]: expected a number, found null".
                     throw LoadError(fmt::format("[{}]: {}", i, error.what()));
                   }
                 }
               },
               [e, access](const void* in) -> Json {
                 Json out = Json::array();
                 void* list = const_cast<void*>(in);  // read only: at() hands out element addresses
                 for (size_t i = 0; i < access.size(in); ++i) out.push_back(e->encode(access.at(list, i)));
                 return out;
               }});
}

}  // namespace detail

}  // namespace engine
