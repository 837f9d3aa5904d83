#include "engine/core/TypeRegistry.h"

#include <cxxabi.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

struct Registry {
  std::deque<TypeInfo> types;
  std::map<std::string, TypeInfo*, std::less<>> byName;
  std::map<std::type_index, TypeInfo*> byType;
  std::map<std::type_index, EnumTable> enums;
  std::deque<std::string> labels;
};

Registry& registry() {
  static Registry r;
  return r;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" or "#RRGGBBAA" as 0..255 channels.
bool ParseHex(const std::string& s, int out[4]) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  out[3] = 255;
  for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
    int hi = HexDigit(s[i]);
    int lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[k] = hi * 16 + lo;
  }
  return true;
}

}  // namespace

namespace detail {

std::string DemangledName(const char* mangled) {
  int status = 0;
  char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = (status == 0 && d) ? d : mangled;
  std::free(d);
  if (out.rfind("engine::", 0) == 0) out.erase(0, 8);
  return out;
}

void ThrowMissing(const char* label, const char* typeName) {
  if (label) throw MissingReference(fmt::format("{} is not set (or its object was destroyed)", label));
  throw MissingReference(fmt::format("a reference to a {} is not set (or its object was destroyed)",
                                     DemangledName(typeName)));
}

std::string JsonKind(const Json& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number()) return v.dump();
  if (v.is_string()) return "\"" + v.get<std::string>() + "\"";
  if (v.is_array()) return "an array";
  return "an object";
}

void WrongValue(std::string_view expected, const Json& v) {
  throw LoadError(fmt::format("expected {}, found {}", expected, JsonKind(v)));
}

double BoundedNumber(const Json& v) {
  if (!v.is_number()) WrongValue("a number", v);
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::abs(d) > kMaxMagnitude)
    throw LoadError(fmt::format("expected a number from -{0:g} to {0:g}, found {1}", kMaxMagnitude, v.dump()));
  return d;
}

float NumberFrom(const Json& v) { return static_cast<float>(BoundedNumber(v)); }

RefPath SplitReference(const Json& v) {
  if (!v.is_string()) WrongValue("a reference \"@Path\"", v);
  const std::string s = v.get<std::string>();
  if (s.empty() || s[0] != '@') WrongValue("a reference starting with '@'", v);
  RefPath p;
  auto hash = s.find('#');
  p.object = s.substr(1, hash == std::string::npos ? std::string::npos : hash - 1);
  if (hash != std::string::npos) p.component = s.substr(hash + 1);
  return p;
}

const char* StableLabel(std::string text) {
  auto& labels = registry().labels;
  labels.push_back(std::move(text));
  return labels.back().c_str();
}

}  // namespace detail

int Codec<int>::Decode(const Json& v, Resolver&) {
  if (v.is_number()) {
    // Compared as a double: a value past int must not wrap into range.
    double d = v.get<double>();
    if (std::floor(d) == d && d >= INT_MIN && d <= INT_MAX) return static_cast<int>(d);
  }
  detail::WrongValue("a whole number within int", v);
}

Color Codec<Color>::Decode(const Json& v, Resolver&) {
  if (v.is_string()) {
    int c[4];
    if (!ParseHex(v.get<std::string>(), c)) detail::WrongValue("a colour \"#RRGGBB\"", v);
    return {c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, c[3] / 255.f};
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) detail::WrongValue("[r, g, b] or [r, g, b, a]", v);
  Color c;
  c.r = detail::NumberFrom(v[0]);
  c.g = detail::NumberFrom(v[1]);
  c.b = detail::NumberFrom(v[2]);
  c.a = v.size() == 4 ? detail::NumberFrom(v[3]) : 1.f;
  return c;
}

Color32 Codec<Color32>::Decode(const Json& v, Resolver& r) {
  int c[4] = {255, 255, 255, 255};
  if (v.is_string()) {
    if (!ParseHex(v.get<std::string>(), c)) detail::WrongValue("a colour \"#RRGGBB\"", v);
  } else {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
      detail::WrongValue("[r, g, b] or [r, g, b, a] in 0..255", v);
    for (size_t i = 0; i < v.size(); ++i) {
      c[i] = Codec<int>::Decode(v[i], r);
      if (c[i] < 0 || c[i] > 255) detail::WrongValue("a channel in 0..255", v[i]);
    }
  }
  return {static_cast<unsigned char>(c[0]), static_cast<unsigned char>(c[1]),
          static_cast<unsigned char>(c[2]), static_cast<unsigned char>(c[3])};
}

