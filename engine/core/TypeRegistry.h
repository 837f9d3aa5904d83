#pragma once
// The type registry: every component type registers its name, the fields a
// scene may configure and the operations a scene event, a delayed call or the
// QA console may call by name. Registration sits in the component's own
// source file, next to the code that reads those fields:
//
//   ENGINE_COMPONENT(GameManager, "GameManager", engine::Component) {
//     t.Field("isTestMode", &GameManager::isTestMode);
//     t.Op("OnLevelComplete", &GameManager::OnLevelComplete);
//   }
//
// A value with an invariant registers its accessors instead of a member:
// t.Property("value", &Slider::value, &Slider::SetValue).
//
// Field and argument types: bool, int, float, double, std::string, Vec2/3/4,
// Color, Color32, Ref<SceneObject>, Ref<Transform>, Ref<component type>,
// shared_ptr<resource type>, registered enums, LayerMask, SceneEvent and
// std::vector of any of these. Operation parameters may also be
// SceneObject&, Transform& or a component reference. An operation that
// returns a Routine is started on its component when called by name.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {

using Json = nlohmann::json;

class Component;
class Resource;
class Routine;
class SceneObject;
class Transform;
struct TypeInfo;

void StartRoutine(Component& runner, Routine routine);

// A value that does not fit where a scene put it. The scene loader adds the
// file and the object path to the reason.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Answers the references a scene value makes.
class Resolver {
 public:
  virtual ~Resolver() = default;
  // `path` is what follows '@', relative to the root of the file being read.
  virtual SceneObject& Object(std::string_view path) = 0;
  virtual std::shared_ptr<Resource> Asset(std::string_view path) = 0;
};

// Finds components by registered type name, for "@Path#Type" references.
Component* FindComponentByTypeName(const SceneObject& object, std::string_view typeName);
std::string ObjectPathOf(const SceneObject& object);
std::string ResourcePathOf(const Resource& resource);
// The registered name of a type, else its C++ name.
std::string TypeNameOf(std::type_index type);
int LayerFromJson(const Json& value);

// ---------------------------------------------------------------- codecs

template <class T, class = void>
struct Codec;

namespace detail {
std::string JsonKind(const Json& v);
[[noreturn]] void WrongValue(std::string_view expected, const Json& v);
// Numbers of scene files and the console: finite and within kMaxMagnitude
// (a world, a duration or a speed past that is a broken file, and would
// overflow what is computed from it).
inline constexpr double kMaxMagnitude = 1e6;
double BoundedNumber(const Json& v);
float NumberFrom(const Json& v);
template <class V, int N>
V VectorFrom(const Json& v) {
  if (!v.is_array() || v.size() != N) WrongValue(fmt::format("an array of {} numbers", N), v);
  V out{};
  for (int i = 0; i < N; ++i) out[i] = NumberFrom(v[static_cast<size_t>(i)]);
  return out;
}
template <class V, int N>
Json VectorTo(const V& v) {
  Json out = Json::array();
  for (int i = 0; i < N; ++i) out.push_back(v[i]);
  return out;
}
struct RefPath {
  std::string object;
  std::string component;  // after '#', may be empty
};
RefPath SplitReference(const Json& v);
}  // namespace detail

template <>
struct Codec<bool> {
  static std::string Name() { return "bool"; }
  static bool Decode(const Json& v, Resolver&) {
    if (!v.is_boolean()) detail::WrongValue("true or false", v);
    return v.get<bool>();
  }
  static Json Encode(bool v) { return v; }
};

template <>
struct Codec<int> {
  static std::string Name() { return "int"; }
  static int Decode(const Json& v, Resolver&);
  static Json Encode(int v) { return v; }
};

template <>
struct Codec<float> {
  static std::string Name() { return "float"; }
  static float Decode(const Json& v, Resolver&) { return detail::NumberFrom(v); }
  static Json Encode(float v) { return v; }
};

template <>
struct Codec<double> {
  static std::string Name() { return "double"; }
  static double Decode(const Json& v, Resolver&) {
    return detail::BoundedNumber(v);
  }
  static Json Encode(double v) { return v; }
};

