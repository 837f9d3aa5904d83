/*
 * Turns a registered type into JSON, reading each default from a throwaway component through
 * FieldInfo::Get. Only the type's own fields and operations are listed; inherited ones appear when
 * the type named by "base" is described.
 */
#include "engine/core/TypeDescription.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {

// A derived instance can stand in for an abstract type because the field accessors cast to the
// type that registered them, which the derived object also is.
std::unique_ptr<Component> FreshInstance(const TypeInfo& type) {
  if (type.create) return type.create();
  for (const TypeInfo* t : TypeRegistry::All())
    if (t->create && t->IsA(type)) return t->create();
  return nullptr;
}

}  // namespace

Json DescribeType(const TypeInfo& type) {
  const std::unique_ptr<Component> fresh = FreshInstance(type);
  Json fields = Json::array();
  for (const FieldInfo& f : type.fields) {
    Json value;
    try {
      if (fresh) value = f.Get(*fresh);
    } catch (const std::exception&) {
      // A getter that needs more than a fresh instance has no default to show.
    }
    fields.push_back({{"name", f.name}, {"kind", f.typeName()}, {"default", value}, {"description", f.description}});
  }
  Json operations = Json::array();
  for (const OperationInfo& op : type.operations)
    operations.push_back({{"name", op.name}, {"parameters", op.ParameterTypes()}});
  const TypeInfo* base = type.Base();
  return {{"name", type.name},
          {"base", base ? Json(base->name) : Json()},
          {"fields", fields},
          {"operations", operations}};
}

}  // namespace engine
