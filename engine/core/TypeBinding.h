#pragma once
// How a registration binds C++ members and functions to the type registry,
// without the JSON library: the component's source compiles only small
// adaptors, and every scene value is read and written in the engine
// (Codecs.cpp). One call, from engine/render/Light.cpp:
//
//   t.Field("range", &Light::range, "metres; point and spot lights");
//
// 1 TypeBuilder<Light>::Field sees a `float Light::*` and asks
//   KindOf<float>::Get() for the value kind of a float: an engine object
//   (Codecs.cpp) that decodes a JSON number and encodes it back.
// 2 It stores a FieldInfo named "range" with that kind and a `lend` lambda
//   that hands out the address of `light.range` (a copy when writing), plus
//   setFloat, since animation curves set floats directly.
// 3 When a scene says "range": 8, the loader calls FieldInfo::Set, which
//   lends the member to kind->decode: the JSON library runs only there.
//
// Kinds of families (Ref<Door>, enum LightType, shared_ptr<AudioClip>,
// std::vector<...>) are made the same way: the engine does the reading, and a
// few json-free functions made here for the exact C++ type put the result in
// place. Operations (t.Op) keep one ValueKind per parameter; binding a call
// decodes the arguments into a tuple once, and the call passes them on.
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Math.h"

namespace engine {

class Routine;
class SceneEvent;
class Transform;

void StartRoutine(Component& runner, Routine routine);

// The kind of a value of type T: Get() returns the engine's ValueKind.
template <class T, class = void>
struct KindOf;

#define HUSHABY_ENGINE_KIND(T)        \
  template <>                         \
  struct KindOf<T> {                  \
    static const ValueKind& Get();    \
  }
HUSHABY_ENGINE_KIND(bool);
HUSHABY_ENGINE_KIND(int);
HUSHABY_ENGINE_KIND(float);
HUSHABY_ENGINE_KIND(double);
HUSHABY_ENGINE_KIND(std::string);
HUSHABY_ENGINE_KIND(Vec2);
HUSHABY_ENGINE_KIND(Vec3);
HUSHABY_ENGINE_KIND(Vec4);
HUSHABY_ENGINE_KIND(Color);
HUSHABY_ENGINE_KIND(Color32);
HUSHABY_ENGINE_KIND(LayerMask);
HUSHABY_ENGINE_KIND(Ref<SceneObject>);
HUSHABY_ENGINE_KIND(Ref<Transform>);
HUSHABY_ENGINE_KIND(SceneEvent);
#undef HUSHABY_ENGINE_KIND

namespace detail {

// What the engine needs from the exact C++ type of a family member.
struct ComponentRefAccess {
  bool (*is)(const Component& c);         // a T?
  void (*assign)(void* out, Component* c);  // out = Ref<T>(c)
  Component* (*read)(const void* value);
};
struct ResourceAccess {
  bool (*is)(const Resource& r);
  void (*assign)(void* out, std::shared_ptr<Resource> r);
  const Resource* (*read)(const void* value);
};
struct EnumAccess {
  void (*assign)(void* out, int value);
  int (*read)(const void* value);
};
struct ListAccess {
  size_t (*size)(const void* list);
  void (*resize)(void* list, size_t n);
  void* (*at)(void* list, size_t i);
};

const ValueKind& ComponentRefKind(std::type_index type, ComponentRefAccess access);
const ValueKind& ResourceKind(std::type_index type, ResourceAccess access);
const ValueKind& EnumKind(std::type_index type, EnumAccess access);
const ValueKind& ListKind(std::type_index type, const ValueKind& element, ListAccess access);

}  // namespace detail

template <class T>
struct KindOf<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static const ValueKind& Get() {
    static const ValueKind& kind = detail::ComponentRefKind(
        typeid(T), {[](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
                    [](void* out, Component* c) { *static_cast<Ref<T>*>(out) = Ref<T>(dynamic_cast<T*>(c)); },
                    [](const void* v) -> Component* { return static_cast<const Ref<T>*>(v)->get(); }});
    return kind;
  }
};

template <class T>
struct KindOf<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Resource, T>>> {
  static const ValueKind& Get() {
    static const ValueKind& kind = detail::ResourceKind(
        typeid(T),
        {[](const Resource& r) { return dynamic_cast<const T*>(&r) != nullptr; },
         [](void* out, std::shared_ptr<Resource> r) {
           *static_cast<std::shared_ptr<T>*>(out) = std::dynamic_pointer_cast<T>(std::move(r));
         },
         [](const void* v) -> const Resource* { return static_cast<const std::shared_ptr<T>*>(v)->get(); }});
    return kind;
  }
};

template <class E>
struct KindOf<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const ValueKind& Get() {
    static const ValueKind& kind =
        detail::EnumKind(typeid(E), {[](void* out, int v) { *static_cast<E*>(out) = static_cast<E>(v); },
                                     [](const void* v) { return static_cast<int>(*static_cast<const E*>(v)); }});
    return kind;
  }
};

template <class T>
struct KindOf<std::vector<T>> {
  static_assert(!std::is_same_v<T, bool>, "a list of bools has no element addresses");
  static const ValueKind& Get() {
    static const ValueKind& kind = detail::ListKind(
        typeid(std::vector<T>), KindOf<T>::Get(),
        {[](const void* l) { return static_cast<const std::vector<T>*>(l)->size(); },
         [](void* l, size_t n) { static_cast<std::vector<T>*>(l)->resize(n); },
         [](void* l, size_t i) -> void* { return &(*static_cast<std::vector<T>*>(l))[i]; }});
    return kind;
  }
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

  static decltype(auto) Pass(Stored& value) {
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
OperationInfo MakeOperation(std::string name, std::function<R(Target&, A...)> fn, std::index_sequence<I...>) {
  OperationInfo op;
  op.name = std::move(name);
  op.parameters = {&KindOf<typename ArgSlot<A>::Stored>::Get()...};
  op.make = [fn]([[maybe_unused]] const std::function<void(size_t, void*)>& fill) -> OperationInfo::Call {
    std::tuple<typename ArgSlot<A>::Stored...> slots;
    (fill(I, &std::get<I>(slots)), ...);
    return [fn, slots](OpTarget target) mutable {
      Target* t;
      if constexpr (std::is_same_v<Target, SceneObject>) {
        t = target.object;
      } else {
        t = static_cast<Target*>(target.component);
      }
      std::apply(
          [&](auto&... stored) {
            if constexpr (std::is_same_v<R, Routine>) {
              StartRoutine(*t, fn(*t, ArgSlot<A>::Pass(stored)...));
            } else {
              fn(*t, ArgSlot<A>::Pass(stored)...);
            }
          },
          slots);
    };
  };
  return op;
}

// The direct setters animation curves use, for the field types they animate.
template <class F, class Assign>
void AddCurveSetters(FieldInfo& f, Assign assign) {
  if constexpr (std::is_same_v<F, float>) {
    f.setFloat = [assign](Component& c, float v) { assign(c, v); };
  } else if constexpr (std::is_same_v<F, Color>) {
    f.setColor = [assign](Component& c, const Color& v) { assign(c, v); };
  } else if constexpr (std::is_same_v<F, bool>) {
    f.setBool = [assign](Component& c, bool v) { assign(c, v); };
  }
}

}  // namespace detail
}  // namespace engine