template <>
struct Codec<std::string> {
  static std::string Name() { return "string"; }
  static std::string Decode(const Json& v, Resolver&) {
    if (!v.is_string()) detail::WrongValue("a string", v);
    return v.get<std::string>();
  }
  static Json Encode(const std::string& v) { return v; }
};

template <>
struct Codec<Vec2> {
  static std::string Name() { return "vec2"; }
  static Vec2 Decode(const Json& v, Resolver&) { return detail::VectorFrom<Vec2, 2>(v); }
  static Json Encode(const Vec2& v) { return detail::VectorTo<Vec2, 2>(v); }
};

template <>
struct Codec<Vec3> {
  static std::string Name() { return "vec3"; }
  static Vec3 Decode(const Json& v, Resolver&) { return detail::VectorFrom<Vec3, 3>(v); }
  static Json Encode(const Vec3& v) { return detail::VectorTo<Vec3, 3>(v); }
};

template <>
struct Codec<Vec4> {
  static std::string Name() { return "vec4"; }
  static Vec4 Decode(const Json& v, Resolver&) { return detail::VectorFrom<Vec4, 4>(v); }
  static Json Encode(const Vec4& v) { return detail::VectorTo<Vec4, 4>(v); }
};

// [r, g, b] or [r, g, b, a] with channels 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct Codec<Color> {
  static std::string Name() { return "color"; }
  static Color Decode(const Json& v, Resolver&);
  static Json Encode(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

// [r, g, b] or [r, g, b, a] with channels 0..255, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct Codec<Color32> {
  static std::string Name() { return "color32"; }
  static Color32 Decode(const Json& v, Resolver&);
  static Json Encode(const Color32& c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

// A bit mask, or a list of layer names and numbers, or "Everything".
template <>
struct Codec<LayerMask> {
  static std::string Name() { return "layer mask"; }
  static LayerMask Decode(const Json& v, Resolver&);
  static Json Encode(const LayerMask& m);
};

template <>
struct Codec<Ref<SceneObject>> {
  static std::string Name() { return "object"; }
  static Ref<SceneObject> Decode(const Json& v, Resolver& r);
  static Json Encode(const Ref<SceneObject>& v);
};

template <>
struct Codec<Ref<Transform>> {
  static std::string Name() { return "transform"; }
  static Ref<Transform> Decode(const Json& v, Resolver& r);
  static Json Encode(const Ref<Transform>& v);
};

template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static std::string Name() { return "component " + DemangledName(); }
  static std::string DemangledName() { return TypeNameOf(typeid(T)); }
  static Ref<T> Decode(const Json& v, Resolver& r) {
    if (v.is_null()) return {};
    detail::RefPath p = detail::SplitReference(v);
    SceneObject& object = r.Object(p.object);
    T* found = nullptr;
    if (!p.component.empty()) {
      Component* c = FindComponentByTypeName(object, p.component);
      if (!c) throw LoadError(fmt::format("'{}' has no {}", ObjectPathOf(object), p.component));
      found = dynamic_cast<T*>(c);
      if (!found) throw LoadError(fmt::format("{} is not a {}", p.component, DemangledName()));
    } else {
      found = FirstComponent(object);
      if (!found) throw LoadError(fmt::format("'{}' has no {}", ObjectPathOf(object), DemangledName()));
    }
    return Ref<T>(found);
  }
  static Json Encode(const Ref<T>& v) {
    if (!v) return nullptr;
    return "@" + ObjectPathOf(v->object()) + "#" + v->typeName();
  }
  template <class O>
  static T* FirstComponent(O& object) {
    return object.template GetComponent<T>();
  }
};

template <class T>
struct Codec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Resource, T>>> {
  static std::string Name() { return "asset " + detail::DemangledName(typeid(T).name()); }
  static std::shared_ptr<T> Decode(const Json& v, Resolver& r) {
    if (v.is_null()) return nullptr;
    if (!v.is_string()) detail::WrongValue("a resource path", v);
    auto path = v.get<std::string>();
    auto asset = std::dynamic_pointer_cast<T>(r.Asset(path));
    if (!asset)
      throw LoadError(fmt::format("resource '{}' is not a {}", path,
                                  detail::DemangledName(typeid(T).name())));
    return asset;
  }
  static Json Encode(const std::shared_ptr<T>& v) {
    if (!v) return nullptr;
    return ResourcePathOf(*v);
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static std::string Name() { return Codec<T>::Name() + "[]"; }
  static std::vector<T> Decode(const Json& v, Resolver& r) {
    if (!v.is_array()) detail::WrongValue("an array", v);
    std::vector<T> out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      try {
        out.push_back(Codec<T>::Decode(v[i], r));
      } catch (const LoadError& e) {
        throw LoadError(fmt::format("[{}]: {}", i, e.what()));
      }
    }
    return out;
  }
  static Json Encode(const std::vector<T>& v) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(Codec<T>::Encode(e));
    return out;
  }
};

