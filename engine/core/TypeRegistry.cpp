/*
 * Holds the process-wide tables of component types and enums, and moves values between JSON and
 * the members and operations registered there. Registration fills the tables through Add and
 * AddEnum; lookups then go by name or type_index, and fields and operations are searched from a
 * type up through its bases. Set, Get and Bind convert nothing themselves: they pass an address to
 * a ValueKind, which decodes or encodes there.
 */
#include "engine/core/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBinding.h"

namespace engine {
namespace {

// The maps and callers keep pointers into the deques, whose elements stay put on push_back; a
// vector would move them as it grows.
struct Registry {
  std::deque<TypeInfo> types;
  // std::less<> lets Find look up a string_view without building a std::string.
  std::map<std::string, TypeInfo*, std::less<>> byName;
  std::map<std::type_index, TypeInfo*> byType;
  std::deque<EnumTable> enums;
  std::map<std::type_index, EnumTable*> enumsByType;
  std::deque<std::string> labels;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

namespace detail {

// "engine::Light" comes out as "Light". Only a leading prefix is cut, so one inside template
// arguments stays. A name that can't be demangled is used as it is.
std::string DemangledName(const char* mangled) {
  int status = 0;
  char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = (status == 0 && d) ? d : mangled;
  // __cxa_demangle allocates its result with malloc, so it is released with free, which also
  // accepts the null of a failure.
  std::free(d);
  if (out.rfind("engine::", 0) == 0) out.erase(0, 8);
  return out;
}

void ThrowMissing(const char* label, const char* typeName) {
  if (label) throw MissingReference(fmt::format("{} is not set (or its object was destroyed)", label));
  throw MissingReference(fmt::format("a reference to a {} is not set (or its object was destroyed)",
                                     DemangledName(typeName)));
}

// The text is kept for the life of the registry, so the pointer can be stored without owning it.
// Each call adds an entry, even for a text already there.
const char* StableLabel(std::string text) {
  auto& labels = registry().labels;
  labels.push_back(std::move(text));
  return labels.back().c_str();
}

}  // namespace detail

// ---------------------------------------------------------------- fields, operations

void FieldInfo::Set(Component& component, const Json& value, Resolver& resolver) const {
  // With write set, lend decodes into a copy and stores it afterwards, so a decode that throws
  // leaves the component's value as it was.
  lend(component, true, [&](void* field) { kind->decode(value, resolver, field); });
}

// The encoding happens inside the callback because a property lends a local copy, which is gone
// once lend returns.
Json FieldInfo::Get(const Component& component) const {
  Json out;
  // Reading lends the member itself and changes nothing.
  lend(const_cast<Component&>(component), false, [&](void* field) { out = kind->encode(field); });
  return out;
}

std::vector<std::string> OperationInfo::ParameterTypes() const {
  std::vector<std::string> out;
  for (const ValueKind* p : parameters) out.push_back(p->name());
  return out;
}

OperationInfo::Call OperationInfo::Bind(const Json& args, Resolver& resolver) const {
  // Null means no arguments and a lone value means one, so 3 becomes [3]. A single list argument
  // needs its own brackets: [1, 2] counts as two arguments, [[1, 2]] as one.
  const Json list = args.is_array() ? args : (args.is_null() ? Json::array() : Json::array({args}));
  if (list.size() != parameters.size())
    throw LoadError(fmt::format("{} takes {} argument(s), not {}", name, parameters.size(), list.size()));
  // make fills every slot before it returns, so capturing `list` and `resolver` by reference is
  // enough; the resulting Call carries the decoded values.
  return make([&](size_t i, void* slot) {
    try {
      parameters[i]->decode(list[i], resolver, slot);
    } catch (const LoadError& e) {
      throw LoadError(fmt::format("{}: argument: {}", name, e.what()));
    }
  });
}

// ---------------------------------------------------------------- lookups

Component* FindComponentByTypeName(const SceneObject& object, std::string_view typeName) {
  // An unknown type name throws, while a known type the object lacks gives null, so callers can
  // tell a misspelling from an absence. A component of a derived type matches too.
  const TypeInfo* wanted = TypeRegistry::Find(typeName);
  if (!wanted) throw LoadError(fmt::format("no component type is named '{}'", typeName));
  for (Component* c : object.components()) {
    if (!c->destroyed() && c->type() && c->type()->IsA(*wanted)) return c;
  }
  return nullptr;
}

std::string TypeNameOf(std::type_index type) {
  if (const TypeInfo* info = TypeRegistry::Find(type)) return info->name;
  return detail::DemangledName(type.name());
}

const TypeInfo* TypeInfo::Base() const {
  // A null result is cached as well, so a base has to be registered before the first call here; a
  // later registration would not be noticed.
  if (!baseResolved) {
    base = baseType == typeid(void) ? nullptr : TypeRegistry::Find(baseType);
    baseResolved = true;
  }
  return base;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  // Types are compared by address, which works because the registry keeps one TypeInfo per type. A
  // type counts as itself.
  for (const TypeInfo* t = this; t; t = t->Base())
    if (t == &other) return true;
  return false;
}

// The search starts at the most derived type, so its field hides a base's of the same name. The
// pointer goes into a vector and holds only until that type gains another field.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    for (const auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    for (const auto& op : t->operations)
      if (op.name == n) return &op;
  return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  // Inserting at the front puts the root base first, so inherited fields precede a type's own. A
  // hidden name is listed twice.
  for (const TypeInfo* t = this; t; t = t->Base()) chain.insert(chain.begin(), t);
  std::vector<const FieldInfo*> out;
  for (const TypeInfo* t : chain)
    for (const auto& f : t->fields) out.push_back(&f);
  return out;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto& byName = registry().byName;
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
  auto& byType = registry().byType;
  auto it = byType.find(type);
  return it == byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (auto& t : registry().types) out.push_back(&t);
  return out;
}

const EnumTable* TypeRegistry::FindEnum(std::type_index type) {
  auto& byType = registry().enumsByType;
  auto it = byType.find(type);
  return it == byType.end() ? nullptr : it->second;
}

std::vector<const EnumTable*> TypeRegistry::AllEnums() {
  std::vector<const EnumTable*> out;
  for (auto& e : registry().enums) out.push_back(&e);
  return out;
}

void TypeRegistry::AddEnum(std::type_index type, EnumTable table) {
  Registry& r = registry();
  // Unlike a component type, an enum may be registered again, as two components using it may both
  // do. Assigning in place keeps earlier pointers to the table valid.
  if (auto it = r.enumsByType.find(type); it != r.enumsByType.end()) {
    *it->second = std::move(table);
    return;
  }
  r.enums.push_back(std::move(table));
  r.enumsByType.emplace(type, &r.enums.back());
}

TypeInfo& TypeRegistry::Add(const char* name, std::type_index type, std::type_index base) {
  Registry& r = registry();
  // RegisterType returns early for a type already known, so through it this is reached only when a
  // new type claims a name in use.
  if (r.byName.count(name) || r.byType.count(type)) {
    // Two registrations of one name is a build mistake; stop before any scene loads.
    std::fprintf(stderr, "component type '%s' is registered twice\n", name);
    std::abort();
  }
  r.types.push_back(TypeInfo{name, type, base, {}, {}, {}, {}, nullptr, false});
  TypeInfo& info = r.types.back();
  r.byName.emplace(info.name, &info);
  r.byType.emplace(type, &info);
  return info;
}

// This table is built on the first call and stays outside the registry, so neither Find nor All
// returns it.
const TypeInfo& TypeRegistry::ObjectType() {
  static const TypeInfo info = [] {
    TypeInfo t{"SceneObject", typeid(SceneObject), typeid(void), {}, {}, {}, {}, nullptr, true};
    // A... is deduced from the std::function type, which is why each call below spells it out; a
    // bare lambda would give nothing to deduce from.
    auto add = [&t]<class... A>(const char* name, std::function<void(SceneObject&, A...)> fn) {
      t.operations.push_back(detail::MakeOperation<SceneObject, void, A...>(
          name, std::move(fn), std::index_sequence_for<A...>{}));
    };
    add("SetActive", std::function<void(SceneObject&, bool)>(
                         [](SceneObject& o, bool active) { o.SetActive(active); }));
    add("SetLayer", std::function<void(SceneObject&, int)>(
                        [](SceneObject& o, int layer) { o.SetLayer(layer); }));
    add("SetTag", std::function<void(SceneObject&, const std::string&)>(
                      [](SceneObject& o, const std::string& tag) { o.SetTag(tag); }));
    add("SetName", std::function<void(SceneObject&, const std::string&)>(
                       [](SceneObject& o, const std::string& name) { o.SetName(name); }));
    add("Destroy", std::function<void(SceneObject&)>([](SceneObject& o) { Destroy(o); }));
    add("DestroyAfter", std::function<void(SceneObject&, float)>(
                            [](SceneObject& o, float seconds) { Destroy(o, seconds); }));
    return t;
  }();
  return info;
}

}  // namespace engine
