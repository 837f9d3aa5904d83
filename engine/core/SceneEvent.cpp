/*
 * Decodes event calls from scene JSON and performs them. DecodeEvent checks each entry and passes
 * it to MakeCall, which finds the target and binds the operation to its arguments, so Invoke needs
 * no further lookup by name. The targets are held by Ref and tested at each Invoke, since they may
 * be gone by then.
 */
#include "engine/core/SceneEvent.h"

#include "engine/core/Codecs.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

void SceneEvent::Invoke() const {
  if (!set_) return;
  // A call may change this event (a scene reload replaces its owner); walk a copy.
  std::vector<Call> calls = calls_;
  for (const Call& call : calls) {
    SceneObject* object = call.object.get();
    Component* component = call.component.get();
    // A call on the object itself has no component, so an empty one counts as gone only when the
    // call was made for a component.
    if (!object || (call.onComponent && !component)) {
      Log::Error(fmt::format("Event call {} skipped: its target is gone", call.description));
      continue;
    }
    try {
      call.invoke(OpTarget{object, component});
    } catch (const std::exception& e) {
      Log::Error(fmt::format("Event call {} threw: {}", call.description, e.what()));
    }
  }
}

SceneEvent::Call SceneEvent::MakeCall(SceneObject& object, const std::string& componentType,
                                      const std::string& operation, const Json& args,
                                      Resolver& resolver) {
  Call call;
  call.object = &object;
  const TypeInfo* type = nullptr;
  // An empty type name means the object itself, whose operations come from the registry's object
  // type.
  if (componentType.empty()) {
    type = &TypeRegistry::ObjectType();
    call.description = fmt::format("{}.{}", object.path(), operation);
  } else {
    Component* c = FindComponentByTypeName(object, componentType);
    if (!c) throw LoadError(fmt::format("'{}' has no {}", object.path(), componentType));
    call.component = c;
    call.onComponent = true;
    type = c->type();
    call.description = fmt::format("{}#{}.{}", object.path(), componentType, operation);
  }
  const OperationInfo* op = type->FindOperation(operation);
  if (!op) throw LoadError(fmt::format("{} has no operation '{}'", type->name, operation));
  call.invoke = op->Bind(args, resolver);
  return call;
}

namespace {

SceneEvent DecodeEvent(const Json& v, Resolver& r) {
  // Null gives an unset event, while an empty list gives one that is set but has no calls; isSet
  // tells them apart.
  if (v.is_null()) return {};
  if (!v.is_array()) detail::WrongValue("a list of calls", v);
  std::vector<SceneEvent::Call> calls;
  for (size_t i = 0; i < v.size(); ++i) {
    const Json& c = v[i];
    try {
      if (!c.is_object()) detail::WrongValue("a call {target, component, operation, args}", c);
      for (auto& [key, value] : c.items()) {
        // Unknown keys are errors, so a misspelt "arg" stops the load instead of dropping the
        // arguments.
        if (key != "target" && key != "component" && key != "operation" && key != "args")
          throw LoadError(fmt::format("a call has no key '{}'", key));
      }
      if (!c.contains("target") || !c.contains("operation"))
        throw LoadError("a call needs a target and an operation");
      detail::RefPath target = detail::SplitReference(c["target"]);
      SceneObject& object = r.Object(target.object);
      // The target reference may name the component itself; a separate "component" key overrides
      // it.
      std::string component = target.component;
      if (c.contains("component")) {
        if (!c["component"].is_string()) detail::WrongValue("a component type name", c["component"]);
        component = c["component"].get<std::string>();
      }
      if (!c["operation"].is_string()) detail::WrongValue("an operation name", c["operation"]);
      calls.push_back(SceneEvent::MakeCall(object, component, c["operation"].get<std::string>(),
                                           c.value("args", Json()), r));
    } catch (const LoadError& e) {
      // Adds the position, counted from 0, so a fault in the third call reads "call [2]: ...".
      throw LoadError(fmt::format("call [{}]: {}", i, e.what()));
    }
  }
  return SceneEvent(std::move(calls));
}

// Writes each call's description instead of its parts. The result is a list of strings, which
// DecodeEvent does not accept as calls.
Json EncodeEvent(const SceneEvent& e) {
  if (!e.isSet()) return nullptr;
  Json out = Json::array();
  for (auto& c : e.calls()) out.push_back(c.description);
  return out;
}

}  // namespace

// The two converters take untyped pointers, so the caller must pass the address of a SceneEvent.
// Decoding assigns only after the whole list is read, so a LoadError leaves the old event in
// place.
const ValueKind& KindOf<SceneEvent>::Get() {
  static const ValueKind kind{
      [] { return std::string("event"); },
      [](const Json& v, Resolver& r, void* out) { *static_cast<SceneEvent*>(out) = DecodeEvent(v, r); },
      [](const void* in) -> Json { return EncodeEvent(*static_cast<const SceneEvent*>(in)); }};
  return kind;
}

}  // namespace engine