// Enums are written by member name (an integer is accepted too).
struct EnumTable {
  std::string typeName;
  std::vector<std::pair<std::string, int>> members;
  bool anyNumber = false;  // numbers that are no member are taken too
};
const EnumTable* FindEnum(std::type_index type);
void RegisterEnumTable(std::type_index type, EnumTable table);

// `anyNumber`: for an enum whose users handle every value (a number that is
// no member then means "none"); otherwise only members are taken.
template <class E>
bool RegisterEnum(std::string typeName, std::vector<std::pair<std::string, E>> members, bool anyNumber = false) {
  EnumTable table{std::move(typeName), {}, anyNumber};
  for (auto& [n, v] : members) table.members.emplace_back(n, static_cast<int>(v));
  RegisterEnumTable(typeid(E), std::move(table));
  return true;
}

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const EnumTable& Table() {
    const EnumTable* t = FindEnum(typeid(E));
    if (!t) throw LoadError(fmt::format("enum {} is not registered", detail::DemangledName(typeid(E).name())));
    return *t;
  }
  // Fields are registered during static initialisation, perhaps before the
  // enum's own file has registered it; the name then falls back to C++'s.
  static std::string Name() {
    const EnumTable* t = FindEnum(typeid(E));
    return "enum " + (t ? t->typeName : detail::DemangledName(typeid(E).name()));
  }
  static E Decode(const Json& v, Resolver&) {
    const EnumTable& t = Table();
    // Only a member: a number past the table would index past it.
    if (v.is_number_integer() && t.anyNumber && v >= INT32_MIN && v <= INT32_MAX) return static_cast<E>(v.get<int>());
    if (v.is_number_integer()) {
      for (auto& [n, value] : t.members)
        if (v == value) return static_cast<E>(value);
      throw LoadError(fmt::format("{} has no member {}", t.typeName, v.dump()));
    }
    if (v.is_string()) {
      for (auto& [n, value] : t.members)
        if (n == v.get<std::string>()) return static_cast<E>(value);
      throw LoadError(fmt::format("{} has no member '{}'", t.typeName, v.get<std::string>()));
    }
    detail::WrongValue("a member name of " + t.typeName, v);
  }
  static Json Encode(E e) {
    for (auto& [n, value] : Table().members)
      if (value == static_cast<int>(e)) return n;
    return static_cast<int>(e);
  }
};

// ---------------------------------------------------------------- type info

struct FieldInfo {
  std::string name;
  std::string typeName;
  std::function<void(Component&, const Json&, Resolver&)> set;
  std::function<Json(const Component&)> get;
  // Direct setters for animation curves; present for float, Color and bool fields.
  std::function<void(Component&, float)> setFloat;
  std::function<void(Component&, const Color&)> setColor;
  std::function<void(Component&, bool)> setBool;
};

// What an operation is called on: a component, or a scene object itself.
struct OpTarget {
  SceneObject* object = nullptr;
  Component* component = nullptr;
};

struct OperationInfo {
  std::string name;
  std::vector<std::string> parameterTypes;
  // Decodes `args` once (an array, or one bare value for one parameter) and
  // returns the call. Throws LoadError when the arguments do not fit.
  std::function<std::function<void(OpTarget)>(const Json& args, Resolver&)> bind;
};

