#pragma once
// What a component's source includes to register its type: the fields a scene
// may set, each with a line saying what it means, and the operations a scene
// event, a delayed call or the QA console may call by name.
//
//   ENGINE_COMPONENT(GameManager, "GameManager", engine::Component) {
//     t.Field("isTestMode", &GameManager::isTestMode, "skips the intro; for QA runs");
//     t.Op("OnLevelComplete", &GameManager::OnLevelComplete);
//   }
//
// A value with an invariant registers its
// accessors instead of a member:
//   t.Property("value", &Slider::value, &Slider::SetValue, "0..1 along the track");
// An enum registers its member names with RegisterEnum, at the start of the
// block of the component that uses it.
//
// Nothing registers itself: each library folder has one registration
// function (RegisterEngineTypes, RegisterGameplayTypes, ...) that calls
// RegisterComponent<T>() for each of its types, in order, and that the
// game's main and the test mains call before the first engine starts.
//
// Field and argument types: bool, int, float, double, std::string, Vec2/3/4,
// Color, Color32, Ref<SceneObject>, Ref<Transform>, Ref<component type>,
// shared_ptr<resource type>, registered enums, LayerMask, SceneEvent and
// std::vector of any of these. Operation parameters may also be
// SceneObject&, Transform& or a component reference. An operation that
// returns a Routine is started on its component when called by name.
//
// How the binding works is in TypeBinding.h.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/TypeBinding.h"

namespace engine {

template <class T>
class TypeBuilder {
  TypeInfo& info_;

 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class F, class C>
  TypeBuilder& Field(const char* name, F C::*member, const char* description = "") {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f = Describe<F>(name, description);
    f.lend = [member](Component& c, bool write, const std::function<void(void*)>& use) {
      F& field = static_cast<T&>(c).*member;
      if (!write) return use(&field);
      F value = field;
      use(&value);
      field = std::move(value);
    };
    detail::AddCurveSetters<F>(f, [member](Component& c, auto v) { static_cast<T&>(c).*member = v; });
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
  TypeBuilder& Property(const char* name, G (C::*getter)() const, void (C::*setter)(S), const char* description = "") {
    static_assert(std::is_base_of_v<C, T>);
    using F = std::remove_cvref_t<G>;
    FieldInfo f = Describe<F>(name, description);
    f.lend = [getter, setter](Component& c, bool write, const std::function<void(void*)>& use) {
      T& t = static_cast<T&>(c);
      F value = (t.*getter)();
      use(&value);
      if (write) (t.*setter)(std::move(value));
    };
    detail::AddCurveSetters<F>(f, [setter](Component& c, auto v) { (static_cast<T&>(c).*setter)(v); });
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

 private:
  template <class F>
  static FieldInfo Describe(const char* name, const char* description) {
    FieldInfo f;
    f.name = name;
    f.description = description;
    f.kind = &KindOf<F>::Get();
    return f;
  }
};

// Registers component type `T`: defined by ENGINE_COMPONENT in T's source,
// called by its folder's registration function. A second call does nothing.
template <class T>
void RegisterComponent();

// Registers type `T` under `name`, derived from `Base`; `reflect` fills in
// its fields and operations. Once only: a type already registered stays as it is.
template <class T, class Base>
void RegisterType(const char* name, void (*reflect)(TypeBuilder<T>&)) {
  static_assert(std::is_base_of_v<Component, T>);
  if (TypeRegistry::Find(typeid(T))) return;
  TypeInfo& info = TypeRegistry::Add(name, typeid(T), typeid(Base));
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  }
  TypeBuilder<T> builder(info);
  reflect(builder);
}

// `anyNumber`: for an enum whose users handle every value (a number that is
// no member then means "none"); otherwise only members are taken.
template <class E>
void RegisterEnum(std::string typeName, std::vector<std::pair<std::string, E>> members, bool anyNumber = false) {
  EnumTable table{std::move(typeName), {}, anyNumber};
  for (auto& [n, v] : members) table.members.emplace_back(n, static_cast<int>(v));
  TypeRegistry::AddEnum(typeid(E), std::move(table));
}

}  // namespace engine

#define HUSHABY_CAT2(a, b) a##b
#define HUSHABY_CAT(a, b) HUSHABY_CAT2(a, b)

// Defines RegisterComponent<Type>(): it registers `Type` under `Name`, derived
// from `Base`, and the block that follows receives `t`, a TypeBuilder<Type>.
// Used at file scope or in namespace engine.
#define ENGINE_COMPONENT(Type, Name, Base)                                             \
  static void HUSHABY_CAT(hushabyReflect, __LINE__)(::engine::TypeBuilder<Type> & t); \
  template <>                                                                         \
  void ::engine::RegisterComponent<Type>() {                                          \
    ::engine::RegisterType<Type, Base>(Name, &HUSHABY_CAT(hushabyReflect, __LINE__)); \
  }                                                                                   \
  static void HUSHABY_CAT(hushabyReflect, __LINE__)([[maybe_unused]] ::engine::TypeBuilder<Type> & t)