LayerMask Codec<LayerMask>::Decode(const Json& v, Resolver&) {
  if (v.is_number_integer()) return {static_cast<std::uint32_t>(v.get<long long>())};
  if (v.is_string() && v.get<std::string>() == "Everything") return LayerMask::Everything();
  if (!v.is_array()) detail::WrongValue("a list of layer names", v);
  LayerMask m;
  for (auto& e : v) m.bits |= 1u << LayerFromJson(e);
  return m;
}

Json Codec<LayerMask>::Encode(const LayerMask& m) {
  Json out = Json::array();
  for (int i = 0; i < Layers::kCount; ++i) {
    if (!m.Contains(i)) continue;
    std::string name = Layers::LayerToName(i);
    if (name.empty()) {
      out.push_back(i);
    } else {
      out.push_back(name);
    }
  }
  return out;
}

int LayerFromJson(const Json& v) {
  if (v.is_number_integer()) {
    int layer = v.get<int>();
    if (layer < 0 || layer >= Layers::kCount) detail::WrongValue("a layer 0..31", v);
    return layer;
  }
  if (v.is_string()) {
    int layer = Layers::NameToLayer(v.get<std::string>());
    if (layer < 0) throw LoadError(fmt::format("no layer is named '{}'", v.get<std::string>()));
    return layer;
  }
  detail::WrongValue("a layer name or number", v);
}

Ref<SceneObject> Codec<Ref<SceneObject>>::Decode(const Json& v, Resolver& r) {
  if (v.is_null()) return {};
  detail::RefPath p = detail::SplitReference(v);
  if (!p.component.empty()) throw LoadError("an object reference names no component");
  return Ref<SceneObject>(r.Object(p.object));
}

Json Codec<Ref<SceneObject>>::Encode(const Ref<SceneObject>& v) {
  if (!v) return nullptr;
  return "@" + v->path();
}

Ref<Transform> Codec<Ref<Transform>>::Decode(const Json& v, Resolver& r) {
  if (v.is_null()) return {};
  detail::RefPath p = detail::SplitReference(v);
  if (!p.component.empty()) throw LoadError("a transform reference names no component");
  return Ref<Transform>(r.Object(p.object).transform());
}

Json Codec<Ref<Transform>>::Encode(const Ref<Transform>& v) {
  if (!v) return nullptr;
  return "@" + v->object().path();
}

Component* FindComponentByTypeName(const SceneObject& object, std::string_view typeName) {
  const TypeInfo* wanted = TypeRegistry::Find(typeName);
  if (!wanted) throw LoadError(fmt::format("no component type is named '{}'", typeName));
  for (Component* c : object.components()) {
    if (!c->destroyed() && c->type() && c->type()->IsA(*wanted)) return c;
  }
  return nullptr;
}

std::string ObjectPathOf(const SceneObject& object) { return object.path(); }
std::string ResourcePathOf(const Resource& resource) { return resource.path(); }

std::string TypeNameOf(std::type_index type) {
  if (const TypeInfo* info = TypeRegistry::Find(type)) return info->name;
  return detail::DemangledName(type.name());
}

const EnumTable* FindEnum(std::type_index type) {
  auto& enums = registry().enums;
  auto it = enums.find(type);
  return it == enums.end() ? nullptr : &it->second;
}

void RegisterEnumTable(std::type_index type, EnumTable table) {
  registry().enums[type] = std::move(table);
}

const TypeInfo* TypeInfo::Base() const {
  if (!baseResolved) {
    base = baseType == typeid(void) ? nullptr : TypeRegistry::Find(baseType);
    baseResolved = true;
  }
  return base;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    if (t == &other) return true;
  return false;
}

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

TypeInfo& TypeRegistry::Add(const char* name, std::type_index type, std::type_index base) {
  Registry& r = registry();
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

const TypeInfo& TypeRegistry::ObjectType() {
  static const TypeInfo info = [] {
    TypeInfo t{"SceneObject", typeid(SceneObject), typeid(void), {}, {}, {}, {}, nullptr, true};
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