struct TypeInfo {
  std::string name;
  std::type_index type;
  std::type_index baseType;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::vector<std::function<void(Component&)>> initializers;
  mutable const TypeInfo* base = nullptr;
  mutable bool baseResolved = false;

  const TypeInfo* Base() const;
  bool IsA(const TypeInfo& other) const;
  // These walk the base types too.
  const FieldInfo* FindField(std::string_view name) const;
  const OperationInfo* FindOperation(std::string_view name) const;
  std::vector<const FieldInfo*> AllFields() const;
};

namespace detail {
const char* StableLabel(std::string text);

// An argument as a scene gives it: references stay Refs until the call.
template <class A>
struct ArgSlot {
  using Bare = std::remove_cvref_t<std::remove_pointer_t<std::remove_cvref_t<A>>>;
  static constexpr bool kIsEngineRef =
      (std::is_lvalue_reference_v<A> || std::is_pointer_v<A>) &&
      (std::is_same_v<Bare, SceneObject> || std::is_same_v<Bare, Transform> ||
       std::is_base_of_v<Component, Bare>);
  using Stored = std::conditional_t<kIsEngineRef, Ref<Bare>, std::remove_cvref_t<A>>;
  Stored value;

  static ArgSlot Decode(const Json& v, Resolver& r) { return {Codec<Stored>::Decode(v, r)}; }
  static std::string Name() { return Codec<Stored>::Name(); }
  decltype(auto) Get() {
    if constexpr (kIsEngineRef && std::is_pointer_v<A>) {
      return value.get();
    } else if constexpr (kIsEngineRef) {
      return static_cast<A>(*value);
    } else {
      return static_cast<const Stored&>(value);
    }
  }
};

template <class Target, class R, class... A, size_t... I>
OperationInfo MakeOperation(std::string name, std::function<R(Target&, A...)> fn,
                            std::index_sequence<I...>) {
  OperationInfo op;
  op.name = name;
  (op.parameterTypes.push_back(ArgSlot<A>::Name()), ...);
  op.bind = [fn, name](const Json& args, Resolver& r) -> std::function<void(OpTarget)> {
    Json list = args.is_array() ? args : (args.is_null() ? Json::array() : Json::array({args}));
    if (list.size() != sizeof...(A))
      throw LoadError(fmt::format("{} takes {} argument(s), not {}", name, sizeof...(A), list.size()));
    std::tuple<ArgSlot<A>...> slots;
    try {
      ((std::get<I>(slots) = ArgSlot<A>::Decode(list[I], r)), ...);
    } catch (const LoadError& e) {
      throw LoadError(fmt::format("{}: argument: {}", name, e.what()));
    }
    return [fn, slots](OpTarget target) mutable {
      Target* t;
      if constexpr (std::is_same_v<Target, SceneObject>) {
        t = target.object;
      } else {
        t = static_cast<Target*>(target.component);
      }
      if constexpr (std::is_same_v<R, Routine>) {
        StartRoutine(*t, fn(*t, std::get<I>(slots).Get()...));
      } else {
        fn(*t, std::get<I>(slots).Get()...);
      }
    };
  };
  return op;
}
}  // namespace detail

template <class T>
class TypeBuilder {
  TypeInfo& info_;

 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class F, class C>
  TypeBuilder& Field(const char* name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f;
    f.name = name;
    f.typeName = Codec<F>::Name();
    f.set = [member](Component& c, const Json& v, Resolver& r) {
      static_cast<T&>(c).*member = Codec<F>::Decode(v, r);
    };
    f.get = [member](const Component& c) { return Codec<F>::Encode(static_cast<const T&>(c).*member); };
    if constexpr (std::is_same_v<F, float>) {
      f.setFloat = [member](Component& c, float v) { static_cast<T&>(c).*member = v; };
    } else if constexpr (std::is_same_v<F, Color>) {
      f.setColor = [member](Component& c, const Color& v) { static_cast<T&>(c).*member = v; };
    } else if constexpr (std::is_same_v<F, bool>) {
      f.setBool = [member](Component& c, bool v) { static_cast<T&>(c).*member = v; };
    }
    info_.fields.push_back(std::move(f));
    if constexpr (requires(F& ref) { ref.SetLabel(""); }) {
      const char* label = detail::StableLabel(info_.name + "." + name);
      info_.initializers.push_back(
          [member, label](Component& c) { (static_cast<T&>(c).*member).SetLabel(label); });
    }
    return *this;
  }

