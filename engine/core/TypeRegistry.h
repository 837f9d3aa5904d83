#pragma once
// The type registry: what the scene loader, the animation tracks, scene
// events, delayed calls and the QA console read about a component type, its
// name, the fields a scene may configure and the operations that may be
// called by name. Types register through TypeBuilder.h.
//
// This header names JSON values but does not bring the JSON library in;
// reading and writing values is in Codecs.h.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Math.h"

namespace engine {

using Json = nlohmann::json;

class Component;
class Resource;
class SceneObject;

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

// One kind of value a field or an argument holds (float, vec3, enum
// LightType, component Door, ...): how it is named, read from a scene value
// into the C++ value at `out`, and written back. Made and kept by the engine
// (Codecs.cpp); a registration holds a pointer to it.
struct ValueKind {
  std::function<std::string()> name;
  std::function<void(const Json& value, Resolver& resolver, void* out)> decode;
  std::function<Json(const void* value)> encode;
};

struct FieldInfo {
  std::string name;
  std::string description;  // what the value means, in a line
  const ValueKind* kind = nullptr;
  // Lends the field's value to `use`: the member itself when reading; when
  // writing, a copy that goes back to the member (or through the setter of a
  // property) only when `use` returns.
  std::function<void(Component&, bool write, const std::function<void(void*)>& use)> lend;
  // Direct setters for animation curves; present for float, Color and bool fields.
  std::function<void(Component&, float)> setFloat;
  std::function<void(Component&, const Color&)> setColor;
  std::function<void(Component&, bool)> setBool;

  std::string typeName() const { return kind->name(); }
  // Throws LoadError when the value does not fit; the field is then unchanged.
  void Set(Component& component, const Json& value, Resolver& resolver) const;
  Json Get(const Component& component) const;
};

// What an operation is called on: a component, or a scene object itself.
struct OpTarget {
  SceneObject* object = nullptr;
  Component* component = nullptr;
};

struct OperationInfo {
  using Call = std::function<void(OpTarget)>;

  std::string name;
  std::vector<const ValueKind*> parameters;
  // The call, its arguments filled in by `fill(i, slot)` for each parameter i.
  std::function<Call(const std::function<void(size_t, void*)>& fill)> make;

  std::vector<std::string> ParameterTypes() const;
  // Decodes `args` once (an array, or one bare value for one parameter) and
  // returns the call. Throws LoadError when the arguments do not fit.
  Call Bind(const Json& args, Resolver& resolver) const;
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

// Enums are written by member name (an integer is accepted too).
struct EnumTable {
  std::string typeName;
  std::vector<std::pair<std::string, int>> members;
  bool anyNumber = false;  // numbers that are no member are taken too
};

class TypeRegistry {
 public:
  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* Find(std::type_index type);
  template <class T>
  static const TypeInfo* Of() {
    return Find(typeid(T));
  }
  // In the order they were registered.
  static std::vector<const TypeInfo*> All();
  // The operations a scene event may call on an object itself (SetActive, ...).
  static const TypeInfo& ObjectType();

  static const EnumTable* FindEnum(std::type_index type);
  static std::vector<const EnumTable*> AllEnums();
  // A second registration of one enum replaces the first.
  static void AddEnum(std::type_index type, EnumTable table);
  // A second registration of one type is a build mistake: it stops the program.
  static TypeInfo& Add(const char* name, std::type_index type, std::type_index base);
};

// Finds components by registered type name, for "@Path#Type" references.
Component* FindComponentByTypeName(const SceneObject& object, std::string_view typeName);
// The registered name of a type, else its C++ name.
std::string TypeNameOf(std::type_index type);

}  // namespace engine