  // A field read and written through the component's own accessors, for a
  // value that keeps an invariant (a slider's value stays in its range).
  template <class G, class C, class S>
  TypeBuilder& Property(const char* name, G (C::*getter)() const, void (C::*setter)(S)) {
    static_assert(std::is_base_of_v<C, T>);
    using F = std::remove_cvref_t<G>;
    FieldInfo f;
    f.name = name;
    f.typeName = Codec<F>::Name();
    f.set = [setter](Component& c, const Json& v, Resolver& r) {
      (static_cast<T&>(c).*setter)(Codec<F>::Decode(v, r));
    };
    f.get = [getter](const Component& c) { return Codec<F>::Encode((static_cast<const T&>(c).*getter)()); };
    if constexpr (std::is_same_v<F, float>) {
      f.setFloat = [setter](Component& c, float v) { (static_cast<T&>(c).*setter)(v); };
    } else if constexpr (std::is_same_v<F, Color>) {
      f.setColor = [setter](Component& c, const Color& v) { (static_cast<T&>(c).*setter)(v); };
    } else if constexpr (std::is_same_v<F, bool>) {
      f.setBool = [setter](Component& c, bool v) { (static_cast<T&>(c).*setter)(v); };
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }

  template <class R, class C, class... A>
  TypeBuilder& Op(const char* name, R (C::*fn)(A...)) {
    static_assert(std::is_base_of_v<C, T>);
    std::function<R(T&, A...)> call = [fn](T& t, A... a) -> R { return (t.*fn)(std::forward<A>(a)...); };
    info_.operations.push_back(
        detail::MakeOperation<T, R, A...>(name, std::move(call), std::index_sequence_for<A...>{}));
    return *this;
  }

  template <class R, class... A>
  TypeBuilder& Op(const char* name, R (*fn)(T&, A...)) {
    std::function<R(T&, A...)> call = fn;
    info_.operations.push_back(
        detail::MakeOperation<T, R, A...>(name, std::move(call), std::index_sequence_for<A...>{}));
    return *this;
  }
};

class TypeRegistry {
 public:
  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* Find(std::type_index type);
  template <class T>
  static const TypeInfo* Of() {
    return Find(typeid(T));
  }
  static std::vector<const TypeInfo*> All();
  // The operations a scene event may call on an object itself (SetActive, ...).
  static const TypeInfo& ObjectType();

  template <class T, class Base>
  static bool Register(const char* name, void (*reflect)(TypeBuilder<T>&)) {
    static_assert(std::is_base_of_v<Component, T>);
    TypeInfo& info = Add(name, typeid(T), typeid(Base));
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }
    TypeBuilder<T> builder(info);
    reflect(builder);
    return true;
  }

 private:
  static TypeInfo& Add(const char* name, std::type_index type, std::type_index base);
};

}  // namespace engine

#define HUSHABY_CAT2(a, b) a##b
#define HUSHABY_CAT(a, b) HUSHABY_CAT2(a, b)

// Registers component type `Type` under `Name`, derived from `Base`; the block
// that follows receives `t`, a TypeBuilder<Type>.
#define ENGINE_COMPONENT(Type, Name, Base)                                                    \
  static void HUSHABY_CAT(hushabyReflect, __LINE__)(::engine::TypeBuilder<Type> & t);        \
  [[maybe_unused]] static const bool HUSHABY_CAT(hushabyRegistered, __LINE__) =              \
      ::engine::TypeRegistry::Register<Type, Base>(Name, &HUSHABY_CAT(hushabyReflect, __LINE__)); \
  static void HUSHABY_CAT(hushabyReflect, __LINE__)([[maybe_unused]] ::engine::TypeBuilder<Type> & t)
